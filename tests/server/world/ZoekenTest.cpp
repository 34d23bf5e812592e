// The track searches: blocks behind signals, the track up to the next main signal, the next
// signal, and signals and points within a distance; with moving points, dead ends and loops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "server/world/WorldFixture.h"
#include "server/world/xolpMaterieel.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {
namespace {

class ZoekenTest : public ::testing::Test {
 protected:
  void SetUp() override { test::LoadLines(core, test::DoubleTrackArea()); }

  TpRail* Rail(const char* name) { return core.ZoekRail(name); }
  TpAansluiting& SignalEnd(const char* name) { return *core.ZoekSein(name)->Aansluiting; }

  // After a search no rail may keep marks of its walk.
  void ExpectNoMarksLeft() {
    for (const TpRail& rail : core.Rails) {
      EXPECT_EQ(rail.walkMarks, 0) << rail.Naam;
      EXPECT_EQ(rail.walkPrevious, nullptr) << rail.Naam;
    }
  }

  TpCore core;
  std::vector<TpRail*> sporen;
};

TEST_F(ZoekenTest, SporenTotSeinCollectsTheBlockBehindASignal) {
  SporenTotSein(SignalEnd("11"), kMainSignal, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("r1b")}));

  // Over the crossover to the eastbound signal 21 at r2b's e end.
  core.ZoekWissel("1")->Stand = PointPosition::Diverging;
  SporenTotSein(SignalEnd("11"), kMainSignal | kSpeedSign, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("rx"), Rail("r2b")}));

  // A moving point at the signal's own end: no first rail at all.
  core.ZoekWissel("1")->Stand = PointPosition::Moving;
  SporenTotSein(SignalEnd("11"), kMainSignal, sporen);
  EXPECT_TRUE(sporen.empty());

  core.ZoekWissel("1")->Stand = PointPosition::Straight;
  SporenTotSein(SignalEnd("11"), kDistantSignal, sporen);
  EXPECT_TRUE(sporen.empty());
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, SporenTotSeinStopsAtSpeedSignsOnlyWhenAsked) {
  test::LoadLines(core,
                  {"r a 10", "r b 10", "r c 10", "r d 10", "c a e b b n j", "c b e c b n j",
                   "c c e d b n j", "s a e b b SA j", "s b e c b V60 n - - 60", "s c e d b SC a"});
  TpAansluiting& start = SignalEnd("SA");
  SporenTotSein(start, kMainSignal, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("b"), Rail("c")}));
  SporenTotSein(start, kSpeedSign, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("b")}));
  SporenTotSein(start, kMainSignal | kSpeedSign, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("b")}));

  // A signal directly followed by a dead end: the one rail beyond it.
  SporenTotSein(SignalEnd("SC"), kMainSignal, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("d")}));
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, SporenTotHoofdseinRunsUpToTheNextMainSignal) {
  // A rail with a main signal at its far end gives just that rail.
  SporenTotHoofdsein(*Rail("r1b"), 0, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("r1b")}));

  // A distant signal is no main signal.
  SporenTotHoofdsein(*Rail("r1z"), 0, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("r1z"), Rail("r1a")}));

  // A dead end without signal ends the list without error.
  SporenTotHoofdsein(*Rail("r2a"), 1, sporen);
  EXPECT_EQ(sporen, (std::vector<TpRail*>{Rail("r2a")}));
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, SporenTotHoofdseinFailsAtAMovingPoint) {
  test::LoadLines(core, {"r a 10", "r b 10", "r c 10", "r d 10", "c a e b b n j", "c b e c b n j",
                         "c b e d b j n P"});
  core.ZoekWissel("P")->Stand = PointPosition::Moving;
  try {
    SporenTotHoofdsein(*Rail("a"), 0, sporen);
    FAIL() << "no error";
  } catch (const EFysiekeError& error) {
    EXPECT_STREQ(error.what(), "ZoekSporenTotVolgendHoofdseinR: Voorbij einde van rails.");
  }
  ExpectNoMarksLeft();
}

// a -[Q]- b -[P]- c (dead end, SC) or d (dead end, SD); Q diverges to x (dead end, SX).
const std::vector<std::string> kBranches = {
    "r a 10",         "r b 10",         "r c 10",          "r d 10",          "r x 10",
    "c a e b b n j",  "c b e c b n j",  "c a e x b j n Q", "c b e d b j n P", "s a e b b SA j",
    "s c e c e SC j", "s d e d e SD j", "s x e x e SX j",
};

