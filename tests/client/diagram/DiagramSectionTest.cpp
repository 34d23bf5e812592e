/*
 * Tests reading the diagram section of a simulation file into a 10 by 5 plan. It covers every
 * record kind, how names bind to model objects, what later records do to earlier cells, skipping
 * bytes that start no record, records outside the grid, and damaged input. Each test builds bytes
 * with DiagramBytes and reads them through ReadDiagramSection into the fixture's plan.
 * FillSmallModel fills that plan's model first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/diagram/DiagramBytes.h"
#include "client/diagram/DiagramFile.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

using test::DiagramBytes;

class DiagramSection : public ::testing::Test {
 protected:
  DiagramSection() : plan(core) {
    test::FillSmallModel(core);
    // The highest indices 9 and 4 give columns 0 to 9 and rows 0 to 4.
    plan.SetMaxX(9);
    plan.SetMaxY(4);
  }

  void Read(const DiagramBytes& bytes) {
    RecordReader f = bytes.Reader();
    ReadDiagramSection(plan, f);
  }

  TvCore core;
  TvGleisplan plan;
};

TEST_F(DiagramSection, ReadsEveryRecordKindAndBindsCellsByName) {
  DiagramBytes b;
  b.Track(1, 0, 0, 1, "M1", "s1");  // signals match whatever the letter case
  b.Track(2, 0, 11, 0, "m1");       // sections must match exactly
  b.Track(3, 0, 0, 0, "", "S9");    // no section, and a signal that does not exist
  b.Signal(4, 0, 0, 5, "S2");
  b.Signal(5, 0, 8, 5, "");
  b.Letter(0, 1, 'A', 15, "S1", true);
  b.Letter(1, 1, 0xE9, 7);  // Windows-1252 e acute
  b.Symbol(2, 1, 16, 4);
  b.Point(3, 1, 11, 0, true, "M2", "w2");
  b.Point(4, 1, 13, 1, false, "", "W1");
  b.Arrow(5, 1, 20, 4, "E1", 2);
  b.Arrow(6, 1, 21, 4, "e1", 1);  // direction fields match exactly
  b.Number(1, 0, "M1", 2, 5);
  b.Number(7, 1, "M2", 1, 3);
  b.End();
  const std::size_t sectionEnd = b.Bytes().size();
  // Bytes after the end tag belong to whatever follows the section, so the read must stop exactly
  // after the tag.
  b.Int(42);

  RecordReader f = b.Reader();
  ReadDiagramSection(plan, f);
  EXPECT_EQ(f.Position(), sectionEnd);

  TvMeetpunt* m1 = core.FindSection("M1");
  TvMeetpunt* m2 = core.FindSection("M2");
  TvSein* s1 = core.FindSignal("S1");

  const DiagramCell& track = *plan.GetCell(1, 0);
  ASSERT_EQ(track.Soort(), CellKind::Track);
  EXPECT_EQ(track.Track()->Symbool, 0);
  EXPECT_EQ(track.Track()->Kleur, 1);
  EXPECT_EQ(track.Track()->Meetpunt, m1);
  EXPECT_EQ(track.Track()->Sein, s1);
  EXPECT_FALSE(track.Track()->Neutraal);
  // A freshly read track has no neutral mark and no branch; those come from the cell marks block.
  EXPECT_EQ(track.Track()->RouteTak, kNoBranch);
  ASSERT_TRUE(track.TreinnrPositie.has_value());
  EXPECT_EQ(track.TreinnrPositie->Meetpunt, m1);
  EXPECT_EQ(track.TreinnrPositie->Positie, 2);
  EXPECT_EQ(track.TreinnrPositie->Breedte, 5);

  EXPECT_EQ(plan.GetCell(2, 0)->Track()->Meetpunt, nullptr);
  EXPECT_EQ(plan.GetCell(2, 0)->Track()->Symbool, 11);
  EXPECT_EQ(plan.GetCell(3, 0)->Track()->Meetpunt, nullptr);
  EXPECT_EQ(plan.GetCell(3, 0)->Track()->Sein, nullptr);

  ASSERT_EQ(plan.GetCell(4, 0)->Soort(), CellKind::Signal);
  EXPECT_EQ(plan.GetCell(4, 0)->Signal()->Sein, core.FindSignal("S2"));
  EXPECT_EQ(plan.GetCell(4, 0)->Signal()->Kleur, 5);
  EXPECT_EQ(plan.GetCell(5, 0)->Signal()->Sein, nullptr);
  EXPECT_EQ(plan.GetCell(5, 0)->Signal()->Symbool, 8);

  const TvHokjeLetter& a = *plan.GetCell(0, 1)->Text();
  EXPECT_EQ(a.Letter, "A");
  EXPECT_EQ(a.Kleur, 15);
  EXPECT_EQ(a.Naam, "S1");
  EXPECT_TRUE(a.IsNummer);
  // The Windows-1252 byte comes back in its two-byte UTF-8 form.
  EXPECT_EQ(plan.GetCell(1, 1)->Text()->Letter, "\xC3\xA9");
  EXPECT_FALSE(plan.GetCell(1, 1)->Text()->IsNummer);

  ASSERT_EQ(plan.GetCell(2, 1)->Soort(), CellKind::Symbol);
  EXPECT_EQ(plan.GetCell(2, 1)->Symbol()->Symbool, 16);
  EXPECT_EQ(plan.GetCell(2, 1)->Symbol()->Kleur, 4);

  const PointElement& point = *plan.GetCell(3, 1)->Point();
  EXPECT_EQ(point.Wissel, core.FindPoint("W2"));
  EXPECT_EQ(point.Meetpunt, m2);
  EXPECT_TRUE(point.DiagonaalRecht);
  EXPECT_FALSE(point.Neutraal);
  EXPECT_EQ(point.Symbool, 11);
  // An empty section name binds to nothing without failing, while the point named W1 is still
  // found.
  EXPECT_EQ(plan.GetCell(4, 1)->Point()->Meetpunt, nullptr);
  EXPECT_FALSE(plan.GetCell(4, 1)->Point()->DiagonaalRecht);

  const ArrowElement& arrow = *plan.GetCell(5, 1)->Arrow();
  EXPECT_EQ(arrow.Erlaubnis, core.FindDirectionField("E1"));
  EXPECT_EQ(arrow.Richting, 2);
  EXPECT_EQ(arrow.Symbool, 20);
  // E1 exists, but "e1" does not match it exactly, so this arrow has no direction field.
  EXPECT_EQ(plan.GetCell(6, 1)->Arrow()->Erlaubnis, nullptr);

  // A number place on an empty cell leaves it empty.
  EXPECT_EQ(plan.GetCell(7, 1)->Soort(), CellKind::Empty);
  EXPECT_EQ(plan.GetCell(7, 1)->TreinnrPositie->Meetpunt, m2);
  // Cells that no record names stay empty, here the last column and row.
  EXPECT_EQ(plan.GetCell(9, 4)->Soort(), CellKind::Empty);
}

TEST_F(DiagramSection, LaterRecordsReplaceCellsAndTheirNumberPlaces) {
  DiagramBytes b;
  b.Number(0, 0, "M1", 1, 4).Track(0, 0, 0, 0, "M1");  // number place before its cell: lost
  // A second number place on the same cell replaces the first, so (1, 0) ends with M2, 3 and 6.
  b.Track(1, 0, 0, 0, "M1").Number(1, 0, "M1", 1, 4).Number(1, 0, "M2", 3, 6);
  // The symbol record after the number place replaces the whole cell and drops its number place.
  b.Track(2, 0, 0, 0, "M1").Number(2, 0, "M1", 1, 4).Symbol(2, 0, 1, 4);
  b.End();
  Read(b);

  EXPECT_FALSE(plan.GetCell(0, 0)->TreinnrPositie.has_value());
  const TrainNumberPosition& second = *plan.GetCell(1, 0)->TreinnrPositie;
  EXPECT_EQ(second.Meetpunt, core.FindSection("M2"));
  EXPECT_EQ(second.Positie, 3);
  EXPECT_EQ(second.Breedte, 6);
  EXPECT_EQ(plan.GetCell(2, 0)->Soort(), CellKind::Symbol);
  EXPECT_FALSE(plan.GetCell(2, 0)->TreinnrPositie.has_value());
}

TEST_F(DiagramSection, SkipsBytesThatAreNoRecord) {
  DiagramBytes b;
  // Bytes that match no tag are skipped one at a time, including the 0 and 0xFF here, and the
  // records after them are still found.
  b.Tag('x').Byte(0).Tag('Z').Track(0, 0, 0, 0, "M1").Byte(0xFF).Symbol(1, 0, 1, 4).End();
  Read(b);
  EXPECT_EQ(plan.GetCell(0, 0)->Soort(), CellKind::Track);
  EXPECT_EQ(plan.GetCell(1, 0)->Soort(), CellKind::Symbol);
}

TEST_F(DiagramSection, BytesThatAreNoRecordAreNotHeldInMemory) {
  // The heap is measured only where HeapPeak is available; elsewhere the test is skipped.
  if (!test::HeapPeak::Available()) GTEST_SKIP() << "heap measured with the address sanitizer";
  DiagramBytes b;
  constexpr int kBytes = 200000;
  for (int i = 0; i < kBytes; ++i) b.Tag('x');
  b.Symbol(1, 0, 1, 4).End();
  RecordReader f = b.Reader();
  test::HeapPeak::Start();
  ReadDiagramSection(plan, f);
  // The 200000 skipped bytes must not be gathered, so the peak heap use while reading stays under
  // 64 KiB.
  EXPECT_LT(test::HeapPeak::Bytes(), 64 * 1024);
  EXPECT_EQ(plan.GetCell(1, 0)->Soort(), CellKind::Symbol);
}

TEST_F(DiagramSection, ReadsRecordsOutsideTheGridWholeAndDropsThem) {
  DiagramBytes b;
  // The records here lie outside the grid: negative, one past MaxX or MaxY, or the largest 32-bit
  // integer as x.
  b.Track(-1, 0, 0, 0, "M1", "S1");
  b.Signal(10, 0, 0, 5, "S1");
  b.Letter(0, 5, 'A', 15);
  b.Symbol(0, -1, 1, 4);
  b.Point(10, 4, 11, 0, true, "M1", "no such point");  // never bound, so no error either
  b.Arrow(2147483647, 0, 20, 4, "E1", 1);
  b.Number(0, 5, "M1", 1, 3);
  b.Letter(9, 4, 'Z', 15);  // the last column and row
  b.End();
  Read(b);

  // This counts every cell that got a kind or a number place. Only (9, 4) may have one, so every
  // record outside the grid, including the number place, was read and dropped.
  int filled = 0;
  for (int x = 0; x <= plan.MaxX(); ++x) {
    for (int y = 0; y <= plan.MaxY(); ++y) {
      const DiagramCell& cell = *plan.GetCell(x, y);
      if (cell.Soort() != CellKind::Empty || cell.TreinnrPositie) ++filled;
    }
  }
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(plan.GetCell(9, 4)->Text()->Letter, "Z");
}

// Damaged sections end the load with a message; they never leave a point cell without its point.
TEST_F(DiagramSection, RefusesDamagedSectionsWithAClearMessage) {
  struct Case {
    const char* name;
    std::function<void(DiagramBytes&)> build;
    const char* message;
  };
  // A missing point's message names the point and the cell. Every case that runs out of bytes,
  // even an empty file, gives the same end-of-file message.
  const std::vector<Case> cases = {
      {"point cell naming no point",
       [](DiagramBytes& b) { b.Point(2, 1, 11, 0, true, "M1", "W9").End(); },
       "Fout in simulatiebestand: wissel W9 van hokje (2, 1) niet gevonden."},
      {"point cell without a point name",
       [](DiagramBytes& b) { b.Point(2, 1, 11, 0, true, "M1", "").End(); },
       "Fout in simulatiebestand: wissel ontbreekt in hokje (2, 1)."},
      {"file ends inside a record", [](DiagramBytes& b) { b.Tag('r').Int(1).Int(2).Int(0); },
       "Onverwacht einde van het bestand."},
      {"file ends before the closing tag", [](DiagramBytes& b) { b.Track(0, 0, 0, 0, "M1"); },
       "Onverwacht einde van het bestand."},
      {"empty file", [](DiagramBytes&) {}, "Onverwacht einde van het bestand."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reads into a fresh plan, so no case sees cells left by another.
    TvGleisplan fresh(core);
    fresh.SetMaxX(9);
    fresh.SetMaxY(4);
    DiagramBytes b;
    c.build(b);
    RecordReader f = b.Reader();
    try {
      ReadDiagramSection(fresh, f);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // After every failure (2, 1) is still empty: a point record whose point is missing or unnamed
    // never reaches the grid.
    EXPECT_EQ(fresh.GetCell(2, 1)->Soort(), CellKind::Empty);
  }
}

}  // namespace
}  // namespace xolvan
