#include "server/world/xolpZoeken.h"

#include <cmath>

#include "base/xolpTijd.h"
#include "server/world/TpTrein.h"
#include "server/world/xolpFouten.h"

namespace xolvan {

namespace {

// Marks the (rail, direction) pairs one walk has passed, on the rails themselves so that a walk
// needs no memory of its own; the marks are cleared when the walk ends, also by an exception.
class WalkMarks {
 public:
  WalkMarks() = default;
  WalkMarks(const WalkMarks&) = delete;
  WalkMarks& operator=(const WalkMarks&) = delete;
  ~WalkMarks() {
    while (last_ != nullptr) {
      TpRail* rail = last_;
      last_ = rail->walkPrevious;
      rail->walkMarks = 0;
      rail->walkPrevious = nullptr;
    }
  }

  // False when the walk has been on this rail in this direction before.
  bool Visit(TpRail& rail, std::uint8_t direction) {
    std::uint8_t bit = direction == 0 ? 1 : 2;
    if ((rail.walkMarks & bit) != 0) return false;
    if (rail.walkMarks == 0) {
      rail.walkPrevious = last_;
      last_ = &rail;
    }
    rail.walkMarks |= bit;
    return true;
  }

  static bool Walked(const TpRail& rail) { return rail.walkMarks != 0; }

