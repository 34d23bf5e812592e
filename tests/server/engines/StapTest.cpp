/*
 * Tests the server's core step: what Opstarten reports at start-up, the fixed order of reports
 * within one Stap, the clock that moves once every ten steps, point throws and failures, crossing
 * barriers, direction fields, and the reset done by Leegmaken. Each test builds a TickWorld from
 * track lines, runs Stap a chosen number of times, and compares the messages that the client end
 * recorded. ScriptedRandom fixes the random draws for the scope in which a point is thrown, so the
 * movement time and any failure are known in advance. Tests that need a running world call Start
 * first, so that start-up reports do not mix with step reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "StapTestWorld.h"
#include "base/Random.h"
#include "base/xolpTijd.h"
#include "server/engines/TpCoreStap.h"
#include "server/engines/xolpSeinbeelden.h"
#include "server/world/xolpFouten.h"

namespace xolvan::test {
namespace {

using Messages = std::vector<std::string>;

// When a step reported a message: the clock and the step counter as they were before that step.
struct StepMoment {
  ClockValue clock = kNoTime;
  std::int32_t tick = -1;
};

// Steps one step at a time and records the clock and TickTeller before each step, so the returned
// moment is the one in which the message was sent. If maxSteps pass without the message, the
// default moment is returned (clock kNoTime, tick -1), and callers can compare against kNoTime.
StepMoment StepUntilReported(TickWorld& w, const std::string& message, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    StepMoment before{SimClock(), w.core.TickTeller};
    const Messages sent = w.Steps(1);
    if (std::find(sent.begin(), sent.end(), message) != sent.end()) return before;
  }
  return {};
}

TEST(Kernstap, OpstartenReportsTheInitialStateAndTheAreaThenTicksQuietly) {
  TickWorld w(DoubleTrackArea());
  w.stap.Opstarten();

  const Messages expected = {
      // direction fields, newest first: direction, then occupation
      "e:E2,0,n", "m:E2,v", "e:E1,1,n", "m:E1,v",
      // sections
      "m:WX,v,", "m:2C,v,", "m:2B,v,", "m:2A,v,", "m:1C,v,", "m:1B,v,", "m:1A,v,", "m:1Z,v,",
      // main signals (the distant signal V11 is not reported): the automatic signals 21 and 13
      // clear on free track, 14 waits for its direction field
      "s:21,g", "s:24,r", "s:22,r", "s:14,r", "s:13,g", "s:11,r",
      // points come last at start-up
      "w:1,r"};
  EXPECT_EQ(w.sent, expected);
  EXPECT_EQ(w.trains.calls, Messages{"startup"});
  EXPECT_EQ(w.core.TickTeller, 0);
  // After start-up each section holds its rails and each signal knows its section; section 1B
  // holds exactly one rail, r1b.
  EXPECT_EQ(w.Meetpunt("1B").Rails, std::vector<TpRail*>{&w.Rail("r1b")});
  EXPECT_EQ(w.Sein("13").Meetpunt, &w.Meetpunt("1B"));
  EXPECT_FALSE(w.Meetpunt("1Z").KanDefect) << "holds the rail of entry point West1";
  EXPECT_TRUE(w.Meetpunt("1A").KanDefect);

  // With no trains and no commands, fifty steps report nothing but move the clock five seconds, at
  // ten steps to a second: from 8:00:00 to 8:00:05.
  EXPECT_EQ(w.Steps(50), Messages{});
  EXPECT_EQ(SimClock(), MakeClock(8, 0, 5));
}

TEST(Kernstap, OpstartenReportsACrossingThatALoadedGameLeftClosed) {
  const struct {
    CrossingState toestand;
    Messages reported;
  } cases[] = {
      {CrossingState::Closed, {"o:OW1,s"}},
      // Open on both sides already, or not to be told while the barriers move.
      {CrossingState::Open, {}},
      {CrossingState::Closing, {}},
      {CrossingState::Opening, {}},
  };
  // Each state gets a fresh world, so the only difference between the cases is the crossing state
  // set before Opstarten.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.toestand));
    TickWorld w(DoubleTrackArea());
    w.core.ZoekOverweg("OW1")->Toestand = c.toestand;
    w.stap.Opstarten();
    Messages crossings;
    // Only the crossing reports, the ones starting with "o:", are compared; the full start-up list
    // is checked in the first test.
    std::copy_if(w.sent.begin(), w.sent.end(), std::back_inserter(crossings),
                 [](const std::string& m) { return m.starts_with("o:"); });
    EXPECT_EQ(crossings, c.reported);
  }
}

TEST(Kernstap, OpstartenCountsTheTrainsOfALoadedGame) {
  TickWorld w(DoubleTrackArea());
  // Occupation that exists before Opstarten must already show in the first reports: field E2 and
  // section 2B are reported occupied.
  w.trains.occupied = {&w.Rail("r2b")};
  w.stap.Opstarten();
  const Messages expectedStart = {"e:E2,0,j", "m:E2,b",  "e:E1,1,n", "m:E1,v",
                                  "m:WX,v,",  "m:2C,v,", "m:2B,b,"};
  ASSERT_GE(w.sent.size(), expectedStart.size());
  // Compares only the first seven start-up reports, the direction fields and the sections up to
  // 2B; the ASSERT_GE above keeps the iterator arithmetic inside w.sent.
  EXPECT_EQ(Messages(w.sent.begin(), w.sent.begin() + 7), expectedStart);
}

TEST(Kernstap, AnAppearingTrainIsSeenAtOnceByOccupationAndSignals) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  bool clearWhenEntered = true;
  // The hook runs before the step's own occupation pass. Calling BezettingEnSeinenBijwerken inside
  // it lets the test read signal 13 right after the train appears, while the step still reports
  // each change only once.
  w.trains.onAppear = [&] {
    w.trains.occupied = {&w.Rail("r1c")};
    w.stap.BezettingEnSeinenBijwerken();
    clearWhenEntered = w.Sein("13").Beeld.Veilig;
  };
  EXPECT_EQ(w.Steps(1), (Messages{"e:E1,1,j", "m:E1,b", "m:1C,b,", "s:13,r"}));
  // Signal 13 was already at stop inside the hook, so the train never enters while the signal is
  // clear.
  EXPECT_FALSE(clearWhenEntered);
}

TEST(Kernstap, ReportsTheChangesOfOneStepInTheFixedOrder) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpOverweg& overweg = *w.core.ZoekOverweg("OW1");
  // The crossing's Tijd is one second in the past, so the lowering barriers are due in this step
  // and the step reports the crossing closed.
  overweg.Toestand = CrossingState::BarriersLowering;
  overweg.Tijd = SimClock() - 1;
  w.core.SeinBedienen(w.Sein("22"), SignalCommand::ProceedOntoOccupiedTrack);
  w.Meetpunt("2B").Blokkade = true;
  {
    ScriptedRandom draws(w.core.Toeval, {0.0, 0.5});  // movement time, no point failure
    ASSERT_TRUE(w.core.WisselOmzetten(*w.core.ZoekWissel("1"), PointPosition::Diverging));
  }
  w.trains.trainInfoReport = "ti:123,st,60,";

  // The order is fixed: direction fields (each followed by its occupation), sections, points,
  // signals, train info and crossings last.
  const Messages expected = {"e:E2,0,j", "m:E2,b",        "m:2B,b,", "w:1,u",
                             "s:22,g",   "ti:123,st,60,", "o:OW1,s"};
  EXPECT_EQ(w.Steps(1), expected);
  EXPECT_EQ(w.Steps(1), Messages{}) << "every flag was cleared by its report";
}

TEST(Kernstap, ClockAdvancesOnEveryTenthStep) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  const ClockValue start = SimClock();
  // Nine steps leave the clock unchanged; the tenth step moves it one second and resets TickTeller
  // to 0.
  w.Steps(9);
  EXPECT_EQ(SimClock(), start);
  w.Steps(1);
  EXPECT_EQ(SimClock(), start + 1);
  EXPECT_EQ(w.core.TickTeller, 0);
  w.Steps(10);
  EXPECT_EQ(SimClock(), start + 2);

  // A saved game goes on within the second it was saved in.
  w.core.TickTeller = 7;
  // With the counter resumed at 7, only three steps remain in the current second, so the third
  // step moves the clock.
  w.Steps(2);
  EXPECT_EQ(SimClock(), start + 2);
  w.Steps(1);
  EXPECT_EQ(SimClock(), start + 3);
}

TEST(Kernstap, PointReportsItsEndPositionInTheFirstStepOfItsLastSecond) {
  struct Case {
    const char* name;
    double draw;
    int seconds;
  };
  // The first draw sets the movement time. The cases pin it from 3 s for a draw of 0 to 6 s for
  // 0.99, including the rounding at 0.17 and at 0.5.
  const Case cases[] = {{"quickest", 0.0, 3},
                        {"one third rounds up", 0.17, 4},
                        {"half rounds to even", 0.5, 5},
                        {"slowest", 0.99, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickWorld w(DoubleTrackArea());
    w.Start();
    w.Steps(4);  // throw in the middle of a second
    const ClockValue thrown = SimClock();
    {
      // The second draw, 0.5, is the one that leaves the point without a failure, as in the
      // step-order test.
      ScriptedRandom draws(w.core.Toeval, {c.draw, 0.5});
      ASSERT_TRUE(w.core.WisselOmzetten(*w.core.ZoekWissel("1"), PointPosition::Diverging));
    }
    // The throw is reported as moving in the very next step.
    EXPECT_EQ(w.Steps(1), Messages{"w:1,u"});
    const StepMoment reported = StepUntilReported(w, "w:1,a", 100);
    // Although the point was thrown four steps into a second, the end position is reported in tick
    // 0 of second thrown + seconds.
    EXPECT_EQ(reported.clock, thrown + c.seconds);
    EXPECT_EQ(reported.tick, 0);
  }
}

TEST(Kernstap, FailedPointNeverReachesItsEndPosition) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpWissel& wissel = *w.core.ZoekWissel("1");
  {
    // 3 s; the point fails, throwing again cures it
    ScriptedRandom draws(w.core.Toeval, {0.0, 0.0, 0.9});
    ASSERT_TRUE(w.core.WisselOmzetten(wissel, PointPosition::Diverging));
  }
  ASSERT_EQ(wissel.Defect, PointFault::CuredByThrowing);
  EXPECT_EQ(w.Steps(1), Messages{"w:1,u"});
  // A point with a failure stays Moving and reports nothing, however long the world runs.
  EXPECT_EQ(w.Steps(100), Messages{});
  EXPECT_EQ(wissel.Stand, PointPosition::Moving);

  {
    // Throwing again with the quickest draw cures a CuredByThrowing fault. Three seconds is 30
    // steps, so the straight position must be reported within 40 steps.
    ScriptedRandom draws(w.core.Toeval, {0.0, 0.5});
    ASSERT_TRUE(w.core.WisselOmzetten(wissel, PointPosition::Straight));
  }
  EXPECT_NE(StepUntilReported(w, "w:1,r", 40).clock, kNoTime);
}

TEST(Overwegen, ClosedIsReportedInTheFirstStepOfSecondTPlus24) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpOverweg& overweg = *w.core.ZoekOverweg("OW1");
  // Six steps into a second, so the closed report has to wait for a second boundary rather than
  // arrive a whole number of steps later.
  w.Steps(6);
  const ClockValue t = SimClock();
  OverwegSluiten(overweg);
  EXPECT_EQ(overweg.Toestand, CrossingState::Closing);

  // Closing takes 24 seconds. It is reported in tick 0 of second t + 24, after which the state is
  // Closed and Tijd is cleared to kNoTime.
  const StepMoment closed = StepUntilReported(w, "o:OW1,s", 400);
  EXPECT_EQ(closed.clock, t + 24);
  EXPECT_EQ(closed.tick, 0);
  EXPECT_EQ(overweg.Toestand, CrossingState::Closed);
  EXPECT_EQ(overweg.Tijd, kNoTime);

  // Closing a closed crossing changes nothing.
  OverwegSluiten(overweg);
  EXPECT_EQ(w.Steps(200), Messages{});
}

TEST(Overwegen, OpeningReportsOpenAtOnceAndThenNothing) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpOverweg& overweg = *w.core.ZoekOverweg("OW1");
  overweg.Toestand = CrossingState::Closed;
  OverwegOpenen(overweg);
  // Opening from Closed is reported in the next step and completes at once, leaving no timer.
  EXPECT_EQ(w.Steps(1), Messages{"o:OW1,o"});
  EXPECT_EQ(w.Steps(200), Messages{});
  EXPECT_EQ(overweg.Toestand, CrossingState::Open);
  EXPECT_EQ(overweg.Tijd, kNoTime);
}

TEST(Overwegen, ClosingAndOpeningWithinTwelveSecondsNeverReportsClosed) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpOverweg& overweg = *w.core.ZoekOverweg("OW1");
  OverwegSluiten(overweg);
  // A hundred steps is ten seconds. Opening then sets the crossing straight to Open, and no closed
  // report ever follows.
  w.Steps(100);
  OverwegOpenen(overweg);
  EXPECT_EQ(overweg.Toestand, CrossingState::Open);
  EXPECT_EQ(w.Steps(400), Messages{});
}

TEST(Overwegen, ClosingWhileOpeningLowersTheBarriersAgain) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpOverweg& overweg = *w.core.ZoekOverweg("OW1");
  overweg.Toestand = CrossingState::Closed;
  OverwegOpenen(overweg);
  w.Steps(3);
  const ClockValue t = SimClock();
  // Closing three steps into opening goes to BarriersLowering instead of starting a full close,
  // and the closed report comes only 11 seconds after t.
  OverwegSluiten(overweg);
  EXPECT_EQ(overweg.Toestand, CrossingState::BarriersLowering);
  EXPECT_EQ(StepUntilReported(w, "o:OW1,s", 400).clock, t + 11);

  // Opening while the barriers are lowering raises them without a closed report.
  OverwegOpenen(overweg);
  w.Steps(1);
  // After one step of raising, closing and then opening again at once leaves the state Opening,
  // not Open, and nothing is reported for 200 steps.
  OverwegSluiten(overweg);
  OverwegOpenen(overweg);
  EXPECT_EQ(overweg.Toestand, CrossingState::Opening);
  EXPECT_EQ(w.Steps(200), Messages{});
}

TEST(Kernstap, OccupationLocksTheDirectionFieldAndFreeTrackReleasesIt) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  w.trains.occupied = {&w.Rail("r2b")};
  // One occupied rail locks field E2; the field, its occupation and section 2B are all reported in
  // the same step.
  EXPECT_EQ(w.Steps(1), (Messages{"e:E2,0,j", "m:E2,b", "m:2B,b,"}));
  // The field is re-evaluated every step from now on; an unchanged direction is not reported.
  EXPECT_EQ(w.Steps(10), Messages{});

  w.trains.occupied.clear();
  // Clearing the occupation releases the field; its report returns from j to n with free
  // occupation, again in one step.
  EXPECT_EQ(w.Steps(1), (Messages{"e:E2,0,n", "m:E2,v", "m:2B,v,"}));
  EXPECT_EQ(w.Steps(10), Messages{});
}

// Two sections seeded on rails with no boundary between them both hold those rails. A train on
// them occupies both, although each rail can name only one of them as its section.
TEST(Kernstap, SectionsThatShareRailsAreBothOccupiedByATrainOnThem) {
  // Three rails with one section seeded on each. By the expected reports, S1 and S2 share their
  // rails while S3 stands apart on z.
  TickWorld w({"r p 300 - j", "r q 300 - j", "r z 300 - j", "c p e q b n n", "c q e z b n j",
               "m p S1", "m q S2", "m z S3"});
  w.Start();
  w.trains.occupied = {&w.Rail("q")};
  // A train on q occupies both shared sections, and S2 is reported before S1.
  EXPECT_EQ(w.Steps(1), (Messages{"m:S2,b,", "m:S1,b,"}));
  w.trains.occupied = {&w.Rail("z")};
  // Moving the occupation to z frees both shared sections in the same step that occupies S3.
  EXPECT_EQ(w.Steps(1), (Messages{"m:S3,b,", "m:S2,v,", "m:S1,v,"}));
}

TEST(Kernstap, SectionsOfAClaimedFieldGiveItsDirectionAndStopTheOpposingSignal) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpErlaubnis& veld = *w.core.ZoekErlaubnis("E2");
  // Setting direction 1 and claiming the field are reported together in the next step, along with
  // signal 21 going to stop.
  w.core.RichtingZetten(veld, 1);
  veld.Geclaimd = true;
  // Westbound: the eastbound automatic signal 21 no longer may clear.
  EXPECT_EQ(w.Steps(1), (Messages{"e:E2,1,j", "s:21,r"}));
  EXPECT_EQ(w.Steps(10), Messages{});

  // Releasing the field returns it to direction 0 and lets automatic signal 21 clear again.
  w.core.RichtingVrijgeven(veld);
  EXPECT_EQ(w.Steps(1), (Messages{"e:E2,0,n", "s:21,g"}));
}

TEST(Kernstap, ConflictingSectionDirectionsShowAsDirectionFour) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  TpErlaubnis& veld = *w.core.ZoekErlaubnis("E2");
  // Herberekenen makes the step recompute the field from its sections. Sections 2B and 2C disagree
  // (one gives 1, the other 2), which yields direction 4 and stops signal 21.
  veld.Herberekenen = true;
  w.Meetpunt("2B").Richting = 1;
  w.Meetpunt("2C").Richting = 2;
  EXPECT_EQ(w.Steps(1), (Messages{"e:E2,4,n", "s:21,r"}));
}

TEST(Kernstap, WarningOfTheTrainsEndsTheStep) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  // A blockade report is pending when the step is cut short.
  w.Meetpunt("1A").Blokkade = true;
  w.trains.onAppear = [] { throw EFysiekeWarning("Rail van verschijnpunt X bestaat niet."); };
  const ClockValue start = SimClock();
  // The counter is set to 9 so that a completed step would advance the clock; the warning must
  // prevent that.
  w.core.TickTeller = 9;
  // The warning from the appear hook leaves Stap before any report is sent and before the clock
  // moves.
  EXPECT_THROW(w.stap.Stap(), EFysiekeWarning);
  EXPECT_EQ(w.sent, Messages{});
  EXPECT_EQ(SimClock(), start);

  w.trains.onAppear = nullptr;
  // The failed step left the counter at 9, so the next step both reports the pending blockade and
  // advances the clock.
  EXPECT_EQ(w.Steps(1), Messages{"m:1A,b,"});
  EXPECT_EQ(SimClock(), start + 1);
}

TEST(Kernstap, LeegmakenReturnsTheWorldToItsLoadedState) {
  TickWorld w(DoubleTrackArea());
  w.stap.Opstarten();
  const Messages firstStart = w.sent;

  // Changes every kind of state: section flags, a signal command, crossing, field direction, score
  // and settings, a thrown point, and 25 steps of time. Leegmaken must undo all of it.
  w.Meetpunt("2B").Blokkade = true;
  w.Meetpunt("2B").VastBezet = true;
  w.core.SeinBedienen(w.Sein("22"), SignalCommand::ProceedOntoOccupiedTrack);
  w.core.ZoekOverweg("OW1")->Toestand = CrossingState::Closed;
  w.core.ZoekErlaubnis("E1")->Richting = 2;
  w.core.Punctualiteit = 1;
  w.core.ZonderStoringen = true;
  {
    ScriptedRandom draws(w.core.Toeval, {0.0, 0.5});
    w.core.WisselOmzetten(*w.core.ZoekWissel("1"), PointPosition::Diverging);
  }
  w.Steps(25);

  w.stap.Leegmaken();
  EXPECT_EQ(w.trains.calls.back(), "clear");
  EXPECT_EQ(w.core.Punctualiteit, 0.875);
  EXPECT_FALSE(w.core.ZonderStoringen);
  EXPECT_EQ(w.core.TickTeller, 0);
  EXPECT_EQ(w.core.ZoekOverweg("OW1")->Toestand, CrossingState::Open);
  EXPECT_EQ(w.Sein("22").Bediening, SignalCommand::Stop);
  EXPECT_FALSE(w.Meetpunt("2B").Blokkade);

  // The next game starts as the first did, the field E1 in its default direction included.
  w.sent.clear();
  // Set to 0 again, as the TickWorld constructor does, so that lamp failures cannot make the
  // second start-up differ from the first.
  w.core.SeinStoringKans = 0;
  w.stap.Opstarten();
  EXPECT_EQ(w.sent, firstStart);
}

}  // namespace
}  // namespace xolvan::test
