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

#include <cstdint>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/RecordFields.h"
#include "base/xolvMisc.h"
#include "client/model/TvCore.h"

namespace xolvan {

// ---- The interlocking section as it stands in the file. `line` says where a text source gave a
// record, for the area tools' messages; it is not in the file.

// A diagram cell as the interlocking addresses it: screen number, column, row.
struct CellRef {
  std::int32_t scherm = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// One entry inside a level crossing ('m', 'a'), signal ('h'), route ('m', 'w', 'k') or
// inactive-cells rule ('i', 'k', 'w').
struct IlEntry {
  std::uint8_t letter = 0;
  std::string naam;   // section or point
  bool flag = false;  // 'w': straight; 'k': Richting1
  CellRef cell;       // 'k', 'i'
  int line = 0;
};

// One record of the interlocking section. Which fields mean something depends on the letter.
struct IlRecord {
  std::uint8_t letter = 0;
  // 'm', 'e', 'o', 'w', 's': the element's name; 'r': NaarPunt; 'q': the section; any letter
  // this program does not use: the name that follows it.
  std::string naam;
  std::string sectie;  // 'w'
  std::string groep;   // 'w'
  bool omgekeerd = false;
  std::string rijwegPunt;    // 's'
  std::string aankondiging;  // 's'
  std::string tnv;           // 's', 'r'
  std::string veld;          // 's' (version 3 only), 'r'
  std::uint8_t richting = 0;
  std::string vanSein;  // 'r'
  std::string eindSein;
  bool onbeveiligd = false;
  std::uint8_t dwang = 0;           // 'l'
  std::vector<std::string> punten;  // 'l': route-point identifiers
  std::uint8_t soort = 0;           // 'f'
  std::string wisselA;
  std::uint8_t standA = 0;
  std::string wisselB;
  std::uint8_t standB = 0;
  std::vector<IlEntry> entries;
  int line = 0;
};

template <class Io, class C>
void CellRefFields(Io& io, C& cell) {
  io(cell.scherm);
  io(cell.x);
  io(cell.y);
}

// The entries of a record, closed by 'p'; a letter not in `allowed` raises UnexpectedTag.
template <class Io, class Seq>
void IlEntryFields(Io& io, Seq& entries, std::string_view allowed) {
  io.Tagged(
      entries, 'p', &IlEntry::letter,
      [&](auto& e) {
        switch (e.letter) {
          case 'k':
            CellRefFields(io, e.cell);
            io(e.flag);
            io(e.naam);
            break;
          case 'i':
            CellRefFields(io, e.cell);
            break;
          case 'w':
            io(e.naam);
            io(e.flag);
            break;
          default:  // 'm', 'a', 'h': a section
            io(e.naam);
            break;
        }
      },
      allowed);
}

// The fields after the record's letter.
template <class Io, class R>
void IlRecordFields(Io& io, R& r) {
  switch (r.letter) {
    case 'o':
      io(r.naam);
      IlEntryFields(io, r.entries, "ma");
      break;
    case 'w':
      io(r.naam);
      io(r.sectie);
      io(r.groep);
      io(r.omgekeerd);
      break;
    case 's':
      io(r.naam);
      io(r.rijwegPunt);
      io(r.aankondiging);
      io(r.tnv);
      io.Since(3, r.veld);  // the announcement direction field came with version 3
      io.Since(3, r.richting);
      IlEntryFields(io, r.entries, "h");
      break;
    case 'r':
      io(r.naam);
      io(r.tnv);
      io(r.vanSein);
      io(r.eindSein);
      io(r.onbeveiligd);
      io(r.veld);
      io(r.richting);
      IlEntryFields(io, r.entries, "mwk");
      break;
    case 'l':
      io(r.dwang);
      io.List(r.punten, [&](auto& punt) { io(punt); });
      break;
    case 'f':
      io(r.soort);
      io(r.wisselA);
      io(r.standA);
      io(r.wisselB);
      io(r.standB);
      break;
    case 'q':
      io(r.naam);
      IlEntryFields(io, r.entries, "ikw");
      break;
    default:  // 'm', 'e', and every letter this program does not use: a name
      io(r.naam);
      break;
  }
}

// The whole section: its records, closed by 'p'. Reading a record raises UnexpectedTag with the
// record read so far as the last element of `records`.
template <class Io, class Seq>
void InterlockingSectionFields(Io& io, Seq& records) {
  io.Tagged(records, 'p', &IlRecord::letter, [&](auto& r) { IlRecordFields(io, r); });
}

void ReadInterlockingSection(TvCore& core, RecordReader& f, int version);

// Which sections announce arriving trains, for which track and under which direction field.
void MarkAnnouncementTracks(TvCore& core, int version);

// A signal is an end signal when some route ends at it.
void MarkEndSignals(TvCore& core);

// ---- The set routes of a saved game, as they stand in the file. Every element is named: a route
// by its start signal's RijwegPunt and its NaarPunt, the rest by their own names.

struct StoredRouteSection {
  std::string naam;
  bool onverwachtBezet = false;
};

struct StoredSetRoute {
  std::string van;
  std::string naar;
  bool roz = false;
  bool automatisch = false;
  std::uint8_t toestand = 0;  // a RouteState
  bool herroepen = false;
  bool herroepWacht = false;
  std::int32_t herroepTijd = 0;
  std::vector<std::string> wissels;  // the points, sections and signals the route holds
  std::vector<StoredRouteSection> secties;
  std::vector<std::string> beginseinen;
  std::vector<std::string> eindseinen;
};

// A count, then that many elements; a negative count is a damaged file.
template <class Io, class Seq, class Fn>
void SavedList(Io& io, Seq& items, const char* what, Fn fields) {
  if constexpr (Io::kReading) {
    const std::int32_t count = ReadInteger(io.Stream());
    if (count < 0) {
      throw EInOutError(std::string("Fout in opgeslagen spel: ongeldig aantal ") + what + " " +
                        std::to_string(count) + ".");
    }
    for (std::int32_t i = 0; i < count; ++i) fields(items.emplace_back());
  } else {
    io.List(items, fields);
  }
}

template <class Io, class R>
void SetRouteFields(Io& io, R& r) {
  io(r.van);
  io(r.naar);
  io(r.roz);
  io(r.automatisch);
  io(r.toestand);
  io(r.herroepen);
  io(r.herroepWacht);
  io(r.herroepTijd);
  SavedList(io, r.wissels, "wissels", [&](auto& naam) { io(naam); });
  SavedList(io, r.secties, "secties", [&](auto& m) {
    io(m.naam);
    io(m.onverwachtBezet);
  });
  SavedList(io, r.beginseinen, "beginseinen", [&](auto& naam) { io(naam); });
  SavedList(io, r.eindseinen, "eindseinen", [&](auto& naam) { io(naam); });
}

template <class Io, class Seq>
void SetRoutesFields(Io& io, Seq& routes) {
  SavedList(io, routes, "ingestelde rijwegen", [&](auto& r) { SetRouteFields(io, r); });
}

std::vector<StoredSetRoute> SetRoutesRecord(const TvCore& core);

// Sets the stored routes in the model, in file order, and refuses the first one that is damaged or
// names an element the model does not hold. With `cutShort` the file ended inside the last record:
// that record is checked as far as the file gave it, so that a damage before the end is the one
// reported; a name the end left empty is not looked up.
void RestoreSetRoutes(TvCore& core, const std::vector<StoredSetRoute>& routes, bool cutShort);

void WriteSetRoutes(RecordWriter& f, const TvCore& core);
void ReadSetRoutes(RecordReader& f, TvCore& core);

void WriteElementStates(RecordWriter& f, const TvCore& core);
void ReadElementStates(RecordReader& f, int savedVersion, TvCore& core);

}  // namespace xolvan
