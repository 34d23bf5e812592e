#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "server/engines/BewegingWorld.h"
#include "server/engines/xolpTreinIndex.h"
#include "server/world/xolpZoeken.h"

namespace xolvan::test {
namespace {

// A straight electrified line: a1 -S1-> a2 -> a3, 1000 m each, a3 ends in a dead end. S1 is a
// controlled signal and shows stop.
const std::vector<std::string> kLine = {
    "r a1 1000 - j",   "r a2 1000 - j",   "r a3 1000 - j",
    "c a1 e a2 b n j", "c a2 e a3 b n j", "s a1 e a2 b S1 j",
};

// The driving force of one step, worked back from the change of speed.
double ForceOfStep(const TpTrein& t, double kmhBefore) {
  const double v = kmhBefore / 3.6;
  const double resistance = t.Massa * 9.8 * 0.0015 + 0.5 * 1.293 * 9 * t.Cw * v * v;
  return t.Massa * (t.Snelheid / 3.6 - v) / 0.1 + resistance;
}

TEST(Beweging, BrakesForASignalAtStopAndStandsBeforeIt) {
  struct Case {
    const char* name;
    double kmh;
    double brakesFromAbove;  // first braking at a distance in (above, atMost]
    double brakesFromAtMost;
  };
  const Case cases[] = {
      // The braking distance plus margin, (70 / 3.6)² / 2 + 10 = 199 m, lies within the look-ahead.
      {"70 km/h", 70, 199.04 - 70 / 3.6 * 0.1, 199.04},
      // At 80 km/h it would be about 257 m: the train brakes from the first step in which it sees
      // the signal, 250 m ahead.
      {"80 km/h", 80, 250 - 80 / 3.6 * 0.1, 250},
  };
  for (const Case& c : cases) {
    TrainWorld world(kLine);
    TpTrein& t = world.Train({"E", "C", "C"}, "a1", 300);
    t.BaanSnelheid = static_cast<std::int32_t>(c.kmh);
    t.Snelheid = c.kmh;

    double brakingFrom = -1;
    for (int i = 0; i < 1500; ++i) {
      const double before = t.Snelheid;
      const double distance = 1000 - t.Positie;
      world.physics.Stap();
      if (brakingFrom >= 0) continue;
      if (t.Snelheid < before - 0.01) {
        brakingFrom = distance;
      } else {
        EXPECT_NEAR(t.Snelheid, c.kmh, 0.03) << c.name << ": holds its speed until then";
      }
    }
    EXPECT_GT(brakingFrom, c.brakesFromAbove) << c.name;
    EXPECT_LE(brakingFrom, c.brakesFromAtMost) << c.name;
    EXPECT_EQ(t.Rail, world.Rail("a1")) << c.name;
    EXPECT_EQ(t.Snelheid, 0) << c.name;
    EXPECT_EQ(t.Toestand, TrainState::Running) << c.name;
    // Braking only at the service rate, and pulling again whenever it is off its braking curve,
    // the train stands a few metres inside the margin (about 7 m before the signal from 70 km/h,
    // 4.4 m from 80 km/h), never past it.
    EXPECT_GT(1000 - t.Positie, 3) << c.name;
    EXPECT_LT(1000 - t.Positie, 10) << c.name;
  }
}

TEST(Beweging, TractionIsLimitedByPowerAboveFiveMetresPerSecond) {
  struct Case {
    const char* name;
    double kmh;
    double force;
  };
  const Case cases[] = {
      {"below 5 m/s the full tractive force", 10, 200000},
      {"at 10 m/s power over speed", 36, 100000},
      {"at 20 m/s power over speed", 72, 50000},
  };
  for (const Case& c : cases) {
    TrainWorld world(kLine);
    TpTrein& t = world.Train({"L"}, "a1", 0);
    t.Snelheid = c.kmh;
    world.physics.Stap();
    EXPECT_NEAR(ForceOfStep(t, c.kmh), c.force, 1) << c.name;
  }
}

TEST(Beweging, OverspeedBeyondFiveKmhBrakesWithFullForceBelowWithTheServiceBrake) {
  struct Case {
    const char* name;
    double kmh;
    double force;
  };
  // E + C + C: 160 t, 400 kN of brakes; service brake 160000 - 160000 * 9.8 * 0.0015, truncated.
  const Case cases[] = {
      {"5.1 km/h over", 85.1, -400000},
      {"4.9 km/h over", 84.9, -157648},
  };
  for (const Case& c : cases) {
    TrainWorld world(kLine);
    TpTrein& t = world.Train({"E", "C", "C"}, "a1", 0);
    t.BaanSnelheid = 80;
    t.Snelheid = c.kmh;
    world.physics.Stap();
    EXPECT_NEAR(ForceOfStep(t, c.kmh), c.force, 1) << c.name;
  }
}

TEST(Beweging, ARaisedSignalLimitCountsOnlyOnceTheWholeTrainHasPassed) {
  TrainWorld world(kLine);
  TpSein& s1 = world.Sein("S1");
  s1.Beeld = {true, false, 80};
  TpTrein& t = world.Train({"E", "C", "C"}, "a1", 950);
  t.SeinLimiet = 40;
  t.Snelheid = 40;

  bool accelerated = false;
  for (int i = 0; i < 300; ++i) {
    const bool passed = t.Rail == world.Rail("a2");
    const double runSincePassing = passed ? t.AfstandSeinLimiet : 0;
    world.physics.Stap();
    if (runSincePassing <= t.Lengte) {
      EXPECT_LE(t.Snelheid, 40.03) << "after " << runSincePassing << " m";
    } else if (t.Snelheid > 41) {
      accelerated = true;
    }
  }
  EXPECT_EQ(t.SeinLimiet, 80);
  EXPECT_EQ(t.VorigeSeinLimiet, 40);
  EXPECT_TRUE(accelerated);
}

TEST(Beweging, AnAuthorityForAnotherSignalIsLostWhenASignalAtStopComesInSight) {
  TrainWorld world(kLine);
  TpSein other;
  TpTrein& t = world.Train({"E"}, "a1", 900);
  t.StsAanwijzing = true;
  t.StsAanwijzingSein = &other;
  world.physics.Stap();
  EXPECT_FALSE(t.StsAanwijzing);

  TpTrein& u = world.Train({"E"}, "a2", 100);
  u.StsAanwijzing = true;
  u.StsAanwijzingSein = &world.Sein("S1");
  world.physics.Stap();
  EXPECT_TRUE(u.StsAanwijzing) << "a signal behind the train does not matter";
}

TEST(Beweging, PassingASignalAtStopWithoutLeaveStopsTheTrain) {
  TrainWorld world(kLine);
  TpTrein& t = world.Train({"E", "C"}, "a1", 999.5);
  t.Snelheid = 30;
  world.physics.Stap();
  ASSERT_EQ(t.Rail, world.Rail("a2"));
  EXPECT_TRUE(t.StsGepasseerd);
  EXPECT_EQ(t.StsGepasseerdSein, &world.Sein("S1"));
  EXPECT_TRUE(t.OpZicht);
  world.physics.Stap();
  EXPECT_EQ(t.MaxSnelheid, 0);
}

// b1 -> [point W1: straight b2, diverging b4] ; b2 -> b3 (dead end at its e end).
const std::vector<std::string> kBranch = {
    "r b1 500 - j",    "r b2 100 - j",         "r b3 500 - j", "r b4 500 - j", "c b1 e b2 b n j",
    "c b2 e b3 b n j", "c b1 e b4 b j n W1 -", "m b1 B1",      "m b2 B2",      "m b3 B3",
    "m b4 B4",
};

TEST(Beweging, RunningIntoTheEndOfTheTrackCrashesTheTrain) {
  struct Case {
    const char* name;
    const char* rail;
    void (*prepare)(TrainWorld&);
    const char* crashedOn;
    double position;
    std::uint8_t direction;
  };
  const Case cases[] = {
      {"dead end: stands at the buffer facing it", "b3", [](TrainWorld&) {}, "b3", 499.6, 0},
      {"point still moving", "b1",
       [](TrainWorld& w) { w.core.ZoekWissel("W1")->Stand = PointPosition::Moving; }, "b1", 500, 0},
      {"section blocked by the technician", "b1",
       [](TrainWorld& w) { w.core.ZoekMeetpunt("B2")->Blokkade = true; }, "b2", 0.3, 0},
  };
  for (const Case& c : cases) {
    TrainWorld world(kBranch);
    world.Start();
    c.prepare(world);
    TpTrein& t = world.Train({"E"}, c.rail, 499.5);
    t.Snelheid = 30;
    world.physics.Stap();
    EXPECT_EQ(t.Toestand, TrainState::OutOfService) << c.name;
    EXPECT_EQ(t.Rail, world.Rail(c.crashedOn)) << c.name;
    EXPECT_NEAR(t.Positie, c.position, 0.5) << c.name;
    EXPECT_EQ(t.Richting, c.direction) << c.name;
    const double before = t.Positie;
    world.physics.Stap();
    EXPECT_EQ(t.Positie, before) << c.name << ": a crashed train is not moved";
  }
}

// m1 -> m2 (30 m) -> m3; siding s1 joins m2's begin end as the diverging branch of point W2.
const std::vector<std::string> kJunction = {
    "r m1 100 - j",    "r m2 30 - j",     "r m3 100 - j",         "r s1 200 - j",
    "c m1 e m2 b n j", "c m2 e m3 b n j", "c m2 b s1 e j n W2 -",
};

TEST(Beweging, AFrontEnteringARailAnotherTrainOccupiesCrashesBoth) {
  struct Case {
    const char* name;
    const char* rail;  // the standing train's front
    double position;
    std::uint8_t direction;
    bool crash;
  };
  const Case cases[] = {
      {"into the middle of a train", "m3", 10, 0, true},
      {"onto the front rail of a train going the same way", "m2", 25, 0, true},
      {"onto the tail rail of a train", "m1", 50, 1, true},
      {"a train on a single rail is left to the look-ahead", "m3", 90, 0, false},
  };
  for (const Case& c : cases) {
    TrainWorld world(kJunction);
    TpTrein& standing = world.Train({"E", "C", "C"}, c.rail, c.position, c.direction);
    standing.Toestand = TrainState::Standing;
    TpTrein& running = world.Train({"E"}, "s1", 199.5);
    running.Snelheid = 20;
    world.physics.Stap();
    ASSERT_EQ(running.Rail, world.Rail("m2")) << c.name;
    const TrainState expected = c.crash ? TrainState::OutOfService : TrainState::Running;
    EXPECT_EQ(running.Toestand, expected) << c.name;
    EXPECT_EQ(standing.Toestand, c.crash ? TrainState::OutOfService : TrainState::Standing)
        << c.name;
  }
}

TEST(Beweging, ATrainTooCloseToStopBehindAnotherCrashesBoth) {
  TrainWorld world(kLine);
  TpTrein& ahead = world.Train({"E"}, "a2", 300);
  ahead.Toestand = TrainState::Standing;
  TpTrein& t = world.Train({"E", "C", "C"}, "a2", 180);
  t.Snelheid = 100;
  world.physics.Stap();
  EXPECT_EQ(t.Toestand, TrainState::OutOfService);
  EXPECT_EQ(ahead.Toestand, TrainState::OutOfService);

  TrainWorld calm(kLine);
  TpTrein& ahead2 = calm.Train({"E"}, "a2", 300);
  ahead2.Toestand = TrainState::Standing;
  TpTrein& follower = calm.Train({"E", "C", "C"}, "a2", 100);
  follower.Snelheid = 60;
  for (int i = 0; i < 600; ++i) calm.physics.Stap();
  EXPECT_EQ(follower.Toestand, TrainState::Running);
  EXPECT_EQ(follower.Snelheid, 0);
  EXPECT_GT(300 - 20 - follower.Positie, 0) << "stops behind the other train's tail";
  EXPECT_LT(300 - 20 - follower.Positie, 3);
}

TEST(Beweging, ATrainWithoutUnitsMassOrBrakesStaysWhereItIs) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> units;
  };
  const Case cases[] = {
      {"no units", {}},
      {"no mass", {"Z"}},
      {"no brakes", {"R"}},
  };
  for (const Case& c : cases) {
    TrainWorld world(kLine);
    TpTrein& t = world.Train(c.units, "a1", 100);
    t.Snelheid = 50;
    for (int i = 0; i < 10; ++i) world.physics.Stap();
    EXPECT_TRUE(std::isfinite(t.Snelheid)) << c.name;
    EXPECT_EQ(t.Snelheid, 0) << c.name;
    EXPECT_EQ(t.Positie, 100) << c.name;
    EXPECT_EQ(t.Rail, world.Rail("a1")) << c.name;
  }
}

