#pragma once
// The interlocking data of a simulation file and the interlocking's blocks of a saved game.
//
// Loading a simulation: the host hands the file, positioned at the interlocking section, to
// ReadInterlockingSection together with the file version (1 to 3); after the diagram screens have
// been read it runs MarkAnnouncementTracks and then MarkEndSignals.
//
// Saved games: the route logic writes one block of diagram cell marks per screen and then
// WriteSetRoutes; WriteElementStates follows. Reading goes the same way.
//
// A section or block that is damaged or names elements the model does not hold raises EInOutError
// with a Dutch text that can be shown as it is; the model then holds no reference to a missing
// element, but may be partly filled and is to be discarded.

#include "base/xolvMisc.h"
#include "client/model/TvCore.h"

namespace xolvan {

void ReadInterlockingSection(TvCore& core, RecordReader& f, int version);

// Which sections announce arriving trains, for which track and under which direction field.
void MarkAnnouncementTracks(TvCore& core, int version);

// A signal is an end signal when some route ends at it.
void MarkEndSignals(TvCore& core);

void WriteSetRoutes(RecordWriter& f, const TvCore& core);
void ReadSetRoutes(RecordReader& f, TvCore& core);

void WriteElementStates(RecordWriter& f, const TvCore& core);
void ReadElementStates(RecordReader& f, int savedVersion, TvCore& core);

}  // namespace xolvan
