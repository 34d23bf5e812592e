/*
 * Tests how trains behave at stopping points in a TrainWorld built from text lines of track. It
 * covers which platform board a train halts at, passing points, dwell length, splitting,
 * renumbering and joining, and the radio calls a standing driver makes. Each case builds a fresh
 * world, places trains with world.Train and sets their fields directly. It then advances with
 * world.physics.Stap() or world.Step() and checks train fields, counters in world.core and the
 * calls recorded by world.calls. ScriptedRandom fixes the next draws from world.core.Toeval for
 * its scope, and tests that move the clock with SetSimClock put it back to kNow before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Random.h"
#include "server/engines/BewegingWorld.h"

namespace xolvan::test {
namespace {

// Station Stad: the stop board of platform 1 at the end of p1, that of platform 3 at the end of
// p2, `between` metres further on.
std::vector<std::string> StationLine(int between) {
  // Only the length of p2 varies, so the two stop boards lie exactly `between` metres apart; p3
  // and p4 give the train track beyond the second board so it can stop at either one.
  return {"r p1 1000 - j",
          "r p2 " + std::to_string(between) + " - j",
          "r p3 300 - j",
          "r p4 1000 - j",
          "c p1 e p2 b n j",
          "c p2 e p3 b n j",
          "c p3 e p4 b n j",
          "s p1 e p2 b B1 n - - - n - n 1 Stad",
          "s p2 e p3 b B3 n - - - n - n 3 Stad"};
}

// Timetable times below are offsets in seconds from this clock value.
const ClockValue kNow = MakeClock(8, 0, 0);

TEST(Halte, ChoosesThePlannedPlatformWhenItsBoardFollowsWithin750Metres) {
  struct Case {
    const char* name;
    int between;
    const char* spoor;
    const char* stopsOn;  // rail whose end board the train stops at
    std::int32_t platfJ;
    std::int32_t platfN;
  };
  // With 400 m, the board of the planned platform 3 lies within 750 m of the first board, so the
  // train runs past platform 1 and the stop counts in PlatfJ. With 800 m it is too far: the train
  // halts at the first board and PlatfN counts it. A platform of "-" accepts the first board
  // reached.
  const Case cases[] = {
      {"planned board 400 m after the first", 400, "3", "p2", 1, 0},
      {"planned board 800 m after the first", 800, "3", "p1", 0, 1},
      {"any platform", 400, "-", "p1", 1, 0},
  };
  for (const Case& c : cases) {
    TrainWorld world(StationLine(c.between));
    TpTrein& t = world.Train({"E", "C", "C"}, "p1", 100);
    t.BaanSnelheid = 60;
    t.Snelheid = 60;
    t.Rijplan.push_back(Halte("Stad", c.spoor, kNow, kNow + 60));
    // The step bound turns a train that never stops into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 3000 && t.Toestand == TrainState::Running; ++i) world.physics.Stap();
    ASSERT_EQ(t.Toestand, TrainState::Standing) << c.name;
    EXPECT_EQ(t.Rail, world.Rail(c.stopsOn)) << c.name;
    // The train is expected to come to rest 3 to 10 metres short of the end of the rail whose
    // board it stops at.
    EXPECT_GT(TrainWorld::ToEndOfRail(t), 3) << c.name;
    EXPECT_LT(TrainWorld::ToEndOfRail(t), 10) << c.name;
    ASSERT_TRUE(t.HuidigPunt.has_value()) << c.name;
    EXPECT_EQ(t.HuidigPunt->Station, "Stad") << c.name;
    EXPECT_EQ(world.core.PlatfJ, c.platfJ) << c.name;
    EXPECT_EQ(world.core.PlatfN, c.platfN) << c.name;
  }
}

TEST(Halte, APassingPointIsDroppedAtThePlatformBoardWithItsDelay) {
  TrainWorld world(StationLine(400));
  // Placed 1 metre before the end of p1 at speed 60, the train crosses the board of platform 1
  // onto p2 in one step.
  TpTrein& t = world.Train({"E", "C"}, "p1", 999);
  t.Snelheid = 60;
  // The passing time lies 180 s before kNow and the delay is then expected as 3, so Vertraging
  // counts whole minutes.
  TpRijplanPunt passing = Halte("Stad", "1", kNow - 180, kNoTime);
  passing.Stop = false;
  t.Rijplan.push_back(passing);
  t.Rijplan.push_back(Halte("Verder", "1", kNow + 600, kNow + 660));
  world.physics.Stap();
  ASSERT_EQ(t.Rail, world.Rail("p2"));
  EXPECT_EQ(t.Vertraging, 3);
  ASSERT_EQ(t.Rijplan.size(), 1u);
  EXPECT_EQ(t.Rijplan.front().Station, "Verder");
  // A passing point leaves all three punctuality counters untouched.
  EXPECT_EQ(world.core.Punct0 + world.core.Punct3 + world.core.PunctN, 0);
}

TEST(Halte, DwellLastsBetweenOnceAndOneAndAHalfTimesTheMinimumAndNotBeforeDeparture) {
  struct Case {
    const char* name;
    double draw;
    ClockValue vertrek;
    ClockValue departs;
  };
  // A minimum dwell of 60 s gives 60 s for a draw of 0 and 90 s for a draw of 0.9999. In the last
  // case the planned departure 120 s after arrival is later than any dwell up to 90 s, so it sets
  // the moment the train leaves.
  const Case cases[] = {
      {"shortest dwell", 0.0, kNow + 30, kNow + 60},
      {"longest dwell", 0.9999, kNow + 30, kNow + 90},
      {"departure time after the dwell", 0.5, kNow + 120, kNow + 120},
  };
  for (const Case& c : cases) {
    TrainWorld world(StationLine(400));
    world.Start();
    TpTrein& t = world.Train({"E", "C"}, "p2", 390);
    t.Toestand = TrainState::Standing;
    t.HuidigPunt = Halte("Stad", "3", kNow, c.vertrek, 60);
    ScriptedRandom draws(world.core.Toeval, {c.draw});
    ClockValue departed = kNoTime;
    // The first step in which the train is running records the clock as its departure time; 2000
    // steps bound the wait.
    for (int i = 0; i < 2000 && departed == kNoTime; ++i) {
      world.Step();
      if (t.Toestand == TrainState::Running) departed = SimClock();
    }
    EXPECT_EQ(departed, c.departs) << c.name;
    EXPECT_FALSE(t.HuidigPunt.has_value()) << c.name;
    // Leaving clears the current point and resets VroegsteVertrek to kNoTime.
    EXPECT_EQ(t.VroegsteVertrek, kNoTime) << c.name;
  }
}

TEST(Halte, UncouplingKeepsTheCountedUnitsAndMakesTheRestANewTrain) {
  struct Case {
    const char* name;
    std::int32_t aantal;
    std::int32_t front;
    std::int32_t rear;
  };
  // Of five units, a positive count is the number uncoupled at the rear and a negative count the
  // number kept at the front. So 2 leaves 3 at the front and 2 in the new train, and -2 leaves 2
  // and 3. A count equal to the whole length splits nothing.
  const Case cases[] = {
      {"two uncoupled", 2, 3, 2},
      {"two kept at the front", -2, 2, 3},
      {"all of them: nothing happens", 5, 5, 0},
  };
  for (const Case& c : cases) {
    TrainWorld world(StationLine(400));
    // The new train takes service 9: its Stad point becomes the current point, not yet processed,
    // and only the Verder point stays in its timetable.
    world.AddService("9", {Halte("Stad", "3", kNow, kNow + 600), Halte("Verder", "1", 0, 0)});
    TpTrein& t = world.Train({"E", "C", "C", "C", "S"}, "p2", 390);
    t.Treinnummer = "8";
    t.Toestand = TrainState::Standing;
    t.HuidigPunt = Halte("Stad", "3", kNow, kNoTime);
    t.HuidigPunt->LoskoppelAantal = c.aantal;
    t.HuidigPunt->LoskoppelNummer = "9";
    world.physics.Stap();

    EXPECT_EQ(t.AantalWagons, c.front) << c.name;
    if (c.rear == 0) {
      EXPECT_EQ(world.core.Treinen.size(), 1u) << c.name;
      continue;
    }
    ASSERT_EQ(world.core.Treinen.size(), 2u) << c.name;
    // The new train is expected at the front of core.Treinen, ahead of the one it came from.
    TpTrein& rear = world.core.Treinen.front();
    EXPECT_EQ(rear.AantalWagons, c.rear) << c.name;
    EXPECT_EQ(rear.Wagons.back().Wagon->Naam, "S") << c.name;
    EXPECT_EQ(rear.Treinnummer, "9") << c.name;
    EXPECT_EQ(rear.Toestand, TrainState::Standing) << c.name;
    ASSERT_TRUE(rear.HuidigPunt.has_value()) << c.name;
    EXPECT_EQ(rear.HuidigPunt->Station, "Stad") << c.name;
    EXPECT_FALSE(rear.HuidigPunt->Verwerkt) << c.name;
    ASSERT_EQ(rear.Rijplan.size(), 1u) << c.name;
    // Its front is where the front part now ends, facing the same way.
    EXPECT_EQ(rear.Rail, t.Rail) << c.name;
    EXPECT_NEAR(rear.Positie, 390 - t.Lengte, 1e-9) << c.name;
    EXPECT_EQ(rear.Richting, t.Richting) << c.name;
  }
}

TEST(Halte, ARenumberedTrainWithoutAPointHereStandsUntilItIsGivenAService) {
  struct Case {
    const char* name;
    const char* nieuwNummer;
  };
  const Case cases[] = {
      {"the new service does not call here", "9"},
      {"the new service does not exist", "77"},
  };
  for (const Case& c : cases) {
    TrainWorld world(StationLine(400));
    world.Start();
    world.AddService("9", {Halte("Verder", "1", kNow + 600, kNow + 660)});
    TpTrein& t = world.Train({"E", "C"}, "p2", 390);
    t.Treinnummer = "8";
    t.Toestand = TrainState::Standing;
    // Late: the old service's departure time has passed on arrival.
    t.HuidigPunt = Halte("Stad", "3", kNow - 120, kNow - 60);
    t.HuidigPunt->HeeftNieuwNummer = true;
    t.HuidigPunt->NieuwNummer = c.nieuwNummer;
    // After 1200 steps the train has taken the new number but still stands with no current point,
    // whether service 9 has no Stad point or service 77 does not exist, although its old departure
    // time passed long before.
    for (int i = 0; i < 1200; ++i) world.Step();
    EXPECT_EQ(t.Treinnummer, c.nieuwNummer) << c.name;
    EXPECT_EQ(t.Toestand, TrainState::Standing) << c.name;
    EXPECT_FALSE(t.HuidigPunt.has_value()) << c.name;
  }
}

TEST(Halte, JoinedTrainsCarryTheLowerNumberAndItsTimetable) {
  struct Case {
    const char* name;
    const char* arriving;
    const char* standing;
  };
  // The surviving number is 567 in both orders, so numbers compare by value: compared as text,
  // 1234 would come first.
  const Case cases[] = {
      {"1234 joins 567", "1234", "567"},
      {"567 joins 1234", "567", "1234"},
  };
  for (const Case& c : cases) {
    TrainWorld world(StationLine(400));
    // While keepLeavingTrains is set, a train emptied by joining stays in core.Treinen; clearing
    // it near the end lets the next step remove it.
    world.calls.keepLeavingTrains = true;
    auto plan = [](const std::string& number) {
      return TpRijplan{Halte("Na" + number, "1", kNow + 900, kNow + 960)};
    };
    TpTrein& standing = world.Train({"E", "C"}, "p2", 300);
    standing.Treinnummer = c.standing;
    standing.Toestand = TrainState::Standing;
    standing.HuidigPunt = Halte("Stad", "3", kNow - 60, kNow + 300);
    standing.HuidigPunt->Verwerkt = true;
    standing.Rijplan = plan(c.standing);
    // The arriving train stands 50 m behind the standing one on the same rail; after the join the
    // whole train has the standing train's front position of 300, with its units E, C followed by
    // D, S.
    TpTrein& arriving = world.Train({"D", "S"}, "p2", 250);
    arriving.Treinnummer = c.arriving;
    arriving.Toestand = TrainState::Standing;
    arriving.HuidigPunt = Halte("Stad", "3", kNow, kNow + 600);
    arriving.HuidigPunt->Koppelen = true;
    arriving.Rijplan = plan(c.arriving);

    world.physics.Stap();
    EXPECT_EQ(arriving.Treinnummer, "567") << c.name;
    ASSERT_EQ(arriving.Rijplan.size(), 1u) << c.name;
    EXPECT_EQ(arriving.Rijplan.front().Station, "Na567") << c.name;
    EXPECT_EQ(arriving.AantalWagons, 4) << c.name;
    EXPECT_EQ(arriving.Wagons.front().Wagon->Naam, "E") << c.name;
    EXPECT_EQ(arriving.Wagons.back().Wagon->Naam, "S") << c.name;
    EXPECT_EQ(arriving.Positie, 300) << c.name;
    ASSERT_TRUE(arriving.HuidigPunt.has_value()) << c.name;
    // The departure time comes from the point of the train whose number survives: 567's own kNow +
    // 600 when it is the arriving one, the standing train's kNow + 300 otherwise.
    const ClockValue vertrek = std::string(c.arriving) == "567" ? kNow + 600 : kNow + 300;
    EXPECT_EQ(arriving.HuidigPunt->Vertrek, vertrek) << c.name;

    // The emptied train waits for its conversations to end and is no longer stepped meanwhile,
    // although its own departure time has come.
    EXPECT_TRUE(standing.Verwijderd) << c.name;
    EXPECT_EQ(standing.AantalWagons, 0) << c.name;
    // Moving past the standing train's departure time of kNow + 300 shows that the emptied train
    // is no longer stepped.
    SetSimClock(kNow + 400);
    world.physics.Stap();
    EXPECT_EQ(standing.Toestand, TrainState::Standing) << c.name;
    EXPECT_TRUE(standing.HuidigPunt.has_value()) << c.name;
    world.calls.keepLeavingTrains = false;
    world.physics.Stap();
    EXPECT_EQ(world.core.Treinen.size(), 1u) << c.name;
    SetSimClock(kNow);
  }
}

// c1 -S12-> c3 -[W1: straight c4, diverging c2]; c2 is not electrified.
const std::vector<std::string> kCalls = {
    "r c1 1000 - j",   "r c2 1000 - n",   "r c3 300 - j",         "r c4 1000 - j",
    "c c1 e c3 b n j", "c c3 e c4 b n j", "c c3 e c2 b j n W1 -", "s c1 e c3 b S12 j",
};

// Every call expected from train 123 begins with this greeting.
const char* kGreeting = "Hallo, met de machinist van trein één twee drie. ";

TEST(Halte, AStandingDriverCallsWithTheTextAndTimingOfHisReason) {
  struct Case {
    const char* name;
    // A lambda without captures converts to this function pointer; it changes the world before the
    // first step so that the intended reason holds.
    void (*prepare)(TrainWorld&, TpTrein&);
    const char* rail;
    double position;
    std::string text;
    std::uint8_t soort;
    bool direct;
    bool aandringen;
  };
  // Case 1 stands 8 m before S12 at the end of c1, case 2 stands 22 m behind a standing train, and
  // case 3 stands on c2. Case 4 stands past S12 after passing it at stop, and case 5 stands by W1
  // while it is moving. Each reason has its own text and kind, and its own flags for whether the
  // call is direct and whether it insists.
  const Case cases[] = {
      {"1 signal at stop", [](TrainWorld&, TpTrein&) {}, "c1", 992,
       "Ik sta al even voor stoptonend sein Sierra één twee. Vergeet u mij niet? Over.", 0, false,
       true},
      {"2 train ahead",
       [](TrainWorld& w, TpTrein&) { w.Train({"E"}, "c4", 122).Toestand = TrainState::Standing; },
       "c4", 100, "Er staat al even een trein voor mij. Vergeet u die niet? Over.", 2, false,
       false},
      {"3 no power", [](TrainWorld&, TpTrein&) {}, "c2", 500,
       "Ik sta hier met een elektrische trein zonder stroom! Over.", 2, true, false},
      {"4 passed a signal at stop",
       [](TrainWorld& w, TpTrein& t) {
         t.StsGepasseerd = true;
         t.StsGepasseerdSein = &w.Sein("S12");
         t.SeinLimiet = 0;
       },
       "c3", 50, "Ik ben door rood sein Sierra één twee gereden! Over.", 1, true, true},
      {"5 point not in a safe position",
       [](TrainWorld& w, TpTrein&) { w.core.ZoekWissel("W1")->Stand = PointPosition::Moving; },
       "c3", 295, "Ik sta hier bij wissel Whisky één dat niet in een veilige stand ligt. Over.", 2,
       true, false},
  };
  for (const Case& c : cases) {
    TrainWorld world(kCalls);
    world.Start();
    TpTrein& t = world.Train({"E"}, c.rail, c.position);
    t.Treinnummer = "123";
    c.prepare(world, t);
    world.physics.Stap();
    ASSERT_EQ(world.calls.calls.size(), 1u) << c.name;
    const RecordedCall& call = world.calls.calls[0];
    EXPECT_EQ(call.beller, &t) << c.name;
    EXPECT_EQ(call.bericht, kGreeting + c.text) << c.name;
    EXPECT_EQ(call.soort, c.soort) << c.name;
    EXPECT_EQ(call.direct, c.direct) << c.name;
    EXPECT_EQ(call.aandringen, c.aandringen) << c.name;
    EXPECT_EQ(call.kenmerk, kStandstillCall) << c.name;
    // A second step with the first call still open must not add another call.
    world.physics.Stap();
    EXPECT_EQ(world.calls.calls.size(), 1u) << c.name << ": one call at a time";
  }
}

TEST(Halte, ADriverHeldByATrainCallsOnceButAtASignalAgainAndAgain) {
  TrainWorld world(kCalls);
  TpTrein& held = world.Train({"E"}, "c4", 100);
  held.Treinnummer = "123";
  world.Train({"E"}, "c4", 122).Toestand = TrainState::Standing;
  TpTrein& atSignal = world.Train({"E"}, "c1", 992);
  atSignal.Treinnummer = "456";
  // The first step yields one call from each driver; after every call is hung up, only the driver
  // at the signal calls again.
  world.physics.Stap();
  ASSERT_EQ(world.calls.calls.size(), 2u);
  world.calls.HangUpAll();
  world.physics.Stap();
  ASSERT_EQ(world.calls.calls.size(), 3u);
  EXPECT_EQ(world.calls.calls[2].beller, &atSignal);

  // Moving off ends the call that has not rung yet.
  world.Sein("S12").Beeld = {true, true, 0};
  // Once S12 shows proceed the train moves off, the unanswered call is closed and its reason is
  // reset to NoCallMade.
  world.physics.Stap();
  EXPECT_FALSE(world.calls.calls[2].open);
  EXPECT_EQ(atSignal.LaatsteMeldReden, StandstillReason::NoCallMade);
}

TEST(Halte, ABlockedDepartureIsReportedAtOnceAndEndedWhenTheWayClears) {
  TrainWorld world(kCalls);
  TpTrein& t = world.Train({"E"}, "c1", 900);
  t.Treinnummer = "123";
  t.Toestand = TrainState::Standing;
  t.HuidigPunt = Halte("Stad", "1", kNow - 60, kNow);
  t.HuidigPunt->Verwerkt = true;
  // The train stands 100 m before S12 with its point processed and its departure time reached, so
  // the blocked departure is called in at the first step.
  world.physics.Stap();
  ASSERT_EQ(world.calls.calls.size(), 1u);
  const RecordedCall& call = world.calls.calls[0];
  EXPECT_EQ(call.bericht,
            std::string(kGreeting) +
                "We kunnen vertrekken maar sein Sierra één twee toont nog steeds stop. Over.");
  EXPECT_EQ(call.soort, 0);
  EXPECT_TRUE(call.direct);
  EXPECT_TRUE(call.aandringen);
  EXPECT_EQ(call.kenmerk, kDepartureBlocked);
  EXPECT_EQ(t.Toestand, TrainState::Standing);

  world.Sein("S12").Beeld = {true, true, 0};
  world.physics.Stap();
  EXPECT_FALSE(world.calls.calls[0].open);
  // Clearing S12 closes the call and lets the train leave in the same step, dropping its current
  // point.
  EXPECT_EQ(t.Toestand, TrainState::Running);
  EXPECT_FALSE(t.HuidigPunt.has_value());
}

TEST(Halte, AFaultAtDepartureHoldsTheTrainAndEndsWithAReadyReport) {
  TrainWorld world(kCalls);
  // Faults at departure are drawn only while ZonderStoringen is false.
  world.core.ZonderStoringen = false;
  TpTrein& t = world.Train({"E"}, "c4", 100);
  t.Treinnummer = "123";
  t.Toestand = TrainState::Standing;
  t.HuidigPunt = Halte("Stad", "1", kNow - 60, kNow);
  t.HuidigPunt->Verwerkt = true;
  {
    // The fault strikes, lasts 5 + 0.5 * 10 minutes, and its reason is the third.
    ScriptedRandom draws(world.core.Toeval, {0.0, 0.5, 0.45});
    world.physics.Stap();
  }
  EXPECT_TRUE(t.Defect);
  // A fault lasting 10 minutes from kNow ends at kNow + 600.
  EXPECT_EQ(t.DefectTot, kNow + 600);
  ASSERT_EQ(world.calls.calls.size(), 1u);
  EXPECT_EQ(
      world.calls.calls[0].bericht,
      std::string(kGreeting) + "Sorry, we kunnen nog niet weg, want de HC moet naar de WC. Over.");
  EXPECT_EQ(world.calls.calls[0].soort, 2);
  EXPECT_EQ(world.calls.calls[0].kenmerk, kDepartureFault);
  EXPECT_TRUE(world.calls.calls[0].direct);

  // Turning faults off again keeps later steps from drawing a new fault.
  world.core.ZonderStoringen = true;
  world.calls.HangUpAll();
  // One second before DefectTot the fault still holds; at DefectTot it ends and the ready report
  // is called in.
  SetSimClock(kNow + 599);
  world.physics.Stap();
  EXPECT_TRUE(t.Defect);
  SetSimClock(kNow + 600);
  world.physics.Stap();
  EXPECT_FALSE(t.Defect);
  EXPECT_TRUE(t.KlaarGemeld);
  ASSERT_EQ(world.calls.calls.size(), 2u);
  EXPECT_EQ(world.calls.calls[1].bericht, "We kunnen nu vertrekken! Over.");
  EXPECT_EQ(world.calls.calls[1].soort, 6);
  EXPECT_EQ(world.calls.calls[1].kenmerk, kReadyReport);
  EXPECT_TRUE(world.calls.calls[1].direct);
  // The report is made once, and the train keeps standing while KlaarGemeld stays set.
  world.physics.Stap();
  EXPECT_EQ(world.calls.calls.size(), 2u);
  EXPECT_EQ(t.Toestand, TrainState::Standing) << "waits for the acknowledgement";

  // Clearing KlaarGemeld lets the train leave; it departs 600 s after its planned time, a delay of
  // 10 minutes.
  t.KlaarGemeld = false;
  world.physics.Stap();
  EXPECT_EQ(t.Toestand, TrainState::Running);
  EXPECT_EQ(t.Vertraging, 10);
  SetSimClock(kNow);
}

}  // namespace
}  // namespace xolvan::test
