#pragma once
// The timetable body as it stands in a file (".xvd", and the first block of a saved game), one
// plain record per part, and the one description of their fields that both reading and writing
// walk (base/RecordFields.h). The program turns these records into its lists (TpCore); the area
// tools keep them as they are. `line` is where a text source gave a record, for the tools'
// messages; it is not in the file.
//
// The saved-game form adds the run-time fields of points and items: `opgeslagen`.

#include <cstdint>
#include <string>
#include <vector>

#include "base/RecordFields.h"

namespace xolvan {

inline constexpr const char* kTimetableMagic = "XOLVANDIENST.1";

struct SourceLine {
  std::string text;
  int line = 0;
};

struct TimetablePoint {
  std::string station;
  std::string spoor;
  std::int32_t aankomst = -1;
  std::int32_t vertrek = -1;
  std::int32_t wachttijd = -1;
  bool stop = false;
  bool keren = false;
  std::string nieuwNummer;
  std::int32_t loskoppelAantal = 0;
  std::string loskoppelNummer;
  bool loskoppelKeren = false;
  bool koppelen = false;
  bool verwerkt = false;  // saved games only
  int line = 0;
};

struct TimetableService {
  std::string naam;
  std::vector<TimetablePoint> punten;
  int line = 0;
};

struct TimetableWagon {
  std::string naam;
  bool omgekeerd = false;
};

struct TimetableItem {
  std::string treinnummer;
  std::int32_t tijd = 0;
  std::string verschijnPunt;
  std::string startStation;
  std::vector<TimetableWagon> wagons;
  std::string voorganger;
  std::int32_t wachttijd = 0;
  bool verschenen = false;  // saved games only, like the two below
  bool voorgangerWeg = false;
  std::int32_t voorgangerWegTijd = 0;
  int line = 0;
};

// Everything after the file's header.
struct TimetableBody {
  std::int32_t start = 0;
  std::int32_t stop = 0;
  std::vector<SourceLine> materieel;  // rolling-stock file names in file order
  std::vector<TimetableService> diensten;
  std::vector<TimetableItem> items;
};

template <class Io, class P>
void PlanPointFields(Io& io, P& p, bool opgeslagen) {
  io(p.station);
  io(p.spoor);
  io(p.aankomst);
  io(p.vertrek);
  io(p.wachttijd);
  io(p.stop);
  io(p.keren);
  io(p.nieuwNummer);
  io(p.loskoppelAantal);
  io(p.loskoppelNummer);
  io(p.loskoppelKeren);
  io(p.koppelen);
  if (opgeslagen) io(p.verwerkt);
}

template <class Io, class W>
void WagonListFields(Io& io, W& wagons) {
  io.List(wagons, [&](auto& wagon) {
    io(wagon.naam);
    io(wagon.omgekeerd);
  });
}

template <class Io, class I>
void ItemFields(Io& io, I& item, bool opgeslagen) {
  io(item.treinnummer);
  io(item.tijd);
  io(item.verschijnPunt);
  io(item.startStation);
  WagonListFields(io, item.wagons);
  io(item.voorganger);
  io(item.wachttijd);
  if (opgeslagen) {
    io(item.verschenen);
    io(item.voorgangerWeg);
    io(item.voorgangerWegTijd);
  }
}

template <class Io, class B>
void TimetableBodyFields(Io& io, B& body, bool opgeslagen) {
  io(body.start);
  io(body.stop);
  io.List(body.materieel, [&](auto& naam) { io(naam.text); });
  io.List(body.diensten, [&](auto& dienst) {
    io(dienst.naam);
    io.List(dienst.punten, [&](auto& p) { PlanPointFields(io, p, opgeslagen); });
  });
  io.List(body.items, [&](auto& item) { ItemFields(io, item, opgeslagen); });
}

// The header after the magic: the simulation the timetable is for.
struct TimetableHeader {
  std::string simNaam;
  std::string simVersie;
};

template <class Io, class H>
void TimetableHeaderFields(Io& io, H& h) {
  io(h.simNaam);
  io(h.simVersie);
}

}  // namespace xolvan
