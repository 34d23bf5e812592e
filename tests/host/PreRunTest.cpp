// Starting a game at a later time: the start time the player types, the hand-over, and the
// careful signaller who answers the telephone while nobody plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "host/CarefulSignaller.h"
#include "host/HostCommands.h"
#include "host/PreRun.h"
#include "host/TrainPathRoutes.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"

namespace xolvan::test {
namespace {

// Each case gives typed text and either the clock value it must read as or the exact message it
// must be refused with. Both bounds are accepted, so the range is inclusive at each end:
// "05:54:59" is one second short and gets the range message, not the format message.
TEST(ReadStartTime, AcceptsTimesFromStartToStopAndExplainsTheRest) {
  const ClockValue start = MakeClock(5, 55, 0);
  const ClockValue stop = MakeClock(10, 30, 0);
  // A refused format is reported as "Ongeldige tijd: " plus the typed text plus this suffix, so
  // empty input gives "Ongeldige tijd: " directly followed by it.
  const std::string bad = ". Geef de tijd als UU:MM of UU:MM:SS.";
  const std::string outside = "De starttijd moet tussen 05:55 en 10:30 liggen.";
  const struct {
    const char* name;
    const char* text;
    // kNoTime marks a refused case. Such a case only checks that no time was read. Every case
    // compares the message, which must be empty for an accepted time.
    ClockValue tijd;  // kNoTime: refused with `fout`
    std::string fout;
  } cases[] = {
      {"hours and minutes", "08:00", MakeClock(8, 0, 0), ""},
      {"one-digit hour with seconds", "8:05:30", MakeClock(8, 5, 30), ""},
      {"the timetable's start", "05:55", start, ""},
      {"the timetable's stop", "10:30", stop, ""},
      {"a second before the start", "05:54:59", kNoTime, outside},
      {"a minute after the stop", "10:31", kNoTime, outside},
      {"hours alone", "8", kNoTime, "Ongeldige tijd: 8" + bad},
      {"sixty minutes", "08:60", kNoTime, "Ongeldige tijd: 08:60" + bad},
      {"four fields", "08:00:00:00", kNoTime, "Ongeldige tijd: 08:00:00:00" + bad},
      {"three-digit minutes", "08:000", kNoTime, "Ongeldige tijd: 08:000" + bad},
      {"letters", "acht", kNoTime, "Ongeldige tijd: acht" + bad},
      {"empty", "", kNoTime, "Ongeldige tijd: " + bad},
  };
  for (const auto& c : cases) {
    const StartTimeReading lezing = ReadStartTime(c.text, start, stop);
    if (c.tijd == kNoTime) {
      EXPECT_FALSE(lezing.tijd.has_value()) << c.name;
    } else {
      EXPECT_EQ(lezing.tijd, c.tijd) << c.name;
    }
    EXPECT_EQ(lezing.fout, c.fout) << c.name;
  }
}

using PreRunTest = HostTest;

// With this timetable, 07:59:59 and 09:00:01 are both refused and leave the game unstarted. 08:03
// then starts it paused, with the simulation clock and the chosen start time both at 08:03.
TEST_F(PreRunTest, HandsTheGameOverPausedAtTheChosenTimeWithoutShowingTheRun) {
  ASSERT_TRUE(LoadSimulation(host, simPath));
  ASSERT_TRUE(LoadTimetable(host, dienstPath));
  int berichten = 0;
  // Counts channel messages in both directions. Running up to the chosen time must produce none of
  // them, and no log lines or sounds either.
  host.OnKanaalBericht = [&](bool, const std::string&) { ++berichten; };

  EXPECT_FALSE(StartAt(host, MakeClock(7, 59, 59)));
  EXPECT_FALSE(StartAt(host, MakeClock(9, 0, 1)));
  EXPECT_FALSE(host.Gestart());
  ASSERT_TRUE(StartAt(host, MakeClock(8, 3, 0)));

  EXPECT_TRUE(host.Gestart());
  EXPECT_TRUE(host.Gepauzeerd());
  EXPECT_EQ(SimClock(), MakeClock(8, 3, 0));
  EXPECT_EQ(host.StartTime(), MakeClock(8, 3, 0));
  // The label shows hours and minutes only, so 08:03:00 reads "08:03".
  EXPECT_EQ(view.clockLabel, "08:03");
  EXPECT_EQ(berichten, 0);
  EXPECT_TRUE(host.Berichten().Lines().empty());
  EXPECT_TRUE(geluid.played.empty());
  // The failure draws are back for the player, and a second start is refused.
  EXPECT_FALSE(Core().ZonderStoringen);
  EXPECT_FALSE(StartAt(host, MakeClock(8, 30, 0)));
  ASSERT_EQ(Core().Treinen.size(), 1u);
  EXPECT_EQ(Core().Treinen.front().Treinnummer, "1234");

  // The player's game shows its messages again.
  EXPECT_EQ(SendRaw(host, "score"), "ok");
  EXPECT_GT(berichten, 0);
}

// A wall clock that moves on a little at every look.
class TickingClock : public WallClock {
 public:
  std::uint32_t now = 0;
  // Each call adds 7 before returning, so successive looks read 7, 14, 21 and so on, and time
  // passes during the run.
  std::uint32_t Milliseconds() override { return now += 7; }
};

class ProgressView : public RecordingView {
 public:
  // Each ShowProgress call appends one text and one percent, so the two vectors stay the same
  // length. `hidden` counts HideProgress calls.
  std::vector<std::string> texts;
  std::vector<int> percents;
  int hidden = 0;
  void ShowProgress(const std::string& text, int percent) override {
    texts.push_back(text);
    percents.push_back(percent);
  }
  void HideProgress() override { ++hidden; }
};

// With a still clock, no progress is shown and nothing is hidden. With a moving clock, the first
// text names the target time, the percents never fall, start above 0 and end at most at 100, and
// progress is hidden exactly once.
TEST_F(PreRunTest, ShowsProgressOnlyWhenTheRunTakesOverHalfASecond) {
  const struct {
    const char* name;
    bool ticking;
  } cases[] = {{"the wall clock stands still", false}, {"the wall clock moves on", true}};
  for (const auto& c : cases) {
    ProgressView voortgang;
    TickingClock tikkend;
    // The two arms of the conditional are different clock types, so both are cast to the common
    // WallClock reference.
    TxolvanMain spel{HostPorts{
        gebruiker, voortgang,
        c.ticking ? static_cast<WallClock&>(tikkend) : static_cast<WallClock&>(klok), geluid}};
    ASSERT_TRUE(LoadSimulation(spel, simPath)) << c.name;
    ASSERT_TRUE(LoadTimetable(spel, dienstPath)) << c.name;
    ASSERT_TRUE(StartAt(spel, MakeClock(8, 30, 0))) << c.name;
    if (!c.ticking) {
      EXPECT_TRUE(voortgang.percents.empty()) << c.name;
      EXPECT_EQ(voortgang.hidden, 0) << c.name;
      continue;
    }
    ASSERT_FALSE(voortgang.percents.empty()) << c.name;
    EXPECT_EQ(voortgang.texts.front(), "Het spel wordt voorbereid tot 08:30...");
    EXPECT_TRUE(std::is_sorted(voortgang.percents.begin(), voortgang.percents.end()));
    EXPECT_GT(voortgang.percents.front(), 0);
    EXPECT_LE(voortgang.percents.back(), 100);
    EXPECT_EQ(voortgang.hidden, 1);
  }
}

// The command first takes the timetable from fileAnswers and then asks the start time. The
// timetable's own start (08:00) runs at once unpaused. A later time starts paused. Cancelling
// starts nothing and leaves the start panel shown.
TEST_F(PreRunTest, StartWithTimetableAsksTheStartTimeAfterTheTimetable) {
  const struct {
    const char* name;
    std::optional<ClockValue> answer;
    bool started;
    bool paused;
  } cases[] = {
      {"the timetable's start runs at once", MakeClock(8, 0, 0), true, false},
      {"a later time is handed over paused", MakeClock(8, 2, 0), true, true},
      {"cancelled starts nothing", std::nullopt, false, true},
  };
  for (const auto& c : cases) {
    StartTimeView kiezer;
    kiezer.answer = c.answer;
    kiezer.fileAnswers.push_back(dienstPath);
    TxolvanMain spel{HostPorts{gebruiker, kiezer, klok, geluid}};
    ASSERT_TRUE(LoadSimulation(spel, simPath)) << c.name;
    spel.Execute(CommandoSoort::StartMetDienstregeling);
    EXPECT_EQ(spel.Gestart(), c.started) << c.name;
    EXPECT_EQ(spel.Gepauzeerd(), c.paused) << c.name;
    // The Start panel stays open exactly when nothing was started.
    EXPECT_EQ(kiezer.panels[Paneel::Start], !c.started) << c.name;
    if (c.started) {
      EXPECT_EQ(SimClock(), *c.answer) << c.name;
    }
  }
}

// A game started without a chosen time has no StartTime, and StartAt on it is refused.
TEST_F(PreRunTest, AStartedOrLoadedGameHasNoChosenStartTime) {
  StartGame();
  EXPECT_FALSE(host.StartTime().has_value());
  EXPECT_FALSE(StartAt(host, MakeClock(8, 10, 0)));
}

// The train stands at S1, which no one clears; its driver phones after a few minutes.
TEST_F(PreRunTest, CarefulSignallerTellsADriverAtASignalAtStopToWait) {
  StartGame();
  std::vector<std::string> opdrachten;
  // Keeps only messages sent towards the server, where the signaller's telephone commands appear.
  host.OnKanaalBericht = [&](bool naarServer, const std::string& bericht) {
    if (naarServer) opdrachten.push_back(bericht);
  };
  CarefulSignaller signaller(HostProbe::Client(host));
  const auto asked = [&](const std::string& opdracht) {
    return std::find(opdrachten.begin(), opdrachten.end(), opdracht) != opdrachten.end();
  };
  // Steps the signaller on each run step, within a budget of 10 * 60, until it has sent the wait
  // message for train 1234. The call must also have been opened, and no message containing "stsp"
  // may have been sent.
  ASSERT_TRUE(RunUntil(
      [&] {
        signaller.Step();
        return asked("comm_msg:t,1234,wtt,2");
      },
      10 * 60));
  EXPECT_TRUE(asked("comm_opn:t,1234"));
  EXPECT_FALSE(std::any_of(opdrachten.begin(), opdrachten.end(), [](const std::string& o) {
    return o.find("stsp") != std::string::npos;
  }));
  // The driver says his closing words and hangs up; the signaller is free for the next call.
  ASSERT_TRUE(RunUntil(
      [&] {
        signaller.Step();
        return host.Gesprek().GesprekToestand() == GesprekVenster::Toestand::Geen;
      },
      60));
  EXPECT_FALSE(Core().Treinen.front().StsGepasseerd);
}

// Train 1234 runs up to S1. Its timetable's station is nowhere on the track; once that point is
// gone, its path leads over route 1 -> 2 to the exit east.
TEST_F(PreRunTest, TrainPathRoutesSetTheRouteAlongTheTrainsPath) {
  // With its plan intact, the train is never routed and no train leaves. With RijplanWissen
  // emptying the plan, S1 is cleared with "s:S1,g" and the server's left count reaches 1.
  const struct {
    const char* name;
    bool planEmptied;
    bool routeSet;
  } cases[] = {
      {"a station the track does not reach", false, false},
      {"the timetable ends: out at the exit", true, true},
  };
  for (const auto& c : cases) {
    TxolvanMain spel{HostPorts{gebruiker, view, klok, geluid}};
    // A fixed seed keeps both cases reproducible.
    spel.Seed = 7;
    ASSERT_TRUE(LoadSimulation(spel, simPath)) << c.name;
    ASSERT_TRUE(StartWithTimetable(spel, dienstPath)) << c.name;
    std::vector<std::string> opdrachten;
    spel.OnKanaalBericht = [&](bool naarServer, const std::string& bericht) {
      if (naarServer) opdrachten.push_back(bericht);
    };
    // Core() is read-only here; the cast lets the test empty the train's plan directly.
    TpCore& core = const_cast<TpCore&>(*spel.Core());
    // Steps one at a time until the first train appears, also stopping if a step does not run.
    while (core.Treinen.empty() && Steps(spel, 1) == 1) {
    }
    ASSERT_FALSE(core.Treinen.empty()) << c.name;
    if (c.planEmptied) core.Treinen.front().RijplanWissen();
    TrainPathRoutes rijwegen(core, HostProbe::Client(spel));
    // At most 5 * 60 * 10 steps, ending early once a train has left. The route logic steps before
    // each simulation step, so it acts on the current state.
    for (int stap = 0; stap < 5 * 60 * 10 && spel.Server()->Counts().left == 0; ++stap) {
      rijwegen.Step();
      ASSERT_EQ(Steps(spel, 1), 1) << c.name;
    }
    EXPECT_EQ(spel.Server()->Counts().left, c.routeSet ? 1 : 0) << c.name;
    const bool cleared =
        std::find(opdrachten.begin(), opdrachten.end(), "s:S1,g") != opdrachten.end();
    EXPECT_EQ(cleared, c.routeSet) << c.name;
    // The train was announced, and the route logic refused nothing.
    EXPECT_EQ(
        std::vector<std::string>(spel.Berichten().Lines().begin(), spel.Berichten().Lines().end()),
        std::vector<std::string>{"08:00  Aankondiging trein 1234 op spoor 1."})
        << c.name;
  }
}

}  // namespace
}  // namespace xolvan::test
