// The main loop: steps from wall-clock time, pause and start, fast-forward, and what a step error
// does to the game.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/HostCommands.h"
#include "host/HostFixture.h"
#include "server/world/TpCore.h"
#include "server/world/xolpFouten.h"

namespace xolvan::test {
namespace {

// One wall-clock scenario: the speed, the milliseconds added before each timer event, and per
// event the steps expected and how far the tick mark should have moved from where resuming set it.
struct ClockCase {
  const char* name;
  int speed;
  std::vector<std::uint32_t> advances;  // milliseconds before each timer event
  std::vector<std::uint64_t> steps;     // steps run by each event
  std::vector<std::uint32_t> marks;     // how far the mark has moved after each event
};

TEST_F(HostTest, StepsFollowTheWallClock) {
  // Worked numbers: at speed 1 a step takes 100 ms, so 250 ms gives 2 steps and the mark moves
  // only 200, leaving 50 ms that with 50 more makes a third step at 300. At speed 3, 40 ms more
  // gives a 4th step with the mark at 133 (400/3, truncated). After a 5 s stall at speed 10, the
  // event runs only 100 steps and the mark jumps to now, so the backlog is dropped rather than
  // caught up.
  const ClockCase cases[] = {
      {"speed 1, 250 ms: two steps, the rest counts later", 1, {250, 50}, {2, 1}, {200, 300}},
      {"speed 3, then one step for 40 ms", 3, {100, 40}, {3, 1}, {100, 133}},
      {"speed 10 after a 5 s stall: 100 steps, mark jumps",
       10,
       {5000, 100},
       {100, 10},
       {5000, 5100}},
  };
  StartGame();
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.Execute(CommandoSoort::Snelheid, std::to_string(c.speed));
    // Pausing and resuming again puts the mark at the current clock, so each case measures from a
    // known point whatever the previous case left behind.
    host.Execute(CommandoSoort::Pauze);
    host.Execute(CommandoSoort::Pauze);  // resuming sets the mark to now
    const std::uint32_t mark = host.LastTickMark();
    ASSERT_EQ(mark, klok.now);
    for (std::size_t i = 0; i < c.advances.size(); ++i) {
      const std::uint64_t before = host.StepCount();
      klok.now += c.advances[i];
      host.Execute(CommandoSoort::Tik);
      // Steps are compared as a difference because the counter keeps running across cases.
      EXPECT_EQ(host.StepCount() - before, c.steps[i]) << "event " << i;
      EXPECT_EQ(host.LastTickMark() - mark, c.marks[i]) << "event " << i;
    }
  }
}

TEST_F(HostTest, TheClockLabelFollowsTheSimulatedSeconds) {
  StartGame();
  EXPECT_EQ(view.clockLabel, "08:00");
  // Runs until the simulated clock reaches 08:01:00, so the label must follow the simulated time
  // rather than the wall clock.
  Until(host, MakeClock(8, 1, 0));
  EXPECT_EQ(SimClock(), MakeClock(8, 1, 0));
  EXPECT_EQ(view.clockLabel, "08:01");
}

// Pausing also turns off fast-forward and input, and shows the pause panel.
TEST_F(HostTest, PausedTimeIsNotSimulated) {
  StartGame();
  EXPECT_FALSE(view.checked[Actie::PauzeAction]);
  host.Execute(CommandoSoort::Pauze);
  EXPECT_TRUE(host.Gepauzeerd());
  EXPECT_TRUE(view.checked[Actie::PauzeAction]);
  EXPECT_TRUE(view.panels[Paneel::Pauze]);
  EXPECT_FALSE(host.ActionEnabled(Actie::DoorspoelAction));
  EXPECT_FALSE(host.ActionEnabled(Actie::Invoer));

  const std::uint64_t before = host.StepCount();
  // 700 ms pass while paused and the Tik runs nothing.
  klok.now += 700;
  host.Execute(CommandoSoort::Tik);
  EXPECT_EQ(host.StepCount(), before);

  host.Execute(CommandoSoort::Pauze);
  EXPECT_FALSE(view.panels[Paneel::Pauze]);
  EXPECT_TRUE(host.ActionEnabled(Actie::DoorspoelAction));
  // Resuming moves the mark to now, so the paused 700 ms are not caught up: 100 ms gives exactly
  // one step.
  klok.now += 100;
  host.Execute(CommandoSoort::Tik);
  EXPECT_EQ(host.StepCount(), before + 1);
}

// A loaded simulation is in progress but not started until the first unpause. Until then the
// timetable can still be loaded; after it, scenarios can no longer be opened and abort becomes
// possible.
TEST_F(HostTest, TheFirstUnpauseStartsTheGame) {
  ASSERT_TRUE(LoadSimulation(host, simPath));
  EXPECT_TRUE(view.panels[Paneel::Start]);
  EXPECT_TRUE(host.ActionEnabled(Actie::ScenOpen));
  host.Execute(CommandoSoort::DienstregelingEerst);
  EXPECT_TRUE(host.SpelBezig());
  EXPECT_FALSE(host.Gestart());
  EXPECT_TRUE(view.panels[Paneel::Pauze]);
  EXPECT_FALSE(view.panels[Paneel::Start]);
  ASSERT_TRUE(LoadTimetable(host, dienstPath));
  EXPECT_FALSE(host.ActionEnabled(Actie::DienstOpen));
  host.Execute(CommandoSoort::Pauze);
  EXPECT_TRUE(host.Gestart());
  EXPECT_FALSE(host.Gepauzeerd());
  EXPECT_EQ(SimClock(), MakeClock(8, 0, 0));
  EXPECT_FALSE(host.ActionEnabled(Actie::ScenOpen));
  EXPECT_TRUE(host.ActionEnabled(Actie::AbortGame));
  // At the start, the first screen's track plan makes points of unknown position blink.
  EXPECT_TRUE(host.Logica().Schermen().front().Gleisplan->OnbekendeWisselsKnipperen());
}

// Fast-forward ends at 08:00:30, once the single train is running.
TEST_F(HostTest, FastForwardStopsOnceATrainRuns) {
  StartGame();
  host.Execute(CommandoSoort::Doorspoelen);
  EXPECT_EQ(SimClock(), MakeClock(8, 0, 30));
  ASSERT_EQ(Core().Treinen.size(), 1u);
  EXPECT_EQ(Core().Treinen.front().Toestand, TrainState::Running);
  EXPECT_TRUE(host.ActionEnabled(Actie::DoorspoelAction));
  // With a train running it does not start at all.
  const std::uint64_t before = host.StepCount();
  host.Execute(CommandoSoort::Doorspoelen);
  EXPECT_EQ(host.StepCount(), before);
}

TEST_F(HostTest, FastForwardWithoutFailuresRunsUntilPaused) {
  StartGame();
  host.Execute(CommandoSoort::Invoer, "VrijeBaanModusAan");
  // The typed text is sent as a command; afterwards the input line is empty and the world runs
  // without failures.
  host.Execute(CommandoSoort::Opdracht, host.Invoer());
  EXPECT_TRUE(Core().ZonderStoringen);
  EXPECT_EQ(host.Invoer(), "");
  // The view's input hook is called during fast-forward; pausing in its second call ends the run
  // after exactly 1200 steps.
  view.pendingInput = [&] {
    if (view.pendingInputCalls == 2) host.Execute(CommandoSoort::Pauze);
  };
  const std::uint64_t before = host.StepCount();
  host.Execute(CommandoSoort::Doorspoelen);
  EXPECT_EQ(host.StepCount() - before, 1200u);
  EXPECT_TRUE(host.Gepauzeerd());
  EXPECT_FALSE(host.ActionEnabled(Actie::DoorspoelAction));
}

// A step error: the next report of the step cannot be delivered.
void ProvokeStepError(TxolvanMain& host, TpCore& core) {
  // The flag is shared so that every copy of the handler sees it, and the throw happens only once.
  auto armed = std::make_shared<bool>(true);
  host.OnKanaalBericht = [armed](bool naarServer, const std::string&) {
    // Only messages towards the client throw; messages to the server pass untouched.
    if (naarServer || !*armed) return;
    *armed = false;
    throw EFysiekeError("Bericht niet afgeleverd.");
  };
  // Marking S1 as changed makes the next step report it, and that report throws.
  core.ZoekSein("S1")->Gewijzigd = true;
}

TEST_F(HostTest, APhysicalErrorStopsTheSimulation) {
  StartGame();
  ProvokeStepError(host, Core());

  const std::uint64_t before = host.StepCount();
  klok.now += 500;
  host.Execute(CommandoSoort::Tik);
  // The 500 ms would allow 5 steps, but the error stops the event after the first.
  EXPECT_EQ(host.StepCount() - before, 1u);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Fout: Er is een interne fout opgetreden. De simulatie kan niet verder "
                          "gaan.\r\n\r\nU kunt nog wel proberen de simulatie op te slaan.\r\n\r\n"
                          "De foutmelding is: Bericht niet afgeleverd."}));
  // After the error the timer is off and the pause action is disabled, but saving is still
  // allowed.
  EXPECT_FALSE(host.StepTimerEnabled());
  EXPECT_TRUE(host.Gepauzeerd());
  EXPECT_FALSE(host.ActionEnabled(Actie::PauzeAction));
  EXPECT_TRUE(host.ActionEnabled(Actie::SGSave));

  // Resumed by hand, neither the timer nor fast-forward steps.
  host.Execute(CommandoSoort::Pauze);
  klok.now += 1000;
  host.Execute(CommandoSoort::Tik);
  host.Execute(CommandoSoort::Doorspoelen);
  // Neither the manual resume, the Tik nor fast-forward added a step after the failing one.
  EXPECT_EQ(host.StepCount() - before, 1u);
  EXPECT_TRUE(SaveGame(host, dir.File("na-fout.xvo")));
}

