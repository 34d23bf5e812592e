// The telephone, conversation, input, train status and performance windows of the desktop
// program under the offscreen platform, driven as a user would: a script answers each modal window
// as it comes up, while the game is stepped by hand (the wall clock stands still).

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>

#include "ModalScript.h"
#include "UiArea.h"
#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/engines/TpTreinPhysics.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "ui/CellFont.h"
#include "ui/DiagramWidget.h"
#include "ui/MainWindow.h"

namespace xolvan::test {
namespace {

// Drives the game's modal windows as a user would on a small generated area, where train 1234
// stops at signal S1 and calls the player. Each test builds its own Game: the main window wired to
// a recording user, a recording sound and a fake clock, started from files in a temp directory,
// with every message to the server captured in sent. Time moves only through Steps inside
// RunUntil, so handlers running inside an open dialog step the game themselves. A ModalScript
// takes handlers queued by dialog object name before Start; then one action opens the first
// window, and the handlers answer it and each following window in order. The tests check titles,
// list rows, enabled states, the boxes shown and the exact commands sent.
template <typename T>
T* Child(QWidget& parent, const char* name) {
  return parent.findChild<T*>(QString::fromLatin1(name));
}

// Decodes as UTF-8 because several expected texts contain non-ASCII letters, as in "één".
QString Q(const char* text) {
  return QString::fromUtf8(text);
}

void Click(QWidget& parent, const char* button) {
  QTest::mouseClick(Child<QPushButton>(parent, button), Qt::LeftButton);
}

// Clicks every button whose caption matches, and does nothing when none does.
void ClickCaption(QWidget& parent, const char* caption) {
  for (QPushButton* b : parent.findChildren<QPushButton*>()) {
    if (b->text() == QString::fromUtf8(caption)) QTest::mouseClick(b, Qt::LeftButton);
  }
}

// Clicks the centre of the row's rectangle on the viewport, which is where an item view receives
// its mouse events.
void ClickRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
}

// A single click comes first because an item view takes a double click only after a press on the
// same cell.
void DoubleClickRow(QListWidget* list, int row) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// Returns the row texts in list order, and an empty list when the widget has no rows.
QStringList Rows(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows.append(list->item(i)->text());
  return rows;
}

// Splitting keeps empty parts, so an empty memo still yields one empty line and front() and back()
// are always valid.
QStringList MemoLines(QWidget& dialog, const char* memo) {
  return Child<QPlainTextEdit>(dialog, memo)->toPlainText().split(QLatin1Char('\n'));
}

// The typed text replaces what the field holds.
void Type(QWidget& dialog, const char* edit, const char* text) {
  QLineEdit* field = Child<QLineEdit>(dialog, edit);
  // Selects everything and deletes it, so an empty text leaves the field empty, as the
  // loskAantalEdit case needs.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, Q(text));
}

}  // namespace

class TelefoonWindowTest : public QObject {
  Q_OBJECT

 private:
  // Temp directory that holds baan.xvs, mat.xvm and the timetable for every test.
  TempDir dir;
  // Initialised from dir, so dir must stay declared above it.
  std::string dienstPath = dir.File("dienst.xvd");

  // A game on the small area: train 1234 enters at 08:00:30 and runs up to signal S1 at stop.
  struct Game {
    // The window is declared last, so it is built after the ports it gets pointers to and
    // destroyed before them.
    RecordingGebruiker gebruiker;
    RecordingSound geluid;
    FakeClock klok;
    std::vector<std::string> sent;  // commands to the server
    MainWindow window{{&gebruiker, &geluid, &klok}};