 private:
  TpRail* last_ = nullptr;
};

double DistanceToEndAhead(const TrackPlace& plek) {
  return plek.direction == 1 ? plek.position : plek.rail->Lengte - plek.position;
}

// Walks on from a place until an end passes the test, within maxAfstand metres. On success the
// place moves to the start of the rail beyond that end.
template <typename Test>
TpAansluiting* WalkToEnd(TrackPlace& plek, double maxAfstand, double& afstand, Test test) {
  afstand = DistanceToEndAhead(plek);
  TpRail* rail = plek.rail;
  std::uint8_t direction = plek.direction;
  WalkMarks marks;
  marks.Visit(*rail, direction);
  for (;;) {
    if (afstand > maxAfstand) return nullptr;
    TpAansluiting* end = TpCore::VerreAansluiting(*rail, direction);
    RailDirection next = TpCore::Volgende(*end);
    if (test(*end)) {
      plek.rail = next.rail;
      plek.direction = next.direction;
      plek.position = next.rail != nullptr && next.direction == 1 ? next.rail->Lengte : 0;
      return end;
    }
    if (next.rail == nullptr || next.rail == rail || next.rail == plek.rail) return nullptr;
    // Coming round to a rail in a direction already walked would repeat the same ends for ever.
    if (!marks.Visit(*next.rail, next.direction)) return nullptr;
    afstand += next.rail->Lengte;
    rail = next.rail;
    direction = next.direction;
  }
}

// A position on the rail lies ahead of ours, or level with it, in our direction.
bool LiesAhead(double position, double ours, std::uint8_t direction) {
  return direction == 0 ? position >= ours : position <= ours;
}

}  // namespace

bool SeinGevonden(const TpAansluiting& aansluiting, std::uint8_t soorten) {
  const TpSein* sein = aansluiting.Sein;
  if (sein == nullptr) return false;
  return ((soorten & kMainSignal) != 0 && sein->IsHoofdsein()) ||
         ((soorten & kSpeedSign) != 0 && sein->IsSnelheidsbord()) ||
         ((soorten & kDistantSignal) != 0 && sein->Voorsein);
}

void SporenTotSein(const TpAansluiting& aansluiting, std::uint8_t soorten,
                   std::vector<TpRail*>& sporen) {
  sporen.clear();
  if ((soorten & (kMainSignal | kSpeedSign)) == 0) return;
  RailDirection at = TpCore::Volgende(aansluiting);
  if (at.rail == nullptr) return;
  WalkMarks marks;
  marks.Visit(*at.rail, at.direction);
  sporen.push_back(at.rail);
  for (;;) {
    TpAansluiting* end = TpCore::VerreAansluiting(*at.rail, at.direction);
    if (SeinGevonden(*end, soorten)) return;
    at = TpCore::Volgende(*end);
    if (at.rail == nullptr || WalkMarks::Walked(*at.rail)) return;
    marks.Visit(*at.rail, at.direction);
    sporen.push_back(at.rail);
  }
}

void SporenTotHoofdsein(TpRail& rail, std::uint8_t richting, std::vector<TpRail*>& sporen) {
  sporen.clear();
  WalkMarks marks;
  marks.Visit(rail, richting);
  sporen.push_back(&rail);
  RailDirection at{&rail, richting};
  for (;;) {
    TpAansluiting* end = TpCore::VerreAansluiting(*at.rail, at.direction);
    if (SeinGevonden(*end, kMainSignal)) return;
    at = TpCore::Volgende(*end);
    if (at.rail != nullptr && WalkMarks::Walked(*at.rail)) return;
    if (at.rail == nullptr) {
      throw EFysiekeError("ZoekSporenTotVolgendHoofdseinR: Voorbij einde van rails.");
    }
    marks.Visit(*at.rail, at.direction);
    sporen.push_back(at.rail);
  }
}

TpSein* VolgendSein(const TpAansluiting& aansluiting, std::uint8_t soorten, bool inclusiefStart) {
  if (inclusiefStart && SeinGevonden(aansluiting, soorten)) return aansluiting.Sein;
  RailDirection at{aansluiting.Rechtdoor, aansluiting.RechtdoorRichting};
  WalkMarks marks;
  marks.Visit(*at.rail, at.direction);
  for (;;) {
    TpAansluiting* end = TpCore::VerreAansluiting(*at.rail, at.direction);
    if (SeinGevonden(*end, soorten)) return end->Sein;
    RailDirection next = TpCore::Volgende(*end);
    if (next.rail == nullptr || next.rail == at.rail) return nullptr;
    // Back on a rail in a direction already walked: a loop without such a signal.
    if (!marks.Visit(*next.rail, next.direction)) return nullptr;
    at = next;
  }
}

SignalAhead VolgendSeinOpAfstand(TrackPlace& plek, double maxAfstand) {
  SignalAhead result;
  TpAansluiting* end = WalkToEnd(plek, maxAfstand, result.afstand,
                                 [](const TpAansluiting& e) { return e.Sein != nullptr; });
  if (end != nullptr) result.sein = end->Sein;
  return result;
}

PointAhead VolgendWisselOpAfstand(TrackPlace& plek, double maxAfstand) {
  PointAhead result;
  TpAansluiting* end = WalkToEnd(plek, maxAfstand, result.afstand,
                                 [](const TpAansluiting& e) { return e.IsWissel; });
  if (end != nullptr) result.wissel = end->Wissel;
  return result;
}

TrainAhead VoorliggendeTrein(TpCore& core, const TpTrein& trein, double maxAfstand) {
  TrainAhead result;
  if (trein.Rail == nullptr) return result;
  auto consider = [&](double g, TpTrein& other, bool tegemoet) {
    if ((result.afstand == -1 || g < result.afstand) && g < maxAfstand) {
      result.afstand = static_cast<std::int32_t>(RoundHalfEven(g));
      result.trein = &other;
      result.tegemoet = tegemoet;
    }
  };
  TpRail* rail = trein.Rail;
  std::uint8_t direction = trein.Richting;
  double position = trein.Positie;
  double afgelegd = 0;
  WalkMarks marks;
  marks.Visit(*rail, direction);
  for (;;) {
    for (TpTrein& other : core.Treinen) {
      if (&other == &trein) continue;
      if (other.Rail == rail && other.Richting != direction &&
          LiesAhead(other.Positie, position, direction)) {
        consider(std::abs(other.Positie - position) + afgelegd, other, true);
      }
      // The tail is the far end of the occupied rails: only walk the train when it can be here.
      if (!other.BezetteRails.empty() && other.BezetteRails.back() != rail) continue;
      TrainEnd tail = other.Staart();
      // The tail's direction points away from its train: opposite to the way it travels there.
      if (tail.rail == rail && tail.direction != direction &&
          LiesAhead(tail.position, position, direction)) {
        consider(std::abs(tail.position - position) + afgelegd, other, false);
      }
    }
    afgelegd += DistanceToEndAhead({rail, direction, position});
    if (afgelegd > maxAfstand) return result;
    RailDirection next = TpCore::Volgende(*TpCore::VerreAansluiting(*rail, direction));
    // A dead end turns back onto the same rail, where every train lies behind us. Back on a rail
    // in a direction already walked, every train there would only be farther.
    if (next.rail == nullptr || next.rail == rail || !marks.Visit(*next.rail, next.direction))
      return result;
    rail = next.rail;
    direction = next.direction;
    position = direction == 1 ? rail->Lengte : 0;
  }
}

}  // namespace xolvan