TEST_F(HostTest, TheNextGameRunsAgainAfterAStepError) {
  StartGame();
  const std::string saved = dir.File("stand.xvo");
  ASSERT_TRUE(SaveGame(host, saved));
  // Answering yes confirms the question asked by abort and opening.
  gebruiker.answer = true;
  // Each case builds the next game in its own way: abort and start again, open the saved game, or
  // load the simulation anew.
  const struct {
    const char* name;
    std::function<bool()> next;
  } cases[] = {
      {"a new game",
       [&] {
         host.Execute(CommandoSoort::Afbreken);
         return StartWithTimetable(host, dienstPath);
       }},
      {"a loaded game", [&] { return OpenSavedGame(host, saved); }},
      {"another simulation",
       [&] { return LoadSimulation(host, simPath) && StartWithTimetable(host, dienstPath); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProvokeStepError(host, Core());
    klok.now += 100;
    host.Execute(CommandoSoort::Tik);
    // The error must have stopped the timer before the next game is made, or the checks after it
    // would prove nothing.
    ASSERT_FALSE(host.StepTimerEnabled());

    ASSERT_TRUE(c.next());
    EXPECT_TRUE(host.StepTimerEnabled());
    EXPECT_FALSE(host.Gepauzeerd());
    EXPECT_TRUE(host.ActionEnabled(Actie::PauzeAction));
    const std::uint64_t before = host.StepCount();
    klok.now += 300;
    host.Execute(CommandoSoort::Tik);
    // In the new game the clock runs normally again: 300 ms gives 3 steps.
    EXPECT_EQ(host.StepCount() - before, 3u);
  }
}

// Track between an entry point and its first main signal that ends in a point not lying in an
// end position is not free: the train waits, and enters once the point lies.
TEST_F(HostTest, ATrainWaitsBehindAMovingOrFailedPoint) {
  // The point is either only moving or also failed and needing a technician. Both cases must
  // behave the same.
  const PointFault faults[] = {PointFault::None, PointFault::NeedsTechnician};
  for (PointFault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    StartGame();
    TpWissel& w1 = *Core().ZoekWissel("W1");
    // W1 is moving towards straight, with its move ending at 08:00:05.
    w1.Stand = PointPosition::Moving;
    w1.DoelStand = PointPosition::Straight;
    w1.KlaarTijd = MakeClock(8, 0, 5);
    w1.Defect = fault;
    // Put at the front of the queue, train 999 is due at 08:00:00 at entry point Midden, behind
    // the point.
    TpVerschijnItem& item = Core().VerschijnItems.emplace_front();
    item.Treinnummer = "999";
    item.Tijd = MakeClock(8, 0, 0);
    item.VerschijnPunt = Core().ZoekVerschijnPunt("Midden");
    item.Voorganger = "-";
    item.Wagons.push_back({Core().ZoekWagon("E"), false});

    // All 20 steps run without error and the timer stays on, but the train does not appear.
    EXPECT_EQ(Steps(host, 20), 20);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(host.StepTimerEnabled());
    EXPECT_EQ(Core().ZoekTrein("999"), nullptr);

    w1.Defect = PointFault::None;
    // Once the fault is cleared, the train must appear within the limit of 10 passed to RunUntil.
    EXPECT_TRUE(RunUntil([&] { return Core().ZoekTrein("999") != nullptr; }, 10));
  }
}

TEST_F(HostTest, APhysicalWarningIsShownAndTheStepsGoOn) {
  StartGame();
  // With no rail at entry point West, the train due there cannot appear.
  Core().ZoekVerschijnPunt("West")->Rail = nullptr;
  Steps(host, 298);
  const std::uint64_t before = host.StepCount();
  klok.now += 500;
  host.Execute(CommandoSoort::Tik);
  // The warning comes during this event, yet all 5 steps of its 500 ms still run.
  EXPECT_EQ(host.StepCount() - before, 5u);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Fout: Er is een interne fout opgetreden. De simulatie kan echter wel "
                          "verder gaan.\r\n\r\nDe foutmelding is: Rail van verschijnpunt West "
                          "bestaat niet. Trein 1234 is daarom niet verschenen."}));
  EXPECT_TRUE(host.StepTimerEnabled());
  EXPECT_FALSE(host.Gepauzeerd());
}

