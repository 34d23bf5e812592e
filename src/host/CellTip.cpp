/*
 * Builds a cell's tooltip from the client's lines for the cell and, when the cell shows a train
 * number, one more line about that train.
 */
#include "host/CellTip.h"

#include <vector>

#include "client/windows/DiagramTip.h"
#include "host/TrainList.h"

namespace xolvan {

std::string CellTip(const TvGleisplan& plan, std::int32_t x, std::int32_t y, const TpCore* core) {
  const DiagramCell* cell = plan.GetCell(x, y);
  if (cell == nullptr) return {};
  std::vector<std::string> lines = CellTipLines(*cell, plan.Model());
  const std::string nummer = CellTrainNumber(*cell);
  if (!nummer.empty())
    lines.push_back(core != nullptr ? TrainSummary(*core, nummer) : "trein " + nummer);
  std::string text;
  for (const std::string& line : lines) {
    // The newline goes only between lines, so there is none at either end, and no lines give an
    // empty text.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace xolvan