TEST_F(ZoekenTest, VolgendSeinStartsStraightAndFollowsLaterPoints) {
  test::LoadLines(core, kBranches);
  TpAansluiting& start = SignalEnd("SA");
  core.ZoekWissel("Q")->Stand = PointPosition::Diverging;  // ignored for the first step
  EXPECT_EQ(VolgendSein(start, kMainSignal, false), core.ZoekSein("SC"));
  core.ZoekWissel("P")->Stand = PointPosition::Diverging;
  EXPECT_EQ(VolgendSein(start, kMainSignal, false), core.ZoekSein("SD"));
  core.ZoekWissel("P")->Stand = PointPosition::Moving;
  EXPECT_EQ(VolgendSein(start, kMainSignal, false), nullptr);
  EXPECT_EQ(VolgendSein(start, kMainSignal, true), core.ZoekSein("SA"));
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, VolgendSeinFindsTheKindsAsked) {
  TpAansluiting& v11 = SignalEnd("V11");
  EXPECT_EQ(VolgendSein(v11, kMainSignal | kDistantSignal, true), core.ZoekSein("V11"));
  EXPECT_EQ(VolgendSein(v11, kMainSignal, true), core.ZoekSein("11"));
  EXPECT_EQ(VolgendSein(v11, kMainSignal | kDistantSignal, false), core.ZoekSein("11"));
  EXPECT_EQ(VolgendSein(SignalEnd("11"), kDistantSignal, false), core.ZoekSein("13"));
  // Past 13 only the dead end of r1c: nothing.
  EXPECT_EQ(VolgendSein(SignalEnd("13"), kMainSignal, false), nullptr);
}

TEST_F(ZoekenTest, VolgendSeinEndsOnAClosedLoopWithoutSignal) {
  test::LoadLines(core, {"r l1 10", "r l2 10", "r l3 10", "c l1 e l2 b n j", "c l2 e l3 b n j",
                         "c l3 e l1 b n j"});
  EXPECT_EQ(VolgendSein(*Rail("l1")->EindAansluiting, kMainSignal, false), nullptr);
  EXPECT_EQ(VolgendSein(*Rail("l3")->EindAansluiting, kMainSignal, true), nullptr);
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, VolgendSeinComingBackTheOtherWayStillFindsTheSignal) {
  // t -> s, then round the balloon l back onto s westbound, where SB faces the train.
  test::LoadLines(core, {"r t 10", "r s 10", "r l 10", "c t e s b n j", "c s e l b n j",
                         "c s e l e j n P", "s s b t e SB j"});
  EXPECT_EQ(VolgendSein(*Rail("t")->EindAansluiting, kMainSignal, false), core.ZoekSein("SB"));
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, VolgendSeinOpAfstandFindsAtExactlyTheDistanceAndMovesOn) {
  TrackPlace plek{Rail("r1z"), 0, 10};
  SignalAhead tooFar = VolgendSeinOpAfstand(plek, 989);
  EXPECT_EQ(tooFar.sein, nullptr);
  EXPECT_EQ(plek.rail, Rail("r1z"));
  EXPECT_EQ(plek.position, 10);

  SignalAhead v11 = VolgendSeinOpAfstand(plek, 990);
  EXPECT_EQ(v11.sein, core.ZoekSein("V11"));
  EXPECT_EQ(v11.afstand, 990);
  EXPECT_EQ(plek.rail, Rail("r1a"));
  EXPECT_EQ(plek.direction, 0);
  EXPECT_EQ(plek.position, 0);

  SignalAhead s11 = VolgendSeinOpAfstand(plek, 1000);
  EXPECT_EQ(s11.sein, core.ZoekSein("11"));
  EXPECT_EQ(s11.afstand, 500);

  // Westbound the position itself is the distance; the place moves to the far end of r2b.
  TrackPlace west{Rail("r2c"), 1, 490};
  SignalAhead s22 = VolgendSeinOpAfstand(west, 490);
  EXPECT_EQ(s22.sein, core.ZoekSein("22"));
  EXPECT_EQ(s22.afstand, 490);
  EXPECT_EQ(west.rail, Rail("r2b"));
  EXPECT_EQ(west.direction, 1);
  EXPECT_EQ(west.position, 300);
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, VolgendSeinOpAfstandEndsAtDeadEndsAndLoops) {
  TrackPlace deadEnd{Rail("r1c"), 0, 0};
  EXPECT_EQ(VolgendSeinOpAfstand(deadEnd, 1e9).sein, nullptr);
  EXPECT_EQ(deadEnd.rail, Rail("r1c"));

  // A loop of rails without length beyond the starting rail would never add up to the limit.
  test::LoadLines(core, {"r in 10", "r l1 0", "r l2 0", "c in e l1 b n j", "c l1 e l2 b n j",
                         "c l2 e l1 b n j"});
  TrackPlace loop{Rail("in"), 0, 0};
  EXPECT_EQ(VolgendSeinOpAfstand(loop, 1e9).sein, nullptr);
  EXPECT_EQ(loop.rail, Rail("in"));
  EXPECT_EQ(VolgendWisselOpAfstand(loop, 1e9).wissel, nullptr);
  ExpectNoMarksLeft();
}