    TxolvanMain& Host() { return window.Host(); }
    // Becomes null once the train has left the world, as the status test checks.
    const TpTrein* Train() { return Host().Core()->ZoekTrein("1234"); }
    // Checks done before each step and allows up to ten steps per requested second; for example, 8
    // * 60 allows at most 4800 steps. It stops early with false if Steps does not run exactly one
    // step, and otherwise returns the last check of done.
    bool RunUntil(const std::function<bool()>& done, int seconds) {
      for (int i = 0; i < seconds * 10 && !done(); ++i) {
        if (Steps(Host(), 1) != 1) return false;
      }
      return done();
    }
    // Counts only "comm_msg:" messages, so hang-ups such as "comm_oph:" do not count as sent.
    bool SentAnyMessage() const {
      return std::any_of(sent.begin(), sent.end(),
                         [](const std::string& m) { return m.starts_with("comm_msg:"); });
    }
  };

  // The Game lives on the heap because the window and the channel hook keep pointers into it, so
  // it must never move.
  std::unique_ptr<Game> StartGame() {
    auto game = std::make_unique<Game>();
    game->Host().Seed = 7;
    game->window.show();
    // The relative "baan.xvs" is resolved in the temp directory only while this guard lives, which
    // ends at return.
    const ScopedCurrentDir inTemp(dir.Path());
    game->window.Start({"baan.xvs"});
    if (!StartWithTimetable(game->Host(), dienstPath)) return nullptr;
    // The hook is installed after the start, so sent holds only what goes to the server during
    // play.
    game->Host().OnKanaalBericht = [g = game.get()](bool naarServer, const std::string& m) {
      if (naarServer) g->sent.push_back(m);
    };
    return game;
  }

  // The centre of cell (x, y) of the current diagram.
  static QPoint CellCentre(Game& game, int x, int y) {
    // Cells are 8 by 16 pixels times the scale. For example, at scale 2, cell (1, 1) is at (24,
    // 48).
    const int s = static_cast<int>(game.window.CurrentDiagram()->Scale());
    return {(x * 8 + 4) * s, (y * 16 + 8) * s};
  }
  // Presses on MA's track, which selects the train shown there, as the right mouse button does
  // before the popup menu opens.
  static void SelectTrainOnMA(Game& game) {
    QTest::mousePress(game.window.CurrentDiagram(), Qt::LeftButton, {}, CellCentre(game, 1, 1));
  }

 private slots:
  void initTestCase() {
    LoadCellFont();
    // Writes the area, the stock file "mat" and a timetable that names it, once for all tests.
    AreaFile(1).SaveToFile(dir.File("baan.xvs"));
    WriteAllBytes(dir.File("mat.xvm"),
                  std::vector<std::uint8_t>(kStock, kStock + std::strlen(kStock)));
    WriteAllBytes(dienstPath, TimetableFile(dir.Path().string(), "mat"));
  }

