/*
 * Tests the saved cell marks block, which holds the neutral flag and route branch of track and
 * point cells. The marks are written column by column and read back into a second plan built from
 * the same model. The fixture fills both plans with the same 3 by 2 screen, so marks set on plan
 * can be compared with what a read puts into copy. Pending redraws are drained before a read, so
 * afterwards TakeRedraws lists just the cells the read changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/diagram/DiagramBytes.h"
#include "client/diagram/DiagramFile.h"

namespace xolvan {
namespace {

using test::DiagramBytes;

// A 3 x 2 screen:   track M1 | point W1 | track M2
//                   track M1 | track M2 | text
void FillScreen(TvGleisplan& plan) {
  TvCore& core = plan.Model();
  // These are the highest indices, so the screen has columns 0 to 2 and rows 0 to 1.
  plan.SetMaxX(2);
  plan.SetMaxY(1);
  plan.PutTrack(0, 0, 0, 0, core.FindSection("M1"));
  plan.PutPoint(1, 0, 11, 0, core.FindSection("M1"), *core.FindPoint("W1"), true);
  plan.PutTrack(2, 0, 0, 0, core.FindSection("M2"));
  plan.PutTrack(0, 1, 0, 0, core.FindSection("M1"));
  plan.PutTrack(1, 1, 0, 0, core.FindSection("M2"));
  plan.PutText(2, 1, "a", 15, "", false);
}

class CellMarks : public ::testing::Test {
 protected:
  // FillSmallModel must run before FillScreen so that FillScreen's lookups find the sections M1
  // and M2 and the point W1.
  CellMarks() : plan(core), copy(core) {
    test::FillSmallModel(core);
    FillScreen(plan);
    FillScreen(copy);
  }

  void ReadInto(TvGleisplan& target, const DiagramBytes& bytes) {
    RecordReader f = bytes.Reader();
    ReadCellMarks(f, target);
    // A read must consume the whole block, up to and including its end tag.
    EXPECT_TRUE(f.AtEnd());
  }

  TvCore core;
  TvGleisplan plan;
  TvGleisplan copy;
};

TEST_F(CellMarks, WritesColumnByColumnAndReadsBack) {
  plan.SetNeutraal(0, 1, true);
  plan.SetRouteTak(0, 1, kRisingBranch);
  plan.SetNeutraal(1, 0, true);
  plan.SetRouteTak(2, 0, kFallingBranch);

  RecordWriter w;
  WriteCellMarks(w, plan);
  // Each neutral mark is 'i' with x and y as integers, and each branch is 'k' with x, y and one
  // byte; 'p' ends the block. Cells come in order of x, then y, so (0, 1) comes before (1, 0). The
  // point cell has no 'k' because points carry no branch.
  const std::vector<std::uint8_t> expected = {
      'i', 0, 0, 0, 0, 1, 0, 0, 0,     // (0, 1) neutral, then its branch
      'k', 0, 0, 0, 0, 1, 0, 0, 0, 2,  //
      'i', 1, 0, 0, 0, 0, 0, 0, 0,     // the point cell (1, 0)
      'k', 2, 0, 0, 0, 0, 0, 0, 0, 1,  // (2, 0)
      'p'};
  EXPECT_EQ(w.Bytes(), expected);

  // This drops the pending redraws, so the later list holds only those the read causes.
  copy.TakeRedraws([](int, int) {});
  RecordReader f(w.Bytes());
  ReadCellMarks(f, copy);
  EXPECT_TRUE(f.AtEnd());
  for (int x = 0; x <= 2; ++x) {
    for (int y = 0; y <= 1; ++y) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const DiagramCell& saved = *plan.GetCell(x, y);
      const DiagramCell& loaded = *copy.GetCell(x, y);
      if (saved.Track()) {
        EXPECT_EQ(loaded.Track()->Neutraal, saved.Track()->Neutraal);
        EXPECT_EQ(loaded.Track()->RouteTak, saved.Track()->RouteTak);
      }
      if (saved.Point()) {
        EXPECT_EQ(loaded.Point()->Neutraal, saved.Point()->Neutraal);
      }
    }
  }
  std::vector<std::pair<int, int>> redrawn;
  copy.TakeRedraws([&](int x, int y) { redrawn.emplace_back(x, y); });
  // Each changed cell is reported once, in the order read, even (0, 1), which has two marks.
  EXPECT_EQ(redrawn, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 0}}));
}

TEST_F(CellMarks, ScreenWithoutMarksIsTheEndTagAlone) {
  RecordWriter w;
  WriteCellMarks(w, plan);
  EXPECT_EQ(w.Bytes(), std::vector<std::uint8_t>{'p'});

  // Reading it leaves marks as they were.
  copy.SetNeutraal(0, 0, true);
  copy.SetRouteTak(0, 0, kFallingBranch);
  ReadInto(copy, DiagramBytes().End());
  EXPECT_TRUE(copy.GetCell(0, 0)->Track()->Neutraal);
  EXPECT_EQ(copy.GetCell(0, 0)->Track()->RouteTak, kFallingBranch);
}

TEST_F(CellMarks, IgnoresMarksForCellsThatCannotHaveThem) {
  // Every record here except the last is read whole and dropped. The reader must still step over a
  // dropped record's fields so it finds the next tag.
  DiagramBytes b;
  b.Tag('i').Int(2).Int(1);            // text cell
  b.Tag('k').Int(1).Int(0).Byte(1);    // point cells have no branch
  b.Tag('i').Int(3).Int(0);            // outside the grid
  b.Tag('k').Int(-1).Int(-1).Byte(2);  // outside the grid
  b.Tag('k').Int(0).Int(0).Byte(2);    // this one is taken
  b.End();
  copy.TakeRedraws([](int, int) {});
  ReadInto(copy, b);

  // The text cell's letter stays as FillScreen put it.
  EXPECT_EQ(copy.GetCell(2, 1)->Text()->Letter, "a");
  EXPECT_FALSE(copy.GetCell(1, 0)->Point()->Neutraal);
  EXPECT_EQ(copy.GetCell(0, 0)->Track()->RouteTak, kRisingBranch);
  EXPECT_FALSE(copy.GetCell(0, 0)->Track()->Neutraal);
  std::vector<std::pair<int, int>> redrawn;
  copy.TakeRedraws([&](int x, int y) { redrawn.emplace_back(x, y); });
  // Only the accepted mark causes a redraw; dropped records cause none.
  EXPECT_EQ(redrawn, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(CellMarks, RefusesDamagedBlocks) {
  struct Case {
    const char* name;
    DiagramBytes bytes;
    const char* message;
  };
  std::vector<Case> cases;
  // An unknown printable tag is quoted in the message, and an unprintable one is shown as # and
  // its number.
  cases.push_back({"unknown record", DiagramBytes().Tag('x').Int(0).Int(0).End(),
                   "Fout in opgeslagen spel: onverwacht teken 'x' in de hokjesmarkeringen."});
  cases.push_back({"unprintable record", DiagramBytes().Byte(7).End(),
                   "Fout in opgeslagen spel: onverwacht teken #7 in de hokjesmarkeringen."});
  // Both truncated cases give the same end-of-file message, whether the bytes end inside a record
  // or before the end tag.
  cases.push_back({"ends inside a record", DiagramBytes().Tag('k').Int(0).Int(0),
                   "Onverwacht einde van het bestand."});
  cases.push_back(
      {"no end tag", DiagramBytes().Tag('i').Int(0).Int(0), "Onverwacht einde van het bestand."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader f = c.bytes.Reader();
    try {
      ReadCellMarks(f, copy);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace xolvan
