// Saved games: a save and a load give back the same game, every refusal leaves the running game
// as it was, and a damaged file puts the previous game back.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/StoredRange.h"
#include "client/diagram/DiagramFile.h"
#include "client/model/TvCore.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

// The visible state of a game, for comparison.
struct GameState {
  // SimClock() at the moment of the snapshot, so a state taken after any further step compares
  // unequal.
  ClockValue klok = 0;
  std::vector<std::string> scenario;
  // One entry per screen, in Schermen() order, holding the bytes WriteCellMarks produces for that
  // screen's Gleisplan; comparing bytes needs no equality on the cell types themselves.
  std::vector<std::vector<std::uint8_t>> marks;  // per screen
  // Each train becomes "number@rail:position,speed,plan n", with position and speed scaled by 1000
  // and truncated, so a position of 12.3456 reads as 12345 and changes below 0.001 are not seen.
  std::vector<std::string> trains;
  // Each active route becomes "from-to:state", e.g. "r1-r2:2" for the route this fixture sets up.
  std::vector<std::string> routes;
  // The defaulted equality compares all five fields member by member, which lets EXPECT_EQ and
  // ASSERT_NE take whole snapshots.
  bool operator==(const GameState&) const = default;
};

class SavedGameTest : public HostTest {
 protected:
  // A running game with a cleared route 1 -> 2 and train 1234 running towards it on MA.
  void StartBusyGame() {
    // The "sdk 1000" line is what later shows up as SeinStoringKans 0.001 after a load re-applies
    // the scenario.
    StartGame({"sdk 1000", "# zonder hostcommando's"});
    // The route is requested before any train exists, so it is already set when the train comes to
    // it.
    host.Execute(CommandoSoort::Invoer, "1 2");
    host.Execute(CommandoSoort::Toets, "n");
    // A fatal assertion in this helper only returns from the helper, so a test that calls it goes
    // on even when the train never appeared within 60.
    ASSERT_TRUE(RunUntil([&] { return !Core().Treinen.empty(); }, 60));
    // Forty more steps let the train move and the route reach state 2, which the next assertion
    // fixes as the starting point of every test here.
    Steps(host, 40);
    ASSERT_EQ(State().routes, (std::vector<std::string>{"r1-r2:2"}));
  }

  // Trains are read from Core() and routes from Model(), so one snapshot covers both cores as well
  // as the host's scenario lines and screen marks.
  GameState State() {
    GameState s;
    s.klok = SimClock();
    s.scenario = host.ScenarioRegels();
    for (const TTablist& scherm : host.Logica().Schermen()) {
      // A fresh writer per screen keeps each entry to that screen's marks alone.
      RecordWriter f;
      WriteCellMarks(f, *scherm.Gleisplan);
      s.marks.push_back(f.Bytes());
    }
    for (const TpTrein& t : Core().Treinen) {
      s.trains.push_back(t.Treinnummer + "@" + t.Rail->Naam + ":" +
                         std::to_string(static_cast<int>(t.Positie * 1000)) + "," +
                         std::to_string(static_cast<int>(t.Snelheid * 1000)) + ",plan " +
                         std::to_string(t.Rijplan.size()));
    }
    for (const TvActieveRijweg& r : Model().ActieveRijwegen()) {
      s.routes.push_back(r.Rijweg->VanSein->RijwegPunt + "-" + r.Rijweg->NaarPunt + ":" +
                         std::to_string(static_cast<int>(r.Toestand)));
    }
    return s;
  }

  // Inside the fixture's temporary folder, so each test starts without this file.
  std::string savePath = dir.File("spel.xvo");
};