  void driverHeldAtASignalIsAnsweredAndPassesItOnInstruction() {
    const std::unique_ptr<Game> game = StartGame();
    QVERIFY(game != nullptr);
    Game& g = *game;
    // Waits up to eight minutes of game time for the driver's incoming call.
    QVERIFY(g.RunUntil([&] { return g.Host().InkomendeOproep(); }, 8 * 60));
    QVERIFY(g.Train()->Snelheid == 0);

    ModalScript script;
    script.Then("xolscTelefoonForm", [&](QDialog& list) {
      QCOMPARE(list.windowTitle(), Q("Telefoon"));
      auto* gesprekken = Child<QListWidget>(list, "gesprekkenList");
      QCOMPARE(Rows(gesprekken), QStringList{Q("Trein 1234")});
      QVERIFY(!Child<QPushButton>(list, "opneemBut")->isEnabled());
      QVERIFY(!Child<QPushButton>(list, "weigerBut")->isEnabled());
      // A double click on the call opens the conversation window.
      DoubleClickRow(gesprekken, 0);
    });
    script.Then("xolscTelefoonGesprekForm", [&](QDialog& gesprek) {
      QCOMPARE(gesprek.windowTitle(), Q("Telefoongesprek"));
      // Skips the first eight characters of the line so that only the message text is compared.
      QCOMPARE(MemoLines(gesprek, "berichtMemo").front().mid(8), Q("   Verbonden."));
      auto* wat = Child<QListWidget>(gesprek, "watList");
      QVERIFY(!wat->isEnabled());
      // The answer list stays disabled until the driver has spoken, so the game is stepped from
      // inside this handler.
      QVERIFY(g.RunUntil([&] { return wat->isEnabled(); }, 10));
      QVERIFY(MemoLines(gesprek, "berichtMemo")
                  .back()
                  .endsWith(Q("Ik sta al even voor stoptonend sein Sierra één. Vergeet u mij "
                              "niet? Over.")));
      QCOMPARE(wat->count(), 4);
      const QPalette standard = QApplication::palette();
      QCOMPARE(wat->palette().color(QPalette::Base), standard.color(QPalette::Base));
      ClickRow(wat, 0);
      Click(gesprek, "okBut");
      QVERIFY(MemoLines(gesprek, "berichtMemo")
                  .back()
                  .endsWith(Q("   Aanwijzing STS-passage verstrekken... Over.")));
      QVERIFY(!wat->isEnabled());
      // While disabled, the list's base takes the palette's button colour.
      QCOMPARE(wat->palette().color(QPalette::Base), standard.color(QPalette::Button));
      // The driver confirms and hangs up; only "Ophangen" is left.
      QVERIFY(g.RunUntil(
          [&] {
            return MemoLines(gesprek, "berichtMemo").back().endsWith(Q("Verbinding verbroken."));
          },
          15));
      // When the call ends, the focus moves to the hang-up button.
      QCOMPARE(gesprek.focusWidget(), Child<QPushButton>(gesprek, "ophangBut"));
      Click(gesprek, "ophangBut");
    });
    // After hanging up, an input window asks for the signal number of the instruction.
    script.Then("xolscStringInputForm", [&](QDialog& invoer) {
      QCOMPARE(invoer.windowTitle(), Q("Aanwijzing STS-passage"));
      QCOMPARE(Child<QLabel>(invoer, "InputLabel")->text(), Q("Seinnummer:"));
      QCOMPARE(Child<QLineEdit>(invoer, "InputEdit")->text(), QString());
      QTest::keyClicks(Child<QLineEdit>(invoer, "InputEdit"), Q("S1"));
      QTest::keyClick(&invoer, Qt::Key_Return);
    });
    script.Start();
    ClickCaption(g.window, "Telefoon");
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
    QVERIFY(!g.window.findChild<QDialog*>(Q("xolscTelefoonForm"))->isVisible());
    QVERIFY(g.gebruiker.shown.empty());
    // Exactly one instruction is sent, carrying the typed signal S1.
    QCOMPARE(std::count(g.sent.begin(), g.sent.end(), "comm_msg:t,1234,stsp,S1"), 1);

    // The driver passes S1 at stop, on sight at 40 km/h.
    QVERIFY(g.RunUntil([&] { return g.Train()->Rail->Naam == "rB"; }, 60));
    QCOMPARE(g.Train()->SeinLimiet, 40);
    QVERIFY(!g.Train()->StsGepasseerd);
    double fastest = 0;
    // The predicate never returns true, so the game runs the full 40 seconds (400 steps) while the
    // top speed is recorded, and the result is ignored.
    g.RunUntil(
        [&] {
          fastest = std::max(fastest, g.Train()->Snelheid);
          return false;
        },
        40);
    QCOMPARE(g.Train()->MaxSnelheid, 40);
    // The small area's unit accelerates by several km/h in one step, so it may overshoot a little.
    QVERIFY2(fastest > 35 && fastest < 40 + motion::kOverspeed,
             qPrintable(QString::number(fastest)));
  }

