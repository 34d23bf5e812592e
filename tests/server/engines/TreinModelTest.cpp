/*
 * Tests the train model TpTrein on a TestTrack. The areas covered are: the values Herberekenen
 * derives from the units; the speed limits set by signals, boards and distant signals; the
 * occupied rails and tail found by walking back along the track; turning with Keren; the running
 * plan; train-number ordering with NummerGroter; and the core's train list and delay score.
 * TestTrack::Train places a train by its units, rail, head position and direction. RunOn copies
 * the movement step's limit bookkeeping by adding the run distance to both limit counters and then
 * recomputing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/engines/TreinTestTrack.h"

namespace xolvan::test {
namespace {

TEST(TreinAfgeleid, SumsTheUnitsAndTakesTheLowestSpeed) {
  TestTrack track;
  // Three units, D, C and S, with the head on rail b at 150 m in direction 0.
  TpTrein& t = track.Train({"D", "C", "S"}, track.b, 150, 0);
  t.Herberekenen();
  // Count, length, mass, power and forces are sums over the units, and the top speed is the lowest
  // unit speed, 100.
  EXPECT_EQ(t.AantalWagons, 3);
  EXPECT_DOUBLE_EQ(t.Lengte, 68);
  EXPECT_EQ(t.Massa, 155000);
  EXPECT_EQ(t.Vermogen, 1500000);
  EXPECT_EQ(t.Trekkracht, 200000);
  EXPECT_EQ(t.Remkracht, 350000);
  EXPECT_EQ(t.MaxWagonSnelheid, 100);
  EXPECT_EQ(t.MaxSnelheid, 100);
  EXPECT_DOUBLE_EQ(t.Cw, (0.9 + 0.6) / 2);
  EXPECT_TRUE(t.HeeftStuurstand);
  EXPECT_FALSE(t.HeeftElektrisch);
  EXPECT_TRUE(t.Tractie);
}

TEST(TreinAfgeleid, ElectricUnitsPullOnlyUnderTheWire) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> units;
    double position;  // on rail b (not electrified) or a (electrified)
    bool onElectrified;
    std::int32_t trekkracht;
    bool tractie;
  };
  // Electric units pull only on rail a, which is under the wire. A diesel unit pulls anywhere,
  // with 200000 here, while the electric unit under the wire gives 300000. Off the wire, an
  // electric unit alone gives no traction.
  const Case cases[] = {
      {"electric off the wire", {"E", "C"}, 150, false, 0, false},
      {"electric and diesel off the wire", {"E", "D"}, 150, false, 200000, true},
      {"electric under the wire", {"E", "C"}, 80, true, 300000, true},
  };
  for (const Case& c : cases) {
    TestTrack track;
    TpTrein& t = track.Train(c.units, c.onElectrified ? track.a : track.b, c.position, 0);
    t.BezetteRailsBepalen();
    t.Herberekenen();
    EXPECT_EQ(t.Trekkracht, c.trekkracht) << c.name;
    EXPECT_EQ(t.Tractie, c.tractie) << c.name;
    EXPECT_TRUE(t.HeeftElektrisch) << c.name;
  }
}

TEST(TreinAfgeleid, TrainWithoutUnits) {
  TestTrack track;
  TpTrein& t = track.Train({}, track.b, 50, 0);
  t.Herberekenen();
  // With no units, both speeds stay -1 and the length is 0, yet the train still occupies the rail
  // it stands on.
  EXPECT_EQ(t.MaxWagonSnelheid, -1);
  EXPECT_EQ(t.MaxSnelheid, -1);
  EXPECT_DOUBLE_EQ(t.Lengte, 0);
  EXPECT_FALSE(t.HeeftStuurstand);
  EXPECT_EQ(t.BezetteRails, std::vector<TpRail*>{track.b});
}

TEST(TreinAfgeleid, NewTrainHasItsCreationValues) {
  TpTrein t;
  // A default train is standing, holds -1 in each time and speed field, has made no call about
  // standing still, and has no current plan point.
  EXPECT_EQ(t.Toestand, TrainState::Standing);
  EXPECT_EQ(t.VroegsteVertrek, -1);
  EXPECT_EQ(t.Gereserveerd, -1);
  EXPECT_EQ(t.BaanSnelheid, -1);
  EXPECT_EQ(t.SeinLimiet, -1);
  EXPECT_EQ(t.VorigeBaanSnelheid, -1);
  EXPECT_EQ(t.VorigeSeinLimiet, -1);
  EXPECT_EQ(t.VoorseinSnelheid, -1);
  EXPECT_EQ(t.AankondigingSnelheid, -1);
  EXPECT_EQ(t.StationSnelheid, -1);
  EXPECT_EQ(t.LaatsteMeldReden, StandstillReason::NoCallMade);
  EXPECT_FALSE(t.HuidigPunt.has_value());
}

// Runs the train `metres` further for the bookkeeping of limits, as the movement step does.
void RunOn(TpTrein& t, double metres) {
  // Both distance counters grow together, so signal and track limits see the same run;
  // Herberekenen then applies any raised limit whose distance has been passed.
  t.AfstandSeinLimiet += metres;
  t.AfstandBaanSnelheid += metres;
  t.Herberekenen();
}

TEST(TreinLimieten, RaisedSignalLimitCountsOnlyOnceTheWholeTrainHasPassed) {
  TestTrack track;
  TpTrein& t = track.Train({"D", "C", "C"}, track.b, 100, 0);  // 68 m long
  // A lower limit, 40, takes effect without any run.
  t.SeinPasseren(40);
  RunOn(t, 0);
  EXPECT_EQ(t.MaxSnelheid, 40);
  // Raising to 80 keeps 40 in force until the train has run more than its 68 m: after 67 m and
  // after 68 m the old limit holds, after 68.5 m the new one does.
  t.SeinPasseren(80);
  RunOn(t, 67);
  EXPECT_EQ(t.MaxSnelheid, 40);
  RunOn(t, 1);
  EXPECT_EQ(t.MaxSnelheid, 40);  // exactly at its length the old limit still holds
  RunOn(t, 0.5);
  EXPECT_EQ(t.MaxSnelheid, 80);
  t.SeinPasseren(0);
  RunOn(t, 0);
  EXPECT_EQ(t.MaxSnelheid, 0);  // lowering takes effect at once
}

TEST(TreinLimieten, ClearingToNoLimitAlsoWaitsForTheTail) {
  TestTrack track;
  TpTrein& t = track.Train({"D", "C", "C"}, track.b, 100, 0);
  t.SeinPasseren(40);
  // Clearing to -1 is stored in SeinLimiet at once, with 40 kept as the previous limit. The top
  // speed stays 40 after 30 m; after 70 m, which is more than 68, it rises to the unit limit of
  // 100.
  t.SeinPasseren(-1);
  EXPECT_EQ(t.SeinLimiet, -1);
  RunOn(t, 30);
  EXPECT_EQ(t.MaxSnelheid, 40);
  RunOn(t, 40);
  EXPECT_EQ(t.MaxSnelheid, 100);
}

TEST(TreinLimieten, SpeedSignSetsBothLimits) {
  TestTrack track;
  TpTrein& t = track.Train({"D"}, track.b, 100, 0);
  // A speed board sets the track speed and the signal limit to the same value and saves both old
  // values; 0 applies without any run.
  t.BordPasseren(60);
  EXPECT_EQ(t.SeinLimiet, 60);
  EXPECT_EQ(t.BaanSnelheid, 60);
  t.BordPasseren(0);
  EXPECT_EQ(t.SeinLimiet, 0);
  EXPECT_EQ(t.BaanSnelheid, 0);
  EXPECT_EQ(t.VorigeSeinLimiet, 60);
  EXPECT_EQ(t.VorigeBaanSnelheid, 60);
  RunOn(t, 0);
  EXPECT_EQ(t.MaxSnelheid, 0);
}

TEST(TreinLimieten, SignalPassingAgainstTrackSpeed) {
  struct Case {
    const char* name;
    std::int32_t baan, sein, limiet;
    std::int32_t seinAfter, vorigeAfter;
  };
  // Fields per case: track speed, current limit, limit passed, expected limit, expected previous
  // limit. A previous limit of -99 means it was untouched, and then the distance counter keeps
  // 500; otherwise it restarts at 0. Example: with track 80 and limit 40, passing 120 is capped to
  // 80, and 40 becomes the previous limit.
  const Case cases[] = {
      {"same limit changes nothing", 80, 40, 40, 40, -99},
      {"track speed governs a clear signal", 80, 80, -1, 80, -99},
      {"track speed governs a higher limit", 80, 80, 120, 80, -99},
      {"lower limit under track speed", 80, 80, 40, 40, 80},
      {"clear signal restores track speed", 80, 40, -1, 80, 40},
      {"higher limit capped at track speed", 80, 40, 120, 80, 40},
      {"no track speed takes the limit", -1, 40, 120, 120, 40},
      {"no track speed, clear signal", -1, 40, -1, -1, 40},
      {"stop", 80, 80, 0, 0, 80},
  };
  for (const Case& c : cases) {
    TpTrein t;
    t.BaanSnelheid = c.baan;
    t.SeinLimiet = c.sein;
    t.VorigeSeinLimiet = -99;
    t.AfstandSeinLimiet = 500;
    t.SeinPasseren(c.limiet);
    EXPECT_EQ(t.SeinLimiet, c.seinAfter) << c.name;
    EXPECT_EQ(t.VorigeSeinLimiet, c.vorigeAfter) << c.name;
    EXPECT_EQ(t.AfstandSeinLimiet, c.vorigeAfter == -99 ? 500 : 0) << c.name;
  }
}

TEST(TreinLimieten, DistantSignalsAndAnnouncements) {
  TpTrein t;
  TpSein distant;
  distant.Voorsein = true;
  t.VoorseinPasseren(distant);
  EXPECT_EQ(t.VoorseinSnelheid, 40);  // shows stop ahead
  // The aspect {true, false, 60} gives 60, and {true, true, 0} removes the limit, back to -1.
  distant.VoorBeeld = {true, false, 60};
  t.VoorseinPasseren(distant);
  EXPECT_EQ(t.VoorseinSnelheid, 60);
  distant.VoorBeeld = {true, true, 0};
  t.VoorseinPasseren(distant);
  EXPECT_EQ(t.VoorseinSnelheid, -1);

  TpSein board;
  // A board without the Voorsein flag but with a speed announcement; it keeps the lowest value
  // seen: 80, then 100 is ignored, then 60.
  board.Snelheidsaankondiging = 80;
  t.VoorseinPasseren(board);
  EXPECT_EQ(t.AankondigingSnelheid, 80);
  board.Snelheidsaankondiging = 100;
  t.VoorseinPasseren(board);
  EXPECT_EQ(t.AankondigingSnelheid, 80);  // only lower announcements count
  board.Snelheidsaankondiging = 60;
  t.VoorseinPasseren(board);
  EXPECT_EQ(t.AankondigingSnelheid, 60);
  EXPECT_EQ(t.VoorseinSnelheid, -1);  // a board that is no distant signal leaves it alone
}

TEST(TreinLimieten, PassedSignalAtStopHoldsTheTrainUntilPermitted) {
  TpTrein t;
  // After a signal passed at stop the limit is 0, until driving on sight is allowed, which gives
  // 40.
  t.StsGepasseerd = true;
  t.Herberekenen();
  EXPECT_EQ(t.SeinLimiet, 0);
  t.RijdenOpZicht = true;
  t.Herberekenen();
  EXPECT_EQ(t.SeinLimiet, 40);
}

TEST(TreinPlaats, OccupiedRailsAndTailFollowTheTrackBackwards) {
  TestTrack track;
  TpTrein& t = track.Train({"C", "C", "C", "C"}, track.c, 20, 0);  // 100 m
  t.BezetteRailsBepalen();
  EXPECT_EQ(t.BezetteRails, (std::vector<TpRail*>{track.c, track.b}));
  // Walking back from the head at 20 m on c: 20 m on c, then 80 m back from b's end at 200, puts
  // the tail at 120 on b, facing b's begin.
  const TrainEnd tail = t.Staart();
  EXPECT_EQ(tail.rail, track.b);
  EXPECT_DOUBLE_EQ(tail.position, 120);
  EXPECT_EQ(tail.direction, 1);  // away from the train, towards b's begin

  TpTrein& longer = track.Train({"C", "C", "C", "C", "C", "C", "C", "C", "C", "C"}, track.c, 20,
                                0);  // 250 m: reaches onto a
  longer.BezetteRailsBepalen();
  EXPECT_EQ(longer.BezetteRails, (std::vector<TpRail*>{track.c, track.b, track.a}));
  // A 250 m train takes 20 m on c and 200 m on b, so the remaining 30 m puts the tail at 70 on a.
  EXPECT_DOUBLE_EQ(longer.Staart().position, 70);
}

TEST(TreinPlaats, TrainRunningTowardsTheBeginEnd) {
  TestTrack track;
  track.point->Stand = PointPosition::Diverging;
  // The head runs towards b's begin, so the tail lies towards b's end. That is 20 m up to 200,
  // then 30 m on d through the diverging point.
  TpTrein& t = track.Train({"C", "C"}, track.b, 180, 1);  // 50 m, tail on d
  t.BezetteRailsBepalen();
  EXPECT_EQ(t.BezetteRails, (std::vector<TpRail*>{track.b, track.d}));
  const TrainEnd tail = t.Staart();
  EXPECT_EQ(tail.rail, track.d);
  EXPECT_DOUBLE_EQ(tail.position, 30);
  EXPECT_EQ(tail.direction, 0);
}

TEST(TreinPlaats, WalkStopsAtAMovingPoint) {
  TestTrack track;
  track.point->Stand = PointPosition::Moving;
  TpTrein& t = track.Train({"C", "C"}, track.b, 180, 1);
  // A moving point ends the walk: the tail is cut at b's end, 200, and d stays unoccupied, though
  // the train needs more than the 20 m left on b.
  t.BezetteRailsBepalen();
  EXPECT_EQ(t.BezetteRails, std::vector<TpRail*>{track.b});
  const TrainEnd tail = t.Staart();
  EXPECT_EQ(tail.rail, track.b);
  EXPECT_DOUBLE_EQ(tail.position, 200);
}

TEST(TreinPlaats, WalkOverRailsWithoutLengthEnds) {
  TestTrack track;
  TpRail* empty = track.AddRail("leeg", 0, false);  // dead end at both sides
  TpTrein& t = track.Train({"C"}, empty, 0, 0);
  // A rail of length 0 with no neighbours ends the walk at once, so both head and tail stay on
  // that rail.
  t.BezetteRailsBepalen();
  EXPECT_EQ(t.BezetteRails, std::vector<TpRail*>{empty});
  EXPECT_EQ(t.Staart().rail, empty);
}

TEST(TreinKeren, TurningTwiceRestoresTheTrain) {
  TestTrack track;
  TpTrein& t = track.Train({"D", "C", "S"}, track.c, 20, 0);
  // Turning reverses the unit order and flips each unit's flag: S moves to the front with its flag
  // cleared, and D moves to the back with its flag set.
  t.Wagons.back().Omgekeerd = true;
  t.Keren(false);
  // The head moves to the old tail: 68 m back from 20 on c leaves 48 m on b, so the head is at 200
  // − 48 = 152, now facing the other way.
  EXPECT_EQ(t.Rail, track.b);
  EXPECT_DOUBLE_EQ(t.Positie, 152);
  EXPECT_EQ(t.Richting, 1);
  EXPECT_EQ(t.Wagons.front().Wagon->Naam, "S");
  EXPECT_FALSE(t.Wagons.front().Omgekeerd);
  EXPECT_TRUE(t.Wagons.back().Omgekeerd);

  t.Keren(false);
  EXPECT_EQ(t.Rail, track.c);
  // Near rather than equal, since the position comes back through two walks of floating-point
  // distances.
  EXPECT_NEAR(t.Positie, 20, 1e-9);
  EXPECT_EQ(t.Richting, 0);
  EXPECT_EQ(t.Wagons.front().Wagon->Naam, "D");
  EXPECT_FALSE(t.Wagons.front().Omgekeerd);
  EXPECT_TRUE(t.Wagons.back().Omgekeerd);
}

TEST(TreinKeren, ClearingLimitsStartsAt40) {
  TestTrack track;
  TpTrein& t = track.Train({"D"}, track.b, 100, 0);
  t.BaanSnelheid = 80;
  t.SeinLimiet = 60;
  t.VorigeSeinLimiet = 30;
  t.VorigeBaanSnelheid = 120;
  t.VoorseinSnelheid = 40;
  t.AankondigingSnelheid = 60;
  // Keren(true) also restarts the signal limit at 40 and resets the previous limits and the
  // distant and announcement speeds to -1, while the track speed stays 80.
  t.Keren(true);
  EXPECT_EQ(t.SeinLimiet, 40);
  EXPECT_EQ(t.BaanSnelheid, 80);
  EXPECT_EQ(t.VorigeSeinLimiet, -1);
  EXPECT_EQ(t.VorigeBaanSnelheid, -1);
  EXPECT_EQ(t.VoorseinSnelheid, -1);
  EXPECT_EQ(t.AankondigingSnelheid, -1);
}

TEST(TreinRijplan, PointsAreTakenOffInOrder) {
  TpTrein t;
  t.Rijplan.resize(2);
  t.Rijplan[0].Station = "Asd";
  t.Rijplan[1].Station = "Ut";
  // Each VolgendPunt call takes the next plan point; after the last one it returns an empty
  // optional.
  EXPECT_EQ(t.VolgendPunt()->Station, "Asd");
  EXPECT_EQ(t.VolgendPunt()->Station, "Ut");
  EXPECT_FALSE(t.VolgendPunt().has_value());
}

TEST(TreinRijplan, EarliestDepartureOnlyMovesLater) {
  // Times count from the sim clock at 1000: a wish of 60 gives 1060, a later one of 90 gives 1090,
  // and an earlier one of 30 changes nothing.
  SetSimClock(1000);
  TpTrein t;
  t.VertrekNietVoor(60);
  EXPECT_EQ(t.VroegsteVertrek, 1060);
  t.VertrekNietVoor(30);
  EXPECT_EQ(t.VroegsteVertrek, 1060);
  t.VertrekNietVoor(90);
  EXPECT_EQ(t.VroegsteVertrek, 1090);
}

TEST(NummerGroter, NumbersByValueOtherwiseByText) {
  struct Case {
    const char* a;
    const char* b;
    bool groter;
  };
  // Strings of digits only compare by value, so 0100 beats 99 and a twenty-digit number is still
  // greater than 1. Any other pair compares as text, where IC9 is after IC10, 12a is after 12, and
  // the empty string is not greater than 1.
  const Case cases[] = {
      {"1000", "999", true},
      {"999", "1000", false},
      {"IC10", "IC9", false},
      {"IC9", "IC10", true},
      {"0100", "99", true},
      {"567", "1234", false},
      {"1234", "567", true},
      {"12", "12", false},
      {"12a", "12", true},
      {"", "1", false},
      {"99999999999999999999", "1", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NummerGroter(c.a, c.b), c.groter) << c.a << " vs " << c.b;
  }
}

TEST(TreinLijst, FindsTheTrainThatAppearedFirst) {
  TestTrack track;
  TpTrein& first = track.Train({"D"}, track.a, 50, 0);
  first.Treinnummer = "123";
  TpTrein& second = track.Train({"D"}, track.b, 50, 0);
  second.Treinnummer = "123";
  // New trains go to the front of the core's list, yet ZoekTrein returns the train added first for
  // a shared number, and the other one once the first is removed.
  EXPECT_EQ(&track.core.Treinen.front(), &second);
  EXPECT_EQ(track.core.ZoekTrein("123"), &first);
  EXPECT_EQ(track.core.ZoekTrein("124"), nullptr);
  track.core.RemoveTrain(first);
  EXPECT_EQ(track.core.ZoekTrein("123"), &second);
}

TEST(TreinLijst, DelayAtAStopCountsInTheScore) {
  TpCore core;
  TpTrein& t = core.AddTrain();
  t.Vertraging = 0;
  // Delay going from 0 to 3 is counted in Punct0 and adds 3 to DelayAd.
  core.VertragingMelden(t, 3);
  EXPECT_EQ(core.Punct0, 1);
  EXPECT_EQ(core.DelayAd, 3);
  t.Vertraging = 3;
  // Delay going from 3 to 1 is counted in PunctN and adds the 2 minutes gained to DelayRm.
  core.VertragingMelden(t, 1);
  EXPECT_EQ(core.PunctN, 1);
  EXPECT_EQ(core.DelayRm, 2);
  t.Vertraging = 2;
  // Going from 2 to 1 is counted in Punct3 while both sums keep their values; VorigeVertraging
  // then holds 1, the delay given in the last call.
  core.VertragingMelden(t, 1);
  EXPECT_EQ(core.Punct3, 1);
  EXPECT_EQ(core.DelayAd, 3);
  EXPECT_EQ(core.DelayRm, 2);
  EXPECT_EQ(t.VorigeVertraging, 1);
}

}  // namespace
}  // namespace xolvan::test
