// The world object: list order and look-ups, the operations on rails and points, failure draws,
// direction fields, section occupation and the rails of each section.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Random.h"
#include "base/xolpTijd.h"
#include "server/world/TpCore.h"
#include "server/world/WorldFixture.h"

namespace xolvan {
namespace {

// Each test gets its own TpCore loaded with DoubleTrackArea in SetUp, so changes made by one test
// never reach another.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { test::LoadLines(core, test::DoubleTrackArea()); }

  TpRail& Rail(const char* name) { return *core.ZoekRail(name); }
  TpWissel& Point() { return *core.ZoekWissel("1"); }

  TpCore core;
};

// Stands in for the technician; the world only checks whether a point has one.
TpMonteur* SomeTechnician() {
  static int technician;
  return reinterpret_cast<TpMonteur*>(&technician);
}

// Loading prepends each record, so lists run newest first, yet ZoekRail returns the earliest
// definition of a name and matches case-sensitively.
TEST(TpCoreLists, KeepTheNewestFirstAndFindTheFirstDefinedName) {
  TpCore core;
  test::LoadLines(core, {"r X 1", "vs V n"});
  // A look-up between definitions must not hide a later duplicate's predecessor.
  EXPECT_EQ(core.ZoekRail("X")->Lengte, 1);
  EXPECT_FALSE(core.ZoekVerschijnPunt("V")->Vertraagbaar);
  // These rails are prepended to the two lists loaded before, giving the order a4, Y3, X2, X1
  // checked below.
  test::LoadLines(core, {"r X 2", "r Y 3", "vs V j", "r a 4"});

  std::vector<std::string> order;
  // Name plus length tells apart the two rails named X.
  for (const TpRail& rail : core.Rails) order.push_back(rail.Naam + std::to_string(rail.Lengte));
  EXPECT_EQ(order, (std::vector<std::string>{"a4", "Y3", "X2", "X1"}));

  EXPECT_EQ(core.ZoekRail("X")->Lengte, 1);
  EXPECT_EQ(core.ZoekRail("x"), nullptr);
  EXPECT_EQ(core.ZoekRail("Z"), nullptr);
  // Entry points are the exception: the last definition wins.
  EXPECT_TRUE(core.ZoekVerschijnPunt("V")->Vertraagbaar);
}

// Records placed straight into the lists are found without any loading step; with two points named
// W the one added first, now at the back, is returned.
TEST(TpCoreLists, RecordsAddedDirectlyAreFoundToo) {
  TpCore core;
  core.Wissels.emplace_front().Naam = "W";
  core.Overwegen.emplace_front().Naam = "O";
  EXPECT_EQ(core.ZoekWissel("W"), &core.Wissels.front());
  EXPECT_EQ(core.ZoekOverweg("O"), &core.Overwegen.front());
  core.Wissels.emplace_front().Naam = "W";
  EXPECT_EQ(core.ZoekWissel("W"), &core.Wissels.back());
  core.Wissels.pop_back();
  // Once that earlier W is removed, the remaining one at the front is found.
  EXPECT_EQ(core.ZoekWissel("W"), &core.Wissels.front());
}

// Loading resolves cross-references, so each look-up can be compared with a pointer reached
// through another record.
TEST_F(WorldTest, FindsEveryKindOfRecordByName) {
  EXPECT_EQ(core.ZoekSein("13"), core.ZoekRail("r1b")->EindAansluiting->Sein);
  EXPECT_EQ(core.ZoekMeetpunt("2B")->Rail, core.ZoekRail("r2b"));
  EXPECT_EQ(core.ZoekErlaubnis("E1")->StandaardRichting, 1);
  EXPECT_EQ(core.ZoekWissel("1")->Meetpunt, core.ZoekMeetpunt("WX"));
  EXPECT_NE(core.ZoekOverweg("OW1"), nullptr);
  EXPECT_EQ(core.ZoekVerschijnPunt("Oost2")->Rail, core.ZoekRail("r2c"));
  EXPECT_EQ(core.ZoekSein("99"), nullptr);
}

// Volgende from r1a's end follows the point: straight reaches r1b, diverging reaches rx, both
// entered in direction 0, and a moving point yields no rail. Overkant returns the opposite
// connection under the same rule.
TEST_F(WorldTest, VolgendeFollowsThePointPosition) {
  const TpAansluiting& pointEnd = *Rail("r1a").EindAansluiting;
  struct Case {
    PointPosition stand;
    TpRail* rail;
    std::uint8_t direction;
    TpAansluiting* overkant;
  };
  const Case cases[] = {
      {PointPosition::Straight, &Rail("r1b"), 0, Rail("r1b").BeginAansluiting},
      {PointPosition::Diverging, &Rail("rx"), 0, Rail("rx").BeginAansluiting},
      {PointPosition::Moving, nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stand));
    Point().Stand = c.stand;
    RailDirection next = TpCore::Volgende(pointEnd);
    EXPECT_EQ(next.rail, c.rail);
    // With no rail the direction is left unchecked.
    if (c.rail != nullptr) {
      EXPECT_EQ(next.direction, c.direction);
    }
    EXPECT_EQ(TpCore::Overkant(pointEnd), c.overkant);
  }
  // Leaving the crossover through its e end enters r2b at its begin end.
  RailDirection west = TpCore::Volgende(*Rail("rx").EindAansluiting);
  EXPECT_EQ(west.rail, &Rail("r2b"));
  EXPECT_EQ(west.direction, 0);
}

