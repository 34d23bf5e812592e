#pragma once
// Signals as the signaller's side sees them: the reported aspect, the last command, the route
// points by which routes are found, and the set routes that start or end here.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/model/xolvMeetpunt.h"

namespace xolvan {

struct TvSein {
  std::string Naam;
  std::string Beeld;     // "g" or "r" as reported; empty before the first report
  std::string Opdracht;  // "g", "gk" or "r" as last commanded; empty when none
  std::vector<TvMeetpunt*> Naderingssecties;  // newest first, no duplicates
  std::string RijwegPunt;
  TvMeetpunt* TnvMeetpunt = nullptr;
  TvMeetpunt* AankondigMeetpunt = nullptr;
  TvErlaubnis* Erlaubnis = nullptr;
  std::uint8_t ErlaubnisRichting = kNoDirection;
  bool IsEindsein = false;
  TvActieveRijweg* RijwegVan = nullptr;
  TvActieveRijweg* RijwegNaar = nullptr;
  bool HerroepKnipper = false;

  void AddApproachSection(TvMeetpunt& meetpunt) {
    if (std::find(Naderingssecties.begin(), Naderingssecties.end(), &meetpunt) ==
        Naderingssecties.end()) {
      Naderingssecties.insert(Naderingssecties.begin(), &meetpunt);
    }
  }
};

}  // namespace xolvan
