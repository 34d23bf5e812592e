#pragma once
// What in a timetable will not run on its area: stations and platforms the area does not have,
// times that run backwards, appearance items whose entry point, wagons or service are missing,
// renumberings and uncouplings into services that do not exist, and services whose path the
// track does not give. Shared by the timetable editor (which marks the faulty services and items)
// and the area tools' checker (which prints the findings with their source lines).

#include <string>
#include <vector>

#include "server/world/TpCore.h"

namespace xolvan {

// One finding; exactly one of Dienst and Item is set, pointing into the checked core's lists.
struct DienstregelingBevinding {
  const TpTreindienst* Dienst = nullptr;
  const TpVerschijnItem* Item = nullptr;
  std::string Melding;  // one Dutch sentence, ending in a full stop
};

// Checks the core's timetable (Treindiensten, VerschijnItems, MaterieelFiles) against its area.
// The findings come in the order of the lists: first every service's, then every item's.
std::vector<DienstregelingBevinding> DienstregelingControleren(const TpCore& core);

}  // namespace xolvan