  void refusedDriverWhoInsistsIsListedAgain() {
    const std::unique_ptr<Game> game = StartGame();
    QVERIFY(game != nullptr);
    Game& g = *game;
    QVERIFY(g.RunUntil([&] { return g.Host().InkomendeOproep(); }, 8 * 60));

    ModalScript script;
    script.Then("xolscTelefoonForm", [&](QDialog& list) {
      ClickRow(Child<QListWidget>(list, "gesprekkenList"), 0);
      QVERIFY(Child<QPushButton>(list, "weigerBut")->isEnabled());
      // Refusing sends "comm_oph:t,1234" and removes the only call.
      Click(list, "weigerBut");
      QVERIFY(!list.isVisible());  // the list closed when it became empty
    });
    script.Start();
    ClickCaption(g.window, "Telefoon");
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
    QCOMPARE(g.sent.back(), std::string("comm_oph:t,1234"));
    QVERIFY(!g.Host().InkomendeOproep());

    const ClockValue refused = SimClock();
    // The refused driver calls again 5 to 8 seconds of game time later.
    QVERIFY(g.RunUntil([&] { return g.Host().InkomendeOproep(); }, 10));
    QVERIFY(SimClock() - refused >= 5 && SimClock() - refused <= 8);
    // A new handler can be queued after Done, and the script is started again for the second
    // opening.
    script.Then("xolscTelefoonForm", [&](QDialog& list) {
      QCOMPARE(Rows(Child<QListWidget>(list, "gesprekkenList")), QStringList{Q("Trein 1234")});
      QTest::keyClick(&list, Qt::Key_Escape);
    });
    script.Start();
    ClickCaption(g.window, "Telefoon");
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
  }

  void scoreWindowShowsPercentagesOfTheServersCounters() {
    const std::unique_ptr<Game> game = StartGame();
    QVERIFY(game != nullptr);
    // The counters as the server keeps them, set here in its world.
    TpCore& core = const_cast<TpCore&>(*game->Host().Core());
    core.Punct0 = 3;
    core.Punct3 = 1;
    core.PunctN = 1;
    core.DelayAd = 7;
    core.DelayRm = 2;
    core.PlatfJ = 2;
    core.PlatfN = 1;

    ModalScript script;
    script.Then("xolscScoreForm", [&](QDialog& score) {
      QCOMPARE(score.windowTitle(), Q("Prestatie-beoordeling"));
      auto text = [&](const char* label) { return Child<QLabel>(score, label)->text(); };
      auto bar = [&](const char* name) { return Child<QProgressBar>(score, name)->value(); };
      // 3 on time out of 3 + 1 + 1 = 5 trains gives 60%. Adding the 1 from Punct3 gives 4 of 5,
      // the 80% below. Platforms are 2 of 2 + 1 = 3, shown rounded as 67%.
      QCOMPARE(text("OpTijdLabel"), Q("60% van 5"));
      QCOMPARE(bar("OpTijdProgress"), 60);
      QCOMPARE(text("DrieLabel"), Q("80%"));
      QCOMPARE(bar("DrieProgress"), 80);
      QCOMPARE(text("VertragingVeroorzaakLabel"), Q("7"));
      QCOMPARE(text("VertragingVerminderLabel"), Q("2"));
      QCOMPARE(text("CorrectPerronLabel"), Q("67% van 3"));
      QCOMPARE(bar("CorrectPerronProgress"), 67);
      QTest::keyClick(&score, Qt::Key_Return);
    });
    script.Start();
    QVERIFY(game->window.Action("GetScore")->isEnabled());
    game->window.Action("GetScore")->trigger();
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
  }

