#pragma once
// What in a timetable will not run on its area: stations and platforms the area does not have,
// times that run backwards, appearance items whose entry point, wagons or service are missing,
// renumberings and uncouplings into services that do not exist, and services whose path the
// track does not give. Shared by the timetable editor (which marks the faulty services and items)
// and the area tools' checker (which prints the findings with their source lines).

#include <cstdint>
#include <string>
#include <vector>

#include "server/world/TpCore.h"

namespace xolvan {

// What a finding is about, so that a caller holding the timetable's source can leave out what it
// already says better (the area checker names an unknown entry point or wagon type; the loaded
// core only knows that there is none).
enum class DienstregelingFout : std::uint8_t {
  // A service's own points.
  Station,       // a station the area has no board of
  Perron,        // a platform the station has no platform board of
  Tijden,        // times that run backwards
  Omnummering,   // a new train number without a service passing that station
  Loskoppeling,  // uncoupled wagons' train number without a service passing that station
  // An appearance item.
  Verschijnpunt,  // none, or one the area does not have
  Wagons,         // none, or of types no rolling-stock file holds
  Dienst,         // no service with the train's number
  Startstation,   // the service does not pass the item's start station
  Route,          // the track does not lead to the next point of the service
  Uitgang,        // the track leads to no exit after the last point
};

// One finding; exactly one of Dienst and Item is set, pointing into the checked core's lists.
struct DienstregelingBevinding {
  const TpTreindienst* Dienst = nullptr;
  const TpVerschijnItem* Item = nullptr;
  std::string Melding;  // one Dutch sentence, ending in a full stop
  DienstregelingFout Soort = DienstregelingFout::Station;
};

// Checks the core's timetable (Treindiensten, VerschijnItems, MaterieelFiles) against its area.
// The findings come in the order of the lists: first every service's, then every item's.
//
// The path of an item's train is searched over the track as laid, every leg of every point,
// whatever the points stand in now: from the entry point in its direction to a platform board of
// each point's station (of its platform when one is planned), turning round where the train
// reverses, and on to an exit unless the train ends standing. A renumbering carries the path on
// with the new number's service. Not judged: train lengths, signals, occupation, what a train
// does after coupling, and the path of uncoupled wagons.
std::vector<DienstregelingBevinding> DienstregelingControleren(const TpCore& core);

}  // namespace xolvan
