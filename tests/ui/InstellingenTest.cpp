// What the desktop program remembers between runs, under the offscreen platform: each test keeps
// its settings in an ini file of its own, so the user's settings are never touched. A "run" is a
// main window with its settings store; the next run reads what the last one left.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <memory>

#include "UiArea.h"
#include "client/windows/ProcesplanVenster.h"
#include "host/HostFixture.h"
#include "host/TxolvanMain.h"
#include "ui/CellFont.h"
#include "ui/DiagramWidget.h"
#include "ui/Instellingen.h"
#include "ui/MainWindow.h"
#include "ui/QtPorts.h"
#include "ui/Zoom.h"

namespace xolvan::test {

namespace {

// Runs `answer` on the next modal window once it is shown.
void WhenModal(const std::function<void(QWidget*)>& answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start(5);
}

// Answers the next file dialog with `file`; returns the folder it started in through `started`.
void AnswerFileDialog(const QString& file, QString* started) {
  WhenModal([file, started](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    if (started != nullptr) *started = dialog->directory().absolutePath();
    dialog->selectFile(file);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
}

QMenu* SubMenu(QMenuBar* bar, const QString& menu, const QString& sub) {
  for (QAction* top : bar->actions()) {
    if (top->text() != menu) continue;
    for (QAction* item : top->menu()->actions()) {
      if (item->menu() != nullptr && item->text() == sub) return item->menu();
    }
  }
  return nullptr;
}

}  // namespace

class InstellingenTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir;
  std::string simPath = dir.File("baan.xvs");
  std::string dienstPath = dir.File("dienst.xvd");
  int runs = 0;

  // One run of the program on the settings in `ini`.
  struct Run {
    Instellingen instellingen;
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    FakeClock klok;
    MainWindow window{{&gebruiker, &geluid, &klok, &instellingen}};
    explicit Run(const QString& ini) : instellingen(ini) {}
    TxolvanMain& Host() { return window.Host(); }
    QMenu* Recent() {
      return SubMenu(window.menuBar(), QStringLiteral("&Bestand"),
                     QStringLiteral("Recente simulaties"));
    }
  };
  QString FreshIni() { return ToQt(dir.File("xolvan" + std::to_string(++runs) + ".ini")); }

 private slots:
  void initTestCase() {
    LoadCellFont();
    AreaFile().SaveToFile(simPath);
    WriteAllBytes(dir.File("mat.xvm"),
                  std::vector<std::uint8_t>(kStock, kStock + std::strlen(kStock)));
    WriteAllBytes(dienstPath, TimetableFile(dir.Path().string(), "mat"));
  }

  void windowSpeedZoomAndToolPanelComeBack() {
    const QString ini = FreshIni();
    const ScopedCurrentDir inTemp(dir.Path());
    double zoomed = 0;
    {
      Run run(ini);
      run.window.show();
      run.window.resize(640, 480);
      run.window.Start({"baan.xvs"});
      run.window.findChild<QSlider*>()->setValue(7);
      run.window.Action("Inzoomen")->trigger();
      zoomed = run.window.CurrentDiagram()->Scale();
      QVERIFY(zoomed != ScaleFromDpi(run.window.CurrentDiagram()->logicalDpiX()));
      QVERIFY(run.Host().StartWithTimetable(dienstPath));
      run.window.Action("ToonToolsAction")->trigger();
      run.gebruiker.answer = true;  // yes, end the game
      QVERIFY(run.window.close());
      QVERIFY(run.instellingen.Zoom(QStringLiteral("Testbaan")) == zoomed);
    }
    Run run(ini);
    run.window.ShowAsLastTime();
    QCOMPARE(run.window.size(), QSize(640, 480));
    QVERIFY(!run.window.Action("fullscreenAction")->isChecked());
    QCOMPARE(run.window.findChild<QSlider*>()->value(), 7);
    QCOMPARE(run.Host().Speed(), 7);
    run.window.Start({"baan.xvs"});
    QCOMPARE(run.window.CurrentDiagram()->Scale(), zoomed);
    QVERIFY(run.Host().StartWithTimetable(dienstPath));
    QVERIFY(run.window.Action("ToonToolsAction")->isChecked());
    QPushButton* broadcast = nullptr;
    for (QPushButton* b : run.window.findChildren<QPushButton*>()) {
      if (b->text() == QStringLiteral("Verzend broadcast")) broadcast = b;
    }
    QVERIFY(broadcast != nullptr && broadcast->isVisible());
    // The panel is a strip beside the screens: it covers no part of the diagram.
    DiagramWidget* diagram = run.window.CurrentDiagram();
    const QRect shown = diagram->visibleRegion().boundingRect();
    const QRect panel(broadcast->parentWidget()->mapTo(&run.window, QPoint()),
                      broadcast->parentWidget()->size());
    QVERIFY(!QRect(diagram->mapTo(&run.window, shown.topLeft()), shown.size()).intersects(panel));

    // Hidden, it stays hidden in the next run.
    run.window.Action("ToonToolsAction")->trigger();
    QVERIFY(!run.instellingen.ToolsShown());
  }

  void fullScreenComesBack() {
    const QString ini = FreshIni();
    {
      Run run(ini);
      run.window.show();
      run.window.Action("fullscreenAction")->trigger();
      QVERIFY(run.window.close());
    }
    Run run(ini);
    run.window.ShowAsLastTime();
    QVERIFY(run.window.Action("fullscreenAction")->isChecked());
    QVERIFY(run.window.isFullScreen());
    QVERIFY(!run.window.menuBar()->isVisible());
  }

  void valuesThatDoNotFitAreIgnored() {
    const QString ini = FreshIni();
    {
      QSettings raw(ini, QSettings::IniFormat);
      raw.setValue(QStringLiteral("snelheid"), QStringLiteral("elf"));
      raw.setValue(QStringLiteral("venster/geometrie"), QByteArray("rommel"));
      raw.setValue(QStringLiteral("mappen/openen.xvs"), ToQt(dir.File("bestaat-niet")));
      raw.setValue(QStringLiteral("recent"),
                   QStringList{QString(), QStringLiteral("a.xvs"), QStringLiteral("a.xvs")});
    }
    Instellingen instellingen(ini);
    QVERIFY(!instellingen.Speed());
    QCOMPARE(instellingen.Folder(QStringLiteral("openen.xvs")), QString());
    QCOMPARE(instellingen.Recent(), QStringList{QStringLiteral("a.xvs")});
    for (const char* zoom : {"99", "0.1", "nan", "inf", "groot", ""}) {
      QSettings(ini, QSettings::IniFormat)
          .setValue(QStringLiteral("simulatie/Testbaan/zoom"), QString::fromLatin1(zoom));
      QVERIFY2(!Instellingen(ini).Zoom(QStringLiteral("Testbaan")), zoom);
    }
    for (int speed : {0, 11}) {
      instellingen.SetSpeed(speed);
      QVERIFY(!instellingen.Speed());
    }

    Run run(ini);
    run.window.ShowAsLastTime();  // no place to go back to: the whole screen
    QCOMPARE(run.window.findChild<QSlider*>()->value(), 1);
    const ScopedCurrentDir inTemp(dir.Path());
    run.window.Start({"baan.xvs"});
    DiagramWidget* diagram = run.window.CurrentDiagram();
    QCOMPARE(diagram->Scale(), ScaleFromDpi(diagram->logicalDpiX()));
  }

  void recentSimulationsKeepFiveAndDropMissingFiles() {
    const QString ini = FreshIni();
    Run run(ini);
    QVERIFY(!run.Recent()->isEnabled());
    for (int i = 0; i < 6; ++i)
      run.instellingen.AddRecent(ToQt(dir.File(std::to_string(i) + ".xvs")));
    run.instellingen.AddRecent(ToQt(dir.File("3.xvs")));
    QStringList expected;
    for (const char* name : {"3.xvs", "5.xvs", "4.xvs", "2.xvs", "1.xvs"}) {
      expected.push_back(ToQt(dir.File(name)));
    }
    QCOMPARE(run.instellingen.Recent(), expected);

    // Loading a simulation puts it first; the menu follows.
    const ScopedCurrentDir inTemp(dir.Path());
    run.window.Start({"baan.xvs"});
    expected.push_front(ToQt(simPath));
    expected.pop_back();
    QCOMPARE(run.instellingen.Recent(), expected);
    QList<QAction*> items = run.Recent()->actions();
    QCOMPARE(items.size(), 5);
    QVERIFY(items[0]->text().endsWith(QStringLiteral("baan.xvs")));

    // A file that went away is reported and leaves the list.
    items[1]->trigger();
    QCOMPARE(run.gebruiker.shown.size(), std::size_t{1});
    QCOMPARE(run.gebruiker.shown[0].title, std::string("Fout"));
    QCOMPARE(run.gebruiker.shown[0].text,
             "Het bestand " + FromQt(QDir::toNativeSeparators(expected[1])) +
                 " bestaat niet meer. Het is uit de lijst met recente simulaties gehaald.");
    expected.removeAt(1);
    QCOMPARE(run.instellingen.Recent(), expected);
    QCOMPARE(run.Recent()->actions().size(), 4);

    // One that is there opens, after the question a running game asks.
    QVERIFY(run.Host().StartWithTimetable(dienstPath));
    run.gebruiker.answer = false;
    run.Recent()->actions()[0]->trigger();
    QCOMPARE(run.gebruiker.shown.back().title, std::string("Simulatie openen"));
    QVERIFY(run.Host().SpelBezig);
    run.gebruiker.answer = true;
    run.Recent()->actions()[0]->trigger();
    QVERIFY(!run.Host().SpelBezig);
    QCOMPARE(run.window.windowTitle(), QStringLiteral("Testbaan 2.0"));
  }

  void theTitleNamesTheGameFileAndSavedGamesAreLookedForWhereTheLastWasSaved() {
    const QString ini = FreshIni();
    const ScopedCurrentDir inTemp(dir.Path());
    std::filesystem::create_directory(dir.Path() / "standen");
    const QString stand = ToQt(dir.File("standen/stand.xvo"));
    {
      Run run(ini);
      run.window.Start({"baan.xvs"});
      QVERIFY(run.Host().StartWithTimetable(dienstPath));
      AnswerFileDialog(stand, nullptr);
      run.window.Action("SGSave")->trigger();
      QVERIFY(QFileInfo::exists(stand));
      QCOMPARE(run.window.windowTitle(), QStringLiteral("Testbaan 2.0 - stand.xvo"));
      // A new game has no game file.
      run.gebruiker.answer = true;
      run.window.Action("AbortGame")->trigger();
      QCOMPARE(run.window.windowTitle(), QStringLiteral("Testbaan 2.0"));
    }
    Run run(ini);
    run.window.Start({"baan.xvs"});
    QString started;
    AnswerFileDialog(stand, &started);
    run.window.Action("SGOpenen")->trigger();
    QCOMPARE(started, QFileInfo(stand).absolutePath());
    QVERIFY(run.Host().SpelBezig);
    QCOMPARE(run.window.windowTitle(), QStringLiteral("Testbaan 2.0 - stand.xvo"));
  }

  void theProcessPlansOfTheLastGameAreOfferedAgain() {
    const QString ini = FreshIni();
    const ScopedCurrentDir inTemp(dir.Path());
    const std::string plan = dir.File("baanvak.xvp");
    const std::string text = "5678 D 09:00 09:00 1 2\n";
    WriteAllBytes(plan, std::vector<std::uint8_t>(text.begin(), text.end()));
    {
      Run run(ini);
      run.window.Start({"baan.xvs"});
      QVERIFY(run.Host().StartWithTimetable(dienstPath));
      QCoreApplication::processEvents();
      QVERIFY(run.gebruiker.shown.empty());  // nothing to offer yet
      run.window.Action("LaatProcesplanZien")->trigger();
      auto* planWindow = run.window.findChild<QWidget*>(QStringLiteral("xolscProcesplanForm"));
      QVERIFY(planWindow != nullptr);
      AnswerFileDialog(ToQt(plan), nullptr);
      QTest::mouseClick(planWindow->findChild<QPushButton*>(QStringLiteral("toevoegBut")),
                        Qt::LeftButton);
      QCOMPARE(run.Host().Procesplan().Links().size(), std::size_t{1});
      QCOMPARE(run.instellingen.Plans(QStringLiteral("Testbaan")), QStringList{ToQt(plan)});
      run.gebruiker.answer = true;
      QVERIFY(run.window.close());
    }
    for (bool accept : {false, true}) {
      Run run(ini);
      run.window.Start({"baan.xvs"});
      run.gebruiker.answer = accept;
      QVERIFY(run.Host().StartWithTimetable(dienstPath));
      QCoreApplication::processEvents();
      QCOMPARE(run.gebruiker.shown.size(), std::size_t{1});
      QCOMPARE(run.gebruiker.shown[0].title, std::string("Procesplannen"));
      QCOMPARE(run.gebruiker.shown[0].text,
               std::string("In het vorige spel met deze simulatie waren deze procesplannen "
                           "toegevoegd:\n\nbaanvak.xvp\n\nWilt u ze weer toevoegen?"));
      QCOMPARE(run.Host().Procesplan().Links().size(), std::size_t{accept ? 1u : 0u});
      // Declined, they are still offered next time; the game goes on running after the question.
      QCOMPARE(run.instellingen.Plans(QStringLiteral("Testbaan")), QStringList{ToQt(plan)});
      QVERIFY(!run.Host().Gepauzeerd);
    }
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::InstellingenTest)
#include "InstellingenTest.moc"
