// The desktop program under the offscreen platform: a small area is opened, a game started with
// its timetable, a route requested by clicking two signals and pressing F1, and the diagram's
// pixels checked as the route clears and the train comes in.

#include <QAction>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "UiArea.h"
#include "client/diagram/DiagramKeuze.h"
#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"
#include "server/world/xolpFouten.h"
#include "ui/CellFont.h"
#include "ui/DiagramWidget.h"
#include "ui/MainWindow.h"
#include "ui/QtPorts.h"

namespace xolvan::test {
namespace {

// The track-cell colours of the tile sheet, sampled in the middle of a horizontal track.
const QRgb kGreen = qRgb(66, 198, 66);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kGrey = qRgb(148, 148, 148);

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir;
  std::string simPath = dir.File("baan.xvs");
  std::string dienstPath = dir.File("dienst.xvd");

  // The colour of pixel (px, py) of cell (x, y), at the tile sheet's resolution.
  static QRgb CellPixel(DiagramWidget& diagram, int x, int y, int px, int py) {
    const int s = static_cast<int>(diagram.Scale());
    const QImage shot = diagram.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shot.pixel((x * 8 + px) * s, (y * 16 + py) * s);
  }
  // Whether cell (x, y) on screen shows tile (column, row) of the sheet, pixel for pixel.
  static bool ShowsTile(DiagramWidget& diagram, int x, int y, int column, int row) {
    const int s = static_cast<int>(diagram.Scale());
    const QImage shot = diagram.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage sheet = QImage(":/gr_bmp.png").convertToFormat(QImage::Format_RGB32);
    for (int py = 0; py < 16; ++py) {
      for (int px = 0; px < 8; ++px) {
        if (shot.pixel((x * 8 + px) * s, (y * 16 + py) * s) !=
            sheet.pixel(column * 9 + px, row * 17 + py)) {
          return false;
        }
      }
    }
    return true;
  }
  static QPushButton* Button(MainWindow& window, const char* caption) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8(caption)) return b;
    }
    return nullptr;
  }
  static QPoint CellCentre(DiagramWidget& diagram, int x, int y) {
    const int s = static_cast<int>(diagram.Scale());
    return {(x * 8 + 4) * s, (y * 16 + 8) * s};
  }
  static bool RunUntil(MainWindow& window, const std::function<bool()>& done, int seconds) {
    for (int i = 0; i < seconds * 10 && !done(); ++i) {
      if (Steps(window.Host(), 1) != 1) return false;
    }
    window.FlushDiagrams();
    return done();
  }

 private slots:
  void initTestCase() {
    LoadCellFont();
    AreaFile().SaveToFile(simPath);
    WriteAllBytes(dir.File("mat.xvm"),
                  std::vector<std::uint8_t>(kStock, kStock + std::strlen(kStock)));
    WriteAllBytes(dienstPath, TimetableFile(dir.Path().string(), "mat"));
  }

  void cellFontIsTheBundledEightBySixteenFace() {
    const QFont font = CellFont();
    QVERIFY(QFontInfo(font).exactMatch());
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Xolvan Cel"));
    const QFontMetrics metrics(font);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("W")), 8);
    QCOMPARE(metrics.height(), 16);
  }

  void routeByClicksAndF1TurnsTheDiagramGreenAndTheSignalToProceed() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    window.Host().Seed = 7;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"/l", "baan.xvs", "tweede.xvs"});
    QVERIFY2(gebruiker.shown.empty(),
             gebruiker.shown.empty() ? "" : gebruiker.shown[0].text.c_str());
    QCOMPARE(window.windowTitle(), QStringLiteral("Testbaan 2.0"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Testbaan"));
    QVERIFY(std::filesystem::exists(dir.Path() / "log.txt"));
    QVERIFY(Button(window, "Start met dienstregeling")->isVisible());
    QVERIFY(!Button(window, "Simulatie laden")->isVisible());
    auto* tabs = window.findChild<QTabBar*>();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Zijlijn"));

    DiagramWidget* diagram = window.CurrentDiagram();
    QVERIFY(diagram != nullptr);
    const int s = static_cast<int>(diagram->Scale());
    QCOMPARE(diagram->size(), QSize(12 * 8 * s, 4 * 16 * s));
    QCOMPARE(CellPixel(*diagram, 5, 1, 3, 7), kGrey);
    // No route from S1 yet: the grey ring, facing right (mast, head).
    QVERIFY(ShowsTile(*diagram, 3, 0, 9 + 4, 5));

    QVERIFY(StartWithTimetable(window.Host(), dienstPath));
    window.FlushDiagrams();
    auto* invoer = window.findChild<QLineEdit*>();
    QVERIFY(invoer->isEnabled());
    QTest::mouseClick(diagram, Qt::LeftButton, {}, CellCentre(*diagram, 3, 0));
    QTest::mouseClick(diagram, Qt::LeftButton, {}, CellCentre(*diagram, 7, 0));
    QCOMPARE(invoer->text(), QStringLiteral("S1 S2"));
    QVERIFY(window.Action("RijwegNormaal")->isEnabled());
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(invoer->text(), QString());
    QCOMPARE(std::ranges::distance(window.Host().Model()->ActieveRijwegen()), 1);
    QVERIFY(ShowsTile(*diagram, 3, 0, 9, 5));  // a route from S1, still at stop: red
    const TvSein* s1 = window.Host().Model()->FindSignal("S1");

    QVERIFY(RunUntil(
        window,
        [&] {
          return static_cast<int>(window.Host().Model()->ActieveRijwegen().front().Toestand) == 2 &&
                 s1->Beeld == "g";
        },
        20));
    for (int x : {4, 5, 6, 8}) QCOMPARE(CellPixel(*diagram, x, 1, 3, 7), kGreen);
    QCOMPARE(CellPixel(*diagram, 9, 1, 3, 7), kGrey);
    QVERIFY(ShowsTile(*diagram, 3, 0, 9 + 2, 5));  // proceed: the filled disc
    QVERIFY(ShowsTile(*diagram, 8, 0, 9 + 4, 5));  // S2 has no route from it

    // Train 1234 enters on MA at 08:00:30: the section turns yellow and shows its number.
    TvMeetpunt* ma = window.Host().Model()->FindSection("MA");
    QVERIFY(RunUntil(
        window, [&] { return ma->Bezet && !ma->Treinnummer.empty(); }, 60));
    QCOMPARE(CellPixel(*diagram, 1, 1, 3, 7), kYellow);
    QVERIFY(!ShowsTile(*diagram, 0, 2, 0, 4));  // a digit on silver, not the blank tile
    QCOMPARE(CellPixel(*diagram, 0, 2, 0, 0), qRgb(192, 192, 192));
  }

  void pressSelectsForThePopupAndClicksTypeNamesOnlyWhileRunning() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    window.show();
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    DiagramWidget* diagram = window.CurrentDiagram();
    auto* invoer = window.findChild<QLineEdit*>();

    // Before the game runs a click on a signal types nothing.
    QTest::mouseClick(diagram, Qt::LeftButton, {}, CellCentre(*diagram, 3, 0));
    QCOMPARE(invoer->text(), QString());
    QVERIFY(!window.Action("TreinStatus")->isVisible());
    QVERIFY(!window.Action("WisselSwitch")->isVisible());

    QVERIFY(StartWithTimetable(window.Host(), dienstPath));
    // A double click as the window system delivers it: press, release, double click, release.
    const QPoint s2 = CellCentre(*diagram, 8, 0);
    QTest::mouseClick(diagram, Qt::LeftButton, {}, s2);
    QTest::mouseDClick(diagram, Qt::LeftButton, {}, s2);
    QTest::mouseRelease(diagram, Qt::LeftButton, {}, s2);
    QCOMPARE(invoer->text(), QStringLiteral("S2 S2"));
    QVERIFY(window.Action("RijwegHo")->isEnabled());
    QTest::keyClick(invoer, Qt::Key_Escape);
    QCOMPARE(invoer->text(), QString());
    QVERIFY(!window.Action("RijwegHo")->isEnabled());

    // A track cell without a train-number place hides the train items.
    QTest::mouseClick(diagram, Qt::LeftButton, {}, CellCentre(*diagram, 5, 1));
    QVERIFY(!window.Action("TreinStatus")->isVisible());
    QCOMPARE(invoer->text(), QString());
  }

  void pageDownOnTheLastColumnShowsTheNextScreen() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    const DiagramWidget* first = window.CurrentDiagram();
    QTest::keyClick(&window, Qt::Key_PageDown);
    QVERIFY(window.CurrentDiagram() != first);
    QCOMPARE(window.findChild<QTabBar*>()->currentIndex(), 1);
    QTest::keyClick(&window, Qt::Key_PageDown);
    QCOMPARE(window.findChild<QTabBar*>()->currentIndex(), 1);
    QTest::keyClick(&window, Qt::Key_PageUp);
    QCOMPARE(window.CurrentDiagram(), first);
  }

  void waitingCallsFlashTheTelephoneAndRingEveryFifteenBlinks() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    QPushButton* telefoon = Button(window, "Telefoon");
    QVERIFY(telefoon != nullptr);
    window.Host().Kanaal().SendToClient("comm_bel:r");
    window.Host().Execute(CommandoSoort::Knipper);
    QCOMPARE(telefoon->styleSheet(),
             QStringLiteral("color: white; background-color: rgb(200, 0, 0)"));
    // The flashing button is visibly red, not only lettered white.
    telefoon->show();
    const QImage shot = telefoon->grab().toImage();
    const QColor middle = shot.pixelColor(4, shot.height() / 2);
    QVERIFY2(middle.red() > 150 && middle.green() < 80, qPrintable(middle.name()));
    for (int i = 0; i < 15; ++i) window.Host().Execute(CommandoSoort::Knipper);
    QCOMPARE(geluid.played, (std::vector<SoundHandle>{RecordingSound::kBel, RecordingSound::kBel}));
    window.Host().Kanaal().SendToClient("comm_oph:r");
    window.Host().Execute(CommandoSoort::Knipper);
    QCOMPARE(telefoon->styleSheet(), QString());
  }

  void saveDialogAddsTheExtensionBeforeItAsksToOverwrite() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    MainWindow window({&gebruiker, &geluid, nullptr});
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    const std::string existing = dir.File("stand.xvo");
    WriteAllBytes(existing, {1});

    // The signaller types the name without its extension and answers the question with its
    // first button; a second visit to the file dialog means no question came.
    QString question;
    bool typed = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        question = box->text();
        box->button(QMessageBox::Yes)->click();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (typed) {
          files->reject();
          return;
        }
        typed = true;
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("stand");
        QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->accept(); });
      }
    });
    poll.start();
    const std::optional<std::string> chosen = window.ChooseFileToSave("Spel opslaan", ".xvo");
    poll.stop();
    QVERIFY2(question.contains(QStringLiteral("stand.xvo")), qPrintable(question));
    QVERIFY(chosen.has_value());
    QCOMPARE(QFileInfo(ToQt(*chosen)).absoluteFilePath(),
             QFileInfo(ToQt(existing)).absoluteFilePath());
  }

  // After a step error the window keeps its step timer: the next game's clock runs on it.
  void theStepTimerDrivesTheNextGameAfterAStepError() {
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    FakeClock klok;
    MainWindow window({&gebruiker, &geluid, &klok});
    const ScopedCurrentDir inTemp(dir.Path());
    window.Start({"baan.xvs"});
    TxolvanMain& host = window.Host();
    QVERIFY(StartWithTimetable(host, dienstPath));
    auto* timer = window.findChild<QTimer*>(QStringLiteral("tijdTimer"));
    QVERIFY(timer != nullptr);
    const auto tick = [&] {
      klok.now += 100;
      QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    };

    // A report that cannot be delivered is a step error.
    bool armed = true;
    host.OnKanaalBericht = [&](bool naarServer, const std::string&) {
      if (naarServer || !armed) return;
      armed = false;
      throw EFysiekeError("Bericht niet afgeleverd.");
    };
    host.Core()->ZoekSein("S1")->Gewijzigd = true;
    tick();
    QVERIFY(!host.StepTimerEnabled());

    gebruiker.answer = true;
    host.Execute(CommandoSoort::Afbreken);
    QVERIFY(StartWithTimetable(host, dienstPath));
    QVERIFY(timer->isActive());
    const std::uint64_t before = host.StepCount();
    tick();
    QCOMPARE(host.StepCount(), before + 1);
  }

  void soundsComeFromTheResourcesAndPlayWithoutADevice() {
    QtSound sound;
    const SoundHandle bel = sound.LoadSound("snd_tele");
    QVERIFY(bel != kNoSound);
    QVERIFY(sound.LoadSound("snd_aank") != kNoSound);
    QCOMPARE(sound.LoadSound("snd_geen"), kNoSound);
    sound.PlaySound(bel, false);
    sound.PlaySound(kNoSound, false);
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::MainWindowTest)
#include "MainWindowTest.moc"