TEST(TreinIndex, FindsTheSameTrainAheadAsTheTrackSearch) {
  TrainWorld world(kLine);
  world.Train({"E", "C", "C"}, "a1", 500);
  world.Train({"E"}, "a1", 700, 1);
  world.Train({"D", "C"}, "a2", 60);
  world.Train({"E", "C"}, "a2", 200, 1);
  world.Train({"E"}, "a2", 800);
  TrainIndex index;
  int seen = 0;
  for (int round = 0; round < 3; ++round) {
    index.Rebuild(world.core);
    for (TpTrein& t : world.core.Treinen) {
      // Trains move on; the index follows their fronts and tails.
      t.Positie += t.Richting == 0 ? 45 : -45;
      index.Moved(t);
    }
    for (const TpTrein& t : world.core.Treinen) {
      const TrainAhead expected = VoorliggendeTrein(world.core, t, 250);
      const TrainAhead found = index.VoorliggendeTrein(t, 250);
      if (found.trein != nullptr) ++seen;
      EXPECT_EQ(found.trein, expected.trein) << "round " << round << " at " << t.Positie;
      EXPECT_EQ(found.afstand, expected.afstand) << "round " << round << " at " << t.Positie;
      EXPECT_EQ(found.tegemoet, expected.tegemoet) << "round " << round << " at " << t.Positie;
    }
    for (TpTrein& t : world.core.Treinen) t.Herberekenen();
  }
  EXPECT_GE(seen, 6);
}