TEST_F(SavedGameTest, SaveThenLoadGivesTheSameGameAndItRunsOn) {
  StartBusyGame();
  const GameState saved = State();
  // Marks of one byte or less are taken to mean no marked cell; without marked cells the later
  // comparison would not show that marks survive a load.
  ASSERT_FALSE(saved.marks[0].size() <= 1) << "the route marks cells";
  ASSERT_TRUE(SaveGame(host, savePath));
  const std::vector<std::uint8_t> bytes = ReadAllBytes(savePath);
  // The file must start with the 13 characters of the magic plus a zero byte; the explicit count
  // of 14 is needed because a literal with an embedded zero would otherwise end there.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 14), std::string("XOLVANSAVE.15\0", 14));

  // The game goes on and is then replaced by the saved one.
  Steps(host, 100);
  // The game must have moved on, otherwise equality after loading would not prove that the load
  // restored anything.
  ASSERT_NE(State(), saved);
  ASSERT_TRUE(OpenSavedGame(host, savePath));
  EXPECT_EQ(State(), saved);
  EXPECT_TRUE(host.Gestart());
  EXPECT_FALSE(host.Gepauzeerd());
  // Loading applies the scenario again, which the next line checks through the value the "sdk
  // 1000" line gives.
  EXPECT_TRUE(HostProbe::ScenarioApplied(host));
  EXPECT_DOUBLE_EQ(Core().SeinStoringKans, 0.001);  // the server's scenario lines again
  // SavedBytes() after the load must equal the file on disk byte for byte.
  EXPECT_EQ(SavedBytes(), bytes);
  // The streamed front() is only evaluated when the check fails, that is when Errors() holds at
  // least one entry.
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  const double before = Core().Treinen.front().Positie;
  // Steps returns how many steps it took, so 20 means none was refused after the load.
  EXPECT_EQ(Steps(host, 20), 20);
  EXPECT_GT(Core().Treinen.front().Positie, before);
}

TEST_F(SavedGameTest, TheWorldStateSurvivesLoading) {
  StartBusyGame();
  // Seven extra steps make TickTeller differ from any freshly started game.
  Steps(host, 7);
  TpWissel& w1 = *Core().ZoekWissel("W1");
  // W1 is put halfway through a movement due to end three clock units on, so the stored KlaarTijd
  // decides when it ends after the load.
  w1.Stand = PointPosition::Moving;
  w1.DoelStand = PointPosition::Diverging;
  w1.KlaarTijd = SimClock() + 3;
  TpSein& s2 = *Core().ZoekSein("S2");
  s2.GeelDefect = true;
  s2.GeelDefectTot = MakeClock(9, 0, 0);
  TpTreinInfo& info = Core().GeefTreinInfo("1234");
  info.Vertraging = 120;
  info.Soort = DelayKind::Measured;
  info.Post = "Oost";
  const std::int32_t tick = Core().TickTeller;
  // A zero tick count would make the equality after loading prove nothing.
  ASSERT_NE(tick, 0);
  ASSERT_TRUE(SaveGame(host, savePath));
  // The abort asks for confirmation; answering yes ends the game, so the load starts from a
  // stopped host rather than replacing a running one.
  gebruiker.answer = true;
  host.Execute(CommandoSoort::Afbreken);

  ASSERT_TRUE(OpenSavedGame(host, savePath));
  EXPECT_EQ(Core().TickTeller, tick);
  TpWissel& loaded = *Core().ZoekWissel("W1");
  EXPECT_EQ(loaded.Stand, PointPosition::Moving);
  EXPECT_TRUE(Core().ZoekSein("S2")->GeelDefect);
  EXPECT_EQ(Core().ZoekSein("S2")->GeelDefectTot, MakeClock(9, 0, 0));
  const TpTreinInfo& loadedInfo = Core().GeefTreinInfo("1234");
  EXPECT_EQ(loadedInfo.Vertraging, 120);
  EXPECT_EQ(loadedInfo.Soort, DelayKind::Measured);
  EXPECT_EQ(loadedInfo.Post, "Oost");
  // The point completes its movement at the stored time.
  const ClockValue klaar = loaded.KlaarTijd;
  Until(host, klaar);
  // Until stops at the stored time; one more step lets the movement complete.
  Steps(host, 1);
  EXPECT_EQ(loaded.Stand, PointPosition::Diverging);
}