TEST_F(ZoekenTest, VolgendWisselOpAfstandFindsTheNextPointEnd) {
  TrackPlace plek{Rail("r1z"), 0, 0};
  PointAhead point = VolgendWisselOpAfstand(plek, 1500);
  EXPECT_EQ(point.wissel, core.ZoekWissel("1"));
  EXPECT_EQ(point.afstand, 1500);
  EXPECT_EQ(plek.rail, Rail("r1b"));
  EXPECT_EQ(plek.position, 0);

  TrackPlace shortOfIt{Rail("r1z"), 0, 0};
  EXPECT_EQ(VolgendWisselOpAfstand(shortOfIt, 1499).wissel, nullptr);

  // Past a moving point there is no rail to move the place to.
  core.ZoekWissel("1")->Stand = PointPosition::Moving;
  TrackPlace moving{Rail("r1a"), 0, 0};
  EXPECT_EQ(VolgendWisselOpAfstand(moving, 500).wissel, core.ZoekWissel("1"));
  EXPECT_EQ(moving.rail, nullptr);
}

class TrainAheadTest : public ZoekenTest {
 protected:
  TpTrein& Train(const char* rail, std::uint8_t richting, double positie) {
    TpTrein& trein = core.AddTrain();
    trein.Rail = Rail(rail);
    trein.Richting = richting;
    trein.Positie = positie;
    trein.Wagons.push_back({&unit, false});
    trein.BezetteRailsBepalen();
    return trein;
  }

  TpWagon unit = [] {
    TpWagon wagon;
    wagon.Lengte = 100;
    return wagon;
  }();
};

TEST_F(TrainAheadTest, FindsTheTailOfATrainAheadAndTheFrontOfOneComingTowardsUs) {
  TpTrein& us = Train("r1a", 0, 100);
  TpTrein& ahead = Train("r1a", 0, 400.4);  // tail at 300.4
  TpTrein& oncoming = Train("r1b", 1, 250);
  Train("r1z", 0, 900);  // behind us

  TrainAhead nearest = VoorliggendeTrein(core, us, 1000);
  EXPECT_EQ(nearest.trein, &ahead);
  EXPECT_EQ(nearest.afstand, 200);
  EXPECT_FALSE(nearest.tegemoet);

  EXPECT_EQ(VoorliggendeTrein(core, us, 200).trein, nullptr);

  // Without the train ahead: 400 m to the end of r1a and 250 m into r1b.
  ahead.Rail = Rail("r2a");
  ahead.BezetteRailsBepalen();
  TrainAhead other = VoorliggendeTrein(core, us, 1000);
  EXPECT_EQ(other.trein, &oncoming);
  EXPECT_EQ(other.afstand, 650);
  EXPECT_TRUE(other.tegemoet);
  EXPECT_EQ(VoorliggendeTrein(core, us, 650).trein, nullptr);
  ExpectNoMarksLeft();
}

TEST_F(TrainAheadTest, EndsOnALoopWithoutOtherTrains) {
  test::LoadLines(core, {"r l1 0", "r l2 0", "c l1 e l2 b n j", "c l2 e l1 b n j"});
  TpTrein& us = Train("l1", 0, 0);
  EXPECT_EQ(VoorliggendeTrein(core, us, 1e9).trein, nullptr);
  ExpectNoMarksLeft();
}

}  // namespace
}  // namespace xolvan
