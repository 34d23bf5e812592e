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

#include <cstdint>
#include <string>
#include <vector>

#include "base/RecordFields.h"
#include "base/xolvMisc.h"
#include "client/diagram/TvGleisplan.h"

namespace xolvan {

// One record of a diagram section as it stands in the file. `tag` is the record letter, or any
// other byte: a lone byte that the reader skips. `line` and the other line numbers say where a
// text source gave the record, for the area tools' messages; they are not in the file.
struct DiagramRecord {
  std::uint8_t tag = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t symbool = 0;
  std::int32_t kleur = 0;
  std::string naam;   // 'r', 'w', 'd': section; 's': signal; 't': element; 'e': direction field
  std::string naam2;  // 'r': signal; 'w': point
  std::uint8_t letter = 0;      // 't': the character, as stored
  std::uint8_t tekstKleur = 0;  // 't'
  bool flag = false;            // 't': IsNummer; 'w': DiagonaalRecht
  std::uint8_t richting = 0;    // 'e'
  std::uint8_t positie = 0;     // 'd'
  std::uint8_t breedte = 0;     // 'd'
  int line = 0;
  int naamLine = 0;
  int naam2Line = 0;
};

// The fields after the tag.
template <class Io, class R>
void DiagramRecordFields(Io& io, R& r) {
  auto tile = [&] {
    io(r.x);
    io(r.y);
    io(r.symbool);
    io(r.kleur);
  };
  switch (r.tag) {
    case 'r':
      tile();
      io(r.naam);
      io(r.naam2);
      break;
    case 's':
      tile();
      io(r.naam);
      break;
    case 't':
      io(r.x);
      io(r.y);
      io(r.letter);
      io(r.tekstKleur);
      io(r.naam);
      io(r.flag);
      break;
    case 'l':
      tile();
      break;
    case 'w':
      tile();
      io(r.flag);
      io(r.naam);
      io(r.naam2);
      break;
    case 'e':
      tile();
      io(r.naam);
      io(r.richting);
      break;
    case 'd':
      io(r.x);
      io(r.y);
      io(r.naam);
      io(r.positie);
      io(r.breedte);
      break;
    default:  // a lone byte
      break;
  }
}

// A screen's diagram section: its records, closed by 'p'.
template <class Io, class Seq>
void DiagramSectionFields(Io& io, Seq& records) {
  io.Tagged(records, 'p', &DiagramRecord::tag, [&](auto& r) { DiagramRecordFields(io, r); });
}

void ReadDiagramSection(TvGleisplan& gleisplan, RecordReader& f);

// A route mark of a saved game: a neutral cell ('i') or a cell's route branch ('k').
struct CellMark {
  std::uint8_t tag = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t tak = 0;  // 'k'
};

// A screen's block of marks, closed by 'p'. Reading raises UnexpectedTag at any other letter:
// without a length to skip by, anything after an unknown record would be misread.
template <class Io, class Seq>
void CellMarksFields(Io& io, Seq& marks) {
  io.Tagged(
      marks, 'p', &CellMark::tag,
      [&](auto& m) {
        io(m.x);
        io(m.y);
        if (m.tag == 'k') io(m.tak);
      },
      "ik");
}

// The marks of the cells that have them, column by column.
std::vector<CellMark> CellMarksRecord(const TvGleisplan& gleisplan);
// The grid matches the one that was saved (saved games are only taken for the same simulation),
// but a mark for a cell that is not there, or not of a kind that has it, changes nothing.
void ApplyCellMarks(TvGleisplan& gleisplan, const std::vector<CellMark>& marks);
// The refusal of a block with a letter CellMarksFields does not allow.
[[noreturn]] void RefuseCellMark(const UnexpectedTag& t);

void WriteCellMarks(RecordWriter& f, const TvGleisplan& gleisplan);
void ReadCellMarks(RecordReader& f, TvGleisplan& gleisplan);

}  // namespace xolvan