// Brought up to date from the step before, the index answers as one rebuilt from the train list,
// whatever happened to the trains between two steps.
TEST(TreinIndex, BroughtUpToDateItAnswersAsARebuiltOne) {
  struct Case {
    const char* name;
    std::function<void(TrainWorld&)> change;
  };
  const Case cases[] = {
      {"the trains move on, some onto the next rail",
       [](TrainWorld& w) {
         for (TpTrein& t : w.core.Treinen) t.Positie += t.Richting == 0 ? 45 : -45;
       }},
      {"a train enters first in the list", [](TrainWorld& w) { w.Train({"E"}, "a1", 300); }},
      {"a train is joined into another",
       [](TrainWorld& w) { w.core.Treinen.front().Verwijderd = true; }},
      {"a train is freed",
       [](TrainWorld& w) { w.core.RemoveTrain(*std::next(w.core.Treinen.begin())); }},
      {"a train gets more units and turns",
       [](TrainWorld& w) {
         TpTrein& t = w.core.Treinen.back();
         t.Wagons.push_back({w.core.ZoekWagon("C"), false});
         t.Keren(false);
       }},
      {"every train is freed and others come",
       [](TrainWorld& w) {
         while (!w.core.Treinen.empty()) w.core.RemoveTrain(w.core.Treinen.front());
         w.Train({"E", "C"}, "a2", 100);
         w.Train({"E"}, "a2", 400, 1);
       }},
  };
  TrainWorld world(kLine);
  world.Train({"E", "C", "C"}, "a1", 500);
  world.Train({"E"}, "a1", 700, 1);
  world.Train({"D", "C"}, "a2", 60);
  world.Train({"E", "C"}, "a2", 200, 1);
  TrainIndex index;
  index.Rebuild(world.core);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(world);
    for (TpTrein& t : world.core.Treinen) {
      if (!t.Verwijderd) t.Herberekenen();
    }
    index.Bijwerken(world.core);
    TrainIndex fresh;
    fresh.Rebuild(world.core);
    EXPECT_TRUE(index.SameAs(fresh));
    for (const TpTrein& t : world.core.Treinen) {
      if (t.Verwijderd) continue;
      const TrainAhead expected = fresh.VoorliggendeTrein(t, 250);
      const TrainAhead found = index.VoorliggendeTrein(t, 250);
      EXPECT_EQ(found.trein, expected.trein);
      EXPECT_EQ(found.afstand, expected.afstand);
      EXPECT_EQ(found.tegemoet, expected.tegemoet);
    }
    // During the step the index follows the moves on its own.
    for (TpTrein& t : world.core.Treinen) {
      if (t.Verwijderd) continue;
      t.Positie += t.Richting == 0 ? 30 : -30;
      index.Moved(t);
    }
  }
}