// A click handled while a command waits for its reply must not take away the world that
// command works on, run steps inside it or save it half-way: opening another simulation or game,
// aborting, scenarios, fast-forward and saving wait.
TEST_F(HostTest, NothingReplacesTheWorldWhileACommandWaitsForItsReply) {
  // The hook fires while the raw point command waits for its reply. Every command tried inside it
  // must leave the same core, still started.
  StartGame();
  const TpCore* before = host.Core();
  gebruiker.answer = true;
  bool clicked = false;
  pump.inWait = [&] {
    clicked = true;
    // Four file answers are ready; if any dialog were shown, the list would have shrunk.
    view.fileAnswers = {simPath, dienstPath, dienstPath, dir.File("half.xvo")};
    host.Execute(CommandoSoort::SimulatieOpenen);
    host.Execute(CommandoSoort::Laden);
    host.Execute(CommandoSoort::StartMetDienstregeling);
    // Opening a timetable and saving report not done rather than acting.
    EXPECT_FALSE(host.Execute(CommandoSoort::DienstregelingOpenen).done);
    host.Execute(CommandoSoort::Afbreken);
    const std::uint64_t steps = host.StepCount();
    host.Execute(CommandoSoort::Doorspoelen);
    EXPECT_EQ(host.StepCount(), steps);
    EXPECT_FALSE(host.Execute(CommandoSoort::Opslaan).done);
    host.Execute(CommandoSoort::DienstregelingOpslaan);
    host.Execute(CommandoSoort::DienstregelingBewerken);
    host.Execute(CommandoSoort::DienstregelingEerst);
  };
  bool editorShown = false;
  view.timetableEditor = [&](TpCore&) { editorShown = true; };
  EXPECT_EQ(SendRaw(host, "w:W1,a"), "ok");
  EXPECT_TRUE(clicked);
  EXPECT_EQ(host.Core(), before);
  EXPECT_TRUE(host.SpelBezig());
  EXPECT_TRUE(host.Gestart());
  EXPECT_EQ(view.fileAnswers.size(), 4u);  // no file dialog was shown
  EXPECT_FALSE(editorShown);
}

