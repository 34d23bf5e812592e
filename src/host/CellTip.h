#pragma once
// The tooltip of a diagram cell: what the signaller's side tells of the cell, and for a train
// shown there its delay and next station from the timetable.

#include <cstdint>
#include <string>

#include "client/diagram/TvGleisplan.h"
#include "server/world/TpCore.h"

namespace xolvan {

// Lines separated by "\n"; empty outside the grid and for cells with nothing to tell. Without a
// server core (no simulation running) a train is named by its number only.
std::string CellTip(const TvGleisplan& plan, std::int32_t x, std::int32_t y, const TpCore* core);

}  // namespace xolvan
