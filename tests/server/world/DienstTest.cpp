/*
 * Checks the timetable and delay helpers on TpCore. It covers copying a service's route from a
 * chosen station, the rules VertragingZetten follows when a new delay arrives, the per-train info
 * list that is created on demand, and the fixed-width text line PuntRegel makes for one route
 * point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/world/TpCore.h"

namespace xolvan::test {
namespace {

// Marks the point as processed, so the tests can see that a copied route clears the flag while the
// stored service keeps it.
TpRijplanPunt At(const char* station) {
  TpRijplanPunt p;
  p.Station = station;
  p.Verwerkt = true;
  return p;
}

std::vector<std::string> Stations(const TpRijplan& plan) {
  std::vector<std::string> names;
  for (const TpRijplanPunt& p : plan) names.push_back(p.Station);
  return names;
}

TEST(RijplanVanaf, CopiesFromTheStationOfTheFirstService) {
  TpCore core;
  // Two services share the number "100"; only the first of them is ever copied.
  core.Treindiensten.push_back({"100", {At("Asd"), At("Ut"), At("Ehv")}});
  core.Treindiensten.push_back({"100", {At("Ut"), At("Gvc")}});
  core.Treindiensten.push_back({"200", {At("Gd")}});

  // An empty station copies the whole route from its first point.
  const TpRijplan all = core.RijplanVanaf("100", "");
  EXPECT_EQ(Stations(all), (std::vector<std::string>{"Asd", "Ut", "Ehv"}));
  for (const TpRijplanPunt& p : all) EXPECT_FALSE(p.Verwerkt);
  // Copying starts at the named station and keeps the rest of the route, so "Ut" gives Ut and Ehv.
  EXPECT_EQ(Stations(core.RijplanVanaf("100", "Ut")), (std::vector<std::string>{"Ut", "Ehv"}));
  // A station the first service lacks gives no timetable, not the other service's nor the whole.
  EXPECT_TRUE(core.RijplanVanaf("100", "Gvc").empty());
  // A train number with no service gives an empty route.
  EXPECT_TRUE(core.RijplanVanaf("300", "").empty());
  EXPECT_TRUE(core.Treindiensten.front().Punten.front().Verwerkt);  // the service is untouched
}

TEST(VertragingZetten, UpdatesRules) {
  constexpr DelayKind kMeasured = DelayKind::Measured;
  constexpr DelayKind kEstimated = DelayKind::Estimated;
  struct Case {
    const char* name;
    TpTreinInfo before;
    std::int32_t vertraging;
    DelayKind soort;
    const char* post;
    TpTreinInfo after;
  };
  // Delays are compared in whole minutes, rounded half to even. For example, 120 s and 130 s both
  // round to 2 minutes, and 90 s (1.5) and 150 s (2.5) also both round to 2. When the minute stays
  // the same, the post is kept. When the minute changes, the new post is taken. Gewijzigd is set
  // only when something changes.
  const Case cases[] = {
      {"estimate never overwrites the signaller's value",
       {"1", 60, kMeasured, "Asd", false},
       600,
       kEstimated,
       "Ut",
       {"1", 60, kMeasured, "Asd", false}},
      {"signaller's value replaces an estimate",
       {"1", 0, kEstimated, "", false},
       120,
       kMeasured,
       "Ut",
       {"1", 120, kMeasured, "Ut", true}},
      {"signaller may correct own value",
       {"1", 120, kMeasured, "Ut", false},
       300,
       kMeasured,
       "Gd",
       {"1", 300, kMeasured, "Gd", true}},
      {"same rounded minute keeps the post",
       {"1", 120, kEstimated, "Asd", false},
       130,
       kEstimated,
       "Ut",
       {"1", 130, kEstimated, "Asd", true}},
      {"same minute fills an empty post when delayed",
       {"1", 125, kEstimated, "", false},
       130,
       kEstimated,
       "Ut",
       {"1", 130, kEstimated, "Ut", true}},
      {"same minute leaves an empty post when on time",
       {"1", 10, kEstimated, "", false},
       20,
       kEstimated,
       "Ut",
       {"1", 20, kEstimated, "", true}},
      {"nothing new is not reported",
       {"1", 60, kEstimated, "x", false},
       60,
       kEstimated,
       "y",
       {"1", 60, kEstimated, "x", false}},
      {"halves round to even minutes",
       {"1", 90, kEstimated, "a", false},
       150,
       kEstimated,
       "b",
       {"1", 150, kEstimated, "a", true}},
      {"another minute moves the post",
       {"1", 90, kEstimated, "a", false},
       200,
       kEstimated,
       "b",
       {"1", 200, kEstimated, "b", true}},
  };
  for (const Case& c : cases) {
    TpTreinInfo info = c.before;
    VertragingZetten(info, c.vertraging, c.soort, c.post);
    EXPECT_EQ(info.Vertraging, c.after.Vertraging) << c.name;
    EXPECT_EQ(info.Soort, c.after.Soort) << c.name;
    EXPECT_EQ(info.Post, c.after.Post) << c.name;
    EXPECT_EQ(info.Gewijzigd, c.after.Gewijzigd) << c.name;
  }
}

TEST(TreinInfos, CreatedOnDemandAndRemovedByNumber) {
  TpCore core;
  // An unknown number adds a new entry: no delay, estimated, no post and unchanged.
  TpTreinInfo& first = core.GeefTreinInfo("500");
  EXPECT_EQ(first.Vertraging, 0);
  EXPECT_EQ(first.Soort, DelayKind::Estimated);
  EXPECT_EQ(first.Post, "");
  EXPECT_FALSE(first.Gewijzigd);
  core.GeefTreinInfo("600");
  // Asking again for the same number returns the same entry, not a second one.
  EXPECT_EQ(&core.GeefTreinInfo("500"), &first);
  EXPECT_EQ(core.TreinInfos.size(), 2u);
  core.VerwijderTreinInfo("500");
  // Removing a number that is not in the list does nothing.
  core.VerwijderTreinInfo("700");
  ASSERT_EQ(core.TreinInfos.size(), 1u);
  EXPECT_EQ(core.TreinInfos.front().Treinnummer, "600");
}

// Fills every column, so the long and short lines can be compared field by field.
TpRijplanPunt FullPoint() {
  TpRijplanPunt p;
  p.Station = "Amsterdam Centraal";
  p.Spoor = "5b";
  p.Aankomst = MakeClock(8, 5, 0);
  p.Vertrek = MakeClock(8, 7, 0);
  p.Wachttijd = 90;
  p.Stop = true;
  p.Keren = true;
  p.HeeftNieuwNummer = true;
  p.NieuwNummer = "5678";
  p.LoskoppelAantal = 2;
  p.LoskoppelNummer = "9999";
  p.LoskoppelKeren = true;
  return p;
}

TEST(PuntRegel, LongAndShortColumns) {
  // The station is cut to 14 characters. A wait of 90 s is shown as 01:30. The short form leaves
  // out the wait column and the first yes/no column, and it shows the uncoupling only by its
  // number, without the count and the K for reversing.
  EXPECT_EQ(PuntRegel(FullPoint(), false),
            "Amsterdam Cent  5b    08:05    08:07    01:30    j      n       j   N:5678 "
            "L:2,9999,K");
  EXPECT_EQ(PuntRegel(FullPoint(), true),
            "Amsterdam Cent  5b    08:05    08:07     n       j   N:5678 L:9999");
}

TEST(PuntRegel, EmptyPointAndCharactersBeyondAscii) {
  TpRijplanPunt p;
  p.Station =
      "B\xC3\xBCnde \xC3\x9C"
      "berlandbahnhof";
  // With HeeftNieuwNummer false, no N: field is written, even though a number is still set.
  p.HeeftNieuwNummer = false;
  p.NieuwNummer = "stale";
  // Unset times print as --:--. The 14-character cut counts characters rather than bytes, so a
  // multibyte character takes one column.
  EXPECT_EQ(PuntRegel(p, false),
            "B\xC3\xBCnde \xC3\x9C"
            "berland        --:--    --:--    --:--    n      n       n   ");
}

TEST(PuntRegel, LongTextsAreNotCut) {
  TpRijplanPunt p;
  p.Station = "Ut";
  p.Spoor = "12345678";
  const std::string line = PuntRegel(p, true);
  // A track longer than its column is padded to nothing and not cut, so it pushes the arrival time
  // right against it.
  EXPECT_EQ(line.substr(0, 29), "Ut              12345678--:--");
}

}  // namespace
}  // namespace xolvan::test
