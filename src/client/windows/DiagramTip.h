#pragma once
// The tooltip of a diagram cell, in the signaller's words: a signal's name, the routes that start
// from it and, while one of them is asked for but not yet cleared, what it waits for; a track's
// section; a point's name, position and whether it is blocked or failed; a label's name. The
// train shown on a track or point cell is named by the caller, who knows the timetable.

#include <string>
#include <vector>

#include "client/diagram/xolvHokjes.h"
#include "client/model/TvCore.h"

namespace xolvan {

// One line each; empty for a cell that has nothing to tell.
std::vector<std::string> CellTipLines(const DiagramCell& cell, const TvCore& core);

// The train number shown at the cell (its train-number place or its own section); empty when
// none.
std::string CellTrainNumber(const DiagramCell& cell);

}  // namespace xolvan
