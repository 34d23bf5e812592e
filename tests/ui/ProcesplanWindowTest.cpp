// The process-plan window "Procesplan Rijwegen" under the offscreen platform, on the area of the
// host tests with one process-plan route, track 1 to track 2 (signal S1 to S2). Train 1234 enters
// on MA, in front of S1, at 08:00:30. Plans are added through the window's button and an open
// dialog that the test answers; the wall clock stands still, so only the test runs the game.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <set>

#include "client/model/TvCore.h"
#include "client/windows/ProcesplanVenster.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "ui/CellFont.h"
#include "ui/MainWindow.h"

namespace xolvan::test {
namespace {

// Each plan-list item is drawn in black plus one of these colours. The tests read the line's state
// from that colour: white when far off, yellow when due within the minute, teal when armed or
// executed, red when held past its time.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kBlack = qRgb(0, 0, 0);

// Builds the area file the same way the host fixture does, except that the interlocking is written
// with its process-plan route. The records are the header string, the count of area lines, the
// lines themselves, the interlocking and then the screens.
RecordWriter PlanArea() {
  RecordWriter f;
  WriteString(f, "XOLVAN.3");
  const std::vector<std::string>& lines = AreaLines();
  WriteInteger(f, static_cast<std::int32_t>(lines.size()));
  for (const std::string& line : lines) WriteString(f, line);
  WriteInterlocking(f, /*planRoute=*/true);
  WriteScreens(f);
  return f;
}

// Runs `answer` on the next modal window once it is shown (a file dialog, the edit dialog).
void WhenModal(const std::function<void(QWidget*)>& answer) {
  // The timer has no parent and deletes itself once it has answered. It polls every 5 ms because
  // the caller is about to block inside the modal window's own event loop.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    // A window can already be the active modal widget before it is shown; acting on it then would
    // answer a dialog that is not yet on screen.
    if (modal == nullptr || !modal->isVisible()) return;
    // The timer is stopped before `answer` runs, because `answer` may click buttons that spin
    // further event loops; a still-running timer would fire again on the same window.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start(5);
}

// `findChild` searches recursively, so a frame is found from the plan window even though it sits
// inside one of the column panels; the result is null when no child has that name.
template <typename T>
T* Named(QObject* parent, const char* name) {
  return parent->findChild<T*>(QString::fromLatin1(name));
}

// The colours of the pixels of item `row` of a plan list, as the window draws it.
std::set<QRgb> ItemColours(QListWidget* list, int row) {
  QCoreApplication::processEvents();  // the list lays out new items later
  // RGB32 pixels carry alpha 255, so they compare equal to the `qRgb` constants.
  const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect rect = list->visualItemRect(list->item(row));
  std::set<QRgb> colours;
  // Every pixel of the item's rectangle goes into the set, and the tests compare sets exactly, so
  // any extra colour in the item (a highlight, a blended edge) fails the check.
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) colours.insert(image.pixel(x, y));
  }
  return colours;
}

}  // namespace

// Each slot builds its own Game and then starts it from the temporary directory, so no window or
// clock state carries over from one test to the next.
class ProcesplanWindowTest : public QObject {
  Q_OBJECT

 private:
  // Holds the area, stock and timetable files that initTestCase writes.
  TempDir dir;
  std::string simPath = dir.File("baan.xvs");
  std::string dienstPath = dir.File("dienst.xvd");

  // A game of the plan area, started with the timetable at 08:00:00.
  struct Game {
    // These are declared before `window`, so they are constructed before it and destroyed after
    // it; the window receives their addresses.
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    FakeClock klok;
    MainWindow window{{&gebruiker, &geluid, &klok}};

    TxolvanMain& Host() { return window.Host(); }
    // Ten steps count as one simulated second here, so `seconds` = 50 allows at most 500 steps. It
    // returns false as soon as a step does not complete.
    bool RunUntil(const std::function<bool()>& done, int seconds) {
      for (int i = 0; i < seconds * 10 && !done(); ++i) {
        if (Steps(Host(), 1) != 1) return false;
      }
      return done();
    }
    // F9 shows the window.
    QWidget* PlanWindow() {
      // Triggers the menu action, then finds the window by object name among the main window's
      // descendants; the result is null if the action created nothing.
      window.Action("LaatProcesplanZien")->trigger();
      return Named<QWidget>(&window, "xolscProcesplanForm");
    }
    // Dereferences entry `i` of the host's `Links()` list without checking it; the caller keeps
    // `i` in range.
    ProcesplanFrame& Frame(std::size_t i) { return *Host().Procesplan().Links()[i]; }
  };

