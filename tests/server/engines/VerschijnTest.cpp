/*
 * Tests trains entering at entry points from the appearance list and leaving at exits. Appearances
 * builds a TrainWorld on the double-track area with every failure chance at zero and adds items
 * with an E and a C. Each test steps the world, then looks up the train by number, the item's
 * Verschenen flag and the messages in world.sent. Draws for the punctuality decision come from
 * ScriptedRandom. Tests that move the sim clock set it back to kNow at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Random.h"
#include "server/engines/BewegingWorld.h"
#include "server/world/xolpFouten.h"

namespace xolvan::test {
namespace {

const ClockValue kNow = MakeClock(8, 0, 0);

// The double-track area of the world tests: West1 is delayable and lets trains enter running on
// r1z, Oost2 is not delayable and lets them enter standing on r2c, in front of signal 22.
class Appearances {
 public:
  TrainWorld world{DoubleTrackArea()};

  // Failures are switched on but every failure chance is zero, so steps produce no failures.
  Appearances() {
    world.core.ZonderStoringen = false;
    world.core.SectieStoringKans = 0;
    world.core.WisselDefectKans = 0;
    world.core.SeinStoringKans = 0;
    world.Start();
  }

  TpVerschijnItem& Item(const std::string& number, ClockValue tijd, const char* entry) {
    TpVerschijnItem& item = world.core.VerschijnItems.emplace_back();
    item.Treinnummer = number;
    item.Tijd = tijd;
    item.VerschijnPunt = world.core.ZoekVerschijnPunt(entry);
    item.Voorganger = "-";
    item.Wagons.push_back({world.core.ZoekWagon("E"), false});
    item.Wagons.push_back({world.core.ZoekWagon("C"), false});
    return item;
  }

  TpTrein* Trein(const std::string& number) { return world.core.ZoekTrein(number); }

  bool Sent(const std::string& message) const {
    return std::find(world.sent.begin(), world.sent.end(), message) != world.sent.end();
  }
};

// With punctuality 0.875, the draw 0.9988 lies below the chance of about 0.99885 and holds the
// train, while 0.9989 lets it in. Punctuality 0 makes the chance 1, so even 0.99999 holds;
// punctuality 1 makes it 0.
TEST(Verschijnen, PunctualityHoldsTrainsOnlyAtDelayableEntryPoints) {
  struct Case {
    const char* name;
    const char* entry;
    double punctualiteit;
    bool zonderStoringen;
    std::vector<double> draws;
    bool enters;
  };
  // With punctuality 0.875 a train goes in a step when the draw is at least 0.125^(1/1800),
  // about 0.99885.
  const Case cases[] = {
      {"entry point not delayable", "Oost2", 0.875, false, {0.0}, true},
      {"punctuality 1", "West1", 1.0, false, {0.0}, true},
      {"draw below the step chance", "West1", 0.875, false, {0.9988}, false},
      {"draw at the step chance", "West1", 0.875, false, {0.9989}, true},
      {"no-failures mode draws nothing", "West1", 0.875, true, {0.0}, true},
      {"punctuality 0 holds for ever", "West1", 0.0, false, {0.99999}, false},
  };
  for (const Case& c : cases) {
    Appearances a;
    a.world.core.Punctualiteit = c.punctualiteit;
    a.world.core.ZonderStoringen = c.zonderStoringen;
    a.Item("1234", kNow, c.entry);
    ScriptedRandom draws(a.world.core.Toeval, c.draws);
    a.world.Step();
    EXPECT_EQ(a.Trein("1234") != nullptr, c.enters) << c.name;
    EXPECT_EQ(a.world.core.VerschijnItems.front().Verschenen, c.enters) << c.name;
  }
}

TEST(Verschijnen, AnEnteringTrainTakesItsPlaceTimetableAndNumber) {
  Appearances a;
  a.world.AddService(
      "1234", {Halte("Begin", "1", kNow, kNow + 60), Halte("Oost", "2", kNow + 300, kNow + 360),
               Halte("West", "1", kNow + 900, kNow + 960)});
  a.world.core.Punctualiteit = 0;  // West1 never lets its train go
  a.Item("999", kNow - 60, "West1");
  TpVerschijnItem& item = a.Item("1234", kNow, "Oost2");
  item.StartStation = "Oost";
  // The train enters 150 after its time; Vertraging 2 is that delay in whole minutes, rounded
  // down.
  SetSimClock(kNow + 150);
  a.world.Step();

  TpTrein* t = a.Trein("1234");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Rail, a.world.Rail("r2c"));
  EXPECT_EQ(t->Positie, 490);
  EXPECT_EQ(t->Richting, 1);
  EXPECT_EQ(t->Vertraging, 2);
  EXPECT_EQ(t->VorigeVertraging, 2);
  EXPECT_EQ(t->BaanSnelheid, 100);
  EXPECT_EQ(t->AantalWagons, 2);
  // Enters standing at the first point of its timetable from Oost.
  ASSERT_TRUE(t->HuidigPunt.has_value());
  EXPECT_EQ(t->HuidigPunt->Station, "Oost");
  ASSERT_EQ(t->Rijplan.size(), 1u);
  // Signal 22 ahead shows stop.
  EXPECT_EQ(t->VoorseinSnelheid, 40);
  // The section of the first main signal ahead holds the number.
  EXPECT_EQ(a.world.core.ZoekMeetpunt("2C")->Treinnummer, "1234");
  EXPECT_TRUE(a.Sent("m:2C,b,1234"));
  // Announced delays: its own, and one minute more for the train still waiting before it.
  EXPECT_TRUE(a.Sent("ti:1234,st,150,"));
  // 999 has waited 210 since kNow - 60; the extra minute makes 270.
  EXPECT_TRUE(a.Sent("ti:999,st,270,"));
  SetSimClock(kNow);
}

// Train 1 takes Oost2's track, so train 2 waits, yet the scan goes on. It stops at train 3, due
// only at kNow + 60, so train 4 behind it stays out though due.
TEST(Verschijnen, TheScanStopsAtATrainNotYetDueButNotAtOneWaitingForTrack) {
  Appearances a;
  a.Item("1", kNow, "Oost2");
  a.Item("2", kNow, "Oost2");
  a.Item("3", kNow + 60, "West1");
  a.Item("4", kNow, "West1");
  a.world.core.Punctualiteit = 1;
  a.world.Step();
  EXPECT_NE(a.Trein("1"), nullptr);
  EXPECT_EQ(a.Trein("2"), nullptr) << "the first train occupies the track";
  EXPECT_EQ(a.Trein("4"), nullptr) << "behind a train not yet due";
  EXPECT_FALSE(a.world.core.VerschijnItems.back().Verschenen);
}

TEST(Verschijnen, AnEntryPointWithoutRailIsReportedOnce) {
  Appearances a;
  LoadLines(a.world.core, {"vs Nergens j"});
  a.Item("77", kNow, "Nergens");
  try {
    a.world.Step();
    FAIL() << "no warning";
  } catch (const EFysiekeWarning& w) {
    EXPECT_STREQ(
        w.what(),
        "Rail van verschijnpunt Nergens bestaat niet. Trein 77 is daarom niet verschenen.");
  }
  // The item counts as appeared, so the next step does not warn again.
  EXPECT_TRUE(a.world.core.VerschijnItems.front().Verschenen);
  EXPECT_NO_THROW(a.world.Step());
}

// Train 4321's tail is at the exit on r1c; successor 4322 must wait its Wachttijd of 30 after 4321
// leaves.
TEST(Verdwijnen, ATrainWhoseTailReachesAnExitLeavesAndItsSuccessorWaits) {
  Appearances a;
  a.world.core.Punctualiteit = 1;
  TpTrein& t = a.world.Train({"E", "C"}, "r1c", 100);
  t.Treinnummer = "4321";
  a.world.core.GeefTreinInfo("4321");
  TpVerschijnItem& successor = a.Item("4322", kNow + 5, "Oost2");
  successor.Voorganger = "4321";
  successor.Wachttijd = 30;

  a.world.stap.Stap();
  EXPECT_TRUE(t.Verwijderd);
  EXPECT_EQ(t.Toestand, TrainState::OutOfService);
  EXPECT_TRUE(successor.VoorgangerWeg);
  EXPECT_EQ(successor.VoorgangerWegTijd, kNow);
  EXPECT_TRUE(a.world.core.TreinInfos.empty());

  // While a conversation keeps it, the train that left is neither seen leaving again nor
  // occupying track.
  a.world.calls.keepLeavingTrains = true;
  a.world.physics.Stap();
  a.world.Steps(20);
  EXPECT_EQ(a.world.core.Treinen.size(), 1u);
  EXPECT_EQ(successor.VoorgangerWegTijd, kNow);
  EXPECT_FALSE(a.world.core.ZoekMeetpunt("1C")->Bezet);
  a.world.calls.keepLeavingTrains = false;
  a.world.physics.Stap();
  EXPECT_TRUE(a.world.core.Treinen.empty());

  ClockValue entered = kNoTime;
  // The successor enters at kNow + 30, 30 after its predecessor left, not at its own time kNow +
  // 5.
  for (int i = 0; i < 600 && entered == kNoTime; ++i) {
    a.world.Step();
    if (a.Trein("4322") != nullptr) entered = SimClock();
  }
  EXPECT_EQ(entered, kNow + 30);
  SetSimClock(kNow);
}

// Direction 1 on the same exit rail does not count as leaving.
TEST(Verdwijnen, ATrainRunningTheOtherWayAtAnExitStays) {
  Appearances a;
  TpTrein& t = a.world.Train({"E", "C"}, "r1c", 100, 1);
  a.world.Step();
  EXPECT_FALSE(t.Verwijderd);
  EXPECT_EQ(a.world.core.Treinen.size(), 1u);
}

}  // namespace
}  // namespace xolvan::test