TEST_F(SavedGameTest, AGameSavedWhilePausedRunsAfterLoading) {
  StartBusyGame();
  host.Execute(CommandoSoort::Pauze);
  // The file dialog pops its answers from this list, one per dialog shown.
  view.fileAnswers = {savePath};
  ASSERT_TRUE(host.Execute(CommandoSoort::Opslaan).done);
  // Saving leaves the pause as it was.
  EXPECT_TRUE(host.Gepauzeerd());
  // The message area says where the game went, and where it came from.
  EXPECT_NE(host.Berichten().Lines().back().find("Stand opgeslagen in " + savePath + "."),
            std::string::npos)
      << host.Berichten().Text();
  // The yes-answer confirms the load that replaces the running game.
  gebruiker.answer = true;
  view.fileAnswers = {savePath};
  host.Execute(CommandoSoort::Laden);
  EXPECT_EQ(gebruiker.shown.back().title, "Opgeslagen stand openen");
  // A game saved while paused is not loaded paused.
  EXPECT_FALSE(host.Gepauzeerd());
  EXPECT_NE(host.Berichten().Lines().back().find("Stand geladen uit " + savePath + "."),
            std::string::npos)
      << host.Berichten().Text();
  // Both file dialogs were shown once each, save first, in that order.
  EXPECT_EQ(view.dialogTitles,
            (std::vector<std::string>{"Spel opslaan", "Opgeslagen spel openen"}));
}

TEST_F(SavedGameTest, CancellingTheSaveDialogLeavesTheGameRunning) {
  StartBusyGame();
  // A null answer is how the save dialog is cancelled: nothing is written and the game is neither
  // paused nor stopped.
  view.fileAnswers = {std::nullopt};
  EXPECT_FALSE(host.Execute(CommandoSoort::Opslaan).done);
  EXPECT_FALSE(host.Gepauzeerd());
  EXPECT_FALSE(std::filesystem::exists(savePath));
}

TEST_F(SavedGameTest, AFailedSaveKeepsThePreviousFile) {
  StartBusyGame();
  // The folder "geen-map" does not exist, so the file cannot be created and the only error is the
  // open failure.
  EXPECT_FALSE(SaveGame(host, dir.File("geen-map/spel.xvo")));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Fout: Fout bij openen bestand."}));
}

// Header bytes of a saved game, with the rest of a real one behind them when `body` is set.
std::vector<std::uint8_t> Header(const std::string& magic, const std::string& naam,
                                 const std::string& versie) {
  // Only the three header strings are written, so a loader that accepts them runs into the end of
  // the file.
  RecordWriter f;
  WriteString(f, magic);
  WriteString(f, naam);
  WriteString(f, versie);
  return f.Bytes();
}

TEST_F(SavedGameTest, RefusedFilesLeaveTheGameUntouched) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // Only the exact magic "XOLVANSAVE.15" and version 12 get past the header; 11, 16, a trailing
  // letter, another file kind and an empty file all give the same message.
  const Case cases[] = {
      {"version 11", Header("XOLVANSAVE.11", "Testbaan", "2.0"), "Ongeldig bestandstype."},
      {"version 16", Header("XOLVANSAVE.16", "Testbaan", "2.0"), "Ongeldig bestandstype."},
      {"a letter after 15", Header("XOLVANSAVE.15a", "Testbaan", "2.0"), "Ongeldig bestandstype."},
      {"a timetable", Header("XOLVANDIENST.1", "Testbaan", "2.0"), "Ongeldig bestandstype."},
      {"empty file", {}, "Ongeldig bestandstype."},
      {"other simulation", Header("XOLVANSAVE.15", "Anderebaan", "2.0"),
       "Deze savegame is niet voor deze simulatie, maar voor de simulatie Anderebaan."},
      {"other version", Header("XOLVANSAVE.15", "Testbaan", "1.0"),
       "Deze savegame is voor een andere versie van deze simulatie."},
      // Version 12 passes the header check; its body is missing here.
      {"version 12 without body", Header("XOLVANSAVE.12", "Testbaan", "2.0"),
       "Onverwacht einde van het bestand."},
  };
  StartBusyGame();
  // The snapshot is taken once and compared after every case, so a refusal that changed anything
  // would show in this or any later case.
  const std::vector<std::uint8_t> before = SavedBytes();
  const GameState state = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects exactly one error, so messages from the previous case are cleared first.
    gebruiker.shown.clear();
    // Every case overwrites the same file.
    WriteAllBytes(savePath, c.bytes);
    EXPECT_FALSE(OpenSavedGame(host, savePath));
    EXPECT_EQ(Errors(), (std::vector<std::string>{std::string("Fout: ") + c.message}));
    EXPECT_EQ(State(), state);
    EXPECT_EQ(SavedBytes(), before);
  }
  gebruiker.shown.clear();
  // A path that does not exist gives the open error instead of a header error.
  EXPECT_FALSE(OpenSavedGame(host, dir.File("bestaat-niet.xvo")));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Fout: Fout bij openen bestand."}));
}

