#pragma once
// The world's own block of a saved game: the state of the infrastructure (sections, direction
// fields, signals, points, level crossings), the announced train delays, the technician and the
// score counters. The infrastructure itself is not stored: it comes from the simulation file, so
// every element is stored by name and found again by name. The host writes this block after the
// timetable body and the trains, and reads it back after Leegmaken, the timetable and the trains.
// Occupation, blockades and distant aspects are not stored; the start of the simulation and the
// scenario lines bring them back.

#include "base/xolvMisc.h"
#include "server/world/TpCore.h"

namespace xolvan {

void ToestandSchrijven(RecordWriter& f, const TpCore& core);
// Raises EInOutError for a truncated block. A stored name the world does not hold has its fields
// read and skipped.
void ToestandLezen(RecordReader& f, TpCore& core);

}  // namespace xolvan
