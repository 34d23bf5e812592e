// What the desktop program remembers while it runs, under the offscreen platform. Each test makes
// its own remembered values, as the program does once, and hands them to one main window after
// another or to one window's games in turn; whatever is not remembered starts as prescribed.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <memory>

#include "UiArea.h"
#include "client/windows/ProcesplanVenster.h"
#include "host/HostCommands.h"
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
  // A modal window's exec() blocks the code that opened it, so a timer is polled every 5 ms. It
  // keeps firing inside the modal's own event loop, stops at the first visible modal, and deletes
  // itself so the answer runs only once.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal that exists but is not yet shown is left for a later tick.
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
    // The starting folder is read before selectFile, which may change the dialog's directory.
    if (started != nullptr) *started = dialog->directory().absolutePath();
    dialog->selectFile(file);
    // Accepting is queued so it runs after this timer slot returns, inside the dialog's event
    // loop.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
}

// Finds a submenu by the exact texts of the top menu and the item, including '&' mnemonics.
// Returns nullptr when either is missing.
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
  // These paths use `dir`, which is declared first and so is initialized before them.
  std::string simPath = dir.File("baan.xvs");
  std::string dienstPath = dir.File("dienst.xvd");

  // A main window of the program, on the values the program remembers.
  struct Window {
    // Holds only a reference to the remembered values, so they outlive the window and reach the
    // next one. Members are built in declaration order, so the user, sound and clock fakes exist
    // before the main window takes their addresses.
    explicit Window(Instellingen& remembered) : instellingen(remembered) {}
    Instellingen& instellingen;
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    FakeClock klok;
    MainWindow window{{&gebruiker, &geluid, &klok, &instellingen}};
    TxolvanMain& Host() { return window.Host(); }
    QMenu* Recent() {
      return SubMenu(window.menuBar(), QStringLiteral("&Bestand"),
                     QStringLiteral("Recente simulaties"));
    }
  };

 private slots:
  void initTestCase() {
    LoadCellFont();
    AreaFile().SaveToFile(simPath);
    WriteAllBytes(dir.File("mat.xvm"),
                  std::vector<std::uint8_t>(kStock, kStock + std::strlen(kStock)));
    WriteAllBytes(dienstPath, TimetableFile(dir.Path().string(), "mat"));
  }

  void theZoomStaysWithTheSimulationAndTheRestStartsAsPrescribed() {
    Instellingen instellingen;
    const ScopedCurrentDir inTemp(dir.Path());
    // Carries the first window's zoom into the second window.
    double zoomed = 0;
    {
      Window first(instellingen);
      first.window.show();
      first.window.resize(640, 480);
      first.window.Start({"baan.xvs"});
      // Nothing remembered yet: the pixel density's scale.
      DiagramWidget* diagram = first.window.CurrentDiagram();
      // With nothing remembered, the scale is derived from the diagram's pixel density.
      QCOMPARE(diagram->Scale(), ScaleFromDpi(diagram->logicalDpiX()));
      // The slider, tools panel and full-screen mode are changed here so the second window can
      // show they are not carried over.
      first.window.findChild<QSlider*>()->setValue(7);
      first.window.Action("Inzoomen")->trigger();
      zoomed = first.window.CurrentDiagram()->Scale();
      QVERIFY(zoomed != ScaleFromDpi(first.window.CurrentDiagram()->logicalDpiX()));
      // The zoom is stored under the simulation's name as soon as it changes.
      QVERIFY(instellingen.Zoom(QStringLiteral("Testbaan")) == zoomed);
      QVERIFY(StartWithTimetable(first.Host(), dienstPath));
      first.window.Action("ToonToolsAction")->trigger();
      first.window.Action("fullscreenAction")->trigger();
      // Answers the end-game question with yes so that close() succeeds.
      first.gebruiker.answer = true;  // yes, end the game
      QVERIFY(first.window.close());
    }
    Window next(instellingen);
    next.window.show();
    next.window.resize(640, 480);
    QVERIFY(!next.window.Action("fullscreenAction")->isChecked());
    QVERIFY(!next.window.isFullScreen());
    // The slider and the host's speed start again at 1.
    QCOMPARE(next.window.findChild<QSlider*>()->value(), 1);
    QCOMPARE(next.Host().Speed(), 1);
    next.window.Start({"baan.xvs"});
    // The same simulation loads again with the remembered zoom.
    QCOMPARE(next.window.CurrentDiagram()->Scale(), zoomed);
    QVERIFY(StartWithTimetable(next.Host(), dienstPath));
    QVERIFY(!next.window.Action("ToonToolsAction")->isChecked());
    QPushButton* broadcast = nullptr;
    for (QPushButton* b : next.window.findChildren<QPushButton*>()) {
      if (b->text() == QStringLiteral("Verzend broadcast")) broadcast = b;
    }
    QVERIFY(broadcast != nullptr && !broadcast->isVisible());

    // Shown, the panel is a strip beside the screens: it covers no part of the diagram.
    next.window.Action("ToonToolsAction")->trigger();
    QVERIFY(broadcast->isVisible());
    DiagramWidget* diagram = next.window.CurrentDiagram();
    // The diagram's visible rectangle is mapped into window coordinates and compared with the
    // panel's rectangle there; they must not overlap.
    const QRect shown = diagram->visibleRegion().boundingRect();
    const QRect panel(broadcast->parentWidget()->mapTo(&next.window, QPoint()),
                      broadcast->parentWidget()->size());
    QVERIFY(!QRect(diagram->mapTo(&next.window, shown.topLeft()), shown.size()).intersects(panel));
  }

  void recentSimulationsKeepFiveAndDropMissingFiles() {
    Instellingen instellingen;
    Window w(instellingen);
    QVERIFY(!w.Recent()->isEnabled());
    // The newest entry is first, a repeated file moves to the front, and at most five are kept.
    // Adding 0 to 5 and then 3 gives 3, 5, 4, 2, 1, with 0 dropped as the oldest.
    for (int i = 0; i < 6; ++i) instellingen.AddRecent(ToQt(dir.File(std::to_string(i) + ".xvs")));
    instellingen.AddRecent(ToQt(dir.File("3.xvs")));
    QStringList expected;
    for (const char* name : {"3.xvs", "5.xvs", "4.xvs", "2.xvs", "1.xvs"}) {
      expected.push_back(ToQt(dir.File(name)));
    }
    QCOMPARE(instellingen.Recent(), expected);

    // Loading a simulation puts it first; the menu follows.
    const ScopedCurrentDir inTemp(dir.Path());
    // Loading pushes the simulation's full path to the front, which drops the oldest entry, 1.xvs.
    w.window.Start({"baan.xvs"});
    expected.push_front(ToQt(simPath));
    expected.pop_back();
    QCOMPARE(instellingen.Recent(), expected);
    QList<QAction*> items = w.Recent()->actions();
    QCOMPARE(items.size(), 5);
    QVERIFY(items[0]->text().endsWith(QStringLiteral("baan.xvs")));

    // A file that went away is reported and leaves the list.
    items[1]->trigger();
    QCOMPARE(w.gebruiker.shown.size(), std::size_t{1});
    QCOMPARE(w.gebruiker.shown[0].title, std::string("Fout"));
    QCOMPARE(w.gebruiker.shown[0].text,
             "Het bestand " + FromQt(QDir::toNativeSeparators(expected[1])) +
                 " bestaat niet meer. Het is uit de lijst met recente simulaties gehaald.");
    expected.removeAt(1);
    QCOMPARE(instellingen.Recent(), expected);
    QCOMPARE(w.Recent()->actions().size(), 4);

    // One that is there opens, after the question a running game asks.
    QVERIFY(StartWithTimetable(w.Host(), dienstPath));
    // Declining the "Simulatie openen" question keeps the game running. Accepting it ends the game
    // and opens the chosen simulation.
    w.gebruiker.answer = false;
    w.Recent()->actions()[0]->trigger();
    QCOMPARE(w.gebruiker.shown.back().title, std::string("Simulatie openen"));
    QVERIFY(w.Host().SpelBezig());
    w.gebruiker.answer = true;
    w.Recent()->actions()[0]->trigger();
    QVERIFY(!w.Host().SpelBezig());
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Testbaan 2.0"));
  }

  void savedGamesAreLookedForWhereTheLastWasSaved() {
    Instellingen instellingen;
    const ScopedCurrentDir inTemp(dir.Path());
    std::filesystem::create_directory(dir.Path() / "standen");
    const QString stand = ToQt(dir.File("standen/stand.xvo"));
    {
      Window first(instellingen);
      first.window.Start({"baan.xvs"});
      QVERIFY(StartWithTimetable(first.Host(), dienstPath));
      // The dialog answer is armed before triggering, because the trigger blocks inside the file
      // dialog.
      AnswerFileDialog(stand, nullptr);
      first.window.Action("SGSave")->trigger();
      QVERIFY(QFileInfo::exists(stand));
      // The title names the simulation and its version, whatever game is played.
      QCOMPARE(first.window.windowTitle(), QStringLiteral("Testbaan 2.0"));
      first.gebruiker.answer = true;
      QVERIFY(first.window.close());
    }
    Window next(instellingen);
    next.window.Start({"baan.xvs"});
    QString started;
    AnswerFileDialog(stand, &started);
    next.window.Action("SGOpenen")->trigger();
    // The open dialog starts in the folder where the previous window last saved a game.
    QCOMPARE(started, QFileInfo(stand).absolutePath());
    QVERIFY(next.Host().SpelBezig());
    QCOMPARE(next.window.windowTitle(), QStringLiteral("Testbaan 2.0"));

    // A folder that went away since is forgotten.
    std::filesystem::create_directory(dir.Path() / "weg");
    // A folder is remembered per key and derived from the file given. Once that folder is removed,
    // asking for it returns an empty string.
    instellingen.SetFolderOf(QStringLiteral("openen.xvs"), ToQt(dir.File("weg/baan.xvs")));
    QCOMPARE(instellingen.Folder(QStringLiteral("openen.xvs")), ToQt(dir.File("weg")));
    std::filesystem::remove(dir.Path() / "weg");
    QCOMPARE(instellingen.Folder(QStringLiteral("openen.xvs")), QString());
  }

  void theProcessPlansOfTheLastGameAreOfferedAgain() {
    Instellingen instellingen;
    const ScopedCurrentDir inTemp(dir.Path());
    const std::string plan = dir.File("baanvak.xvp");
    const std::string text = "5678 D 09:00 09:00 1 2\n";
    WriteAllBytes(plan, std::vector<std::uint8_t>(text.begin(), text.end()));
    {
      Window first(instellingen);
      first.window.Start({"baan.xvs"});
      QVERIFY(StartWithTimetable(first.Host(), dienstPath));
      // Processing events lets the start-of-game offer run; on the first game there is nothing to
      // offer.
      QCoreApplication::processEvents();
      QVERIFY(first.gebruiker.shown.empty());  // nothing to offer yet
      first.window.Action("LaatProcesplanZien")->trigger();
      auto* planWindow = first.window.findChild<QWidget*>(QStringLiteral("xolscProcesplanForm"));
      QVERIFY(planWindow != nullptr);
      // The file dialog answer is armed before the add button opens the dialog.
      AnswerFileDialog(ToQt(plan), nullptr);
      QTest::mouseClick(planWindow->findChild<QPushButton*>(QStringLiteral("toevoegBut")),
                        Qt::LeftButton);
      QCOMPARE(first.Host().Procesplan().Links().size(), std::size_t{1});
      // Added plans are remembered under the simulation's name.
      QCOMPARE(instellingen.Plans(QStringLiteral("Testbaan")), QStringList{ToQt(plan)});
      first.gebruiker.answer = true;
      QVERIFY(first.window.close());
    }
    // The same offer is made whether it is declined or accepted. Declining adds no link, accepting
    // adds one, and the list stays remembered either way.
    for (bool accept : {false, true}) {
      Window next(instellingen);
      next.window.Start({"baan.xvs"});
      next.gebruiker.answer = accept;
      QVERIFY(StartWithTimetable(next.Host(), dienstPath));
      QCoreApplication::processEvents();
      QCOMPARE(next.gebruiker.shown.size(), std::size_t{1});
      QCOMPARE(next.gebruiker.shown[0].title, std::string("Procesplannen"));
      QCOMPARE(next.gebruiker.shown[0].text,
               std::string("In het vorige spel met deze simulatie waren deze procesplannen "
                           "toegevoegd:\n\nbaanvak.xvp\n\nWilt u ze weer toevoegen?"));
      QCOMPARE(next.Host().Procesplan().Links().size(), std::size_t{accept ? 1u : 0u});
      // Declined, they are still offered next time; the game goes on running after the question.
      QCOMPARE(instellingen.Plans(QStringLiteral("Testbaan")), QStringList{ToQt(plan)});
      // The game runs on after the question; it is not left paused.
      QVERIFY(!next.Host().Gepauzeerd());
    }
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::InstellingenTest)
#include "InstellingenTest.moc"
