#pragma once
// The diagram's parts of stored files: the diagram section that follows every screen record of a
// simulation file, and the block of route marks that a saved game keeps per screen.
//
// Loading a simulation: the host creates the screen's TvGleisplan, sets `MaxX` and `MaxY`, and
// hands it the file positioned at the screen's diagram section; ReadDiagramSection fills the cells,
// binding them to the elements of the model by name, and leaves the file after the closing 'p'.
//
// Saved games: the route logic writes one block of cell marks per screen, in screen order, before
// its set routes, and reads them back the same way.
//
// A truncated or damaged section raises EInOutError with a Dutch text that can be shown as it is;
// the diagram may then be partly filled and is to be discarded with the rest of the load.

#include "base/xolvMisc.h"
#include "client/diagram/TvGleisplan.h"

namespace xolvan {

void ReadDiagramSection(TvGleisplan& gleisplan, RecordReader& f);

void WriteCellMarks(RecordWriter& f, const TvGleisplan& gleisplan);
void ReadCellMarks(RecordReader& f, TvGleisplan& gleisplan);

}  // namespace xolvan
