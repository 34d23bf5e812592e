// Where the host's modes meet: the table of what is allowed when, and the faults found where a
// command came in while another activity ran.

#include <algorithm>

#include "host/GameState.h"
#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

using K = CommandoSoort;
using S = GameState;

TEST(GameStateTable, SaysWhatIsAllowedWhen) {
  const struct {
    const char* name;
    K soort;
    S state;
    bool allowed;
  } cases[] = {
      {"a simulation opens at the start", K::SimulatieOpenen, S::NoSimulation, true},
      {"a simulation opens during a game", K::SimulatieOpenen, S::Running, true},
      {"no simulation opens during fast-forward", K::SimulatieOpenen, S::FastForward, false},
      {"no abort during fast-forward", K::Afbreken, S::FastForward, false},
      {"no replay during fast-forward", K::Afspelen, S::FastForward, false},
      {"no saved game loads during fast-forward", K::Laden, S::FastForward, false},
      {"no saved game loads within a wait", K::Laden, S::Waiting, false},
      {"pausing stops fast-forward", K::Pauze, S::FastForward, true},
      {"a route command within a wait", K::Opdracht, S::Waiting, true},
      {"no steps of their own within a wait", K::Stappen, S::Waiting, false},
      {"the step timer waits for the unattended run", K::Tik, S::PreRun, false},
      {"the step timer waits for a dialog", K::Tik, S::Dialog, false},
      {"a game saves once started", K::Opslaan, S::Paused, true},
      {"a game not yet started does not save", K::Opslaan, S::Prepared, false},
      {"a stopped game still saves", K::Opslaan, S::Stopped, true},
      {"a scenario before the start", K::ScenarioKiezen, S::Prepared, true},
      {"no scenario once started", K::ScenarioKiezen, S::Paused, false},
      {"a replay's record replaces its timetable", K::Dienstregeling, S::Replaying, true},
      {"the view follows while closing? no", K::Tab, S::Closing, false},
  };
  for (const auto& c : cases) {
    // The case name is printed on failure, since the rows differ only in their values.
    EXPECT_EQ(Allowed(c.soort, c.state), c.allowed) << c.name;
  }
  // Every command can run somewhere, and nothing runs while the window closes.
  for (int k = 0; k < static_cast<int>(K::Count); ++k) {
    bool somewhere = false;
    for (int s = 0; s < static_cast<int>(S::Count); ++s) {
      // Once true, the remaining states are not asked.
      somewhere = somewhere || Allowed(static_cast<K>(k), static_cast<S>(s));
    }
    EXPECT_TRUE(somewhere) << CommandoWoord(static_cast<K>(k));
    EXPECT_FALSE(Allowed(static_cast<K>(k), S::Closing)) << CommandoWoord(static_cast<K>(k));
  }
}

TEST(GameStateTable, RefusalsSayWhy) {
  EXPECT_EQ(RefusalReason(K::Afbreken, S::FastForward), "Dit kan niet tijdens de tijdversnelling.");
  EXPECT_EQ(RefusalReason(K::Start, S::Running), "Het spel is al gestart.");
  EXPECT_EQ(RefusalReason(K::Opslaan, S::Prepared), "Het spel is nog niet gestart.");
  EXPECT_EQ(RefusalReason(K::Laden, S::Waiting),
            "Dit kan niet terwijl een opdracht op antwoord wacht.");
}

TEST(Commando, ReadsBackTheLineItWrites) {
  for (int k = 0; k < static_cast<int>(K::Count); ++k) {
    // Even kinds go without an argument and odd kinds with "20 2", so every kind is tried both in
    // the form it writes and the form it reads.
    const Commando c{static_cast<K>(k), k % 2 == 0 ? "" : "20 2", CommandoBron::Speler};
    EXPECT_EQ(CommandoLezen(CommandoRegel(c)), c) << CommandoRegel(c);
  }
  // A word that names no command reads as nullopt instead of a command.
  EXPECT_EQ(CommandoLezen("onbekend 1"), std::nullopt);
}

using SeamTest = HostTest;

TEST_F(SeamTest, ACancelledStartTimeLeavesNoTimetableBehind) {
  StartTimeView kiezer;
  // A second host with its own start-time view, so the start-time answer can be cancelled without
  // the fixture's view.
  TxolvanMain spel{HostPorts{gebruiker, kiezer, klok, geluid}};
  // A fixed seed keeps the run repeatable, so one train entering by 8:01 is a stable expectation.
  spel.Seed = 7;
  ASSERT_TRUE(LoadSimulation(spel, simPath));
  kiezer.fileAnswers = {dienstPath, dienstPath};
  // A null start time cancels the start after the timetable was chosen; the core must then hold no
  // timetable.
  kiezer.answer = std::nullopt;
  EXPECT_FALSE(spel.Execute(K::StartMetDienstregeling));
  EXPECT_FALSE(spel.Gestart());
  EXPECT_TRUE(spel.Core()->Treindiensten.empty());
  kiezer.answer = MakeClock(8, 0, 0);
  ASSERT_TRUE(spel.Execute(K::StartMetDienstregeling));
  EXPECT_EQ(spel.Core()->Treindiensten.size(), 1u);
  EXPECT_EQ(spel.Core()->VerschijnItems.size(), 1u);
  Until(spel, MakeClock(8, 1, 0));
  // Exactly one train entered by 8:01, so the cancelled attempt added no second service.
  EXPECT_EQ(spel.Server()->Counts().entered, 1);
  // The record names the timetable once.
  const Opname opname = spel.HuidigeOpname();
  // The cancelled start left no extra timetable entry in the record.
  EXPECT_EQ(std::count_if(opname.bestanden.begin(), opname.bestanden.end(),
                          [](const OpnameBestand& b) { return b.soort == kOpnameDienstregeling; }),
            1);
}

