#pragma once
// Route definitions, the routes that are set, process-plan routes (chains of routes from track to
// track) and the rules that mark diagram cells of a section inactive. Diagram cells are addressed
// by screen number, column and row.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/xolpTijd.h"
#include "client/model/xolvMeetpunt.h"
#include "client/model/xolvSeinen.h"
#include "client/model/xolvSporen.h"

namespace xolvan {

struct TvRijwegWissel {
  TvWissel* Wissel = nullptr;
  bool Recht = true;  // the route needs the point straight; else diverging
};

struct TvHokjeRichting {
  std::int32_t Scherm = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  TvMeetpunt* Meetpunt = nullptr;
  bool Richting1 = false;
};

struct TvHokjeRef {
  std::int32_t Scherm = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// A route is identified by its start signal's RijwegPunt and its NaarPunt; both are fixed when
// TvCore::CreateRoute makes it.
struct TvRijweg {
  std::vector<TvMeetpunt*> Meetpunten;  // running order; the last is the end section
  std::vector<TvRijwegWissel> Wissels;  // newest first, each point once
  TvSein* VanSein = nullptr;
  TvSein* NaarSein = nullptr;
  bool NaarOnbeveiligd = false;
  TvErlaubnis* Erlaubnis = nullptr;
  std::uint8_t ErlaubnisRichting = kNoDirection;
  TvMeetpunt* TnvMeetpunt = nullptr;
  std::string NaarPunt;
  std::vector<TvHokjeRichting> Hokjes;  // newest first, each cell once

  void AddSection(TvMeetpunt& meetpunt) {
    if (std::find(Meetpunten.begin(), Meetpunten.end(), &meetpunt) == Meetpunten.end()) {
      Meetpunten.push_back(&meetpunt);
    }
  }

  void AddPoint(TvWissel& wissel, bool recht) {
    const bool present = std::any_of(Wissels.begin(), Wissels.end(),
                                     [&](const TvRijwegWissel& w) { return w.Wissel == &wissel; });
    if (!present) Wissels.insert(Wissels.begin(), TvRijwegWissel{&wissel, recht});
  }

  // The same cell again only changes its direction flag.
  void AddCell(const TvHokjeRichting& hokje) {
    for (TvHokjeRichting& h : Hokjes) {
      if (h.Scherm == hokje.Scherm && h.X == hokje.X && h.Y == hokje.Y) {
        h.Richting1 = hokje.Richting1;
        return;
      }
    }
    Hokjes.insert(Hokjes.begin(), hokje);
  }
};

// The life of a set route; the numbers are stored in saved games.
enum class RouteState : std::uint8_t { Requested = 0, Locked = 1, Cleared = 2, Passed = 3 };

struct TvActieveRijweg {
  TvRijweg* Rijweg = nullptr;
  bool ROZ = false;  // on sight: may run into occupied track
  bool Automatisch = false;
  RouteState Toestand = RouteState::Requested;
  bool Herroepen = false;
  bool HerroepWacht = false;
  ClockValue HerroepTijd = kNoTime;  // end of the current cancel phase; kNoTime: not started
};

struct TvPrlRijweg {
  std::string VanPunt;
  std::string NaarPunt;
  std::vector<TvRijweg*> Rijwegen;  // running order; each ends where the next begins
  std::uint8_t Dwang = 0;           // tells apart chains between the same two tracks
};

struct TvInactiefRegel {
  TvMeetpunt* Meetpunt = nullptr;
  std::vector<TvRijwegWissel> Wissels;      // newest first
  std::vector<TvHokjeRichting> Richtingen;  // newest first
  std::vector<TvHokjeRef> Hokjes;           // newest first
};

}  // namespace xolvan