// At a dead end Volgende returns the same rail in direction 0 and Overkant returns the connection
// itself; VerreAansluiting gives the end connection for direction 0 and the begin connection for
// direction 1.
TEST_F(WorldTest, DeadEndTurnsTheMovementBack) {
  TpRail& r1z = Rail("r1z");
  RailDirection back = TpCore::Volgende(*r1z.BeginAansluiting);
  EXPECT_EQ(back.rail, &r1z);
  EXPECT_EQ(back.direction, 0);
  EXPECT_EQ(TpCore::Overkant(*r1z.BeginAansluiting), r1z.BeginAansluiting);
  EXPECT_EQ(TpCore::VerreAansluiting(r1z, 0), r1z.EindAansluiting);
  EXPECT_EQ(TpCore::VerreAansluiting(r1z, 1), r1z.BeginAansluiting);
}

TEST_F(WorldTest, RunningThroughATrailingPointForcesItOver) {
  // The point end at r2b's begin: straight from r2a, diverging from the crossover rx.
  struct Case {
    const char* why;
    const char* from;
    PointPosition stand;
    PointFault defect;
    PointPosition expectedStand;
    PointFault expectedDefect;
  };
  constexpr PointPosition straight = PointPosition::Straight;
  constexpr PointPosition diverging = PointPosition::Diverging;
  constexpr PointPosition moving = PointPosition::Moving;
  constexpr PointFault sound = PointFault::None;
  constexpr PointFault throwAgain = PointFault::CuredByThrowing;
  constexpr PointFault technician = PointFault::NeedsTechnician;
  // A train arriving against the set position, or at a moving point, forces it to the arriving
  // side and sets CuredByThrowing; a NeedsTechnician fault is never softened.
  const Case cases[] = {
      {"from straight, set straight", "r2a", straight, sound, straight, sound},
      {"from straight, set diverging", "r2a", diverging, sound, straight, throwAgain},
      {"from straight, moving", "r2a", moving, sound, straight, throwAgain},
      {"from diverging, set straight", "rx", straight, sound, diverging, throwAgain},
      {"from diverging, set diverging", "rx", diverging, sound, diverging, sound},
      {"from diverging, moving", "rx", moving, sound, diverging, throwAgain},
      {"a failure for the technician stays", "rx", straight, technician, diverging, technician},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TpWissel& wissel = Point();
    // Each case starts with position, target, fault and change flag set by hand, so earlier cases
    // do not carry over.
    wissel.Stand = wissel.DoelStand = c.stand;
    wissel.Defect = c.defect;
    wissel.Gewijzigd = false;
    TpCore::Opengereden(*Rail(c.from).EindAansluiting);
    EXPECT_EQ(wissel.Stand, c.expectedStand);
    EXPECT_EQ(wissel.Defect, c.expectedDefect);
    // Gewijzigd and DoelStand are set only when the position actually had to change.
    bool forced = c.stand != c.expectedStand;
    EXPECT_EQ(wissel.Gewijzigd, forced);
    if (forced) {
      EXPECT_EQ(wissel.DoelStand, c.expectedStand);
    }
  }
}