TEST_F(HostTest, AbortReturnsToTheStartPanel) {
  // After 20 steps, abort is first refused and then confirmed.
  StartGame({"sdk 1000"});
  Steps(host, 20);
  gebruiker.answer = false;
  host.Execute(CommandoSoort::Afbreken);
  EXPECT_TRUE(host.Gestart());
  EXPECT_FALSE(host.Gepauzeerd());

  gebruiker.answer = true;
  host.Execute(CommandoSoort::Afbreken);
  // The confirmation asks with this title and text. After yes, the game is reset to the start
  // panel: clock 00:00, no scenario lines, no train services, and saving is disabled.
  EXPECT_EQ(gebruiker.shown.back().title, "Simulatie afbreken");
  EXPECT_EQ(gebruiker.shown.back().text, "Weet u zeker dat u de simulatie wilt beëindigen?");
  EXPECT_FALSE(host.Gestart());
  EXPECT_FALSE(host.SpelBezig());
  EXPECT_TRUE(host.Gepauzeerd());
  EXPECT_TRUE(host.ScenarioRegels().empty());
  EXPECT_TRUE(Core().Treindiensten.empty());
  EXPECT_EQ(view.clockLabel, "00:00");
  EXPECT_TRUE(view.panels[Paneel::Start]);
  EXPECT_FALSE(view.panels[Paneel::Pauze]);
  EXPECT_TRUE(host.ActionEnabled(Actie::ScenOpen));
  EXPECT_FALSE(host.ActionEnabled(Actie::SGSave));
  // A new game can start.
  ASSERT_TRUE(StartWithTimetable(host, dienstPath));
  EXPECT_EQ(SimClock(), MakeClock(8, 0, 0));
}