  void invalidInputIsRefusedWithItsMessageAndNothingIsSent() {
    const std::unique_ptr<Game> game = StartGame();
    QVERIFY(game != nullptr);
    Game& g = *game;
    TvMeetpunt* ma = g.Host().Model()->FindSection("MA");
    // Waits up to a minute for 1234 to appear on section MA before selecting it.
    QVERIFY(g.RunUntil([&] { return ma->Treinnummer == "1234"; }, 60));
    SelectTrainOnMA(g);
    QVERIFY(g.window.Action("TreinBellen")->isEnabled());

    struct Case {
      const char* what;
      // The row of the driver's answer list that is chosen for this case.
      int answer;
      const char* dialog;
      ModalScript::Action fill;
      // When message is null the case is cancelled, and no error box may appear.
      const char* message;  // none: cancelled
    };
    const std::vector<Case> cases = {
        {"signal name with a comma", 0, "xolscStringInputForm",
         [](QDialog& d) {
           QCOMPARE(d.windowTitle(), Q("Aanwijzing STS-passage"));
           Type(d, "InputEdit", "S1,S2");
           Click(d, "okBut");
         },
         "Ongeldige invoer."},
        {"cancelled signal name", 0, "xolscStringInputForm",
         [](QDialog& d) {
           Type(d, "InputEdit", "S1");
           QTest::keyClick(&d, Qt::Key_Escape);
         },
         nullptr},
        {"station with a colon", 3, "xolscStringInputForm",
         [](QDialog& d) {
           QCOMPARE(d.windowTitle(), Q("Rijplanpunt annuleren"));
           QCOMPARE(Child<QLabel>(d, "InputLabel")->text(), Q("Station:"));
           Type(d, "InputEdit", "Vb:2");
           Click(d, "okBut");
         },
         "Ongeldige invoer."},
        {"train number with a comma", 5, "xolscNieuweDienstForm",
         [](QDialog& d) {
           QCOMPARE(d.windowTitle(), Q("Andere dienstregeling"));
           QVERIFY(!Child<QLineEdit>(d, "vanEdit")->isEnabled());
           Type(d, "treinnrEdit", "12,3");
           Click(d, "okBut");
         },
         "Ongeldig treinnummer."},
        {"from-station with a comma", 5, "xolscNieuweDienstForm",
         [](QDialog& d) {
           Type(d, "treinnrEdit", "5678");
           QTest::mouseClick(Child<QCheckBox>(d, "vanCheck"), Qt::LeftButton);
           QVERIFY(Child<QLineEdit>(d, "vanEdit")->isEnabled());
           Type(d, "vanEdit", "Oost,West");
           Click(d, "okBut");
         },
         "Ongeldig vanaf-station."},
        {"new point at a station with a comma", 4, "xolscNieuwPlanpuntForm",
         [](QDialog& d) {
           QCOMPARE(d.windowTitle(), Q("Nieuw dienstregelingpunt"));
           QCOMPARE(Child<QLineEdit>(d, "aanUurEdit")->text(), Q("0"));
           QCOMPARE(Child<QLineEdit>(d, "vertrMinEdit")->text(), Q("00"));
           QVERIFY(Child<QCheckBox>(d, "StopCheck")->isChecked());
           QVERIFY(!Child<QCheckBox>(d, "koppelCheck")->isChecked());
           QCOMPARE(Child<QLineEdit>(d, "loskAantalEdit")->text(), Q("0"));
           Type(d, "stationEdit", "Vb,1");
           Click(d, "okBut");
         },
         "Ongeldige invoer."},
    };

    ModalScript script;
    script.Then("xolscTelefoonGesprekForm", [&](QDialog& gesprek) {
      QCOMPARE(MemoLines(gesprek, "berichtMemo").front().mid(8), Q("   Telefoon gaat over..."));
      auto* wat = Child<QListWidget>(gesprek, "watList");
      // Up to 30 seconds pass while the phone rings and the driver answers.
      QVERIFY(g.RunUntil([&] { return wat->isEnabled(); }, 30));
      QVERIFY(MemoLines(gesprek, "berichtMemo").back().endsWith(Q("Zegt u het maar. Over.")));
      const QStringList answers = Rows(wat);
      QCOMPARE(answers.size(), 6);
      for (const Case& c : cases) {
        const std::size_t shown = g.gebruiker.shown.size();
        // Queued before the answer is picked, because the input window opens inside the click on
        // okBut.
        script.Then(c.dialog, c.fill);
        ClickRow(wat, c.answer);
        Click(gesprek, "okBut");
        // Nothing is sent even after a refused entry, and the list comes back enabled with the
        // same six answers.
        QVERIFY2(!g.SentAnyMessage(), c.what);
        QVERIFY2(wat->isEnabled() && Rows(wat) == answers, c.what);
        if (c.message == nullptr) {
          QVERIFY2(g.gebruiker.shown.size() == shown, c.what);
        } else {
          QVERIFY2(g.gebruiker.shown.size() == shown + 1, c.what);
          QCOMPARE(g.gebruiker.shown.back().kind, std::string("error"));
          QCOMPARE(g.gebruiker.shown.back().title, std::string("Fout"));
          QCOMPARE(g.gebruiker.shown.back().text, std::string(c.message));
        }
      }
      // A point with its count left empty goes out as typed; the driver does not understand it.
      script.Then("xolscNieuwPlanpuntForm", [](QDialog& d) {
        // An empty count is not refused: it goes out as an empty field between two commas.
        Type(d, "loskAantalEdit", "");
        QTest::keyClick(&d, Qt::Key_Return);
      });
      // A double click on row 4 opens the new-point window without pressing okBut.
      DoubleClickRow(wat, 4);
      QCOMPARE(g.sent.back(), std::string("comm_msg:t,1234,nr,-,0:00,0:00,-,-,j,n,n,,n,-,-"));
      QVERIFY(g.RunUntil(
          [&] {
            return Child<QPlainTextEdit>(gesprek, "berichtMemo")
                ->toPlainText()
                .contains(Q("Sorry, maar dat snap ik niet! Over en sluiten."));
          },
          15));
      // Escape closes the conversation window, which the check after Done confirms.
      QTest::keyClick(&gesprek, Qt::Key_Escape);
    });
    script.Start();
    g.window.Action("TreinBellen")->trigger();
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
    QVERIFY(!g.window.findChild<QDialog*>(Q("xolscTelefoonGesprekForm"))->isVisible());
  }