  void Start(Game& game) {
    // The relative names "baan.xvs" and the timetable's stock file resolve in the temporary
    // directory only while this guard lives.
    const ScopedCurrentDir inTemp(dir.Path());
    game.window.Start({"baan.xvs"});
    // A failing QVERIFY in a helper returns only from the helper; the calling slot goes on.
    QVERIFY(StartWithTimetable(game.Host(), dienstPath));
  }

  // "Procesplan toevoegen", answering the open dialog with the file `name` holding `text`.
  void AddPlan(QWidget* planWindow, const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    WriteAllBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    // The handler is armed before the click because the click returns only once the dialog has
    // closed.
    bool answered = false;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog != nullptr);
      answered = true;
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Open Procesplan"));
      QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("XolVan Procesplan (*.xvp)")});
      QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
      dialog->selectFile(QString::fromStdString(path));
      // Queued, so `accept` runs from the dialog's own event loop after this handler returns; only
      // then does the blocked click return.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(Named<QPushButton>(planWindow, "toevoegBut"), Qt::LeftButton);
    QVERIFY(answered);
    // Lets the window create and lay out the new frame before the caller looks it up.
    QCoreApplication::processEvents();
  }

 private slots:
  // Runs once before every slot; it writes the area with its plan route, the stock file and the
  // timetable into the temporary directory.
  void initTestCase() {
    LoadCellFont();
    PlanArea().SaveToFile(simPath);
    WriteAllBytes(dir.File("mat.xvm"),
                  std::vector<std::uint8_t>(kStock, kStock + std::strlen(kStock)));
    WriteAllBytes(dienstPath, TimetableFile(dir.Path().string(), "mat"));
  }

  void linesArmAndExecuteAsTheClockRunsAndSetTheRoute() {
    Game game;
    Start(game);
    QWidget* planWindow = game.PlanWindow();
    QVERIFY(planWindow != nullptr);
    QVERIFY(planWindow->isVisible());
    QCOMPARE(planWindow->windowTitle(), QStringLiteral("Procesplan Rijwegen"));
    QVERIFY(planWindow->isMaximized());
    QVERIFY(game.window.Action("LaatProcesplanZien")->isChecked());

    // The first line of the text is a `#` header. The second line falls due at 08:01, just after
    // the start at 08:00:00; the third line, at 09:00, stays off for the whole test.
    AddPlan(planWindow, "BAANVAK.xvp",
            "# trein act plan instel van naar\n"
            "1234 D 08:01 08:01 1 2\n"
            "5678 D 09:00 09:00 1 2 - - - H\n");
    QWidget* frame = Named<QWidget>(Named<QWidget>(planWindow, "LiPanel"), "PPFrame0");
    QVERIFY(frame != nullptr);
    // The title comes from the file name: "BAANVAK.xvp" is shown as "Baanvak".
    QCOMPARE(Named<QLabel>(frame, "titelLabel")->text(), QStringLiteral("Baanvak"));
    // With only one plan, the right column stays hidden.
    QVERIFY(!Named<QWidget>(planWindow, "RePanel")->isVisible());
    auto* regels = Named<QListWidget>(frame, "RegelList");
    auto* historie = Named<QListWidget>(frame, "HistList");
    QCOMPARE(regels->count(), 2);
    QCOMPARE(historie->count(), 0);
    // 08:00:00: the first line is due within the minute, the second is far off.
    QCOMPARE(ItemColours(regels, 0), (std::set<QRgb>{kBlack, kYellow}));
    QCOMPARE(ItemColours(regels, 1), (std::set<QRgb>{kBlack, kWhite}));
    ProcesplanFrame& logic = game.Frame(0);
    QCOMPARE(logic.RegelTekenen(1).Tekst,
             std::string("    5678  D  09:00              09:00   1    2         H"));

    // The train shows up at S1: the line is armed and turns teal, no route yet.
    TvProcesPlanPunt& eerste = logic.Plan().Regels().front();
    // Allows up to 50 simulated seconds, which covers the train's entry at 08:00:30.
    QVERIFY(game.RunUntil([&] { return eerste.Actief; }, 50));
    QCOMPARE(ItemColours(regels, 0), (std::set<QRgb>{kBlack, kTeal}));
    QVERIFY(game.Host().Model()->ActieveRijwegen().empty());

    // At the set time the route is set and the line moves to the history view.
    QVERIFY(game.RunUntil([&] { return regels->count() == 1; }, 70));
    // Dividing by 60 compares whole minutes, so the route may be set in any second of 08:01.
    QCOMPARE(SimClock() / 60, MakeClock(8, 1, 0) / 60);
    QCOMPARE(std::ranges::distance(game.Host().Model()->ActieveRijwegen()), 1);
    QCOMPARE(game.Host().Model()->ActieveRijwegen().front().Rijweg->VanSein->Naam,
             std::string("S1"));
    QCOMPARE(historie->count(), 1);
    QVERIFY(historie->item(0)->text().startsWith(QStringLiteral("    1234  D  08:01")));
    QCOMPARE(ItemColours(historie, 0), (std::set<QRgb>{kBlack, kTeal}));
    // The 09:00 line has moved up to row 0 and is still white.
    QCOMPARE(ItemColours(regels, 0), (std::set<QRgb>{kBlack, kWhite}));
    QVERIFY(game.gebruiker.shown.empty());
  }

  void automaticCheckBoxHoldsTheLineAndReleasesItAtOnce() {
    Game game;
    Start(game);
    QWidget* planWindow = game.PlanWindow();
    AddPlan(planWindow, "baanvak.xvp", "1234 D 08:01 08:01 1 2\n");
    QWidget* frame = Named<QWidget>(planWindow, "PPFrame0");
    auto* automatisch = Named<QCheckBox>(frame, "ARICheck");
    auto* regels = Named<QListWidget>(frame, "RegelList");
    QCOMPARE(automatisch->text(), QStringLiteral("Automatisch"));
    QVERIFY(automatisch->isChecked());

    QTest::mouseClick(automatisch, Qt::LeftButton);
    QVERIFY(!automatisch->isChecked());
    QVERIFY(!game.Frame(0).Plan().ARIAan);
    // Runs past the 08:01 set time to 08:02:01 while automatic setting is off. The line stays in
    // the list, no route is set, and the line turns red.
    QVERIFY(game.RunUntil([] { return SimClock() >= MakeClock(8, 2, 1); }, 130));
    QCOMPARE(regels->count(), 1);
    QVERIFY(game.Host().Model()->ActieveRijwegen().empty());
    QCOMPARE(ItemColours(regels, 0), (std::set<QRgb>{kBlack, kRed}));

    // The train waits at S1, so the line could be executed by hand.
    QTest::mouseClick(regels->viewport(), Qt::LeftButton, {},
                      regels->visualItemRect(regels->item(0)).center());
    QVERIFY(Named<QPushButton>(frame, "ExecBut")->isEnabled());

    QTest::mouseClick(automatisch, Qt::LeftButton);
    QVERIFY(automatisch->isChecked());
    // Checking the box again sets the route at once, with no game step in between.
    QCOMPARE(std::ranges::distance(game.Host().Model()->ActieveRijwegen()), 1);
    QVERIFY(game.RunUntil([&] { return regels->count() == 0; }, 2));
    QCOMPARE(Named<QListWidget>(frame, "HistList")->count(), 1);
  }

  void editDialogRefusesInvalidInputAndTakesValidInput() {
    Game game;
    Start(game);
    QWidget* planWindow = game.PlanWindow();
    AddPlan(planWindow, "baanvak.xvp", "5678 D 09:00 09:00 1 2\n");
    QWidget* frame = Named<QWidget>(planWindow, "PPFrame0");
    auto* regels = Named<QListWidget>(frame, "RegelList");
    auto* bewerk = Named<QPushButton>(frame, "EditBut");
    QVERIFY(!bewerk->isEnabled());
    QTest::mouseClick(regels->viewport(), Qt::LeftButton, {},
                      regels->visualItemRect(regels->item(0)).center());
    QVERIFY(bewerk->isEnabled());
    // Holds a reference to the plan's first line, so the test can watch the dialog's effect on the
    // model directly.
    TvProcesPlanPunt& regel = game.Frame(0).Plan().Regels().front();

    bool answered = false;
    WhenModal([&](QWidget* dialog) {
      answered = true;
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Planregel bewerken"));
      auto* treinnr = Named<QLineEdit>(dialog, "treinnrEdit");
      auto* minuten = Named<QLineEdit>(dialog, "instelMinEdit");
      auto* naar = Named<QLineEdit>(dialog, "naarEdit");
      auto* dwang = Named<QComboBox>(dialog, "dwangBox");
      // The lambda is called immediately; it returns the "Opslaan" button, or null if the dialog
      // has none.
      auto* opslaan = [&] {
        for (auto* b : dialog->findChildren<QPushButton*>()) {
          if (b->text() == QStringLiteral("Opslaan")) return b;
        }
        return static_cast<QPushButton*>(nullptr);
      }();
      QCOMPARE(dialog->focusWidget(), treinnr);
      QCOMPARE(treinnr->text(), QStringLiteral("5678"));
      QCOMPARE(Named<QComboBox>(dialog, "actBox")->currentText(), QStringLiteral("Doorkomst"));
      QCOMPARE(Named<QLineEdit>(dialog, "instelUurEdit")->text(), QStringLiteral("09"));
      QCOMPARE(minuten->text(), QStringLiteral("00"));
      QCOMPARE(dwang->count(), 1);
      QCOMPARE(dwang->currentText(), QStringLiteral("0: 1 - 2"));
      QVERIFY(!regel.ARI);  // no automatic setting while the dialog is open
      QVERIFY(opslaan->isDefault());

      // "1a" is not a valid minute, so the set time is refused; "05" with destination track 4
      // passes the time check but names no route.
      const struct {
        const char* minutes;
        const char* to;
        const char* message;
      } refused[] = {
          {"1a", "2", "Ongeldige insteltijd opgegeven"},
          {"05", "4", "Ongeldige rijweg opgegeven"},
      };
      for (const auto& c : refused) {
        game.gebruiker.shown.clear();
        minuten->setText(QString::fromLatin1(c.minutes));
        naar->setText(QString::fromLatin1(c.to));
        QTest::mouseClick(opslaan, Qt::LeftButton);
        // Each refusal is reported exactly once through the recording user, and the dialog stays
        // open with the line unchanged at 09:00.
        QCOMPARE(game.gebruiker.shown.size(), std::size_t{1});
        QCOMPARE(game.gebruiker.shown[0].kind, std::string("error"));
        QCOMPARE(game.gebruiker.shown[0].title, std::string("Fout"));
        QCOMPARE(game.gebruiker.shown[0].text, std::string(c.message));
        QVERIFY(dialog->isVisible());
        QCOMPARE(regel.InstelTijd, MakeClock(9, 0, 0));
      }
      QCOMPARE(dwang->count(), 0);  // no route from 1 to 4
      // The last refused case left the minutes at "05", so saving with destination 2 gives 09:05.
      // The processed delay is then 5 × 60 = 300 seconds.
      naar->setText(QStringLiteral("2"));
      QCOMPARE(dwang->currentText(), QStringLiteral("0: 1 - 2"));
      QTest::mouseClick(opslaan, Qt::LeftButton);
    });
    // This click blocks until the handler's save click closes the dialog.
    QTest::mouseClick(bewerk, Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(regel.InstelTijd, MakeClock(9, 5, 0));
    QCOMPARE(regel.VerwerkteVertraging, 300);
    QVERIFY(regel.Bewerkt);
    QVERIFY(regel.ARI);
    QCOMPARE(game.Frame(0).GeselecteerdeRegel(), &regel);
    // The leading "+" marks the line as edited.
    QCOMPARE(game.Frame(0).RegelTekenen(0).Tekst.substr(0, 19), std::string("+   5678  D  09:00 "));

    // A double click opens the dialog too; "Annuleren" changes nothing.
    answered = false;
    // The minutes are set to 30 and then cancelled, so the model must still hold 09:05.
    WhenModal([&](QWidget* dialog) {
      answered = true;
      Named<QLineEdit>(dialog, "instelMinEdit")->setText(QStringLiteral("30"));
      for (auto* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Annuleren")) QTest::mouseClick(b, Qt::LeftButton);
      }
    });
    const QPoint item = regels->visualItemRect(regels->item(0)).center();
    QTest::mouseClick(regels->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(regels->viewport(), Qt::LeftButton, {}, item);
    QVERIFY(answered);
    QCOMPARE(regel.InstelTijd, MakeClock(9, 5, 0));
    QVERIFY(regel.ARI);

    // Delete asks first, then moves the line to the history.
    game.gebruiker.shown.clear();
    // The Delete key reaches the list only when the plan window is active and the list has focus.
    planWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(planWindow));
    regels->setFocus();
    QTest::keyClick(regels, Qt::Key_Delete);
    QCOMPARE(game.gebruiker.shown.size(), std::size_t{1});
    QCOMPARE(game.gebruiker.shown[0].kind, std::string("question"));
    QCOMPARE(game.gebruiker.shown[0].title, std::string("Planregel verwijderen"));
    QCOMPARE(game.gebruiker.shown[0].text, std::string("Deze planregel echt verwijderen?"));
    // After the one recorded question, the line has left the plan list and now appears in the
    // history.
    QCOMPARE(regels->count(), 0);
    QCOMPARE(Named<QListWidget>(frame, "HistList")->count(), 1);
  }

  void plansAlternateBetweenColumnsAndABadFileLeavesNoFrame() {
    Game game;
    Start(game);
    QWidget* planWindow = game.PlanWindow();
    // Three good plans fill the columns in turn: frame 0 goes left, frame 1 goes right, and frame
    // 2 goes left again.
    for (const char* name : {"a.xvp", "b.xvp", "c.xvp"}) {
      AddPlan(planWindow, name, "5678 D 09:00 09:00 1 2\n");
    }
    // "09.00" is not a valid time, so the plan is refused with a warning and gets no frame. This
    // leaves three `RegelList`s.
    AddPlan(planWindow, "fout.xvp", "5678 D 09.00 09:00 1 2\n");
    QCOMPARE(game.gebruiker.shown.size(), std::size_t{1});
    QCOMPARE(game.gebruiker.shown[0].kind, std::string("warning"));
    QCOMPARE(game.gebruiker.shown[0].title, std::string("Fout bij laden procesplan"));
    QCOMPARE(game.gebruiker.shown[0].text, std::string("Onjuiste tijd in procesplan: 09.00"));

    auto* links = Named<QWidget>(planWindow, "LiPanel");
    auto* rechts = Named<QWidget>(planWindow, "RePanel");
    QVERIFY(rechts->isVisible());
    // The tolerance of one pixel allows for halving an odd width.
    QVERIFY(std::abs(rechts->width() - planWindow->width() / 2) <= 1);
    const QStringList left = {QStringLiteral("PPFrame0"), QStringLiteral("PPFrame2")};
    for (int i = 0; i < 2; ++i) {
      auto* frame = Named<QWidget>(links, left[i].toLatin1().constData());
      QVERIFY(frame != nullptr);
      QVERIFY(frame->isVisible());
      QVERIFY(std::abs(frame->height() - links->height() / 2) <= 1);
      // The two frames in the left column are stacked at half the column height each; the single
      // frame in the right column takes the full height.
      QCOMPARE(frame->y(), i * (links->height() / 2));
    }
    auto* tweede = Named<QWidget>(rechts, "PPFrame1");
    QVERIFY(tweede != nullptr);
    QCOMPARE(tweede->height(), rechts->height());
    // The file "b.xvp" gives the title "B".
    QCOMPARE(Named<QLabel>(tweede, "titelLabel")->text(), QStringLiteral("B"));
    QCOMPARE(planWindow->findChildren<QListWidget*>(QStringLiteral("RegelList")).size(), 3);

    // Closing the window takes the check mark off its menu entry.
    planWindow->close();
    QVERIFY(!game.window.Action("LaatProcesplanZien")->isChecked());
    QVERIFY(!planWindow->isVisible());
  }
};

}  // namespace xolvan::test

// Creates the application and runs the private slots in declaration order. The moc include is
// needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(xolvan::test::ProcesplanWindowTest)
#include "ProcesplanWindowTest.moc"
