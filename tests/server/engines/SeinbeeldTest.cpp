/*
 * Tests how signal aspects are worked out each step in a TickWorld built from text lines of track.
 * It covers controlled signals following commands and the block ahead, automatic signals dropping
 * behind trains and handing train numbers on, distant signals, speed restrictions, routes over
 * points and lamp failures. Rails count as occupied only while listed in w.trains.occupied, and
 * commands go through core.SeinBedienen. w.Steps(n) returns the messages sent in those steps, in
 * the order sent. One test checks that working out only the signals whose inputs changed gives
 * what working out all of them gives; ScriptedRandom fixes the draws behind lamp failures and
 * point throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "StapTestWorld.h"
#include "base/Random.h"
#include "base/xolpTijd.h"
#include "server/engines/xolpSeinbeelden.h"

namespace xolvan::test {
namespace {

using Messages = std::vector<std::string>;

// A line run eastbound (direction 0), every rail its own section:
//
//   z (800) --V0--> a (500) --S1--> b (400, 100 km/h) --P1 40--> c (300, 60 km/h) --S2--> d (400)
//     --S3--> e (300) --H0--> f (200)
//
// V0 distant signal only, S1 controlled, P1 a speed sign, S2 automatic with a distant part, S3
// controlled, H0 a sign showing 0 km/h (permanent stop). From S1 the speed is limited to 30 km/h
// while S2 shows stop or 60 km/h or less.
std::vector<std::string> LineArea(std::vector<std::string> extra = {}) {
  // Extra lines are appended after the base area, which lets a test add further restriction lines.
  std::vector<std::string> lines = {"r z 800 -",
                                    "r a 500 -",
                                    "r b 400 100",
                                    "r c 300 60",
                                    "r d 400 -",
                                    "r e 300 -",
                                    "r f 200 -",
                                    "c z e a b n j",
                                    "c a e b b n j",
                                    "c b e c b n j",
                                    "c c e d b n j",
                                    "c d e e b n j",
                                    "c e e f b n j",
                                    "m z Z",
                                    "m a A",
                                    "m b B",
                                    "m c C",
                                    "m d D",
                                    "m e E",
                                    "m f F",
                                    "s z e a b V0 n - - - j",
                                    "s a e b b S1 j",
                                    "s b e c b P1 n - - 40",
                                    "s c e d b S2 a - - - j",
                                    "s d e e b S3 j",
                                    "s e e f b H0 n - - 0",
                                    "b S1 30 S2 60"};
  lines.insert(lines.end(), extra.begin(), extra.end());
  return lines;
}

// A value-initialised aspect has Veilig false, which Show prints as stop.
TpBeeld Stop() {
  return TpBeeld{};
}
TpBeeld Limited(std::int32_t snelheid) {
  return TpBeeld{true, false, snelheid};
}
TpBeeld Unlimited() {
  return TpBeeld{true, true, 0};
}

// Show prints only what a driver sees: two stop aspects with different speeds print alike, unlike
// raw in the comparison test further on.
std::string Show(const TpBeeld& b) {
  if (!b.Veilig) return "stop";
  return b.Onbeperkt ? "proceed" : "proceed " + std::to_string(b.Snelheid);
}

TEST(Seinbeelden, ControlledSignalFollowsItsCommandAndTheBlock) {
  struct Case {
    const char* name;
    SignalCommand bediening;
    std::vector<const char*> occupied;
    TpBeeld expected;
  };
  // Over S1 the speed walk meets b at 100 km/h and then the 40 km/h sign P1, which ends it, so a
  // free block gives 100. Section a is S1's own and is ignored, and an occupied c keeps S1 at
  // stop. An occupied d makes S2 show stop, which triggers the 30 km/h restriction. Proceeding
  // onto occupied track allows at most 40, or the restriction when it is lower.
  const std::vector<Case> cases = {
      {"stop command", SignalCommand::Stop, {}, Stop()},
      {"free block, the speed sign ends the speed walk", SignalCommand::Proceed, {}, Limited(100)},
      {"own section does not count", SignalCommand::Proceed, {"a"}, Limited(100)},
      {"occupied block keeps stop", SignalCommand::Proceed, {"c"}, Stop()},
      {"next signal at stop restricts", SignalCommand::Proceed, {"d"}, Limited(30)},
      {"onto occupied track at most 40",
       SignalCommand::ProceedOntoOccupiedTrack,
       {"c"},
       Limited(40)},
      {"onto occupied track, restriction lower",
       SignalCommand::ProceedOntoOccupiedTrack,
       {"d"},
       Limited(30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickWorld w(LineArea());
    w.Start();
    for (const char* rail : c.occupied) w.trains.occupied.push_back(&w.Rail(rail));
    w.core.SeinBedienen(w.Sein("S1"), c.bediening);
    w.Steps(1);
    EXPECT_EQ(Show(w.Sein("S1").Beeld), Show(c.expected));
  }
}

TEST(Seinbeelden, ControlledSignalKeepsProceedWhenTheTrainEntersItsBlock) {
  TickWorld w(LineArea());
  w.Start();
  w.core.SeinBedienen(w.Sein("S1"), SignalCommand::Proceed);
  // A train entering b reports only the section change; S1 drops only on the stop command.
  EXPECT_EQ(w.Steps(1), Messages{"s:S1,g"});
  w.trains.occupied = {&w.Rail("b")};
  EXPECT_EQ(w.Steps(1), Messages{"m:B,b,"});
  w.core.SeinBedienen(w.Sein("S1"), SignalCommand::Stop);
  EXPECT_EQ(w.Steps(1), Messages{"s:S1,r"});
}

TEST(Seinbeelden, AutomaticSignalClearsOnFreeBlockAndDropsBehindATrain) {
  TickWorld w(LineArea());
  // Opstarten alone works out the aspects, so S2 shows proceed before any step.
  w.stap.Opstarten();
  EXPECT_EQ(Show(w.Sein("S2").Beeld), "proceed");
  w.trains.occupied = {&w.Rail("c")};
  EXPECT_EQ(w.Steps(1), Messages{"m:C,b,"}) << "a train on its own section";
  // Only a train in d, the block beyond S2, drops it to stop; emptying both sections clears it
  // again.
  w.trains.occupied = {&w.Rail("c"), &w.Rail("d")};
  w.Steps(1);
  EXPECT_EQ(Show(w.Sein("S2").Beeld), "stop");
  w.trains.occupied.clear();
  w.Steps(1);
  EXPECT_EQ(Show(w.Sein("S2").Beeld), "proceed");
}

// A world loaded beside the running one numbers its trains from *00001 and leaves the running
// game's numbering where it was.
TEST(Seinbeelden, EachWorldGivesItsOwnStarNumbers) {
  TickWorld running(LineArea());
  TickWorld beside(LineArea());
  // running starts with counter 5 and beside is worked through first, so each world's number comes
  // from its own SterTeller, and each counter moves on by one.
  running.core.SterTeller = 5;
  for (TickWorld* w : {&beside, &running}) {
    w->Start();
    w->trains.occupied = {&w->Rail("c")};
    w->Steps(1);
    w->trains.occupied = {&w->Rail("c"), &w->Rail("d")};
    w->Steps(1);
  }
  EXPECT_EQ(beside.Meetpunt("D").Treinnummer, "*00001");
  EXPECT_EQ(running.Meetpunt("D").Treinnummer, "*00005");
  EXPECT_EQ(beside.core.SterTeller, 2);
  EXPECT_EQ(running.core.SterTeller, 6);
}

TEST(Seinbeelden, AutomaticSignalHandsTheTrainNumberOnWhenItDrops) {
  struct Case {
    const char* name;
    const char* own;
    const char* next;
    const char* expected;
  };
  // In these cases a real number moves on and replaces a star number. A star number moves onto an
  // empty or star-numbered section but gives way to a real number. A train without a number leaves
  // a real number in place and otherwise gets the next star number, *00042 from counter 42.
  const Case cases[] = {
      {"real number moves on", "1234", "", "1234"},
      {"real number replaces a star number", "1234", "*00007", "1234"},
      {"star number onto empty section", "*00007", "", "*00007"},
      {"star number replaces a star number", "*00007", "*00003", "*00007"},
      {"star number is dropped before a real number", "*00007", "5678", "5678"},
      {"train without number gets a new star number", "", "", "*00042"},
      {"train without number leaves a real number", "", "5678", "5678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TickWorld w(LineArea());
    w.Start();
    w.core.SterTeller = 42;
    w.Meetpunt("C").Treinnummer = c.own;
    w.Meetpunt("D").Treinnummer = c.next;
    w.trains.occupied = {&w.Rail("c")};
    w.Steps(1);
    w.trains.occupied = {&w.Rail("c"), &w.Rail("d")};
    const Messages sent = w.Steps(1);
    EXPECT_EQ(w.Meetpunt("C").Treinnummer, "");
    EXPECT_EQ(w.Meetpunt("D").Treinnummer, c.expected);
    // The new section with its number is reported first, then the emptied section, then the
    // signal.
    EXPECT_EQ(sent, (Messages{"m:D,b," + std::string(c.expected), "m:C,b,", "s:S2,r"}));
  }
}

TEST(Seinbeelden, AutomaticSignalDroppingForAnotherReasonKeepsTheNumber) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  // Signal 21 runs eastbound in the field E2 without default direction; a westbound claim stops
  // it although its own section is occupied.
  w.Meetpunt("2B").Treinnummer = "4321";
  w.trains.occupied = {&w.Rail("r2b")};
  w.Steps(1);
  TpErlaubnis& veld = *w.core.ZoekErlaubnis("E2");
  // Direction 1 claimed in E2 runs against signal 21, so it drops to stop without a train moving
  // on; the number stays in 2B and 2C gets none.
  w.core.RichtingZetten(veld, 1);
  veld.Geclaimd = true;
  w.Steps(1);
  EXPECT_EQ(Show(w.Sein("21").Beeld), "stop");
  EXPECT_EQ(w.Meetpunt("2B").Treinnummer, "4321");
  EXPECT_EQ(w.Meetpunt("2C").Treinnummer, "");
}

TEST(Seinbeelden, AutomaticSignalWaitsForTheDefaultDirectionOfItsField) {
  TickWorld w(DoubleTrackArea());
  w.Start();
  EXPECT_EQ(Show(w.Sein("14").Beeld), "stop");
  w.core.RichtingZetten(*w.core.ZoekErlaubnis("E1"), 2);
  // Setting E1's direction to 2 reports the field and clears 14 in the same step, at 80 km/h.
  EXPECT_EQ(w.Steps(1), (Messages{"e:E1,2,j", "s:14,g"}));
  EXPECT_EQ(Show(w.Sein("14").Beeld), "proceed 80");
}

TEST(Seinbeelden, DistantSignalsRepeatTheNextMainSignal) {
  TickWorld w(LineArea());
  w.Start();
  EXPECT_EQ(Show(w.Sein("V0").VoorBeeld), "stop");
  EXPECT_EQ(Show(w.Sein("S2").VoorBeeld), "stop");
  w.core.SeinBedienen(w.Sein("S1"), SignalCommand::Proceed);
  w.core.SeinBedienen(w.Sein("S3"), SignalCommand::Proceed);
  w.Steps(1);
  // One step is enough: later signals in the list read the aspects of earlier ones.
  EXPECT_EQ(Show(w.Sein("V0").VoorBeeld), "proceed 100");
  EXPECT_EQ(Show(w.Sein("S2").VoorBeeld), "proceed");
  // With S3 at proceed, S2's lamp state is 0; after S3 returns to stop it becomes 1.
  EXPECT_EQ(LampToestand(w.Sein("S2")), 0);
  w.core.SeinBedienen(w.Sein("S3"), SignalCommand::Stop);
  w.Steps(1);
  EXPECT_EQ(LampToestand(w.Sein("S2")), 1);
}

TEST(Seinbeelden, CombinedSignalShowsProceedWhenADistantSignalFollows) {
  TickWorld w({"r p 300 -", "r q 300 -", "r s 300 -", "r t 300 -", "c p e q b n j", "c q e s b n j",
               "c s e t b n j", "m p P", "m q Q", "m s S", "m t T", "s p e q b X1 a - - - j",
               "s q e s b VX n - - - j", "s s e t b X2 j"});
  w.stap.Opstarten();
  // X1 is followed by the distant signal VX, so its own distant part shows proceed while VX shows
  // stop.
  EXPECT_EQ(Show(w.Sein("X1").VoorBeeld), "proceed");
  EXPECT_EQ(Show(w.Sein("VX").VoorBeeld), "stop");
  EXPECT_EQ(Show(w.Sein("X1").Beeld), "proceed") << "its block ends at X2, not at VX";
}

TEST(Seinbeelden, BoardsAndPermanentStopSignsAreNeverUpdated) {
  // The added line restricts S3 to 0 km/h while H0 shows stop; since H0 is never updated, S3 stays
  // at stop through 20 steps despite its proceed command.
  TickWorld w(LineArea({"b S3 0 H0 0"}));
  w.Start();
  w.core.SeinBedienen(w.Sein("S3"), SignalCommand::Proceed);
  w.Steps(20);
  EXPECT_EQ(Show(w.Sein("S3").Beeld), "stop") << "a 0 km/h restriction while H0 shows stop";
  EXPECT_EQ(Show(w.Sein("H0").Beeld), "stop");
  EXPECT_EQ(Show(w.Sein("P1").Beeld), "stop");
}

TEST(Seinbeelden, RestrictionAppliesWhileTheTargetShowsStopOrALowSpeed) {
  struct Case {
    const char* name;
    TpBeeld target;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"target at stop", Stop(), 25},
      {"target at the trigger speed", Limited(60), 25},
      {"target below the trigger speed, lowest restriction wins", Limited(40), 25},
      {"target above the trigger speed", Limited(80), -1},
      {"target without limit", Unlimited(), -1},
  };
  // The world is not started, so S3 keeps its initial stop aspect, and the target aspects are set
  // by hand. With S2 triggers of 60 for both 30 and 25, the lowest, 25, wins. A target above 60
  // km/h or without a limit gives -1, as do no target and a pair without a restriction line.
  TickWorld w(LineArea({"b S1 25 S2 60", "b S1 10 S3 200"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.Sein("S2").Beeld = c.target;
    EXPECT_EQ(w.stap.Seinbeelden().BeperkingOpzoeken(w.Sein("S1"), &w.Sein("S2")), c.expected);
  }
  EXPECT_EQ(w.stap.Seinbeelden().BeperkingOpzoeken(w.Sein("S1"), &w.Sein("S3")), 10);
  EXPECT_EQ(w.stap.Seinbeelden().BeperkingOpzoeken(w.Sein("S1"), nullptr), -1);
  EXPECT_EQ(w.stap.Seinbeelden().BeperkingOpzoeken(w.Sein("S3"), &w.Sein("H0")), -1);
}

TEST(Seinbeelden, ControlledSignalLooksAtTheRouteThePointsLieInNow) {
  // Signal 11 leads over r1b (80 km/h) up to 13, or over the crossover rx (40 km/h) and r2b up to
  // 21: its aspect follows every throw of point 1, there and back.
  TickWorld w(DoubleTrackArea());
  w.Start();
  w.core.SeinBedienen(w.Sein("11"), SignalCommand::Proceed);
  TpWissel& wissel = *w.core.ZoekWissel("1");
  const struct {
    const char* name;
    PointPosition stand;
    const char* expected;
  } throws[] = {{"straight at start", PointPosition::Straight, "proceed 80"},
                {"thrown over", PointPosition::Diverging, "proceed 40"},
                {"thrown back", PointPosition::Straight, "proceed 80"}};
  for (const auto& t : throws) {
    SCOPED_TRACE(t.name);
    if (wissel.Stand != t.stand) {
      ScriptedRandom draws(w.core.Toeval, {0.0, 0.5});  // 3 s, no failure
      ASSERT_TRUE(w.core.WisselOmzetten(wissel, t.stand));
    }
    // 50 steps let the throw finish before the aspect is checked.
    w.Steps(50);
    ASSERT_EQ(wissel.Stand, t.stand);
    EXPECT_EQ(Show(w.Sein("11").Beeld), t.expected);
  }
  // With the crossover's far side occupied the signal no longer clears over it.
  w.core.SeinBedienen(w.Sein("11"), SignalCommand::Stop);
  // Occupying r2b, the far side of the crossover, keeps 11 at stop once the point lies diverging
  // again.
  w.trains.occupied = {&w.Rail("r2b")};
  {
    ScriptedRandom draws(w.core.Toeval, {0.0, 0.5});
    ASSERT_TRUE(w.core.WisselOmzetten(wissel, PointPosition::Diverging));
  }
  w.Steps(50);
  w.core.SeinBedienen(w.Sein("11"), SignalCommand::Proceed);
  w.Steps(1);
  EXPECT_EQ(Show(w.Sein("11").Beeld), "stop");
}

// A pass works out only the signals whose inputs changed: it must come to what working out every
// signal in every step comes to, the same reports in the same order, the same aspects, lamps and
// claimed directions, and the same random draws. Both worlds get the same trains, commands,
// point throws and claims, chosen by a fixed sequence; the second forgets all it knows each step.
TEST(Seinbeelden, WorkingOutOnlyChangedSignalsShowsWhatWorkingOutAllShows) {
  TickWorld lean(DoubleTrackArea());
  TickWorld full(DoubleTrackArea());
  // A fixed linear congruential sequence picks the events, so every run replays the same 3000
  // steps; the shift drops the low bits, which repeat quickly in such a generator.
  std::uint32_t sequence = 20261217;
  auto choose = [&sequence](std::uint32_t n) {
    sequence = sequence * 1664525u + 1013904223u;
    return (sequence >> 8) % n;
  };
  const char* const rails[] = {"r1z", "r1a", "r1b", "r1c", "r2a", "r2b", "r2c", "rx"};
  const char* const controlled[] = {"11", "22", "24"};
  const SignalCommand commands[] = {SignalCommand::Stop, SignalCommand::Proceed,
                                    SignalCommand::ProceedOntoOccupiedTrack};
  const char* const fields[] = {"E1", "E2"};
  std::uint64_t seed = 1;
  for (TickWorld* w : {&lean, &full}) {
    // A 5% lamp failure chance makes the random draws part of what must match.
    w->core.SeinStoringKans = 0.05;
    w->core.Toeval.Seed(seed);
    w->Start();
  }
  for (int step = 0; step < 3000; ++step) {
    // Of 12 values, 0 to 2 toggle a rail, 3 to 5 give a command, 6 throws point 1, 7 sets or
    // releases a field's direction, and 8 to 11 change nothing, so some steps check that nothing
    // moves.
    const std::uint32_t what = choose(12);
    const std::uint32_t which = choose(8);
    const std::uint32_t how = choose(3);
    ++seed;
    const ClockValue now = SimClock();
    std::vector<std::string> reports[2];
    for (int i = 0; i < 2; ++i) {
      TickWorld& w = i == 0 ? lean : full;
      // Both worlds start each step from the same clock and seed, so any difference in their draws
      // shows in the results.
      SetSimClock(now);
      w.core.Toeval.Seed(seed);
      if (what < 3) {
        // A train comes onto a rail or leaves it.
        TpRail* rail = &w.Rail(rails[which]);
        std::vector<TpRail*>& occupied = w.trains.occupied;
        const auto at = std::find(occupied.begin(), occupied.end(), rail);
        if (at == occupied.end()) {
          occupied.push_back(rail);
        } else {
          occupied.erase(at);
        }
      } else if (what < 6) {
        w.core.SeinBedienen(w.Sein(controlled[which % 3]), commands[how]);
      } else if (what == 6) {
        TpWissel& wissel = *w.core.ZoekWissel("1");
        // The throw goes against the point's target, so a throw still under way is reversed.
        w.core.WisselOmzetten(wissel, wissel.DoelStand == PointPosition::Straight
                                          ? PointPosition::Diverging
                                          : PointPosition::Straight);
      } else if (what == 7) {
        TpErlaubnis& veld = *w.core.ZoekErlaubnis(fields[which % 2]);
        if (how == 0) {
          // A how of 0 releases the field; 1 or 2 sets that direction.
          w.core.RichtingVrijgeven(veld);
        } else {
          w.core.RichtingZetten(veld, static_cast<std::uint8_t>(how));
        }
      }
      // Vergeten makes the full world forget what it knows, so it works out every signal.
      if (i == 1) w.stap.Seinbeelden().Vergeten();
      reports[i] = w.Steps(1);
    }
    ASSERT_EQ(reports[0], reports[1]) << "step " << step;
    // Every field: a stop aspect keeps the speed that a later restriction compares with.
    auto raw = [](const TpBeeld& b) {
      return std::to_string(b.Veilig) + std::to_string(b.Onbeperkt) + std::to_string(b.Snelheid);
    };
    // Both worlds come from the same area, so their signal and section lists match one to one in
    // order.
    auto seinen = full.core.Seinen.begin();
    for (const TpSein& sein : lean.core.Seinen) {
      const TpSein& other = *seinen++;
      ASSERT_EQ(raw(sein.Beeld), raw(other.Beeld)) << sein.Naam << " step " << step;
      ASSERT_EQ(raw(sein.VoorBeeld), raw(other.VoorBeeld)) << sein.Naam << " step " << step;
      ASSERT_EQ(sein.GroenDefect, other.GroenDefect) << sein.Naam << " step " << step;
      ASSERT_EQ(sein.GeelDefect, other.GeelDefect) << sein.Naam << " step " << step;
    }
    auto meetpunten = full.core.Meetpunten.begin();
    for (const TpMeetpunt& meetpunt : lean.core.Meetpunten) {
      ASSERT_EQ(meetpunt.Richting, (meetpunten++)->Richting) << meetpunt.Naam << " step " << step;
    }
  }
}

TEST(Lampstoringen, MainSignalWithFailedGreenLampShowsStopUntilRepaired) {
  TickWorld w(LineArea());
  w.Start();
  w.core.SeinStoringKans = 0.00025;
  w.core.SeinBedienen(w.Sein("S1"), SignalCommand::Proceed);
  {
    // S1 switches green on and its lamp fails, repaired after 600 + round(0.5 * 600) seconds;
    // V0 switches green on as well and keeps its lamp.
    ScriptedRandom draws(w.core.Toeval, {0.0, 0.5, 0.9});
    EXPECT_EQ(w.Steps(1), (Messages{"defect:s,S1,g", "s:S1,g"}));
  }
  w.core.SeinStoringKans = 0;
  const ClockValue failed = SimClock();
  EXPECT_TRUE(w.Sein("S1").GroenDefect);
  // 600 + round(0.5 * 600) gives 900 s.
  EXPECT_EQ(w.Sein("S1").GroenDefectTot, failed + 900);
  EXPECT_EQ(w.Steps(1), Messages{"s:S1,r"}) << "the failure takes effect in the next step";
  EXPECT_EQ(Show(w.Sein("V0").VoorBeeld), "stop");

  // RunUntil reaches the repair time, yet green returns only in the eleventh step after it.
  w.RunUntil(failed + 900);
  w.Steps(10);
  EXPECT_EQ(Show(w.Sein("S1").Beeld), "stop") << "not before the repair time has passed";
  EXPECT_EQ(w.Steps(1), Messages{"s:S1,g"});
  EXPECT_FALSE(w.Sein("S1").GroenDefect);
}

TEST(Lampstoringen, CombinedSignalWithFailedGreenLampShowsCaution) {
  TickWorld w(LineArea());
  w.Start();
  w.core.SeinStoringKans = 0.00025;
  w.core.SeinBedienen(w.Sein("S3"), SignalCommand::Proceed);
  {
    // S3 switches green on (no failure), then S2 turns from yellow to green and fails.
    ScriptedRandom draws(w.core.Toeval, {0.9, 0.0, 0.0});
    EXPECT_EQ(w.Steps(1), (Messages{"defect:s,S2,g", "s:S3,g"}));
  }
  w.core.SeinStoringKans = 0;
  EXPECT_EQ(w.Sein("S2").GroenDefectTot, SimClock() + 600);
  // The main aspect stays proceed while the distant part shows stop; the duration draw of 0.0
  // gives 600 + round(0 * 600) = 600 s.
  EXPECT_EQ(w.Steps(1), Messages{}) << "the main aspect stays proceed";
  EXPECT_EQ(Show(w.Sein("S2").VoorBeeld), "stop");
  EXPECT_EQ(LampToestand(w.Sein("S2")), 1);
  EXPECT_EQ(Show(w.Sein("S2").Beeld), "proceed");
}

TEST(Lampstoringen, CombinedSignalWithFailedYellowLampShowsStop) {
  TickWorld w(LineArea());
  w.Start();
  w.core.SeinBedienen(w.Sein("S3"), SignalCommand::Proceed);
  w.Steps(1);
  w.core.SeinStoringKans = 0.00025;
  w.core.SeinBedienen(w.Sein("S3"), SignalCommand::Stop);
  {
    // S3 turns red (a red lamp never fails), S2 turns from green to yellow and that lamp fails;
    // it is repaired after 600 + round(0.99 * 600) seconds.
    ScriptedRandom draws(w.core.Toeval, {0.9, 0.0, 0.99});
    EXPECT_EQ(w.Steps(1), (Messages{"defect:s,S2,gl", "s:S3,r"}));
  }
  w.core.SeinStoringKans = 0;
  const ClockValue failed = SimClock();
  // 600 + round(0.99 * 600) = 600 + 594 = 1194 s; green returns once the clock is one second past
  // that.
  EXPECT_EQ(w.Sein("S2").GeelDefectTot, failed + 1194);
  EXPECT_EQ(w.Steps(1), Messages{"s:S2,r"});
  w.RunUntil(failed + 1195);
  EXPECT_EQ(w.Steps(1), Messages{"s:S2,g"});
}

TEST(Lampstoringen, DistantSignalFailureIsNotReported) {
  TickWorld w(LineArea());
  w.Start();
  w.core.SeinStoringKans = 0.00025;
  w.core.SeinBedienen(w.Sein("S1"), SignalCommand::Proceed);
  {
    ScriptedRandom draws(w.core.Toeval, {0.9, 0.0, 0.5});  // S1 keeps its lamp, V0 loses green
    // V0's failure sends no message; only its distant aspect and lamp state show it.
    EXPECT_EQ(w.Steps(1), Messages{"s:S1,g"});
  }
  w.core.SeinStoringKans = 0;
  EXPECT_TRUE(w.Sein("V0").GroenDefect);
  w.Steps(1);
  EXPECT_EQ(Show(w.Sein("V0").VoorBeeld), "stop");
  EXPECT_EQ(LampToestand(w.Sein("V0")), 1);
}

TEST(Lampstoringen, NoFailuresWithoutFailureMode) {
  TickWorld w(LineArea());
  w.Start();
  // ZonderStoringen overrides even a failure chance of 1.
  w.core.SeinStoringKans = 1;
  w.core.ZonderStoringen = true;
  w.core.SeinBedienen(w.Sein("S1"), SignalCommand::Proceed);
  w.core.SeinBedienen(w.Sein("S3"), SignalCommand::Proceed);
  // S3 is reported before S1 within the step.
  EXPECT_EQ(w.Steps(1), (Messages{"s:S3,g", "s:S1,g"}));
  w.Steps(10);
  for (const char* naam : {"S1", "S2", "S3", "V0"}) {
    EXPECT_FALSE(w.Sein(naam).GroenDefect) << naam;
    EXPECT_FALSE(w.Sein(naam).GeelDefect) << naam;
  }
}

}  // namespace
}  // namespace xolvan::test
