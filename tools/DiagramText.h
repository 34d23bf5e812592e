#pragma once
// The text form of one diagram screen: a legend that maps characters to tiles, the grid of
// characters, lines that attach sections, signals, points, direction fields, text attributes and
// train-number fields to cells, and explicit records for whatever a grid cannot say (records in
// another order, cells outside the grid, stray bytes).
//
// The grid stands for the records of its cells written row by row, left to right, each cell's
// record followed by its train-number record; explicit records follow in the order given. The
// writer puts into the grid the longest run of records at the start of the section that is in
// that order, so every section reads back to the same bytes.

#include <string>
#include <vector>

#include "AreaFiles.h"
#include "AreaSyntax.h"

namespace xolvan::area {

class ScreenBuilder {
 public:
  explicit ScreenBuilder(Screen& screen) : screen_(screen) {}

  // Raises SourceError for a line that is wrong in itself; the rest is checked by Build.
  void AddLegend(Fields& fields);
  void AddGridRow(std::string_view text, int line);
  void AddAttribute(Fields fields, int line);
  void AddRecord(Fields& fields, int line);

  // Fills screen.records; errors name their lines.
  void Build(const std::string& file, Diagnostics& errors);

 private:
  struct LegendEntry {
    std::string ch;
    std::uint8_t tag = 0;
    TilePos tile;
    std::uint8_t letter = 0;
  };
  struct GridRow {
    std::vector<std::string> chars;
    int line = 0;
  };
  struct AttributeLine {
    Fields fields;
    int line = 0;
  };

  Screen& screen_;
  std::vector<LegendEntry> legend_;
  std::vector<GridRow> rows_;
  std::vector<AttributeLine> attributes_;
  std::vector<DiagramRecord> explicit_;
};

bool IsScreenAttribute(const std::string& keyword);

// The lines after the "scherm" line.
void WriteScreenBody(const Screen& screen, std::string& out);

}  // namespace xolvan::area
