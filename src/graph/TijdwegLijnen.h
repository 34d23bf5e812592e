#pragma once
// The lines of the time-distance diagram: the stations of the area in running order with their
// distances, found on the track itself. Every entry point is walked in its direction over every
// leg of every point up to the exit points; each walk names the stations whose platform boards it
// passes. Walks that pass the same places in the same or the opposite order are one line, and the
// rails of all of them are placed on it, so a train on any platform track of a station shows at
// that station. An exit is named after the entry point of the way back: the one on its own rail,
// or the one whose walk passes the same stations the other way round. The lines an area names
// itself (TpCore::Lijnen) then take the place of the found lines they lie on.
//
// This is toolkit-free data: the host feeds the recorder (TijdwegDiagram.h) and the views draw it
// (TijdwegTekening.h).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/world/TpCore.h"

namespace xolvan {

// A place on a line: a station, or an entry or exit point at one of its ends.
struct TijdwegHalte {
  std::string Naam;
  double Afstand = 0;  // metres from the first place
  bool Rand = false;   // an entry or exit point, not a station
};

class TijdwegLijn {
 public:
  std::string Naam;                  // the places joined by " - "
  std::vector<TijdwegHalte> Halten;  // in running order, Afstand rising

  double Lengte() const { return Halten.empty() ? 0 : Halten.back().Afstand; }
  const TijdwegHalte* Halte(std::string_view naam) const;
  // The distance along the line of a place on the track (position in metres from the rail's begin
  // end); none when the rail is not on the line.
  std::optional<double> Plaats(const TpRail& rail, double positie) const;

  // Line distances of a rail's begin and e end.
  struct RailSpan {
    double begin = 0;
    double eind = 0;
  };
  std::unordered_map<const TpRail*, RailSpan> Rails;
};

// The lines of the core's area, in the order in which the area defines the entry points that start
// them. A line the area names is the stretch of the first found line that passes its places in
// their order or the other way round, from its first place to its last, with only those places;
// the named lines on one found line stand in its place, in the area's order; a named line that
// lies on no found line is left out.
std::vector<TijdwegLijn> TijdweglijnenAfleiden(const TpCore& core);

}  // namespace xolvan