TEST_F(WorldTest, TechnicianIsHitAtTheOwnPointOrTheOneBeyond) {
  // With no technician assigned there is nothing to hit; r1z's end reaches neither the point nor
  // the one beyond it.
  EXPECT_FALSE(TpCore::MonteurGeraakt(*Rail("r1a").EindAansluiting));
  Point().Monteur = SomeTechnician();
  EXPECT_TRUE(TpCore::MonteurGeraakt(*Rail("r1a").EindAansluiting));  // its own point
  EXPECT_TRUE(TpCore::MonteurGeraakt(*Rail("r2a").EindAansluiting));  // point beyond
  EXPECT_FALSE(TpCore::MonteurGeraakt(*Rail("r1z").EindAansluiting));
}

TEST_F(WorldTest, ThrowingAPointTakesThreeToSixSeconds) {
  struct Case {
    double draw;
    ClockValue seconds;
  };
  // 3 + round(3r) with halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
  const Case cases[] = {{0.0, 3}, {0.5 / 3, 3}, {0.5, 5}, {2.5 / 3, 5}, {0.99, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    // With the clock at 1000 the expected KlaarTijd is 1000 plus the drawn seconds.
    SetSimClock(1000);
    TpWissel& wissel = Point();
    wissel.ResetState();
    wissel.Gewijzigd = false;
    // The first draw sets the movement time; 0.9 lies above the default WisselDefectKans of
    // 0.0025, so no failure is drawn.
    ScriptedRandom draws(core.Toeval, {c.draw, 0.9});
    EXPECT_TRUE(core.WisselOmzetten(wissel, PointPosition::Diverging));
    EXPECT_EQ(wissel.KlaarTijd, 1000 + c.seconds);
    EXPECT_EQ(wissel.Stand, PointPosition::Moving);
    EXPECT_EQ(wissel.DoelStand, PointPosition::Diverging);
    EXPECT_EQ(wissel.Defect, PointFault::None);
    EXPECT_TRUE(wissel.Gewijzigd);
  }
}

// A point in an occupied section is refused outright: WisselOmzetten returns false, and neither
// the position nor the change flag moves.
TEST_F(WorldTest, PointInAnOccupiedSectionCannotBeThrown) {
  TpWissel& wissel = Point();
  wissel.Meetpunt->Bezet = true;
  wissel.Gewijzigd = false;
  EXPECT_FALSE(core.WisselOmzetten(wissel, PointPosition::Diverging));
  EXPECT_EQ(wissel.Stand, PointPosition::Straight);
  EXPECT_FALSE(wissel.Gewijzigd);

  // A point without section is never refused for occupation.
  test::LoadLines(core, {"r p 10", "r q 10", "c p e q b j n P"});
  ScriptedRandom draws(core.Toeval, {0.0, 0.9});
  EXPECT_TRUE(core.WisselOmzetten(*core.ZoekWissel("P"), PointPosition::Diverging));
}

// A failure is drawn when the second draw is below 0.0025, and the third draw, against
// WisselEchtDefectKans 0.2, picks the kind: 0.1 gives NeedsTechnician, 0.5 gives CuredByThrowing.
// A throw without failure clears only a CuredByThrowing fault.
TEST_F(WorldTest, ThrowingDrawsFailuresAndCuresOnlyASimpleOne) {
  struct Case {
    const char* why;
    PointFault defectBefore;
    bool zonderStoringen;
    std::vector<double> draws;  // movement time, failure, failure for the technician
    PointFault defectAfter;
  };
  constexpr PointFault sound = PointFault::None;
  constexpr PointFault throwAgain = PointFault::CuredByThrowing;
  constexpr PointFault technician = PointFault::NeedsTechnician;
  const Case cases[] = {
      {"no failure drawn", sound, false, {0.5, 0.9}, sound},
      {"simple failure", sound, false, {0.5, 0.001, 0.5}, throwAgain},
      {"failure for the technician", sound, false, {0.5, 0.001, 0.1}, technician},
      {"throwing again cures a simple failure", throwAgain, false, {0.5, 0.9}, sound},
      {"a failure for the technician survives throwing", technician, false, {0.5, 0.9}, technician},
      {"a new simple failure does not soften it", technician, false, {0.5, 0.001, 0.5}, technician},
      {"no failures mode", sound, true, {0.5, 0.0, 0.0}, sound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TpWissel& wissel = Point();
    wissel.ResetState();
    wissel.Defect = c.defectBefore;
    // In no-failures mode even draws of 0.0 leave the point sound.
    core.ZonderStoringen = c.zonderStoringen;
    ScriptedRandom draws(core.Toeval, c.draws);
    EXPECT_TRUE(core.WisselOmzetten(wissel, PointPosition::Diverging));
    EXPECT_EQ(wissel.Defect, c.defectAfter);
  }
}

// Throwing a point with a technician at it still succeeds and starts the movement, but the point
// gets NeedsTechnician and onTechnicianHurt is called with that point.
TEST_F(WorldTest, ThrowingAPointTheTechnicianWorksAtHurtsHim) {
  TpWissel& wissel = Point();
  wissel.Monteur = SomeTechnician();
  TpWissel* reported = nullptr;
  core.onTechnicianHurt = [&](TpWissel& w) { reported = &w; };
  ScriptedRandom draws(core.Toeval, {0.5, 0.9});
  EXPECT_TRUE(core.WisselOmzetten(wissel, PointPosition::Diverging));
  EXPECT_EQ(wissel.Defect, PointFault::NeedsTechnician);
  EXPECT_EQ(wissel.Stand, PointPosition::Moving);
  EXPECT_EQ(reported, &wissel);
}

// With false as its second argument, a failure drawn by WisselDefectTrekken is CuredByThrowing
// even though a second draw of 0.0 would pick NeedsTechnician in WisselOmzetten; it returns
// whether a failure was drawn.
TEST_F(WorldTest, TrainFailureDrawsOnPassingNeverNeedTheTechnician) {
  TpWissel& wissel = Point();
  {
    ScriptedRandom draws(core.Toeval, {0.001, 0.0});
    EXPECT_TRUE(core.WisselDefectTrekken(wissel, false));
  }
  EXPECT_EQ(wissel.Defect, PointFault::CuredByThrowing);
  wissel.Gewijzigd = false;
  ScriptedRandom draws(core.Toeval, {0.5});
  // Without a failure nothing is marked changed.
  EXPECT_FALSE(core.WisselDefectTrekken(wissel, false));
  EXPECT_FALSE(wissel.Gewijzigd);
}

// SectieBinnengaan clears the section's fault first and then draws a new one against
// SectieStoringKans: 0.5 leaves it sound, 0.0 fails it, and KanDefect false prevents the failure
// even for 0.0.
TEST_F(WorldTest, EnteringASectionClearsItsFailureBeforeTheNewDraw) {
  TpMeetpunt& m = *core.ZoekMeetpunt("1B");
  m.Defect = true;
  {
    ScriptedRandom draws(core.Toeval, {0.5});
    core.SectieBinnengaan(&m);
  }
  EXPECT_FALSE(m.Defect);
  {
    ScriptedRandom draws(core.Toeval, {0.0});
    core.SectieBinnengaan(&m);
  }
  EXPECT_TRUE(m.Defect);
  m.KanDefect = false;
  {
    ScriptedRandom draws(core.Toeval, {0.0});
    core.SectieBinnengaan(&m);
  }
  EXPECT_FALSE(m.Defect);
  // A null section is accepted with no effect checked.
  core.SectieBinnengaan(nullptr);
}

TEST(TpCoreDraws, NoFailuresModeNeverDraws) {
  TpCore core;
  ScriptedRandom draws(core.Toeval, {0.1, 0.1, 0.1});
  EXPECT_TRUE(core.Trekking(0.2));
  EXPECT_FALSE(core.Trekking(0.1));
  core.ZonderStoringen = true;
  EXPECT_FALSE(core.Trekking(1.0));
}

// A world loaded beside the running one must not disturb the running game's draws.
TEST(TpCoreDraws, EachWorldDrawsItsOwnSequence) {
  TpCore running;
  TpCore beside;
  RandomGenerator reference;
  running.Toeval.Seed(7);
  beside.Toeval.Seed(7);
  reference.Seed(7);
  // The running world matches the reference draw for draw while the other world draws in between.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(running.Toeval.Draw(), reference.Draw());
    // The world beside draws as well, twice as often.
    beside.Toeval.Draw();
    beside.Trekking(0.5);
  }
  // The world beside went on with its own sequence, untouched by the running world's draws.
  for (int i = 0; i < 50; ++i) reference.Draw();
  EXPECT_EQ(beside.Toeval.Draw(), reference.Draw());
  // A script for one world's draws leaves the other's alone.
  ScriptedRandom draws(beside.Toeval, {0.0});
  // The running world uses its real seeded sequence and fails against 1e-9; only the scripted
  // world draws 0.0 and succeeds.
  EXPECT_FALSE(running.Trekking(1e-9));
  EXPECT_TRUE(beside.Trekking(1e-9));
}

// SterNummer gives "*" and the counter padded to five digits, wider counts in full, and then
// increments the counter; each TpCore counts on its own from 1.
TEST(Sternummers, AreNumberedInSequenceFromOneInEachWorld) {
  TpCore running;
  EXPECT_EQ(running.SterNummer(), "*00001");
  EXPECT_EQ(running.SterNummer(), "*00002");
  TpCore beside;
  EXPECT_EQ(beside.SterNummer(), "*00001");
  EXPECT_EQ(running.SterNummer(), "*00003");
  running.SterTeller = 123456;
  EXPECT_EQ(running.SterNummer(), "*123456");
  EXPECT_EQ(running.SterTeller, 123457);
  EXPECT_EQ(beside.SterTeller, 2);
}

// For E1, whose default direction is 1, a claim sets and locks the direction. Releasing it while
// section 1C is occupied drops only the claim; releasing it when free restores the default and
// unlocks.
TEST_F(WorldTest, ClaimAndReleaseOfAFieldWithDefaultDirection) {
  TpErlaubnis& e1 = *core.ZoekErlaubnis("E1");
  e1.RichtingGewijzigd = false;
  e1.Geclaimd = true;
  core.RichtingZetten(e1, 2);
  EXPECT_EQ(e1.Richting, 2);
  EXPECT_TRUE(e1.Vergrendeld);
  EXPECT_TRUE(e1.RichtingGewijzigd);

  // Released while occupied: only the claim goes.
  core.ZoekMeetpunt("1C")->Bezet = true;
  e1.RichtingGewijzigd = false;
  core.RichtingVrijgeven(e1);
  EXPECT_FALSE(e1.Geclaimd);
  EXPECT_EQ(e1.Richting, 2);
  EXPECT_TRUE(e1.Vergrendeld);
  EXPECT_FALSE(e1.RichtingGewijzigd);

  core.ZoekMeetpunt("1C")->Bezet = false;
  core.RichtingVrijgeven(e1);
  EXPECT_EQ(e1.Richting, 1);
  EXPECT_FALSE(e1.Vergrendeld);
  EXPECT_TRUE(e1.RichtingGewijzigd);
}

// E2 holds its sections in the order 2C, 2B and sets the direction on each section, leaving the
// field's own Richting at 0 and asking for recalculation; release clears both sections.
TEST_F(WorldTest, ClaimAndReleaseOfAFieldWorkingPerSection) {
  TpErlaubnis& e2 = *core.ZoekErlaubnis("E2");
  TpMeetpunt& m2b = *core.ZoekMeetpunt("2B");
  TpMeetpunt& m2c = *core.ZoekMeetpunt("2C");
  EXPECT_EQ(e2.Meetpunten, (std::vector<TpMeetpunt*>{&m2c, &m2b}));
  core.RichtingZetten(e2, 2);
  EXPECT_EQ(m2b.Richting, 2);
  EXPECT_EQ(m2c.Richting, 2);
  EXPECT_EQ(e2.Richting, 0);
  EXPECT_TRUE(e2.Vergrendeld);
  EXPECT_TRUE(e2.Herberekenen);

  e2.Herberekenen = false;
  core.RichtingVrijgeven(e2);
  EXPECT_EQ(m2b.Richting, 0);
  EXPECT_EQ(m2c.Richting, 0);
  EXPECT_FALSE(e2.Vergrendeld);
  EXPECT_TRUE(e2.Herberekenen);
}

// BuildSections must run first so that rails know their section; a section is occupied by a train
// mark from the current pass, a fault or a blockade, and Gewijzigd and Herberekenen are set only
// when occupation changes.
TEST_F(WorldTest, SectionIsOccupiedByTrainsFailuresAndBlockades) {
  core.BuildSections();
  TpMeetpunt& m = *core.ZoekMeetpunt("2B");
  TpErlaubnis& e2 = *m.Erlaubnis;
  m.Gewijzigd = false;

  core.BeginTrainOccupation();
  core.MarkOccupiedByTrain(Rail("r2b"));
  core.BezetBepalen(m);
  EXPECT_TRUE(m.Bezet);
  EXPECT_TRUE(m.Gewijzigd);
  EXPECT_TRUE(e2.Herberekenen);
  EXPECT_FALSE(TpCore::ErlaubnisVrij(e2));

  // Marks of an earlier pass no longer count.
  core.BeginTrainOccupation();
  core.BezetBepalen(m);
  EXPECT_FALSE(m.Bezet);

  m.Gewijzigd = false;
  core.BezetBepalen(m);
  EXPECT_FALSE(m.Gewijzigd);  // nothing changed

  m.Defect = true;
  core.BezetBepalen(m);
  EXPECT_TRUE(m.Bezet);
  m.Defect = false;
  m.Blokkade = true;
  core.BezetBepalen(m);
  EXPECT_TRUE(m.Bezet);
}

// Blokkade is set and then cleared to make the section go from occupied to free; on freeing it
// keeps Richting 2 only when its field is claimed in that same direction.
TEST_F(WorldTest, FreedSectionKeepsItsDirectionOnlyUnderAMatchingClaim) {
  core.BuildSections();
  struct Case {
    const char* why;
    bool geclaimd;
    std::uint8_t fieldRichting;
    std::uint8_t kept;
  };
  const Case cases[] = {
      {"no claim", false, 2, 0},
      {"claimed the same way", true, 2, 2},
      {"claimed the other way", true, 1, 0},
  };
  TpMeetpunt& m = *core.ZoekMeetpunt("2B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    m.Erlaubnis->Geclaimd = c.geclaimd;
    m.Erlaubnis->Richting = c.fieldRichting;
    m.Richting = 2;
    m.Blokkade = true;
    core.BezetBepalen(m);
    m.Blokkade = false;
    core.BezetBepalen(m);
    EXPECT_FALSE(m.Bezet);
    EXPECT_EQ(m.Richting, c.kept);
  }
}

TEST(TpCoreSections, GrowOverJointsPointsAndCrossingsUpToBoundaries) {
  TpCore core;
  // Sections grow from each section's rail across joints, points and the four-rail crossing until
  // a boundary: "c a e b b n n" has none, "c b e c b n j" has one, and the point at a leads on to
  // d.
  test::LoadLines(
      core, {
                "r a 10",          "r b 10",     "r c 10",  "r d 10",
                "c a e b b n n",    // no boundary between a and b
                "c b e c b n j",    // boundary between b and c
                "c a e d b j n P",  // point at a's e end, diverging to d
                "r k1 10",         "r k2 10",    "r k3 10", "r k4 10", "x k1 e k2 b k3 e k4 b",
                "m a M1",          "m c M2",     "m b M3",  "m k1 MK", "s a e b b SA j",
                "s c b b e SC j",  "vs V n c 5",
            });
  core.BuildSections();
  TpRail* a = core.ZoekRail("a");
  TpRail* b = core.ZoekRail("b");
  TpRail* c = core.ZoekRail("c");
  TpRail* d = core.ZoekRail("d");
  TpMeetpunt& m1 = *core.ZoekMeetpunt("M1");
  TpMeetpunt& m2 = *core.ZoekMeetpunt("M2");
  TpMeetpunt& m3 = *core.ZoekMeetpunt("M3");
  // Collected a, b, d; the list holds the most recently collected first.
  EXPECT_EQ(m1.Rails, (std::vector<TpRail*>{d, b, a}));
  EXPECT_EQ(m2.Rails, (std::vector<TpRail*>{c}));
  EXPECT_EQ(m3.Rails.size(), 3u);
  EXPECT_EQ(core.ZoekMeetpunt("MK")->Rails.size(), 4u);

  // M3 and M1 share rails; M1 is later in the list (defined earlier) and keeps them.
  EXPECT_EQ(a->Meetpunt, &m1);
  EXPECT_EQ(b->Meetpunt, &m1);
  EXPECT_EQ(c->Meetpunt, &m2);
  EXPECT_EQ(core.ZoekSein("SA")->Meetpunt, &m1);
  EXPECT_EQ(core.ZoekSein("SC")->Meetpunt, &m2);

  // Sections holding an entry point's rail never fail.
  EXPECT_FALSE(m2.KanDefect);
  EXPECT_TRUE(m1.KanDefect);

  // Rails already known are kept on a later start.
  m1.Rails = {a};
  core.BuildSections();
  EXPECT_EQ(m1.Rails.size(), 1u);
}

// ResetState sets Richting to 0 rather than the default direction, clears locks, claim and
// occupation, and raises the recalculation and change flags. ResetParameters restores the
// defaults, leaves no-failures mode, zeroes the platform counts and empties Foutmelding.
TEST(TpCoreReset, RecordsReturnToTheirInitialState) {
  TpErlaubnis e;
  e.StandaardRichting = e.Richting = 1;
  e.Vergrendeld = e.Geclaimd = e.Bezet = e.Herberekenen = true;
  e.RichtingGewijzigd = e.BezetGewijzigd = false;
  e.ResetState();
  EXPECT_EQ(e.Richting, 0);  // not back to the default direction
  EXPECT_FALSE(e.Vergrendeld || e.Geclaimd || e.Bezet);
  EXPECT_TRUE(e.Herberekenen);
  EXPECT_TRUE(e.RichtingGewijzigd && e.BezetGewijzigd);

  TpCore core;
  core.Punctualiteit = 0.5;
  core.ZonderStoringen = true;
  // PerronTellen(true) counts into PlatfJ and false into PlatfN, giving 1 and 2 here.
  core.PerronTellen(true);
  core.PerronTellen(false);
  core.PerronTellen(false);
  EXPECT_EQ(core.PlatfJ, 1);
  EXPECT_EQ(core.PlatfN, 2);
  core.Foutmelding = "x";
  core.ResetParameters();
  EXPECT_DOUBLE_EQ(core.Punctualiteit, 0.875);
  EXPECT_DOUBLE_EQ(core.SectieStoringKans, 1.0 / 1500);
  EXPECT_FALSE(core.ZonderStoringen);
  EXPECT_EQ(core.PlatfN, 0);
  EXPECT_EQ(core.Foutmelding, "");
}

// Equality ignores fields that do not show: with the first field false the other two are ignored;
// with the first two true the third is ignored; with the second false the third is compared.
TEST(TpBeeld, AspectsCompareByWhatTheyShow) {
  TpBeeld stop1{false, true, 80};
  TpBeeld stop2{false, false, 40};
  TpBeeld free1{true, true, 80};
  TpBeeld free2{true, true, 40};
  TpBeeld limited40{true, false, 40};
  TpBeeld limited60{true, false, 60};
  EXPECT_EQ(stop1, stop2);
  EXPECT_EQ(free1, free2);
  EXPECT_EQ(limited40, (TpBeeld{true, false, 40}));
  EXPECT_FALSE(limited40 == limited60);
  EXPECT_FALSE(free1 == limited40);
  EXPECT_FALSE(stop1 == free1);
}

}  // namespace
}  // namespace xolvan