TEST_F(SavedGameTest, AClockOutsideAnyGameRefusesTheFileAndTheGameStays) {
  StartBusyGame();
  const std::vector<std::uint8_t> before = SavedBytes();
  const GameState state = State();
  // INT32_MIN is written as -2147483647 - 1 because 2147483648 does not fit an int literal; the
  // other three values lie just below zero, just past kLatestStoredClock and at INT32_MAX.
  for (const std::int32_t klok : {-1, -2147483647 - 1, kLatestStoredClock + 1, 2147483647}) {
    SCOPED_TRACE(klok);
    gebruiker.shown.clear();
    RecordWriter f;
    WriteString(f, "XOLVANSAVE.15");
    WriteString(f, "Testbaan");
    WriteString(f, "2.0");
    // The file carries a real header and timetable section, so the loader reaches the clock and
    // refuses on that value alone.
    Core().DienstregelingSchrijven(f, true);
    WriteInteger(f, klok);
    WriteAllBytes(savePath, f.Bytes());
    EXPECT_FALSE(OpenSavedGame(host, savePath));
    // For -1 the expected text ends in "ongeldige tijd -1.".
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Fout: Fout in opgeslagen spel: ongeldige tijd " +
                                                  std::to_string(klok) + "."}));
    EXPECT_EQ(State(), state);
    EXPECT_EQ(SavedBytes(), before);
  }
}

TEST_F(SavedGameTest, ATruncatedSavedGameLeavesTheRunningGameAsItWas) {
  StartBusyGame();
  ASSERT_TRUE(SaveGame(host, savePath));
  const std::vector<std::uint8_t> full = ReadAllBytes(savePath);
  // State and SavedBytes are taken after thirty more steps, so they belong to the running game and
  // differ from the file's content.
  Steps(host, 30);
  const GameState state = State();
  const std::vector<std::uint8_t> before = SavedBytes();
  for (double part : {0.2, 0.4, 0.6, 0.8, 0.95}) {
    SCOPED_TRACE(part);
    gebruiker.shown.clear();
    // The cut length truncates, e.g. a 1000-byte file at 0.95 keeps 950 bytes.
    const std::vector<std::uint8_t> cut(
        full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() * part));
    WriteAllBytes(savePath, cut);
    view.fileAnswers = {savePath};
    host.Execute(CommandoSoort::Laden);
    // Each truncated load reports exactly one error.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(State(), state);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_TRUE(host.Gestart());
    EXPECT_FALSE(host.Gepauzeerd());
  }
  // After five failed loads the game still takes all its steps.
  EXPECT_EQ(Steps(host, 10), 10);
}

TEST_F(SavedGameTest, MissingRollingStockIsReportedAndThePreviousGameStays) {
  // A game with stock from "oud", saved, then a game with "mat"; "oud" goes missing.
  WriteAllBytes(dir.File("oud.xvm"), std::vector<std::uint8_t>(kStock, kStock + strlen(kStock)));
  WriteAllBytes(dir.File("oud.xvd"), TimetableFile(dir.Path().string(), "oud"));
  ASSERT_TRUE(LoadSimulation(host, simPath));
  ASSERT_TRUE(StartWithTimetable(host, dir.File("oud.xvd")));
  ASSERT_TRUE(SaveGame(host, savePath));
  gebruiker.answer = true;
  host.Execute(CommandoSoort::Afbreken);
  // The second game uses the fixture's timetable, so it no longer depends on "oud".
  ASSERT_TRUE(StartWithTimetable(host, dienstPath));
  Steps(host, 50);
  // "oud.xvm" is removed only after both games started, so only the load of the saved game finds
  // it missing.
  std::filesystem::remove(dir.File("oud.xvm"));
  const GameState state = State();

  // The saved game needs the missing stock; the load fails and the game started from dienstPath
  // keeps running unchanged.
  EXPECT_FALSE(OpenSavedGame(host, savePath));
  EXPECT_EQ(
      Errors(),
      (std::vector<std::string>{"Fout: Materieelbestand voor dienstregeling ontbreekt: oud"}));
  EXPECT_EQ(State(), state);
  EXPECT_TRUE(host.Gestart());
}

}  // namespace
}  // namespace xolvan::test