// Fast-forward with the failures off runs until stopped and lets the window's input through every
// 600 steps: each command that replaces or drops the game is refused there, with the reason.
TEST_F(SeamTest, FastForwardRefusesWhatWouldPullTheGameFromUnderIt) {
  StartGame();
  const std::string saved = dir.File("stand.xvo");
  ASSERT_TRUE(SaveGame(host, saved));
  gebruiker.answer = true;
  const Commando clicks[] = {{K::Afbreken, "", CommandoBron::Speler},
                             {K::SimulatieOpenen, simPath, CommandoBron::Speler},
                             {K::Laden, saved, CommandoBron::Speler},
                             {K::Afspelen, dir.File("geen.xvr"), CommandoBron::Speler}};
  for (const Commando& click : clicks) {
    SCOPED_TRACE(CommandoRegel(click));
    // Fast-forward runs with failures off, so it only ends when paused.
    Type(host, "VrijeBaanModusAan");
    Outcome outcome;
    int rounds = 0;
    // The callback runs each time fast-forward lets window input through: the first time it sends
    // the click, the second time it pauses.
    view.pendingInput = [&] {
      if (++rounds == 1) outcome = host.Execute(click);
      if (rounds == 2) host.Execute(K::Pauze);
    };
    const std::uint64_t before = host.StepCount();
    host.Execute(K::Doorspoelen);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.reason, "Dit kan niet tijdens de tijdversnelling.");
    // Two input rounds of 600 steps each give exactly 1200 steps, so the refused click did not end
    // fast-forward early.
    EXPECT_EQ(host.StepCount() - before, 1200u);
    EXPECT_TRUE(host.Gestart());
    EXPECT_TRUE(host.Berichten().Lines().back().ends_with(outcome.reason));
    // The callback is removed before the next click so it cannot fire outside fast-forward.
    view.pendingInput = nullptr;
    host.Execute(K::Pauze);
  }
  EXPECT_TRUE(Errors().empty());
  // The record of that game replays.
  ASSERT_TRUE(SaveRecord(host, dir.File("spel.xvr")));
  // The record of a game with refused commands must replay with a null result.
  EXPECT_EQ(ReplayHeadless(dir.File("spel.xvr")), std::nullopt);
}

TEST_F(SeamTest, LoadingALaterSavedGameLeavesNoPathsOfTheGameItEnds) {
  StartGame();
  Until(host, MakeClock(8, 4, 0));
  const std::string later = dir.File("later.xvo");
  ASSERT_TRUE(SaveGame(host, later));
  gebruiker.answer = true;
  host.Execute(K::Afbreken);
  // Aborting a game leaves no time paths.
  EXPECT_EQ(host.Tijdweg().EersteTijd(), kNoTime);
  ASSERT_TRUE(StartWithTimetable(host, dienstPath));
  // The new game reaches only 8:02, earlier than the saved 8:04, so any path it leaves would start
  // before 8:04.
  Until(host, MakeClock(8, 2, 0));
  ASSERT_NE(host.Tijdweg().EersteTijd(), kNoTime);
  ASSERT_TRUE(OpenSavedGame(host, later));
  EXPECT_EQ(host.Tijdweg().EersteTijd(), kNoTime);
  Until(host, MakeClock(8, 5, 0));
  // Paths recorded after the load start at 8:04 or later, so none remain from the game it ended.
  EXPECT_GE(host.Tijdweg().EersteTijd(), MakeClock(8, 4, 0));
}

TEST_F(SeamTest, ALogFailureDuringTheUnattendedRunIsToldWhenItEnds) {
  // Writes to "/dev/full" fail for lack of space, so every log write during the run fails.
  TxolvanMain logged{HostPorts{gebruiker, view, klok, geluid, &pump, "/dev/full"}};
  logged.Seed = 7;
  logged.Start({"/L", simPath});
  ASSERT_TRUE(LoadTimetable(logged, dienstPath));
  ASSERT_TRUE(StartAt(logged, MakeClock(8, 2, 0)));
  // The many failed writes during the unattended run are reported exactly once.
  EXPECT_EQ(CountMessages(logged, kLogFailure), 1);
}

}  // namespace
}  // namespace xolvan::test
