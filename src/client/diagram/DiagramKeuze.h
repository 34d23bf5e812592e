#pragma once
// The signaller's selection on a diagram, without any toolkit: a mouse press picks the cell and
// the section, point, signal and train-number place found there; a click then either adds a
// signal's or label's name to the command line or asks for the status of the train shown there.
// The main window keeps one selection for all screens and forgets it when the screens go.

#include <cstdint>
#include <string>

#include "client/diagram/TvGleisplan.h"

namespace xolvan {

struct DiagramKeuze {
  // The pressed cell, copied: its kind, the label's name, and the records it refers to.
  CellKind Soort = CellKind::Empty;
  std::string LabelNaam;
  TvMeetpunt* GekozenSectie = nullptr;
  TvWissel* GekozenWissel = nullptr;
  TvSein* GekozenSein = nullptr;
  TvMeetpunt* GekozenTreinnrPositie = nullptr;

  void Press(const TvGleisplan& plan, std::int32_t x, std::int32_t y);
  void Clear() { *this = DiagramKeuze{}; }

  // The name a click adds to the command line (empty: none). Nothing is added while paused.
  std::string ClickName(bool gepauzeerd) const;
  // The train whose status a click opens (empty: none).
  std::string ClickTrain() const;
};

// The command line after a name was added: one blank between the text and the name.
std::string AppendName(const std::string& invoer, const std::string& naam);

}  // namespace xolvan