  void statusWindowIsRefreshedInPlaceAndClosesWhenTheTrainHasLeft() {
    const std::unique_ptr<Game> game = StartGame();
    QVERIFY(game != nullptr);
    Game& g = *game;
    TvMeetpunt* ma = g.Host().Model()->FindSection("MA");
    QVERIFY(g.RunUntil([&] { return ma->Treinnummer == "1234"; }, 60));

    ModalScript script;
    script.Then("xolscTreinStatusForm", [&](QDialog& status) {
      QCOMPARE(status.windowTitle(), Q("Treinstatus"));
      auto* memo = Child<QPlainTextEdit>(status, "statusMemo");
      // The status report uses a fixed-pitch font.
      QVERIFY(QFontInfo(memo->font()).fixedPitch());
      QCOMPARE(status.focusWidget(), Child<QPushButton>(status, "closeBut"));
      const QStringList first = MemoLines(status, "statusMemo");
      QVERIFY(first.front().startsWith(Q("TREIN 1234 (")));
      // A route lets the train run on and out of the area; the report follows it.
      g.Host().Execute(CommandoSoort::Invoer, "S1 S2");
      g.Host().Execute(CommandoSoort::Toets, "n");
      QVERIFY(
          g.RunUntil([&] { return g.Train() != nullptr && g.Train()->Rail->Naam == "rC"; }, 120));
      // The text changes but keeps its number of lines, so the report is refreshed in place.
      QVERIFY(MemoLines(status, "statusMemo") != first);
      QCOMPARE(MemoLines(status, "statusMemo").size(), first.size());
      QVERIFY(status.isVisible());
      // The window closes by itself when the train leaves, within 180 seconds.
      QVERIFY(g.RunUntil([&] { return !status.isVisible(); }, 180));
      QVERIFY(g.Train() == nullptr);
    });
    script.Start();
    // A click on a train opens its status, as "Treinstatus" on the popup menu does.
    QTest::mouseClick(g.window.CurrentDiagram(), Qt::LeftButton, {}, CellCentre(g, 1, 1));
    QVERIFY2(script.Done(), qPrintable(script.Failure()));
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::TelefoonWindowTest)
#include "TelefoonWindowTest.moc"