// The previous game's clock must not set the repair time of a lamp failure drawn at start-up.
TEST_F(HostTest, ALampFailureAtStartUpIsRepairedInTheNewGamesTime) {
  // The old game's clock is pushed to 11:00 before the abort, so a repair time computed from it
  // would fall near 11:10, well outside the range checked below.
  StartGame();
  SetSimClock(MakeClock(11, 0, 0));
  gebruiker.answer = true;
  host.Execute(CommandoSoort::Afbreken);
  // S2 is commanded to proceed on free track: its lamp changes at start-up, and fails.
  Core().ZoekSein("S2")->Bediening = SignalCommand::Proceed;
  // A failure chance of 1 makes the lamp change at start-up fail for certain.
  Core().SeinStoringKans = 1;
  ASSERT_TRUE(StartWithTimetable(host, dienstPath));
  const TpSein& s2 = *Core().ZoekSein("S2");
  ASSERT_TRUE(s2.GroenDefect);
  // The repair time must lie 10 to 20 minutes after the new game's 08:00.
  EXPECT_GE(s2.GroenDefectTot, MakeClock(8, 10, 0));
  EXPECT_LE(s2.GroenDefectTot, MakeClock(8, 20, 0));
}

TEST_F(HostTest, TheRingSoundsEveryFifteenBlinksWhileCallsWait) {
  StartGame();
  // A ring message to the client leaves an incoming call waiting.
  host.Kanaal().SendToClient("comm_bel:r");
  ASSERT_TRUE(host.InkomendeOproep());
  // 31 blinks give three rings, which fits one ring at the first blink and one every fifteenth
  // after it (1, 16, 31).
  for (int i = 0; i < 31; ++i) host.Execute(CommandoSoort::Knipper);
  EXPECT_EQ(geluid.played, (std::vector<SoundHandle>{RecordingSound::kBel, RecordingSound::kBel,
                                                     RecordingSound::kBel}));
}

}  // namespace
}  // namespace xolvan::test
