#pragma once
// The checker: what would make a simulation or timetable misbehave although the file loads.
//
// A simulation is checked by loading it the way the program does (every definition line through
// TpCore::RegelVerwerken, the interlocking and diagram sections through their readers into a
// TvCore and a TvGleisplan per screen) and, next to that, by walking its records with the line
// they came from: references to elements that do not exist, elements of the interlocking that
// the railway does not have (a signal at no rail end), routes whose sections do not join on the
// track, cells whose section or signal is unknown, entry points on rails without a section.
// A timetable is checked against its simulation and the rolling-stock files of its folder.

#include <string>

#include "AreaFiles.h"

namespace xolvan::area {

Diagnostics CheckSimulation(const SimulationSource& source, const std::string& file);

// `simulation` may be null: then only what the timetable says by itself and its rolling-stock
// files are checked. Rolling-stock files are looked up in `folder` (the simulation's folder).
Diagnostics CheckTimetable(const TimetableSource& source, const std::string& file,
                           const SimulationSource* simulation, const std::string& folder);

}  // namespace xolvan::area