// Two trains ahead within half a metre: the look-ahead weighs them in the order a rebuild files
// them, from the end of the train list, also when the index was brought up to date instead.
TEST(TreinIndex, TrainsAheadAtNearlyTheSameDistanceAreWeighedInFilingOrder) {
  TrainWorld world(kLine);
  TpTrein& behind = world.Train({"E"}, "a1", 100);
  // Coming the other way, their fronts 200.6 and 200.8 m ahead; the nearer entered first.
  world.Train({"E"}, "a1", 300.6, 1);
  const TpTrein& farther = world.Train({"E"}, "a1", 300.8, 1);
  TrainIndex index;
  index.Rebuild(world.core);
  // 200.6 is weighed first and rounds to 201; 200.8 is less than that and takes its place.
  const TrainAhead rebuilt = index.VoorliggendeTrein(behind, 250);
  EXPECT_EQ(rebuilt.trein, &farther);
  EXPECT_EQ(rebuilt.afstand, 201);
  for (TpTrein& t : world.core.Treinen) t.Herberekenen();
  index.Bijwerken(world.core);
  const TrainAhead updated = index.VoorliggendeTrein(behind, 250);
  EXPECT_EQ(updated.trein, &farther);
  EXPECT_EQ(updated.afstand, 201);
}

TEST(TreinIndex, BothSearchesEndAtADeadEndInsteadOfTurningBack) {
  // Each leader stands 50 m before the dead end it runs towards, a train of the same way 100 m
  // behind it: nothing is ahead of the leader.
  struct Case {
    const char* name;
    const char* rail;
    double leader;
    double behind;
    std::uint8_t richting;
  };
  const Case cases[] = {
      {"towards the far end", "a3", 950, 850, 0},
      {"towards the begin", "a1", 50, 150, 1},
  };
  for (const Case& c : cases) {
    TrainWorld world(kLine);
    TpTrein& leader = world.Train({"E"}, c.rail, c.leader, c.richting);
    world.Train({"E"}, c.rail, c.behind, c.richting);
    TrainIndex index;
    index.Rebuild(world.core);
    EXPECT_EQ(VoorliggendeTrein(world.core, leader, 250).trein, nullptr) << c.name;
    EXPECT_EQ(index.VoorliggendeTrein(leader, 250).trein, nullptr) << c.name;
  }
}

// A hand-written area can lead the track into a ring of rails without length: every look ahead
// from signal to signal then finds the same signals at no distance. The step must still end.
TEST(Beweging, LookingAheadEndsInARingOfRailsWithoutLength) {
  TrainWorld world({
      "r a1 1000 - j",
      "r z1 0 - j",
      "r z2 0 - j",
      "c z1 e z2 b n j",
      "c z2 e z1 b n j",
      "c a1 e z1 b n j",
      "s z1 e z2 b S1 j",
      "s z2 e z1 b S2 j",
  });
  TpTrein& t = world.Train({"E"}, "a1", 900);
  t.BaanSnelheid = 80;
  t.Snelheid = 80;
  world.Steps(20);
  EXPECT_EQ(t.Rail, world.Rail("a1"));
  EXPECT_LT(t.Snelheid, 80);
}

}  // namespace
}  // namespace xolvan::test
