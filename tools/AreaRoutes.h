#pragma once
// Derived routes: the line "rijwegen afleiden" of a simulation source stands for every route from
// a controlled signal to the next main signal, dead end or exit, and for the process-plan routes
// that chain those routes from track to track.
//
// The railway is built from the definition lines in a TpCore and walked from the rail end of each
// start signal through both positions of every facing point, never against the way a line's entry
// and exit points run it; each path becomes a route record (sections in running order, points
// with their positions, end signal, and the direction field of the sections it runs over). Its
// cells are found by following the drawn track on each screen from the start signal's cell
// through the route's sections, taking at each point cell the leg of the required position; a
// cell whose tile joins two branches gets the branch the route uses. Chains of the routes then
// give the process-plan routes. Hand-written records win over derived ones.
//
//   source with `afleiden` --DeriveRoutes--> source with the derived records written out

#include <string>

#include "AreaFiles.h"

namespace xolvan::area {

// Replaces source.afleiden by the records it stands for; nothing happens without it. Errors go to
// `messages` (at the directive's line, or at a refused definition line) and leave the source
// without derived records.
void DeriveRoutes(SimulationSource& source, const std::string& file, Diagnostics& messages);

}  // namespace xolvan::area
