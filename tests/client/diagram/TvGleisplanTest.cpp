/*
 * Checks TvGleisplan, a grid of diagram cells built over a TvCore model. The tests cover how
 * SetMaxX and SetMaxY size the grid within the limits for one screen and for one file, how the Put
 * methods fill cells, and how section and point marks are set and cleared. They also cover how
 * redraw requests build up until TakeRedraws hands them out. Most tests use the Gleisplan fixture,
 * whose 8 by 4 grid and FillRows layout give each redraw request a known set of cells. Taken
 * drains the queue after each step, so each expectation sees only the cells that step asked for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/diagram/DiagramBytes.h"
#include "client/diagram/TvGleisplan.h"

namespace xolvan {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// The cells the widget would be asked to draw, in request order; a full repaint shows as {-1, -1}.
Cells Taken(TvGleisplan& plan) {
  Cells cells;
  // TakeRedraws calls the callback for each queued cell and returns true when a full repaint is
  // pending; that repaint is recorded last as {-1, -1}.
  if (plan.TakeRedraws([&](int x, int y) { cells.emplace_back(x, y); })) cells.emplace_back(-1, -1);
  return cells;
}

// Fixture with a filled small model, pointers to its named elements, and a plan sized to columns 0
// to 7 and rows 0 to 3.
class Gleisplan : public ::testing::Test {
 protected:
  Gleisplan() : plan(core) {
    // The model is filled first so that the lookups below find M1, M2, S1, W1, W2 and E1.
    test::FillSmallModel(core);
    m1 = core.FindSection("M1");
    m2 = core.FindSection("M2");
    s1 = core.FindSignal("S1");
    w1 = core.FindPoint("W1");
    w2 = core.FindPoint("W2");
    e1 = core.FindDirectionField("E1");
    // SetMaxX and SetMaxY take the last index, not a count, so the grid is 8 columns by 4 rows and
    // x 8 or y 4 lie outside it.
    plan.SetMaxX(7);
    plan.SetMaxY(3);
  }

  // Row 0: track M1 with S1, track M1 with a number place of M2, point W1 in M1, signal S1,
  //        signal without signal, track M2, track without section, arrow E1.
  // Row 1: point W2 in M2, text, symbol, arrow without field, number place of M1 on an empty cell.
  void FillRows() {
    plan.PutTrack(0, 0, 0, 0, m1);
    plan.AttachSignal(0, 0, s1);
    plan.PutTrack(1, 0, 0, 0, m1);
    // Placed on a track cell of M1, so cell (1,0) answers redraws of both M1 and M2.
    plan.PutTrainNumberPosition(1, 0, m2, 1, 2);
    plan.PutPoint(2, 0, 11, 0, m1, *w1, true);
    plan.PutSignal(3, 0, 0, 5, s1);
    // This signal cell has no signal, so it is picked by RedrawSignal(nullptr).
    plan.PutSignal(4, 0, 0, 5, nullptr);
    plan.PutTrack(5, 0, 0, 0, m2);
    // A track cell without a section; it also counts as a track without a signal.
    plan.PutTrack(6, 0, 0, 0, nullptr);
    plan.PutArrow(7, 0, 20, 4, e1, 1);
    plan.PutPoint(0, 1, 12, 0, m2, *w2, false);
    plan.PutText(1, 1, "x", 15, "", false);
    plan.PutSymbol(2, 1, 1, 4);
    plan.PutArrow(3, 1, 20, 4, nullptr, 1);
    // A number place standing alone on an empty cell still belongs to M1.
    plan.PutTrainNumberPosition(4, 1, m1, 1, 1);
    // Drains the requests made by the puts, so each test starts with an empty queue.
    Taken(plan);
  }

  // core is declared before plan, so it is constructed first and already exists when plan(core)
  // binds to it in the fixture constructor.
  TvCore core;
  TvGleisplan plan;
  // These pointers into core are null until the constructor looks them up.
  TvMeetpunt* m1 = nullptr;
  TvMeetpunt* m2 = nullptr;
  TvSein* s1 = nullptr;
  TvWissel* w1 = nullptr;
  TvWissel* w2 = nullptr;
  TvErlaubnis* e1 = nullptr;
};

TEST(GleisplanGrid, StartsWithoutCellsAndWithEveryPropertyOff) {
  TvCore core;
  TvGleisplan plan(core);
  // The plan refers to the very core it was built with, not to a copy.
  EXPECT_EQ(&plan.Model(), &core);
  EXPECT_EQ(plan.MaxX(), -1);
  EXPECT_EQ(plan.MaxY(), -1);
  EXPECT_EQ(plan.GetCell(0, 0), nullptr);
  EXPECT_FALSE(plan.ShowPointPositions() || plan.ShowSeinen() || plan.ShowSeinWisselNummers() ||
               plan.ShowInactieveRichtingen() || plan.OnbekendeWisselsKnipperen() ||
               plan.KnipperGedoofd() || plan.LaatAlleTreinnrPosZien());
  EXPECT_EQ(plan.SelectionMode(), 0);
  EXPECT_EQ(plan.PrimaryFrame().Top, -1);
  // Only columns: still no cells until there is a row.
  plan.SetMaxX(125);
  EXPECT_EQ(plan.GetCell(0, 0), nullptr);
  plan.SetMaxY(36);
  // InGrid accepts positions up to and including the last indices, 125 and 36, and rejects one
  // beyond the last index or any negative value.
  EXPECT_TRUE(plan.InGrid(125, 36));
  EXPECT_FALSE(plan.InGrid(126, 0));
  EXPECT_FALSE(plan.InGrid(0, -1));
  // Every cell created by sizing starts out Empty.
  EXPECT_EQ(plan.GetCell(125, 36)->Soort(), CellKind::Empty);
}

TEST_F(Gleisplan, ResizingKeepsCellsInPlaceAndEmptiesTheRest) {
  plan.PutTrack(2, 1, 0, 0, m1);
  plan.PutTrainNumberPosition(2, 1, m1, 1, 1);
  plan.PutSymbol(6, 1, 1, 4);
  plan.PutSymbol(1, 3, 1, 4);
  Taken(plan);

  // Shrinking to 5 columns drops column 6 and queues one full repaint, not single cells.
  plan.SetMaxX(4);
  EXPECT_EQ(Taken(plan), (Cells{{-1, -1}}));
  EXPECT_EQ(plan.GetCell(6, 1), nullptr);
  // Growing back creates a fresh Empty cell; the symbol that stood at (6,1) does not return.
  plan.SetMaxX(7);
  EXPECT_EQ(plan.GetCell(6, 1)->Soort(), CellKind::Empty);

  // Shrinking to 3 rows and growing back clears row 3, while (2,1), which lies inside both sizes,
  // keeps its track and its number place.
  plan.SetMaxY(2);
  plan.SetMaxY(5);
  EXPECT_EQ(plan.GetCell(1, 3)->Soort(), CellKind::Empty);
  EXPECT_EQ(plan.GetCell(2, 1)->Track()->Meetpunt, m1);
  EXPECT_EQ(plan.GetCell(2, 1)->TreinnrPositie->Meetpunt, m1);

  Taken(plan);
  plan.SetMaxY(5);  // the same size again changes nothing
  EXPECT_TRUE(Taken(plan).empty());
}

TEST(GleisplanGrid, RefusesSizesThatNoScreenCanHave) {
  struct Case {
    bool columns;
    std::int32_t last;
    const char* message;
  };
  // Each size is given as a last index and reported as a count, last + 1: -2 reports -1, and 1024
  // reports 1025, past the 1024 column limit. INT_MIN reports -2147483647 and INT_MAX reports
  // 2147483648, so the count is formed without wrapping.
  const std::vector<Case> cases = {
      {true, -2,
       "Fout in simulatiebestand: ongeldige schermbreedte -1 (toegestaan: 0 tot en met 1024)."},
      {true, 1024,
       "Fout in simulatiebestand: ongeldige schermbreedte 1025 (toegestaan: 0 tot en met 1024)."},
      {true, -2147483647 - 1,
       "Fout in simulatiebestand: ongeldige schermbreedte -2147483647 (toegestaan: 0 tot en met "
       "1024)."},
      {false, 512,
       "Fout in simulatiebestand: ongeldige schermhoogte 513 (toegestaan: 0 tot en met 512)."},
      {false, 2147483647,
       "Fout in simulatiebestand: ongeldige schermhoogte 2147483648 (toegestaan: 0 tot en met "
       "512)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TvCore core;
    TvGleisplan plan(core);
    try {
      c.columns ? plan.SetMaxX(c.last) : plan.SetMaxY(c.last);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refused size leaves both dimensions at -1, with no cells made.
    EXPECT_EQ(plan.MaxX(), -1);
    EXPECT_EQ(plan.MaxY(), -1);
  }
  TvCore core;
  TvGleisplan plan(core);
  // The largest allowed grid is 1024 by 512; SetMaxX(-1) then removes every cell again.
  plan.SetMaxX(1023);
  plan.SetMaxY(511);
  plan.SetMaxX(-1);
  EXPECT_EQ(plan.GetCell(0, 0), nullptr);
}

// Screens read with one model share what the size of their file allows: one screen of the
// largest size and a cell per byte beyond it, and never more than kMaxDiagramScreens screens.
TEST(GleisplanGrid, ScreensTogetherStayWithinWhatTheirFileAllows) {
  struct Screen {
    std::int32_t lastX;
    std::int32_t lastY;
  };
  struct Case {
    const char* name;
    std::size_t fileBytes;
    std::vector<Screen> accepted;
    Screen refused;
    const char* message;
  };
  // A full screen is 1024 by 512, which is 524288 cells. With 3000 bytes, the first full screen
  // leaves 3000 cells, too few for a second. With 10000 bytes, a 100 by 100 screen (10000 cells)
  // and a full screen together use 524288 + 10000, leaving 0. With 2^40 bytes, three full screens
  // still leave 0.
  const std::vector<Case> cases = {
      {"a second large screen from a small file",
       3000,
       {{1023, 511}},
       {1023, 511},
       "Fout in simulatiebestand: de schermen zijn te groot voor de grootte van het bestand (nog "
       "3000 hokjes toegestaan, 524288 gevraagd)."},
      {"cells per byte beyond the first screen",
       10000,
       {{99, 99}, {1023, 511}},
       {0, 0},
       "Fout in simulatiebestand: de schermen zijn te groot voor de grootte van het bestand (nog "
       "0 hokjes toegestaan, 1 gevraagd)."},
      {"a huge file still has its ceiling",
       std::size_t{1} << 40,
       {{1023, 511}, {1023, 511}, {1023, 511}},
       {0, 0},
       "Fout in simulatiebestand: de schermen zijn te groot voor de grootte van het bestand (nog "
       "0 hokjes toegestaan, 1 gevraagd)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvCore core;
    // Every plan built on this core draws from the one allowance set here.
    core.LimitDiagramToFile(c.fileBytes);
    std::vector<std::unique_ptr<TvGleisplan>> plans;
    for (const Screen& s : c.accepted) {
      // Each plan sits behind a unique_ptr, so the reference taken here stays valid when the
      // vector grows, and the accepted plans stay alive while later ones are sized.
      TvGleisplan& plan = *plans.emplace_back(std::make_unique<TvGleisplan>(core));
      plan.SetMaxX(s.lastX);
      plan.SetMaxY(s.lastY);
    }
    TvGleisplan refused(core);
    try {
      refused.SetMaxX(c.refused.lastX);
      refused.SetMaxY(c.refused.lastY);
      ADD_FAILURE() << "accepted";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(refused.MaxY(), -1) << "refused before its cells were made";
  }

  TvCore core;
  core.LimitDiagramToFile(1000);
  std::vector<std::unique_ptr<TvGleisplan>> plans;
  // kMaxDiagramScreens single-cell screens fit well within 1000 bytes, so the next screen is
  // refused for the screen count alone.
  for (std::int32_t i = 0; i < kMaxDiagramScreens; ++i) {
    TvGleisplan& plan = *plans.emplace_back(std::make_unique<TvGleisplan>(core));
    plan.SetMaxX(0);
    plan.SetMaxY(0);
  }
  TvGleisplan oneTooMany(core);
  // SetMaxX alone passes; the count error comes only from SetMaxY, which completes the size.
  oneTooMany.SetMaxX(0);
  try {
    oneTooMany.SetMaxY(0);
    ADD_FAILURE() << "screen " << kMaxDiagramScreens + 1 << " accepted";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Fout in simulatiebestand: te veel schermen (toegestaan: 256).");
  }
}

TEST_F(Gleisplan, PutReplacesTheWholeCellAndAttachSignalOnlyTakesTrack) {
  plan.PutTrack(0, 0, 3, 1, m1);
  plan.PutTrainNumberPosition(0, 0, m1, 1, 3);
  plan.SetNeutraal(0, 0, true);
  // PutTrack on a track cell replaces the whole cell, so the earlier symbol, section, neutral mark
  // and number place all disappear.
  plan.PutTrack(0, 0, 4, 0, m2);
  const TrackElement& track = *plan.GetCell(0, 0)->Track();
  EXPECT_EQ(track.Symbool, 4);
  EXPECT_EQ(track.Meetpunt, m2);
  EXPECT_FALSE(track.Neutraal);
  EXPECT_EQ(track.Sein, nullptr);
  EXPECT_FALSE(plan.GetCell(0, 0)->TreinnrPositie.has_value());

  plan.PutSymbol(1, 0, 1, 4);
  // AttachSignal on a cell that is not a track is ignored, and the cell stays a Symbol.
  plan.AttachSignal(1, 0, s1);
  EXPECT_EQ(plan.GetCell(1, 0)->Soort(), CellKind::Symbol);
  plan.ClearCell(0, 0);
  EXPECT_EQ(plan.GetCell(0, 0)->Soort(), CellKind::Empty);
}

TEST_F(Gleisplan, PutTextWritesOneCellPerCharacterInsideTheGrid) {
  plan.PutText(5, 2,
               "A\xC3\xA9"
               "12",
               14, "S12", true);  // A, e acute, 1, 2: the 2 falls off
  EXPECT_EQ(plan.GetCell(5, 2)->Text()->Letter, "A");
  // A cell takes one whole character, so this two-byte character fills a single cell.
  EXPECT_EQ(plan.GetCell(6, 2)->Text()->Letter, "\xC3\xA9");
  // Colour, name and number flag are copied into every cell the text fills.
  const TvHokjeLetter& last = *plan.GetCell(7, 2)->Text();
  EXPECT_EQ(last.Letter, "1");
  EXPECT_EQ(last.Kleur, 14);
  EXPECT_EQ(last.Naam, "S12");
  EXPECT_TRUE(last.IsNummer);

  plan.PutText(-1, 3, "xy", 1, "", false);  // starts left of the grid
  // Only the second character lies inside the grid, at column 0; the first is dropped, not shifted
  // in.
  EXPECT_EQ(plan.GetCell(0, 3)->Text()->Letter, "y");
}

TEST_F(Gleisplan, CellOperationsOutsideTheGridChangeNothing) {
  const std::vector<std::pair<int, int>> outside = {{-1, 0}, {8, 0}, {0, -1}, {0, 4}};
  // Every cell operation is tried at each position just outside the 8 by 4 grid.
  for (auto [x, y] : outside) {
    plan.PutTrack(x, y, 0, 0, m1);
    plan.AttachSignal(x, y, s1);
    plan.PutSignal(x, y, 0, 5, s1);
    plan.PutText(x, y, "a", 1, "", false);
    plan.PutSymbol(x, y, 1, 4);
    plan.PutPoint(x, y, 11, 0, m1, *w1, true);
    plan.PutArrow(x, y, 20, 4, e1, 1);
    plan.PutTrainNumberPosition(x, y, m1, 1, 1);
    plan.ClearCell(x, y);
    plan.RedrawCell(x, y);
    // The mark setters return false when nothing changed, which here is because there is no cell.
    EXPECT_FALSE(plan.SetNeutraal(x, y, true));
    EXPECT_FALSE(plan.SetRouteTak(x, y, 1));
    EXPECT_EQ(plan.GetCell(x, y), nullptr);
  }
  EXPECT_EQ(Taken(plan), (Cells{{-1, -1}}));  // only the sizing of the fixture
}

TEST_F(Gleisplan, MarksGoOnlyOnCellsThatHaveThem) {
  FillRows();
  // SetRouteTak and SetNeutraal return true only when they change a mark, and only a change queues
  // the cell.
  EXPECT_TRUE(plan.SetRouteTak(0, 0, kRisingBranch));
  EXPECT_FALSE(plan.SetRouteTak(0, 0, kRisingBranch));   // unchanged
  EXPECT_FALSE(plan.SetRouteTak(2, 0, kFallingBranch));  // point cells have no branch
  EXPECT_TRUE(plan.SetNeutraal(0, 0, true));
  EXPECT_TRUE(plan.SetNeutraal(2, 0, true));
  EXPECT_FALSE(plan.SetNeutraal(3, 0, true));  // signal
  EXPECT_FALSE(plan.SetNeutraal(1, 1, true));  // text
  // Only the two changes that returned true were queued, in the order they were made.
  EXPECT_EQ(Taken(plan), (Cells{{0, 0}, {2, 0}}));
  EXPECT_EQ(plan.GetCell(0, 0)->Track()->RouteTak, kRisingBranch);
  EXPECT_TRUE(plan.GetCell(2, 0)->Point()->Neutraal);
}

TEST_F(Gleisplan, ClearsMarksBySectionAndAll) {
  FillRows();
  // Every track and point cell of both sections, plus the sectionless track at (6,0), gets both
  // marks; the point cells reject the branch.
  for (auto [x, y] : Cells{{0, 0}, {1, 0}, {2, 0}, {5, 0}, {6, 0}, {0, 1}}) {
    plan.SetNeutraal(x, y, true);
    plan.SetRouteTak(x, y, kFallingBranch);
  }
  Taken(plan);

  // Only branches on M1's track cells are cleared, and their neutral marks stay; point (2,0) has
  // no branch, so it is not queued.
  plan.ClearSectionBranch(*m1);
  EXPECT_EQ(Taken(plan), (Cells{{0, 0}, {1, 0}}));
  EXPECT_TRUE(plan.GetCell(0, 0)->Track()->Neutraal);
  EXPECT_EQ(plan.GetCell(5, 0)->Track()->RouteTak, kFallingBranch);

  // Neutral marks go from M1's tracks and from point W1 at (2,0), whose cell lies in M1.
  plan.ClearSectionNeutral(*m1);
  EXPECT_EQ(Taken(plan), (Cells{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_TRUE(plan.GetCell(0, 1)->Point()->Neutraal);  // the point cell of M2

  // Clears whatever marks remain anywhere and queues only the cells it changed.
  plan.ClearCellMarks();
  EXPECT_EQ(Taken(plan), (Cells{{5, 0}, {6, 0}, {0, 1}}));
  EXPECT_FALSE(plan.GetCell(5, 0)->Track()->Neutraal);
  EXPECT_EQ(plan.GetCell(6, 0)->Track()->RouteTak, kNoBranch);
  EXPECT_FALSE(plan.GetCell(0, 1)->Point()->Neutraal);
}

TEST_F(Gleisplan, RedrawRequestsMarkTheCellsThatShowTheElement) {
  FillRows();
  struct Case {
    const char* name;
    std::function<void()> request;
    Cells expected;
  };
  // Each case runs against the FillRows layout. Number places count for their own section, so
  // (1,0), a track of M1, also answers for M2. Display setters queue exactly the cells whose
  // drawing depends on the setting, except point positions, which repaint everything.
  const std::vector<Case> cases = {
      {"one cell", [&] { plan.RedrawCell(6, 3); }, {{6, 3}}},
      {"section: track, point and number places",
       [&] { plan.RedrawSection(*m1); },
       {{0, 0}, {1, 0}, {2, 0}, {4, 1}}},
      {"section of a number place on a track of another section",
       [&] { plan.RedrawSection(*m2); },
       {{1, 0}, {5, 0}, {0, 1}}},
      {"point", [&] { plan.RedrawPoint(*w2); }, {{0, 1}}},
      {"point group", [&] { plan.RedrawPointGroup(*w1->Groep); }, {{2, 0}}},
      {"signal: its signal cells and the tracks carrying it",
       [&] { plan.RedrawSignal(s1); },
       {{0, 0}, {3, 0}}},
      {"no signal", [&] { plan.RedrawSignal(nullptr); }, {{1, 0}, {4, 0}, {5, 0}, {6, 0}}},
      {"arrows of a direction field", [&] { plan.RedrawArrows(*e1); }, {{7, 0}}},
      {"signals shown or hidden",
       [&] { plan.SetShowSeinen(true); },
       {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
      {"numbers shown or hidden", [&] { plan.SetShowSeinWisselNummers(true); }, {{1, 1}}},
      {"inactive arrows, with and without a field",
       [&] { plan.SetShowInactieveRichtingen(true); },
       {{7, 0}, {3, 1}}},
      {"point positions: everything", [&] { plan.SetShowPointPositions(true); }, {{-1, -1}}},
      {"properties that only store their value",
       [&] {
         plan.SetOnbekendeWisselsKnipperen(true);
         plan.SetLaatAlleTreinnrPosZien(true);
       },
       {}},
      {"a cell asked for twice is drawn once",
       [&] {
         plan.RedrawCell(2, 0);
         plan.RedrawPoint(*w1);
       },
       {{2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.request();
    EXPECT_EQ(Taken(plan), c.expected);
    // Taken empties the queue and clears the dirty flags, so each case starts clean; (2,0) is
    // checked because several cases queue it.
    EXPECT_FALSE(plan.IsDirty(2, 0));
    EXPECT_TRUE(Taken(plan).empty());
  }
}

// Requests look their cells up; what a cell shows can change after a look-up, and the next
// request must follow it.
TEST_F(Gleisplan, RequestsFollowCellsChangedAfterALookUp) {
  FillRows();
  plan.RedrawSection(*m1);
  plan.RedrawSignal(s1);
  Taken(plan);

  plan.PutTrack(5, 0, 0, 0, m1);  // from M2 to M1
  plan.AttachSignal(6, 0, s1);    // a track gains the signal
  plan.PutTrainNumberPosition(7, 1, m1, 1, 1);
  plan.ClearCell(2, 0);  // the point cell of M1 goes
  Taken(plan);
  plan.RedrawSection(*m1);
  // Every change above shows up: (5,0) has joined M1, (7,1) is a new number place, and the point
  // cell (2,0) has gone.
  EXPECT_EQ(Taken(plan), (Cells{{0, 0}, {1, 0}, {5, 0}, {4, 1}, {7, 1}}));
  plan.RedrawSignal(s1);
  EXPECT_EQ(Taken(plan), (Cells{{0, 0}, {3, 0}, {6, 0}}));

  plan.SetMaxX(4);  // the dropped columns take their cells along
  Taken(plan);
  plan.RedrawSection(*m1);
  // Column 5 and the number place at (7,1) went with the columns beyond 4.
  EXPECT_EQ(Taken(plan), (Cells{{0, 0}, {1, 0}, {4, 1}}));
}

TEST_F(Gleisplan, BlinkPhaseRedrawsWhatBlinks) {
  FillRows();
  // With W1 straight and W2 diverging, no point is undetermined, so entering the dark phase queues
  // nothing.
  w1->Stand = kStraight;
  w2->Stand = kDiverging;
  plan.SetKnipperGedoofd(true);
  EXPECT_TRUE(plan.KnipperGedoofd());
  EXPECT_TRUE(Taken(plan).empty());

  m2->Knipperen = true;  // the track of M2 and the point W2 lying in it
  s1->HerroepKnipper = true;
  plan.SetKnipperGedoofd(false);
  // Ending the dark phase queues signal S1 at (3,0), M2's track at (5,0) and W2 at (0,1), which
  // lies in M2; (1,0) holds only M2's number place and is not queued.
  EXPECT_EQ(Taken(plan), (Cells{{3, 0}, {5, 0}, {0, 1}}));

  m2->Knipperen = false;
  s1->HerroepKnipper = false;
  s1->Opdracht = "gk";  // on sight: the signal blinks
  w1->Stand = kUndetermined;
  // Queues what blinks in the current state: the now undetermined W1 at (2,0) and S1, which is
  // ordered on sight.
  plan.RedrawBlinking();
  EXPECT_EQ(Taken(plan), (Cells{{2, 0}, {3, 0}}));
}

TEST_F(Gleisplan, SelectionFramesMarkTheirEdges) {
  Taken(plan);
  // The edge cells of the frame from (1,1) to (3,3): the top row, the bottom row, then the left
  // and right middles; the centre (2,2) is not included.
  const Cells edges = {{1, 1}, {2, 1}, {3, 1}, {1, 3}, {2, 3}, {3, 3}, {1, 2}, {3, 2}};
  plan.SetSelectionFrames(SelectionFrame{1, 1, 3, 3}, SelectionFrame{});
  EXPECT_EQ(Taken(plan), edges);
  // Changing the selection mode queues the frame edges again.
  plan.SetSelectionMode(1);
  EXPECT_EQ(plan.SelectionMode(), 1);
  EXPECT_EQ(Taken(plan), edges);
  // Returning to mode 0 also clears both frames, whose Top falls back to -1.
  plan.SetSelectionMode(0);
  EXPECT_EQ(Taken(plan), edges);
  EXPECT_EQ(plan.PrimaryFrame().Top, -1);
  EXPECT_EQ(plan.SecondaryFrame().Top, -1);
}

TEST_F(Gleisplan, TakingRedrawsVisitsEveryCellOnceInRequestOrder) {
  FillRows();
  plan.RedrawCell(7, 3);
  plan.RedrawCell(0, 0);
  // A repeated request keeps its first place in the queue, so (7,3) still comes before (0,0).
  plan.RedrawCell(7, 3);
  EXPECT_TRUE(plan.IsDirty(7, 3));
  EXPECT_FALSE(plan.IsDirty(1, 0));
  EXPECT_EQ(Taken(plan), (Cells{{7, 3}, {0, 0}}));

  // A full repaint replaces the single cells.
  plan.RedrawCell(1, 0);
  // RepaintAll drops the pending request for (1,0) together with its dirty flag; taking the queue
  // clears RepaintAllRequested.
  plan.RepaintAll();
  EXPECT_TRUE(plan.RepaintAllRequested());
  EXPECT_EQ(Taken(plan), (Cells{{-1, -1}}));
  EXPECT_FALSE(plan.IsDirty(1, 0));
  EXPECT_FALSE(plan.RepaintAllRequested());
}

}  // namespace
}  // namespace xolvan
