#pragma once
// Searches along the track from a place in a direction: the rails of the block beyond a signal,
// the rails up to the next main signal, the next signal of some kind, the next signal or point
// within a distance, and the nearest train ahead. Every walk follows points in their current
// position and ends at a moving point, at a dead end, or where it would go round the same track
// again.
//
// The searches run every step; they allocate nothing. Rail lists are written into a vector the
// caller keeps (its capacity is reused), nearest rail first.

#include <cstdint>
#include <vector>

#include "server/world/TpCore.h"
#include "server/world/xolpSporen.h"

namespace xolvan {

class TpTrein;

// Kinds of lineside object a search looks for; combine with |.
enum SignalKinds : std::uint8_t {
  kMainSignal = 1,     // Bediend, Autosein, or a sign showing 0 km/h
  kSpeedSign = 2,      // MaxSnelheid above 0
  kDistantSignal = 4,  // Voorsein
};

// True when the object standing at this end has one of the kinds.
bool SeinGevonden(const TpAansluiting& aansluiting, std::uint8_t soorten);

// The rails of the block beyond the signal at this end: from the rail the end leads to, up to the
// first end where one of the kinds (main signal and/or speed sign) stands. Empty when the end is
// a moving point or no main signal or speed sign kind is asked for.
void SporenTotSein(const TpAansluiting& aansluiting, std::uint8_t soorten,
                   std::vector<TpRail*>& sporen);

// The rails from this rail (included) up to the next main signal in this direction. Raises
// EFysiekeError when the track ends in a moving point first.
void SporenTotHoofdsein(TpRail& rail, std::uint8_t richting, std::vector<TpRail*>& sporen);

// The next signal of the kinds (main and/or distant). The first step always takes the straight
// continuation of the end, whatever a point there stands in.
TpSein* VolgendSein(const TpAansluiting& aansluiting, std::uint8_t soorten, bool inclusiefStart);

// A place on the track: rail, direction of travel and position in metres from the begin end.
struct TrackPlace {
  TpRail* rail = nullptr;
  std::uint8_t direction = 0;
  double position = 0;
};

// Ends a walk from object to object ahead that comes round a loop of rails without length: such
// a walk gains no distance and would find the same objects for ever. No area puts this many
// objects at one spot.
class WalkProgress {
 public:
  // False once the walk has found this many objects in a row without gaining distance.
  bool Gained(double afstand) {
    stalls_ = afstand > 0 ? 0 : stalls_ + 1;
    return stalls_ < kMostObjectsAtOneSpot;
  }

 private:
  static constexpr int kMostObjectsAtOneSpot = 100;
  int stalls_ = 0;
};

struct SignalAhead {
  TpSein* sein = nullptr;  // nullptr: nothing within reach, the place was not moved
  double afstand = 0;
};

struct PointAhead {
  TpWissel* wissel = nullptr;  // nullptr: nothing within reach, the place was not moved
  double afstand = 0;
};

// The next lineside object of any kind within maxAfstand metres; on success the place moves to
// the start of the rail beyond it, so repeating the search finds the ones further on.
SignalAhead VolgendSeinOpAfstand(TrackPlace& plek, double maxAfstand);

// The same for the next point end.
PointAhead VolgendWisselOpAfstand(TrackPlace& plek, double maxAfstand);

struct TrainAhead {
  TpTrein* trein = nullptr;   // nullptr: no other train within reach
  std::int32_t afstand = -1;  // whole metres to its front (tegemoet) or its tail
  bool tegemoet = false;      // it comes towards us
};

// The nearest other train of core.Treinen in front of `trein`, closer than maxAfstand metres:
// a train coming the other way by its front, one going our way by its tail.
TrainAhead VoorliggendeTrein(TpCore& core, const TpTrein& trein, double maxAfstand);

}  // namespace xolvan
