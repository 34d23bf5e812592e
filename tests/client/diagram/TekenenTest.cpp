/*
 * Tests cell drawing: `DrawCell` turns one cell of a `TvGleisplan` into a `CellPicture`. The
 * picture is black, a tile at a column and row of the tile sheet, or a character with ink and
 * ground colours, plus frame and border edge bits. What the cell shows depends on model state
 * (sections, signals, points, direction fields) and on the plan's display switches. The fixture
 * builds the small model and a plan over it. Table-driven tests rewrite one cell and the shared
 * model objects for each case, then compare the short string from `Shown`. The geometry tests
 * check pixel arithmetic: scale from DPI, cell, tile and edge rectangles, control size, and the
 * cells an area touches.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "client/diagram/DiagramBytes.h"
#include "client/diagram/xolvTekenen.h"
#include "client/model/xolvRijwegen.h"

namespace xolvan {
namespace {

// "c,r" for a tile, "black", or the character in quotes: short enough for one column of a table.
std::string Shown(const CellPicture& picture) {
  // The enum cases each return. The trailing "?" is reached only for a value outside the three
  // enumerators, so a bad picture shows as a mismatch rather than undefined behaviour.
  switch (picture.Content) {
    case CellContent::Black:
      return "black";
    case CellContent::Tile:
      return std::to_string(picture.TileColumn) + "," + std::to_string(picture.TileRow);
    case CellContent::Character:
      // `Glyph()` may be several bytes (the cases expect "'é'" as one character), so it is wrapped
      // whole rather than as a single char.
      return "'" + std::string(picture.Glyph()) + "'";
  }
  return "?";
}

// The tile the cases expect whenever a cell is blanked: dark blink phase, hidden signals or
// numbers, or a symbol whose tile lies off the sheet.
constexpr const char* kBlank = "0,4";

// A 4 × 3 grid over the small model (sections M1 and M2, signals S1 and S2, points W1 in M1 and W2
// in M2, direction field E1), and two set routes for locking.
class Tekenen : public ::testing::Test {
 protected:
  // `FillSmallModel` must run before the `Find*` lookups, because those pointers refer to objects
  // inside `core`. `NewPlan(3, 2)` takes highest indices, so the grid has columns 0 to 3 and rows
  // 0 to 2.
  Tekenen() {
    test::FillSmallModel(core);
    m1 = core.FindSection("M1");
    m2 = core.FindSection("M2");
    s1 = core.FindSignal("S1");
    w1 = core.FindPoint("W1");
    e1 = core.FindDirectionField("E1");
    plan = NewPlan(3, 2);
  }

  // `maxX` and `maxY` are inclusive highest indices. Tests that need another size assign a new
  // plan to `plan`, and the `unique_ptr` destroys the previous one.
  std::unique_ptr<TvGleisplan> NewPlan(std::int32_t maxX, std::int32_t maxY) {
    auto p = std::make_unique<TvGleisplan>(core);
    p->SetMaxX(maxX);
    p->SetMaxY(maxY);
    return p;
  }

  // Dereferences the result without checking it, so only in-grid coordinates may be passed here.
  std::string ShownAt(std::int32_t x, std::int32_t y) { return Shown(*DrawCell(*plan, x, y)); }

  // `core` is declared before `plan`, so `plan` is destroyed first and never outlives the model it
  // was built on.
  TvCore core;
  std::unique_ptr<TvGleisplan> plan;
  // Only its address is used. Storing it in a `Rijweg` or `RijwegVan` field marks a section, point
  // or signal as part of a set route; none of its contents are read by these cases.
  TvActieveRijweg route;
  TvMeetpunt* m1 = nullptr;
  TvMeetpunt* m2 = nullptr;
  TvSein* s1 = nullptr;
  TvWissel* w1 = nullptr;
  TvErlaubnis* e1 = nullptr;
};

// Column 4 is one past `maxX` 3 and row -1 is before row 0, so both give an empty result rather
// than a picture.
TEST_F(Tekenen, OutsideTheGridThereIsNothingAndAnEmptyCellIsBlack) {
  EXPECT_FALSE(DrawCell(*plan, 4, 0));
  EXPECT_FALSE(DrawCell(*plan, 0, -1));
  const CellPicture empty = *DrawCell(*plan, 0, 0);
  EXPECT_EQ(empty.Content, CellContent::Black);
  // OR-ing the three bit sets checks that all of them are zero in one comparison.
  EXPECT_EQ(empty.PrimaryFrame | empty.SecondaryFrame | empty.Border, 0);
}

TEST_F(Tekenen, TrackCellsShowOccupationRoutesBranchesAndBlinking) {
  struct Case {
    const char* name;
    std::int32_t symbool = 0;
    std::int32_t kleur = 0;
    bool neutraal = false;
    std::uint8_t routeTak = kNoBranch;
    bool locked = false;
    bool occupied = false;
    bool blinks = false;
    bool dark = false;
    bool showPoints = false;
    bool noSection = false;
    const char* expected;
  };
  // Tracing the table: a locked free cell gives row 3, while locked and occupied gives row 2, so
  // occupation outranks locking. Stored row 3 is kept whatever the state, and a neutral cell stays
  // on row 0. Under a route, branch 1 moves symbols 7, 10 and 12 to column 4 and 8, 9 and 11 to
  // column 3. Branch 2 moves 7, 9 and 14 to column 6 and 8, 10 and 13 to column 5. Any other
  // pairing keeps column 0, except symbol 3, which becomes column 3.
  const std::vector<Case> cases = {
      {.name = "free and not locked keeps its row", .expected = "0,0"},
      {.name = "stored blue row kept", .kleur = 1, .expected = "0,1"},
      {.name = "occupied", .occupied = true, .expected = "0,2"},
      {.name = "locked and free", .locked = true, .expected = "0,3"},
      {.name = "locked and occupied", .locked = true, .occupied = true, .expected = "0,2"},
      {.name = "stored row 3 ignores state", .kleur = 3, .occupied = true, .expected = "0,3"},
      {.name = "neutral ignores route and occupation",
       .neutraal = true,
       .locked = true,
       .occupied = true,
       .expected = "0,0"},
      {.name = "no section: stored picture", .kleur = 1, .noSection = true, .expected = "0,1"},
      {.name = "falling 7", .symbool = 7, .routeTak = 1, .locked = true, .expected = "4,3"},
      {.name = "falling 10", .symbool = 10, .routeTak = 1, .locked = true, .expected = "4,3"},
      {.name = "falling 12", .symbool = 12, .routeTak = 1, .locked = true, .expected = "4,3"},
      {.name = "falling 8", .symbool = 8, .routeTak = 1, .locked = true, .expected = "3,3"},
      {.name = "falling 9", .symbool = 9, .routeTak = 1, .locked = true, .expected = "3,3"},
      {.name = "falling 11", .symbool = 11, .routeTak = 1, .locked = true, .expected = "3,3"},
      {.name = "falling 13", .symbool = 13, .routeTak = 1, .locked = true, .expected = "0,3"},
      {.name = "falling 14", .symbool = 14, .routeTak = 1, .locked = true, .expected = "0,3"},
      {.name = "rising 7", .symbool = 7, .routeTak = 2, .locked = true, .expected = "6,3"},
      {.name = "rising 9", .symbool = 9, .routeTak = 2, .locked = true, .expected = "6,3"},
      {.name = "rising 14", .symbool = 14, .routeTak = 2, .locked = true, .expected = "6,3"},
      {.name = "rising 8", .symbool = 8, .routeTak = 2, .locked = true, .expected = "5,3"},
      {.name = "rising 10", .symbool = 10, .routeTak = 2, .locked = true, .expected = "5,3"},
      {.name = "rising 13", .symbool = 13, .routeTak = 2, .locked = true, .expected = "5,3"},
      {.name = "rising 11", .symbool = 11, .routeTak = 2, .locked = true, .expected = "0,3"},
      {.name = "rising 12", .symbool = 12, .routeTak = 2, .locked = true, .expected = "0,3"},
      {.name = "branch in occupied route",
       .symbool = 11,
       .routeTak = 1,
       .locked = true,
       .occupied = true,
       .expected = "3,2"},
      {.name = "single leg has no branch",
       .symbool = 3,
       .routeTak = 2,
       .locked = true,
       .expected = "3,3"},
      {.name = "branch mark without a route", .symbool = 11, .routeTak = 1, .expected = "11,0"},
      {.name = "branch mark on a neutral cell",
       .symbool = 11,
       .neutraal = true,
       .routeTak = 1,
       .locked = true,
       .expected = "11,0"},
      {.name = "branch mark on a stored row 2",
       .symbool = 11,
       .kleur = 2,
       .routeTak = 1,
       .locked = true,
       .expected = "11,2"},
      {.name = "blinking, light phase", .blinks = true, .expected = "0,0"},
      {.name = "blinking, dark phase", .blinks = true, .dark = true, .expected = kBlank},
      {.name = "dark phase, not blinking", .dark = true, .expected = "0,0"},
      {.name = "blinking neutral cell stays",
       .neutraal = true,
       .blinks = true,
       .dark = true,
       .expected = "0,0"},
      {.name = "blinking in detail screen stays",
       .blinks = true,
       .dark = true,
       .showPoints = true,
       .expected = "0,0"},
      {.name = "blinking locked stored row 3 still blinks",
       .kleur = 3,
       .locked = true,
       .blinks = true,
       .dark = true,
       .expected = kBlank},
  };
  // The plan and `m1` are shared by all iterations, so each loop sets every input a case can vary;
  // otherwise a value from an earlier case would leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan->PutTrack(1, 1, c.symbool, c.kleur, c.noSection ? nullptr : m1);
    plan->SetRouteTak(1, 1, c.routeTak);
    plan->SetNeutraal(1, 1, c.neutraal);
    m1->Rijweg = c.locked ? &route : nullptr;
    m1->Bezet = c.occupied;
    m1->Knipperen = c.blinks;
    plan->SetKnipperGedoofd(c.dark);
    plan->SetShowPointPositions(c.showPoints);
    EXPECT_EQ(ShownAt(1, 1), c.expected);
  }
}

// In the cases the marker tile (16 or 17) needs a signal on the cell whose `RijwegVan` is set,
// plus either a locked section or stored row 3. "Show all positions" alone gives it on row 0. A
// locked section without that route draws column 0 row 3. Detail screens suppress the marker even
// when every other condition holds.
TEST_F(Tekenen, DiamondMarkerShowsOnlyForARouteFromItsSignalOrWhenAllPositionsAreShown) {
  struct Case {
    const char* name;
    std::int32_t symbool = 16;
    std::int32_t kleur = 0;
    bool withSignal = true;
    bool routeFromSignal = false;
    bool locked = false;
    bool showAll = false;
    bool showPoints = false;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {.name = "no route", .expected = "0,0"},
      {.name = "route from the signal, section locked",
       .routeFromSignal = true,
       .locked = true,
       .expected = "16,3"},
      {.name = "right half",
       .symbool = 17,
       .routeFromSignal = true,
       .locked = true,
       .expected = "17,3"},
      {.name = "route from the signal, section not locked",
       .routeFromSignal = true,
       .expected = "0,0"},
      {.name = "stored row 3 with a route",
       .kleur = 3,
       .routeFromSignal = true,
       .expected = "16,3"},
      {.name = "locked without a route from the signal", .locked = true, .expected = "0,3"},
      {.name = "no signal on the cell", .withSignal = false, .locked = true, .expected = "0,3"},
      {.name = "all positions shown", .showAll = true, .expected = "16,0"},
      {.name = "all positions shown, locked", .locked = true, .showAll = true, .expected = "0,3"},
      {.name = "detail screen never shows it",
       .routeFromSignal = true,
       .locked = true,
       .showAll = true,
       .showPoints = true,
       .expected = "0,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan->PutTrack(1, 1, c.symbool, c.kleur, m1);
    // Passing `nullptr` detaches the signal from the cell, so `s1->RijwegVan` below has no effect
    // on that case.
    plan->AttachSignal(1, 1, c.withSignal ? s1 : nullptr);
    s1->RijwegVan = c.routeFromSignal ? &route : nullptr;
    m1->Rijweg = c.locked ? &route : nullptr;
    plan->SetLaatAlleTreinnrPosZien(c.showAll);
    plan->SetShowPointPositions(c.showPoints);
    EXPECT_EQ(ShownAt(1, 1), c.expected);
  }
}

TEST_F(Tekenen, DetailScreensMarkSectionJointsTowardsOtherSections) {
  // The cell under test is the middle of a 3 × 3 grid; the letters name the neighbours (Left,
  // Right, Up, Down) that are track cells of another section.
  struct Case {
    std::int32_t symbool;
    const char* others;
    const char* expected;
  };
  // Only `SetShowPointPositions(true)` enables these marks. On symbol 0 a right joint gives 18 and
  // a left one gives 19; with both, 19 wins. Up or down neighbours change nothing there. Other
  // symbols have their own columns per side, such as 4 with a right joint giving 25. Symbol 3 with
  // right and up keeps 3, and 7 keeps 7 even with all four sides.
  const std::vector<Case> cases = {
      {0, "", "0,0"},    {0, "R", "18,0"}, {0, "L", "19,0"},   {0, "LR", "19,0"}, {1, "R", "18,0"},
      {0, "UD", "0,0"},  {4, "R", "25,0"}, {6, "R", "27,0"},   {3, "L", "24,0"},  {5, "L", "26,0"},
      {3, "D", "20,0"},  {6, "D", "23,0"}, {4, "U", "21,0"},   {5, "U", "22,0"},  {4, "RU", "25,0"},
      {3, "LD", "24,0"}, {3, "RU", "3,0"}, {7, "LRUD", "7,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.symbool) + " with others at " + c.others);
    // A fresh 3 × 3 plan per case keeps the neighbour cells of one case from carrying into the
    // next.
    plan = NewPlan(2, 2);
    plan->SetShowPointPositions(true);
    plan->PutTrack(1, 1, c.symbool, 0, m1);
    const std::string others = c.others;
    // Each neighbour is a plain track cell; it belongs to `m2` when its letter is listed, and
    // otherwise to `m1`, the same section as the middle cell.
    auto neighbour = [&](char side, std::int32_t x, std::int32_t y) {
      plan->PutTrack(x, y, 0, 0, others.find(side) != std::string::npos ? m2 : m1);
    };
    neighbour('L', 0, 1);
    neighbour('R', 2, 1);
    neighbour('U', 1, 0);
    neighbour('D', 1, 2);
    EXPECT_EQ(ShownAt(1, 1), c.expected);
  }
}

TEST_F(Tekenen, OnlyTrackCellsOfAnotherSectionMakeAJoint) {
  plan = NewPlan(2, 0);
  plan->SetShowPointPositions(true);
  plan->PutTrack(1, 0, 0, 0, m1);
  plan->PutTrack(0, 0, 0, 0, nullptr);  // no section on the left
  // The right neighbour belongs to another section but is a point cell, and the left one has no
  // section, so neither yields a joint.
  plan->PutPoint(2, 0, 11, 0, m2, *w1, true);
  EXPECT_EQ(ShownAt(1, 0), "0,0");

  // The right neighbour is now a track cell of `m2`, but the cell under test has no section to
  // compare with, so still no joint.
  plan->PutTrack(2, 0, 0, 0, m2);
  plan->PutTrack(1, 0, 0, 0, nullptr);  // the cell itself without a section
  EXPECT_EQ(ShownAt(1, 0), "0,0");

  // At the edge of the grid there is nothing to differ from.
  plan->PutTrack(0, 0, 0, 0, m1);
  EXPECT_EQ(ShownAt(0, 0), "0,0");

  // With the same layout of sections, switching detail mode off removes the joint mark.
  plan->SetShowPointPositions(false);
  plan->PutTrack(1, 0, 0, 0, m1);
  EXPECT_EQ(ShownAt(1, 0), "0,0");
}

TEST_F(Tekenen, SignalCellsShowAspectRouteAndPendingCancel) {
  struct Case {
    const char* name;
    std::int32_t symbool = 0;
    bool showSignals = true;
    bool noSignal = false;
    const char* beeld = "r";
    const char* opdracht = "";
    bool routeFrom = false;
    bool cancelPending = false;
    bool dark = false;
    const char* expected;
  };
  // The tile column fits `symbool` plus an offset. Stop with a route adds 0, proceed ("g") adds 2
  // with or without a route, and stop without a route or with an empty aspect adds 4. A cell with
  // no linked signal adds 6 and ignores the blink phase. For example, symbol 9 proceeding gives 9
  // + 2 = 11. In the dark phase only a pending cancel or an `Opdracht` of "gk" blanks the cell;
  // "g" alone does not.
  const std::vector<Case> cases = {
      {.name = "stop with a route set", .routeFrom = true, .expected = "0,5"},
      {.name = "stop without a route", .expected = "4,5"},
      {.name = "not yet reported", .beeld = "", .expected = "4,5"},
      {.name = "proceed", .beeld = "g", .routeFrom = true, .expected = "2,5"},
      {.name = "proceed without a route", .beeld = "g", .expected = "2,5"},
      {.name = "mirrored mast", .symbool = 8, .routeFrom = true, .expected = "8,5"},
      {.name = "mirrored head proceeds", .symbool = 9, .beeld = "g", .expected = "11,5"},
      {.name = "no signal linked", .noSignal = true, .expected = "6,5"},
      {.name = "no signal linked, dark phase", .noSignal = true, .dark = true, .expected = "6,5"},
      {.name = "signals hidden", .showSignals = false, .routeFrom = true, .expected = kBlank},
      {.name = "signals hidden, none linked",
       .showSignals = false,
       .noSignal = true,
       .expected = kBlank},
      {.name = "cancel pending, light phase",
       .routeFrom = true,
       .cancelPending = true,
       .expected = "0,5"},
      {.name = "cancel pending, dark phase",
       .routeFrom = true,
       .cancelPending = true,
       .dark = true,
       .expected = kBlank},
      {.name = "on sight, dark phase",
       .beeld = "g",
       .opdracht = "gk",
       .routeFrom = true,
       .dark = true,
       .expected = kBlank},
      {.name = "on sight, light phase",
       .beeld = "g",
       .opdracht = "gk",
       .routeFrom = true,
       .expected = "2,5"},
      {.name = "plain proceed, dark phase",
       .beeld = "g",
       .opdracht = "g",
       .routeFrom = true,
       .dark = true,
       .expected = "2,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 5 is the stored colour row, and every expected picture except the blank keeps it.
    plan->PutSignal(1, 1, c.symbool, 5, c.noSignal ? nullptr : s1);
    plan->SetShowSeinen(c.showSignals);
    s1->Beeld = c.beeld;
    s1->Opdracht = c.opdracht;
    s1->RijwegVan = c.routeFrom ? &route : nullptr;
    s1->HerroepKnipper = c.cancelPending;
    plan->SetKnipperGedoofd(c.dark);
    EXPECT_EQ(ShownAt(1, 1), c.expected);
  }
}

// `SetShowSeinen(false)` blanks signal cells only. A track cell with a signal attached keeps its
// locked-route picture (column 0, row 3).
TEST_F(Tekenen, HidingSignalsLeavesTrackCellsThatCarryThemUnchanged) {
  plan->PutTrack(1, 1, 0, 0, m1);
  plan->AttachSignal(1, 1, s1);
  m1->Rijweg = &route;
  plan->SetShowSeinen(true);
  const std::string shown = ShownAt(1, 1);
  plan->SetShowSeinen(false);
  EXPECT_EQ(ShownAt(1, 1), shown);
  EXPECT_EQ(shown, "0,3");
}

TEST_F(Tekenen, PointCellsShowPositionColoursAndBlinking) {
  struct Case {
    const char* name;
    std::int32_t symbool = 11;
    std::int32_t kleur = 0;
    std::uint8_t stand = kUndetermined;
    bool diagonaalRecht = true;
    bool showPoints = false;
    bool pointLocked = false;
    bool sectionLocked = false;
    bool occupied = false;
    bool neutraal = false;
    bool unknownBlink = false;
    bool blinks = false;
    bool dark = false;
    const char* expected;
  };
  // With a known position shown, straight along a straight diagonal gives column 3 and diverging
  // gives column 0; `diagonaalRecht` false swaps the two. Without detail mode or a locked point,
  // the stored symbol 11 stays. Unknown-position blinking applies only to `kUndetermined`. Section
  // blinking blanks a point cell even on a detail screen, unlike a track cell, but a neutral cell
  // still stays.
  const std::vector<Case> cases = {
      {.name = "undetermined shows both legs", .expected = "11,0"},
      {.name = "undetermined on a detail screen", .showPoints = true, .expected = "11,0"},
      {.name = "straight along the diagonal",
       .stand = kStraight,
       .showPoints = true,
       .expected = "3,0"},
      {.name = "diverging off the diagonal",
       .stand = kDiverging,
       .showPoints = true,
       .expected = "0,0"},
      {.name = "straight, diagonal is diverging",
       .stand = kStraight,
       .diagonaalRecht = false,
       .showPoints = true,
       .expected = "0,0"},
      {.name = "diverging along the diagonal",
       .stand = kDiverging,
       .diagonaalRecht = false,
       .showPoints = true,
       .expected = "3,0"},
      {.name = "leg 6 alone",
       .symbool = 14,
       .stand = kDiverging,
       .diagonaalRecht = false,
       .showPoints = true,
       .expected = "6,0"},
      {.name = "known but neither shown nor locked", .stand = kStraight, .expected = "11,0"},
      {.name = "locked point shows its position anywhere",
       .stand = kStraight,
       .pointLocked = true,
       .sectionLocked = true,
       .expected = "3,3"},
      {.name = "locked section occupied",
       .sectionLocked = true,
       .occupied = true,
       .expected = "11,2"},
      {.name = "occupied section", .occupied = true, .expected = "11,2"},
      {.name = "neutral ignores the section",
       .sectionLocked = true,
       .occupied = true,
       .neutraal = true,
       .expected = "11,0"},
      {.name = "stored row 2 kept", .kleur = 2, .sectionLocked = true, .expected = "11,2"},
      {.name = "undetermined blinks in the dark phase",
       .unknownBlink = true,
       .dark = true,
       .expected = kBlank},
      {.name = "undetermined, light phase", .unknownBlink = true, .expected = "11,0"},
      {.name = "undetermined without blinking", .dark = true, .expected = "11,0"},
      {.name = "known point never blinks as unknown",
       .stand = kStraight,
       .showPoints = true,
       .unknownBlink = true,
       .dark = true,
       .expected = "3,0"},
      {.name = "section blinks, dark", .blinks = true, .dark = true, .expected = kBlank},
      {.name = "section blinks on a detail screen too",
       .stand = kStraight,
       .showPoints = true,
       .blinks = true,
       .dark = true,
       .expected = kBlank},
      {.name = "section blinks, neutral cell",
       .neutraal = true,
       .blinks = true,
       .dark = true,
       .expected = "11,0"},
      {.name = "leg outside the sheet",
       .symbool = 3,
       .stand = kStraight,
       .showPoints = true,
       .expected = kBlank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan->PutPoint(1, 1, c.symbool, c.kleur, m1, *w1, c.diagonaalRecht);
    plan->SetNeutraal(1, 1, c.neutraal);
    // `Stand` and `w1->Rijweg` are set apart from the section, because a point locked into a route
    // shows its position without detail mode.
    w1->Stand = c.stand;
    w1->Rijweg = c.pointLocked ? &route : nullptr;
    m1->Rijweg = c.sectionLocked ? &route : nullptr;
    m1->Bezet = c.occupied;
    m1->Knipperen = c.blinks;
    plan->SetShowPointPositions(c.showPoints);
    plan->SetOnbekendeWisselsKnipperen(c.unknownBlink);
    plan->SetKnipperGedoofd(c.dark);
    EXPECT_EQ(ShownAt(1, 1), c.expected);
  }
}

TEST_F(Tekenen, ArrowsLightForTheirDirectionAndInactiveOnesOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::uint8_t cellDirection = 1;
    std::uint8_t fieldDirection = 1;
    bool noField = false;
    bool showInactive = false;
    const char* expected;
  };
  // An arrow whose cell direction equals the field's `Richting` is drawn two columns left of its
  // stored column, 18 − 2 = 16. `Richting` 4 lights every arrow. Any other value, including 0, or
  // a missing field blanks the arrow unless inactive arrows are shown, which gives the stored tile
  // 18,4.
  const std::vector<Case> cases = {
      {.name = "its direction", .expected = "16,4"},
      {.name = "other direction", .cellDirection = 2, .fieldDirection = 2, .expected = "16,4"},
      {.name = "conflicting lights every arrow", .fieldDirection = 4, .expected = "16,4"},
      {.name = "opposite, hidden", .fieldDirection = 2, .expected = kBlank},
      {.name = "opposite, shown", .fieldDirection = 2, .showInactive = true, .expected = "18,4"},
      {.name = "no direction", .fieldDirection = 0, .expected = kBlank},
      {.name = "no field", .noField = true, .expected = kBlank},
      {.name = "no field, inactive shown",
       .noField = true,
       .showInactive = true,
       .expected = "18,4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan->PutArrow(1, 1, 18, 4, c.noField ? nullptr : e1, c.cellDirection);
    e1->Richting = c.fieldDirection;
    plan->SetShowInactieveRichtingen(c.showInactive);
    EXPECT_EQ(ShownAt(1, 1), c.expected);
  }
}

TEST_F(Tekenen, TextCellsWriteTheirCharacterInTheirColourOnBlack) {
  // The string is laid out one character per cell from the given column, so "Aé" puts 'A' at
  // column 0 and 'é' at column 1. Colour index 14 becomes the ink and the ground is black.
  plan->PutText(0, 0, "Aé", 14, "S12", false);
  const CellPicture a = *DrawCell(*plan, 0, 0);
  EXPECT_EQ(Shown(a), "'A'");
  EXPECT_EQ(a.Ink, (Rgb{255, 255, 0}));
  EXPECT_EQ(a.Ground, kBlack);
  EXPECT_EQ(ShownAt(1, 0), "'é'");

  // With the last argument true, the text stays blank until `SetShowSeinWisselNummers(true)`; its
  // colour index 12 then gives red ink.
  plan->PutText(0, 1, "7", 12, "W7", true);
  EXPECT_EQ(ShownAt(0, 1), kBlank);
  plan->SetShowSeinWisselNummers(true);
  EXPECT_EQ(ShownAt(0, 1), "'7'");
  EXPECT_EQ(DrawCell(*plan, 0, 1)->Ink, (Rgb{255, 0, 0}));

  // A colour index past the table still gives a readable character.
  plan->PutText(0, 2, "x", 200, "", false);
  EXPECT_EQ(DrawCell(*plan, 0, 2)->Ink, (Rgb{255, 255, 255}));
}

TEST(TekenenColours, TextColourTableHasTheSixteenColours) {
  // Only some of the sixteen entries are checked; indexes 0 to 15 each map to one fixed RGB value.
  EXPECT_EQ(TextColour(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(TextColour(3), (Rgb{0, 128, 128}));
  EXPECT_EQ(TextColour(6), (Rgb{128, 128, 0}));
  EXPECT_EQ(TextColour(7), (Rgb{192, 192, 192}));
  EXPECT_EQ(TextColour(8), (Rgb{128, 128, 128}));
  EXPECT_EQ(TextColour(9), (Rgb{0, 0, 255}));
  EXPECT_EQ(TextColour(13), (Rgb{255, 0, 255}));
  EXPECT_EQ(TextColour(15), (Rgb{255, 255, 255}));
}

TEST_F(Tekenen, SymbolCellsShowTheirTileAndTilesOffTheSheetAreBlank) {
  struct Case {
    std::int32_t symbool;
    std::int32_t kleur;
    const char* expected;
  };
  // In range, the symbol and colour are used directly as tile column and row: columns 0 to 27 and
  // rows 0 to 5. Column 28, row 6 or a negative index fall off the sheet and give the blank tile.
  const std::vector<Case> cases = {
      {1, 4, "1,4"},   {27, 5, "27,5"}, {28, 0, kBlank},
      {-1, 0, kBlank}, {0, 6, kBlank},  {0, -1, kBlank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.symbool) + "," + std::to_string(c.kleur));
    plan->PutSymbol(1, 1, c.symbool, c.kleur);
    EXPECT_EQ(ShownAt(1, 1), c.expected);
  }
}

// Each cell kind that derives a column from its symbol is tried with both `int32` extremes. Every
// result must be the blank tile rather than a column wrapped back onto the sheet.
TEST_F(Tekenen, SymbolsAtTheLimitsOfTheirIntegerLandOffTheSheet) {
  constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
  // These settings send each cell down its computing branch: points with a known position in
  // detail mode, and arrows both active (direction 1 at 0,1) and inactive but shown (direction 2
  // at 1,1).
  plan->SetShowPointPositions(true);
  plan->SetShowInactieveRichtingen(true);
  w1->Stand = kStraight;
  e1->Richting = 1;
  for (const std::int32_t symbool : {kLow, kHigh}) {
    SCOPED_TRACE(symbool);
    plan->PutSignal(0, 0, symbool, 0, nullptr);
    plan->PutSignal(1, 0, symbool, 0, s1);
    plan->PutPoint(2, 0, symbool, 0, m1, *w1, true);
    plan->PutArrow(0, 1, symbool, 0, e1, 1);
    plan->PutArrow(1, 1, symbool, 0, e1, 2);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}) {
      EXPECT_EQ(ShownAt(x, y), kBlank) << x << "," << y;
    }
  }
}

TEST_F(Tekenen, TrainNumbersAreCentredInTheirField) {
  // A field of `width` track cells in row 0; each string is what the cells show, left to right.
  struct Case {
    const char* number;
    std::int32_t width;
    std::vector<std::string> expected;
  };
  // Each field cell is given its 1-based place and the field width. The number starts at offset
  // (width − length) / 2. For "12345" in 7 that is 1, so the first cell is bare track. For "123"
  // in 6 it is (6 − 3) / 2 = 1, and in width 4 it is −1 / 2 = 0, which cuts the last character. An
  // empty number leaves every cell as track, and "é1" counts as two characters.
  const std::vector<Case> cases = {
      {"12345", 6, {"'1'", "'2'", "'3'", "'4'", "'5'", "0,0"}},
      {"12345", 4, {"'1'", "'2'", "'3'", "'4'"}},
      {"12345", 7, {"0,0", "'1'", "'2'", "'3'", "'4'", "'5'", "0,0"}},
      {"123", 6, {"0,0", "'1'", "'2'", "'3'", "0,0", "0,0"}},
      // Half of -3 truncates to -1: the first character falls before the field.
      {"12345", 2, {"'2'", "'3'"}},
      {"", 3, {"0,0", "0,0", "0,0"}},
      {"é1", 2, {"'é'", "'1'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " in " + std::to_string(c.width));
    // One row exactly `width` cells wide, so the field fills it.
    plan = NewPlan(c.width - 1, 0);
    for (std::int32_t x = 0; x < c.width; ++x) {
      // Track without a section, so cells without a character show the plain 0,0 tile.
      plan->PutTrack(x, 0, 0, 0, nullptr);
      plan->PutTrainNumberPosition(x, 0, m2, x + 1, c.width);
    }
    m2->Treinnummer = c.number;
    std::vector<std::string> shown;
    for (std::int32_t x = 0; x < c.width; ++x) shown.push_back(ShownAt(x, 0));
    EXPECT_EQ(shown, c.expected);
  }
}

TEST_F(Tekenen, TrainNumberCharactersAreWhiteOnSilverOverAnyKindOfCell) {
  m2->Treinnummer = "8";
  // The same number place is put on a text cell and on an empty cell, to show that the kind of
  // cell underneath does not change the white-on-silver character.
  plan->PutText(0, 0, "A", 14, "", false);
  plan->PutTrainNumberPosition(0, 0, m2, 1, 1);
  plan->PutTrainNumberPosition(1, 0, m2, 1, 1);  // on an empty cell
  for (std::int32_t x : {0, 1}) {
    const CellPicture picture = *DrawCell(*plan, x, 0);
    EXPECT_EQ(Shown(picture), "'8'");
    EXPECT_EQ(picture.Ink, (Rgb{255, 255, 255}));
    EXPECT_EQ(picture.Ground, (Rgb{192, 192, 192}));
  }
  // A place that names no section leaves the cell to its own picture.
  plan->PutTrainNumberPosition(0, 0, nullptr, 1, 1);
  EXPECT_EQ(ShownAt(0, 0), "'A'");
}

TEST_F(Tekenen, ShowingAllNumberPlacesWritesXEverywhereAndDrawsTheBorder) {
  // Place 3 in a field of width 1 is past the end and would normally draw nothing. With all places
  // shown it shows 'X', while the plain track cell next to it keeps its tile.
  plan->PutTrack(1, 1, 0, 0, m1);
  plan->PutTrainNumberPosition(1, 1, m2, 3, 1);  // would show nothing
  plan->PutTrack(2, 1, 0, 0, m1);
  plan->SetLaatAlleTreinnrPosZien(true);
  EXPECT_EQ(ShownAt(1, 1), "'X'");
  EXPECT_EQ(ShownAt(2, 1), "0,0");

  // The border marks the grid's outer edges: corner cells get two bits, bottom-row cells only the
  // bottom bit, and inner cells none. Switching the flag off clears the border again.
  EXPECT_EQ(DrawCell(*plan, 0, 0)->Border, kLeftEdge | kTopEdge);
  EXPECT_EQ(DrawCell(*plan, 3, 2)->Border, kRightEdge | kBottomEdge);
  EXPECT_EQ(DrawCell(*plan, 3, 0)->Border, kRightEdge | kTopEdge);
  EXPECT_EQ(DrawCell(*plan, 1, 1)->Border, 0);
  EXPECT_EQ(DrawCell(*plan, 1, 2)->Border, kBottomEdge);

  plan->SetLaatAlleTreinnrPosZien(false);
  EXPECT_EQ(DrawCell(*plan, 0, 0)->Border, 0);
}

TEST_F(Tekenen, SelectionFramesRunAlongTheEdgesOfTheirCells) {
  // Each frame is given as inclusive cell coordinates: left, top, right, bottom. Primary covers
  // columns 1 to 3 and rows 0 to 1, and secondary is the single cell 0,2, which gets all four
  // edges. Frames show only in selection mode 1.
  plan->SetSelectionFrames({1, 0, 3, 1}, {0, 2, 0, 2});
  plan->SetSelectionMode(1);
  struct Case {
    std::int32_t x, y;
    std::uint8_t primary, secondary;
  };
  const std::vector<Case> cases = {
      {1, 0, kLeftEdge | kTopEdge, 0},
      {2, 0, kTopEdge, 0},
      {3, 1, kRightEdge | kBottomEdge, 0},
      {2, 1, kBottomEdge, 0},
      {1, 1, kLeftEdge | kBottomEdge, 0},
      {0, 0, 0, 0},  // left of the frame
      {1, 2, 0, 0},  // below it
      {0, 2, 0, kLeftEdge | kTopEdge | kRightEdge | kBottomEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const CellPicture picture = *DrawCell(*plan, c.x, c.y);
    EXPECT_EQ(picture.PrimaryFrame, c.primary);
    EXPECT_EQ(picture.SecondaryFrame, c.secondary);
  }

  // Frames go over train numbers too.
  m2->Treinnummer = "5";
  plan->PutTrainNumberPosition(1, 0, m2, 1, 1);
  EXPECT_EQ(DrawCell(*plan, 1, 0)->PrimaryFrame, kLeftEdge | kTopEdge);

  // A secondary frame with a negative top is not shown.
  plan->SetSelectionFrames({1, 0, 3, 1}, {0, -1, 0, 2});
  EXPECT_EQ(DrawCell(*plan, 0, 2)->SecondaryFrame, 0);

  plan->SetSelectionFrames({1, 0, 3, 1}, {0, 2, 0, 2});
  // After mode 0 is set, even setting the frames again leaves every frame bit clear, so the mode
  // check does not depend on the order of calls.
  plan->SetSelectionMode(0);
  plan->SetSelectionFrames({1, 0, 3, 1}, {0, 2, 0, 2});
  EXPECT_EQ(DrawCell(*plan, 1, 0)->PrimaryFrame, 0);
  EXPECT_EQ(DrawCell(*plan, 0, 2)->SecondaryFrame, 0);
}

TEST(TekenenGeometry, ScaleRoundsHalvesToEvenAndNeverFallsBelowOne) {
  struct Case {
    double dpi;
    std::int32_t scale;
  };
  // Scale is dpi / 96 rounded half to even, at least 1. For example, 144 / 96 = 1.5 → 2, 240 / 96
  // = 2.5 → 2, 336 / 96 = 3.5 → 4 and 48 / 96 = 0.5 → 0, which is raised to 1. Zero, negative, NaN
  // and infinite DPI also give 1.
  const std::vector<Case> cases = {
      {96, 1},
      {144, 2},
      {240, 2},
      {288, 3},
      {336, 4},
      {120, 1},
      {192, 2},
      {48, 1},
      {30, 1},
      {0, 1},
      {-96, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
      {std::numeric_limits<double>::infinity(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(ScaleFromDpi(c.dpi), c.scale);
  }
}

TEST(TekenenGeometry, CellsTilesAndTheControlHaveTheirPixelSizes) {
  // A cell is 8 × 16 pixels times the scale, at its column and row multiples: (3, 2) at scale 1
  // starts at 24, 32.
  EXPECT_EQ(CellRect(3, 2, 1), (PixelRect{24, 32, 8, 16}));
  EXPECT_EQ(CellRect(3, 2, 2), (PixelRect{48, 64, 16, 32}));
  // At scale 2 the character ground is the cell minus its bottom two pixel rows (height 30), and
  // `BottomBand` is that band, starting at y 30.
  EXPECT_EQ(CharacterGround(1, 0, 2), (PixelRect{16, 0, 16, 30}));
  EXPECT_EQ(BottomBand(1, 0, 2), (PixelRect{16, 30, 16, 2}));
  EXPECT_EQ(TileSource(0, 0), (PixelRect{0, 0, 8, 16}));
  // The last tile ends on the sheet's edges.
  EXPECT_EQ(TileSource(27, 5), (PixelRect{243, 85, 8, 16}));
  EXPECT_EQ(243 + 8, kTileSheetWidth);
  EXPECT_EQ(85 + 16, kTileSheetHeight);

  const PixelRect cell = CellRect(1, 1, 2);
  // Each edge is a one-pixel line inside the cell. The right edge is at 16 + 16 − 1 = 31 and the
  // bottom at 32 + 32 − 1 = 63.
  EXPECT_EQ(EdgeLine(cell, kLeftEdge), (PixelRect{16, 32, 1, 32}));
  EXPECT_EQ(EdgeLine(cell, kRightEdge), (PixelRect{31, 32, 1, 32}));
  EXPECT_EQ(EdgeLine(cell, kTopEdge), (PixelRect{16, 32, 16, 1}));
  EXPECT_EQ(EdgeLine(cell, kBottomEdge), (PixelRect{16, 63, 16, 1}));

  TvCore core;
  TvGleisplan plan(core);
  plan.SetMaxX(125);
  plan.SetMaxY(36);
  // The control covers every cell: (125 + 1) × 8 × 2 = 2016 wide and (36 + 1) × 16 × 2 = 1184
  // high.
  EXPECT_EQ(ControlRect(plan, 2), (PixelRect{0, 0, 2016, 1184}));
  EXPECT_EQ(ControlRect(plan, 1), (PixelRect{0, 0, 1008, 592}));
}

TEST(TekenenGeometry, PaintingAnAreaDrawsTheCellsItTouchesInsideTheGrid) {
  TvCore core;
  TvGleisplan plan(core);
  plan.SetMaxX(9);
  plan.SetMaxY(4);
  // The range is inclusive cell coordinates. Columns run from 10 / 8 = 1 to (10 + 30 − 1) / 8 = 4,
  // and rows from 20 / 16 = 1 to 59 / 16 = 3. Areas past the grid are clamped to it, and an area
  // starting beyond `maxX` or with zero width is empty.
  EXPECT_EQ(CellsInArea(plan, {10, 20, 30, 40}, 1), (CellRange{1, 1, 4, 3}));
  EXPECT_EQ(CellsInArea(plan, {16, 32, 16, 32}, 2), (CellRange{1, 1, 1, 1}));
  EXPECT_EQ(CellsInArea(plan, {-5, -5, 1000, 1000}, 1), (CellRange{0, 0, 9, 4}));
  EXPECT_TRUE(CellsInArea(plan, {80, 0, 10, 10}, 1).Empty());
  EXPECT_TRUE(CellsInArea(plan, {0, 0, 0, 10}, 1).Empty());

  EXPECT_EQ(ColumnAtPixel(15, 1), 1);
  EXPECT_EQ(ColumnAtPixel(15, 2), 0);
  EXPECT_EQ(RowAtPixel(32, 2), 1);
  // −1 maps to column −1, not 0, so pixels left of the grid round down rather than toward zero.
  EXPECT_EQ(ColumnAtPixel(-1, 1), -1);
}

}  // namespace
}  // namespace xolvan
