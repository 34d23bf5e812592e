/*
 * Exercises TvCore directly, with no file or server. The tests cover name lookups and their
 * letter-case rules, creation that refuses repeated names, and the order kept by the lists a
 * record fills. They also cover set routes and the back-pointers that sections, points and signals
 * hold to them, the list of incoming calls, and the reset between games. Tests keep references to
 * created elements and use them after more elements are created, so they rely on the core keeping
 * each element at its address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/model/TvCore.h"

namespace xolvan {
namespace {

// Lists point names in the order AlleWissels walks them; the group test uses this to show that the
// walk goes group by group.
std::vector<std::string> PointNames(const TvCore& core) {
  std::vector<std::string> names;
  for (const TvWissel& w : core.AlleWissels()) names.push_back(w.Naam);
  return names;
}

// Each element is created in lower case and looked up in upper case. Only signals and points are
// found.
TEST(TvCoreLookup, SignalsAndPointsIgnoreLetterCaseOtherElementsDoNot) {
  TvCore core;
  core.CreateSection("m1");
  core.CreateDirectionField("e1");
  core.CreateCrossing("o1");
  core.CreatePoint("w1", "", false, "g1");
  core.CreateSignal("s12", "r12");

  EXPECT_NE(core.FindSignal("S12"), nullptr);
  EXPECT_NE(core.FindPoint("W1"), nullptr);
  EXPECT_EQ(core.FindSection("M1"), nullptr);
  EXPECT_EQ(core.FindDirectionField("E1"), nullptr);
  EXPECT_EQ(core.FindCrossing("O1"), nullptr);
  EXPECT_EQ(core.FindPointGroup("G1"), nullptr);
  // The exact variants, for names that come from the server.
  EXPECT_EQ(core.FindSignalExact("S12"), nullptr);
  EXPECT_EQ(core.FindPointExact("W1"), nullptr);
  EXPECT_EQ(core.FindPointExact("w1"), core.FindPoint("W1"));
  EXPECT_EQ(core.FindSection("m9"), nullptr);
}

TEST(TvCoreLookup, FirstSignalOfANameWins) {
  TvCore core;
  TvSein& upper = core.CreateSignal("A", "r1");
  TvSein& lower = core.CreateSignal("a", "r2");
  TvSein& again = core.CreateSignal("A", "r3");
  // All three signals are kept. The lookup that ignores case returns the first one created, while
  // the exact lookup tells A from a.
  EXPECT_EQ(core.FindSignal("a"), &upper);
  EXPECT_EQ(core.FindSignalExact("a"), &lower);
  EXPECT_EQ(core.FindSignalExact("A"), &upper);
  EXPECT_EQ(core.Seinen().size(), 3u);
  EXPECT_EQ(&core.Seinen()[2], &again);
}

TEST(TvCoreLookup, RouteIsFoundByStartPointAndDestinationIgnoringCase) {
  TvCore core;
  TvSein& s402 = core.CreateSignal("402", "R402");
  TvRijweg& first = core.CreateRoute(s402, "R404");
  core.CreateRoute(s402, "r404");  // same identifiers: the first stays the one found
  TvRijweg& other = core.CreateRoute(s402, "r406");

  // Routes are keyed by the start signal's track point and the destination point. r402 matches the
  // signal's R402 regardless of case, while a reversed pair or a shortened destination (r40) finds
  // nothing.
  EXPECT_EQ(core.FindRoute("r402", "r404"), &first);
  EXPECT_EQ(core.FindRoute("R402", "R406"), &other);
  EXPECT_EQ(core.FindRoute("r404", "r402"), nullptr);
  EXPECT_EQ(core.FindRoute("r402", "r40"), nullptr);
  EXPECT_EQ(first.VanSein, &s402);
}

TEST(TvCoreLookup, ProcessPlanRouteNeedsExactTrackIdentifiersAndVariant) {
  TvCore core;
  TvPrlRijweg& plain = core.CreateProcessPlanRoute(0);
  plain.VanPunt = "r402";
  plain.NaarPunt = "r404";
  TvPrlRijweg& variant = core.CreateProcessPlanRoute(2);
  variant.VanPunt = "r402";
  variant.NaarPunt = "r404";
  TvPrlRijweg& capitals = core.CreateProcessPlanRoute(0);
  capitals.VanPunt = "R410";
  capitals.NaarPunt = "R412";

  // Stored identifiers are compared exactly with r put before each given identifier, and the
  // variant must match too. So 402/404 finds r402/r404, but r402 does not, nor does 410 against
  // R410.
  struct Case {
    const char* what;
    const char* van;
    const char* naar;
    std::uint8_t dwang;
    TvPrlRijweg* expected;
  };
  const Case cases[] = {
      {"plain", "402", "404", 0, &plain},
      {"variant", "402", "404", 2, &variant},
      {"unknown variant", "402", "404", 1, nullptr},
      {"letter case of the track", "r402", "404", 0, nullptr},
      {"stored with a capital R", "410", "412", 0, nullptr},
      {"longer name", "40", "404", 0, nullptr},
      {"empty track", "", "404", 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core.FindProcessPlanRoute(c.van, c.naar, c.dwang), c.expected) << c.what;
  }
}

// A repeated name returns nullptr and adds nothing. Sections compare names exactly, so m1 is a
// second section, which makes two.
TEST(TvCoreCreation, SecondElementOfANameIsRefused) {
  TvCore core;
  TvMeetpunt* m1 = core.CreateSection("M1");
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(core.CreateSection("M1"), nullptr);
  EXPECT_NE(core.CreateSection("m1"), nullptr);  // sections are named exactly
  ASSERT_NE(core.CreateDirectionField("E1"), nullptr);
  EXPECT_EQ(core.CreateDirectionField("E1"), nullptr);
  ASSERT_NE(core.CreateCrossing("O1"), nullptr);
  EXPECT_EQ(core.CreateCrossing("O1"), nullptr);

  EXPECT_EQ(core.Meetpunten().size(), 2u);
  EXPECT_EQ(core.Erlaubnissen().size(), 1u);
  EXPECT_EQ(core.Overwegen().size(), 1u);
  EXPECT_EQ(core.FindSection("M1"), m1);
}

TEST(TvCoreCreation, PointsHangUnderTheirGroupsAndAreWalkedGroupByGroup) {
  TvCore core;
  TvMeetpunt* m1 = core.CreateSection("M1");
  TvWissel* w1 = core.CreatePoint("W1", "M1", false, "G1");
  core.CreatePoint("W2", "M9", true, "G2");
  core.CreatePoint("W3", "", false, "G1");

  ASSERT_NE(w1, nullptr);
  EXPECT_EQ(w1->Meetpunt, m1);
  EXPECT_EQ(core.FindPoint("W2")->Meetpunt, nullptr);
  EXPECT_TRUE(core.FindPoint("W2")->Omgekeerd);
  EXPECT_EQ(w1->Groep, core.FindPointGroup("G1"));
  // A new point starts in an undetermined position, with no command given.
  EXPECT_EQ(w1->Stand, kUndetermined);
  EXPECT_EQ(w1->GevraagdeStand, kNoneCommanded);
  // A group is made where it was first needed, at the end of the group list.
  ASSERT_EQ(core.WisselGroepen().size(), 2u);
  EXPECT_EQ(core.WisselGroepen()[1].Naam, "G2");
  // G1 holds W1 and W3 and comes first, so the walk gives W1, W3 and then W2 of G2.
  EXPECT_EQ(PointNames(core), (std::vector<std::string>{"W1", "W3", "W2"}));
}

TEST(TvCoreCreation, ExistingPointNameChangesNothingNotEvenTheGroup) {
  TvCore core;
  core.CreatePoint("W1", "", false, "G1");
  // w1 matches W1 when case is ignored, so nullptr is returned, and neither the reversed flag nor
  // group G2 appears. Asking for G1 again returns the existing group.
  EXPECT_EQ(core.CreatePoint("w1", "", true, "G2"), nullptr);
  EXPECT_EQ(core.FindPointGroup("G2"), nullptr);
  EXPECT_FALSE(core.FindPoint("W1")->Omgekeerd);
  EXPECT_EQ(core.CreatePointGroup("G1").Wissels.size(), 1u);
  EXPECT_EQ(core.WisselGroepen().size(), 1u);
}

TEST(TvCoreCreation, RecordSubListsKeepTheirOrderAndRefuseDuplicates) {
  TvCore core;
  TvMeetpunt& a = *core.CreateSection("A");
  TvMeetpunt& b = *core.CreateSection("B");
  TvWissel& w1 = *core.CreatePoint("W1", "", false, "G");
  TvWissel& w2 = *core.CreatePoint("W2", "", false, "G");
  TvSein& sein = core.CreateSignal("S1", "r1");
  TvRijweg& rijweg = core.CreateRoute(sein, "r2");

  sein.AddApproachSection(a);
  sein.AddApproachSection(b);
  sein.AddApproachSection(a);
  // Approach sections are kept newest first with repeats dropped, so a, b, a gives {b, a}.
  EXPECT_EQ(sein.Naderingssecties, (std::vector<TvMeetpunt*>{&b, &a}));

  rijweg.AddSection(a);
  rijweg.AddSection(b);
  rijweg.AddSection(a);
  // Route sections are kept in the order added, with the repeat dropped.
  EXPECT_EQ(rijweg.Meetpunten, (std::vector<TvMeetpunt*>{&a, &b}));

  rijweg.AddPoint(w1, true);
  rijweg.AddPoint(w2, false);
  rijweg.AddPoint(w1, false);  // already there: keeps its first position
  ASSERT_EQ(rijweg.Wissels.size(), 2u);
  // Points are listed newest first. The repeat of w1 changed neither its place nor its straight
  // flag.
  EXPECT_EQ(rijweg.Wissels[0].Wissel, &w2);
  EXPECT_EQ(rijweg.Wissels[1].Wissel, &w1);
  EXPECT_TRUE(rijweg.Wissels[1].Recht);

  // A cell is identified by its first three values, and a new one goes in front. So X 7 ends up
  // first, and X 5 second, still with section a.
  rijweg.AddCell({1, 5, 6, &a, true});
  rijweg.AddCell({1, 7, 6, &a, true});
  rijweg.AddCell({1, 5, 6, &b, false});  // same cell: only the direction changes
  ASSERT_EQ(rijweg.Hokjes.size(), 2u);
  EXPECT_EQ(rijweg.Hokjes[0].X, 7);
  EXPECT_EQ(rijweg.Hokjes[1].X, 5);
  EXPECT_FALSE(rijweg.Hokjes[1].Richting1);
  EXPECT_EQ(rijweg.Hokjes[1].Meetpunt, &a);
}

TEST(TvCoreCreation, InactiveRulesTakeTheNewestFirst) {
  TvCore core;
  core.CreateInactiveRule().Meetpunt = core.CreateSection("A");
  core.CreateInactiveRule().Meetpunt = core.CreateSection("B");
  ASSERT_EQ(core.InactiefRegels().size(), 2u);
  EXPECT_EQ(core.InactiefRegels()[0].Meetpunt->Naam, "B");
  EXPECT_EQ(core.InactiefRegels()[1].Meetpunt->Naam, "A");
}

// Holds two sections and two points in separate groups, signals S1 at r1 and S2 at r2, and routes
// from S1 to r2 and from S2 to r3. Members are initialised in declaration order, so core must stay
// first.
struct SmallArea {
  TvCore core;
  TvMeetpunt& m1 = *core.CreateSection("M1");
  TvMeetpunt& m2 = *core.CreateSection("M2");
  TvWissel& w1 = *core.CreatePoint("W1", "M1", false, "G1");
  TvWissel& w2 = *core.CreatePoint("W2", "M2", false, "G2");
  TvSein& s1 = core.CreateSignal("S1", "r1");
  TvSein& s2 = core.CreateSignal("S2", "r2");
  TvRijweg& r12 = core.CreateRoute(s1, "r2");
  TvRijweg& r23 = core.CreateRoute(s2, "r3");
};

TEST(TvCoreSetRoutes, RemovingARouteLeavesNothingPointingAtIt) {
  SmallArea area;
  TvCore& core = area.core;
  TvActieveRijweg& first = core.AddSetRoute(area.r12, false, false);
  TvActieveRijweg& second = core.AddSetRoute(area.r23, true, true);
  // A new set route starts as Requested and not revoked, and the two flags passed in end up as ROZ
  // and Automatisch.
  EXPECT_EQ(first.Toestand, RouteState::Requested);
  EXPECT_FALSE(first.Herroepen);
  EXPECT_TRUE(second.ROZ);
  EXPECT_TRUE(second.Automatisch);
  // Every kind of back-pointer is aimed at one of the two entries, and S2 points at both of them
  // in different roles.
  area.m1.Rijweg = &first;
  area.w1.Rijweg = &first;
  area.s1.RijwegVan = &first;
  area.s2.RijwegNaar = &first;
  area.m2.Rijweg = &second;
  area.w2.Rijweg = &second;
  area.s2.RijwegVan = &second;

  // Removal clears exactly the pointers to first and leaves those to second untouched.
  core.RemoveSetRoute(first);
  ASSERT_EQ(core.ActieveRijwegen().size(), 1u);
  EXPECT_EQ(&core.ActieveRijwegen().front(), &second);
  EXPECT_EQ(area.m1.Rijweg, nullptr);
  EXPECT_EQ(area.w1.Rijweg, nullptr);
  EXPECT_EQ(area.s1.RijwegVan, nullptr);
  EXPECT_EQ(area.s2.RijwegNaar, nullptr);
  EXPECT_EQ(area.m2.Rijweg, &second);
  EXPECT_EQ(area.w2.Rijweg, &second);
  EXPECT_EQ(area.s2.RijwegVan, &second);

  // ClearSetRoutes drops every entry and clears all the pointers that remain.
  core.ClearSetRoutes();
  EXPECT_TRUE(core.ActieveRijwegen().empty());
  EXPECT_EQ(area.m2.Rijweg, nullptr);
  EXPECT_EQ(area.w2.Rijweg, nullptr);
  EXPECT_EQ(area.s2.RijwegVan, nullptr);
}

TEST(TvCoreCalls, RemovingAPartyTakesAllItsCallsAndKeepsTheOthersInOrder) {
  auto train = [](const char* nummer) { return TvMessageWie{"t", nummer}; };
  const TvMessageWie repair{"r", ""};
  auto listed = [](const TvCore& core) {
    std::string s;
    for (const TvBinnenkomendGesprek& g : core.Gesprekken()) s += g.Soort + g.Treinnummer + " ";
    return s;
  };

  TvCore core;
  // AddCall puts each call in front and keeps repeats, so the list reads in the reverse order of
  // adding.
  core.AddCall(train("100"));
  core.AddCall(repair);
  core.AddCall(train("200"));
  core.AddCall(train("100"));
  core.AddCall(TvMessageWie{"r", "x"});
  core.AddCall(train("300"));
  EXPECT_EQ(listed(core), "t300 rx t100 t200 r t100 ");

  // Removing a train party drops both calls of 100. The repair party {r, empty} also drops rx,
  // since repair calls match whatever their number. 30 matches no train.
  core.RemoveCalls(train("100"));
  EXPECT_EQ(listed(core), "t300 rx t200 r ");
  core.RemoveCalls(repair);
  EXPECT_EQ(listed(core), "t300 t200 ");
  core.RemoveCalls(train("30"));
  EXPECT_EQ(listed(core), "t300 t200 ");
  core.ClearCalls();
  EXPECT_TRUE(core.Gesprekken().empty());
}

TEST(TvCoreCalls, PartiesAreTheSameByKindAndTrainNumber) {
  struct Case {
    TvMessageWie a;
    TvMessageWie b;
    bool same;
  };
  // Kind r is one party whatever the number, kind t needs equal numbers, and different kinds
  // differ. Kind x is not even the same party as itself.
  const Case cases[] = {
      {{"r", ""}, {"r", "123"}, true},     {{"t", "123"}, {"t", "123"}, true},
      {{"t", "123"}, {"t", "124"}, false}, {{"t", ""}, {"r", ""}, false},
      {{"x", "1"}, {"x", "1"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.SameParty(c.b), c.same)
        << c.a.Soort << c.a.Treinnummer << "/" << c.b.Soort << c.b.Treinnummer;
  }
}

TEST(TvCoreReset, ClearsTheGameStateAndKeepsTheDefinitions) {
  SmallArea area;
  TvCore& core = area.core;
  TvActieveRijweg& entry = core.AddSetRoute(area.r12, false, false);
  area.w1.Stand = kDiverging;
  area.w1.GevraagdeStand = kDiverging;
  area.w1.Rijweg = &entry;
  area.w1.RijwegVerhinderd = true;
  area.w1.Groep->BedieningVerhinderd = true;
  area.m1.Bezet = true;
  area.m1.Treinnummer = "1234";
  area.m1.Rijweg = &entry;
  area.m1.OnverwachtBezet = true;
  area.m1.Knipperen = true;
  area.m1.IsSpoor = true;
  area.m1.SpoorPunt = "r1";
  area.s1.Opdracht = "g";
  area.s1.Beeld = "g";
  area.s1.RijwegVan = &entry;
  area.s2.RijwegNaar = &entry;
  area.s1.HerroepKnipper = true;
  area.s2.IsEindsein = true;
  TvOverweg& overweg = *core.CreateCrossing("O1");
  overweg.Gesloten = true;
  overweg.SluitenGevraagd = true;

  // Everything set during play is put back: point positions to undetermined with no command, and
  // route pointers, blocking flags, occupation, numbers, flashing and signal commands cleared.
  core.ResetDynamicState();
  core.ClearSetRoutes();

  for (const TvWissel& w : core.AlleWissels()) {
    EXPECT_EQ(w.Stand, kUndetermined);
    EXPECT_EQ(w.GevraagdeStand, kNoneCommanded);
    EXPECT_EQ(w.Rijweg, nullptr);
    EXPECT_FALSE(w.RijwegVerhinderd);
  }
  EXPECT_FALSE(area.w1.Groep->BedieningVerhinderd);
  for (const TvMeetpunt& m : core.Meetpunten()) {
    EXPECT_FALSE(m.Bezet);
    EXPECT_EQ(m.Treinnummer, "");
    EXPECT_EQ(m.Rijweg, nullptr);
    EXPECT_FALSE(m.OnverwachtBezet);
    EXPECT_FALSE(m.Knipperen);
  }
  EXPECT_EQ(area.s1.Opdracht, "");
  EXPECT_EQ(area.s1.RijwegVan, nullptr);
  EXPECT_EQ(area.s2.RijwegNaar, nullptr);
  EXPECT_FALSE(area.s1.HerroepKnipper);
  // The server opens every crossing for the next game.
  EXPECT_FALSE(overweg.Gesloten);
  EXPECT_FALSE(overweg.SluitenGevraagd);
  // What the file defined, and what the server reports again after its own reset, stays.
  EXPECT_TRUE(area.m1.IsSpoor);
  EXPECT_EQ(area.m1.SpoorPunt, "r1");
  EXPECT_TRUE(area.s2.IsEindsein);
  EXPECT_EQ(area.s1.Beeld, "g");
  EXPECT_EQ(core.FindRoute("r1", "r2"), &area.r12);
}

}  // namespace
}  // namespace xolvan
