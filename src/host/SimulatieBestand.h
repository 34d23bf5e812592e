#pragma once
// The simulation file (".xvs") and the order in which it is read: magic and file version, the
// definition lines of the railway (given one by one to TpCore::RegelVerwerken, after the name and
// version lines), the interlocking section, the screen records with their diagram sections, and
// the passes that run once everything is read. The sections this module does not understand are
// handed to the readers the host plugs in.
//
// Nothing is shown here: the result carries the Dutch message and the box title, and the host
// decides what to show. A failed load leaves only the (fresh) core it was given half filled; the
// host throws that away and keeps whatever it had.

#include <cstdint>
#include <functional>
#include <string>

#include "base/RecordFields.h"
#include "base/xolvMisc.h"
#include "server/world/TpCore.h"

namespace xolvan {

// A simulation file begins with "XOLVAN." and its file version, 1 to 3.
inline constexpr int kLatestSimulationVersion = 3;

inline std::string SimulationMagic(int versie) {
  std::string magic = "XOLVAN.";
  magic += std::to_string(versie);
  return magic;
}

// The file version a magic stands for; 0 when it is none of them.
inline int VersionFromMagic(const std::string& magic) {
  for (int versie = 1; versie <= kLatestSimulationVersion; ++versie) {
    if (magic == SimulationMagic(versie)) return versie;
  }
  return 0;
}

// The fields of one screen record that precede its diagram section.
struct ScreenHeader {
  std::int32_t nummer = 0;
  std::string naam;
  bool details = false;
  std::int32_t breedte = 126;  // in cells
  std::int32_t hoogte = 37;
};

// The fields of a screen record after its number, when that is above 0. Version 1 files have no
// size: their screens are all 126 by 37 cells.
template <class Io, class S>
void ScreenHeaderFields(Io& io, S& s) {
  io(s.naam);
  io(s.details);
  io.Since(2, s.breedte);
  io.Since(2, s.hoogte);
}

// Readers of the parts of the file that belong to the client half. Each reads its part from the
// stream and leaves the stream right after it; a reader that is not set reads nothing. A reader
// may raise EXolvanError (EInOutError for a truncated file); the load then fails with its text.
struct SimulationSectionReaders {
  std::function<void(RecordReader& file, int versie)> interlocking;
  // Called for every screen record with a number above 0, to read that screen's diagram section.
  std::function<void(const ScreenHeader& scherm, RecordReader& file)> screen;
  // After the last screen: the announcement tracks, then the end signals.
  std::function<void(int versie)> afterLoad;
};

struct SimulationLoadResult {
  bool ok = false;
  std::string melding;  // Dutch, for an error box when not ok
  std::string titel;    // title of that box
  int versie = 0;       // file version 1 to 3, once the magic was read
};

// Reads the simulation file at `path` into `core`, which should be fresh.
SimulationLoadResult LoadSimulationFile(const std::string& path, TpCore& core,
                                        const SimulationSectionReaders& readers);

}  // namespace xolvan
