#include "server/world/TpTrein.h"

#include <algorithm>
#include <limits>

#include "server/world/TpCore.h"

namespace xolvan {
namespace {

// Speed limits use -1 for "no limit".
std::int32_t LowerLimit(std::int32_t a, std::int32_t b) {
  if (a == -1) return b;
  if (b == -1) return a;
  return std::min(a, b);
}

bool StricterThan(std::int32_t a, std::int32_t b) {
  return a != -1 && (b == -1 || a < b);
}

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Crossings of rail ends in a row that gain no distance before a walk gives up: rails without
// length can turn a walk round and round without it ever covering its distance.
constexpr int kMaxEmptyCrossings = 16;

// A walk along the track that covers a distance in its direction, following the rail ends as a
// train would; every rail it enters that differs from the last one listed goes into `rails`.
struct TrackWalk {
  TpRail* rail = nullptr;
  double position = 0;
  std::uint8_t direction = 0;
  int emptyCrossings = 0;

  void Cover(double distance, std::vector<TpRail*>* rails) {
    while (distance > 0) {
      const double room = std::max(0.0, direction == 0 ? rail->Lengte - position : position);
      if (distance <= room) {
        position += direction == 0 ? distance : -distance;
        return;
      }
      distance -= room;
      emptyCrossings = room > 0 ? 0 : emptyCrossings + 1;
      const RailDirection next = TpCore::Volgende(*TpCore::VerreAansluiting(*rail, direction));
      if (next.rail == nullptr || emptyCrossings > kMaxEmptyCrossings) {
        position = direction == 0 ? rail->Lengte : 0;  // the walk stays on its rail
        return;
      }
      rail = next.rail;
      direction = next.direction;
      position = direction == 0 ? 0 : rail->Lengte;
      if (rails != nullptr && rails->back() != rail) rails->push_back(rail);
    }
  }
};

bool IsDecimalNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view WithoutLeadingZeros(std::string_view s) {
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  return s;
}

}  // namespace

TpTrein::TpTrein() {
  BezetteRails.reserve(8);
}

void TpTrein::RijplanWissen() {
  Rijplan.clear();
}

std::optional<TpRijplanPunt> TpTrein::VolgendPunt() {
  if (Rijplan.empty()) return std::nullopt;
  std::optional<TpRijplanPunt> punt(std::move(Rijplan.front()));
  Rijplan.pop_front();
  return punt;
}

void TpTrein::VertrekNietVoor(std::int32_t seconden) {
  VroegsteVertrek = std::max(VroegsteVertrek, SimClock() + seconden);
}

void TpTrein::Herberekenen() {
  // Electric units only pull while every rail under the train is electrified.
  const bool allesGeelektrificeerd = std::all_of(BezetteRails.begin(), BezetteRails.end(),
                                                 [](const TpRail* r) { return r->RailVlag; });

  // Totals over the units, front to tail.
  AantalWagons = 0;
  Lengte = 0;
  std::int64_t massa = 0, vermogen = 0, trekkracht = 0, remkracht = 0;
  HeeftElektrisch = false;
  MaxWagonSnelheid = -1;
  HeeftStuurstand = !Wagons.empty() && Wagons.front().Wagon->StuurstandVoor;
  for (const TpTreinWagon& entry : Wagons) {
    const TpWagon& wagon = *entry.Wagon;
    ++AantalWagons;
    Lengte += wagon.Lengte;
    massa += wagon.Massa;
    vermogen += wagon.Vermogen;
    remkracht += wagon.Remkracht;
    if (wagon.Trekkracht > 0 && wagon.Elektrisch) {
      HeeftElektrisch = true;
      if (allesGeelektrificeerd) trekkracht += wagon.Trekkracht;
    } else {
      trekkracht += wagon.Trekkracht;
    }
    MaxWagonSnelheid = LowerLimit(MaxWagonSnelheid, wagon.MaxSnelheid);
  }
  Massa = ClampToInt32(massa);
  Vermogen = ClampToInt32(vermogen);
  Trekkracht = ClampToInt32(trekkracht);
  Remkracht = ClampToInt32(remkracht);

  // Air drag comes from the two end faces.
  if (!Wagons.empty()) Cw = (Wagons.front().Wagon->Cw + Wagons.back().Wagon->Cw) / 2;

  // Off the wire a train that pulls only with electric units has no traction.
  Tractie = allesGeelektrificeerd || !HeeftElektrisch || Trekkracht != 0;

  // A raised limit counts only once the whole train has passed the place where it was raised.
  auto effective = [this](std::int32_t limit, std::int32_t previous, double distance) {
    return StricterThan(previous, limit) && distance <= Lengte ? previous : limit;
  };
  const std::int32_t signalPart = effective(SeinLimiet, VorigeSeinLimiet, AfstandSeinLimiet);
  const std::int32_t trackPart = effective(BaanSnelheid, VorigeBaanSnelheid, AfstandBaanSnelheid);
  MaxSnelheid = MaxWagonSnelheid;
  if (signalPart >= 0) MaxSnelheid = LowerLimit(MaxSnelheid, signalPart);
  if (trackPart >= 0) MaxSnelheid = LowerLimit(MaxSnelheid, trackPart);

  // After passing a signal at stop the train must stand, or creep on once permitted.
  if (StsGepasseerd) SeinLimiet = RijdenOpZicht ? 40 : 0;

  // The occupied rails last: they follow from the length just computed.
  BezetteRailsBepalen();
}

void TpTrein::BezetteRailsBepalen() {
  BezetteRails.clear();
  if (Rail == nullptr) {
    BerekendeStaart = Staart();
    return;
  }
  BezetteRails.push_back(Rail);
  TrackWalk walk{Rail, Positie, static_cast<std::uint8_t>(1 - Richting)};
  for (const TpTreinWagon& entry : Wagons) walk.Cover(entry.Wagon->Lengte, &BezetteRails);
  BerekendeStaart = {walk.rail, walk.position, walk.direction};
}

TrainEnd TpTrein::Staart() const {
  if (Rail == nullptr) return {nullptr, Positie, static_cast<std::uint8_t>(1 - Richting)};
  TrackWalk walk{Rail, Positie, static_cast<std::uint8_t>(1 - Richting)};
  for (const TpTreinWagon& entry : Wagons) walk.Cover(entry.Wagon->Lengte, nullptr);
  return {walk.rail, walk.position, walk.direction};
}

void TpTrein::Keren(bool limietenWissen) {
  const TrainEnd tail = Staart();
  Rail = tail.rail;
  Positie = tail.position;
  Richting = tail.direction;
  Wagons.reverse();
  for (TpTreinWagon& entry : Wagons) entry.Omgekeerd = !entry.Omgekeerd;
  if (limietenWissen) {
    SeinLimiet = 40;
    VoorseinSnelheid = -1;
    AankondigingSnelheid = -1;
    VorigeSeinLimiet = -1;
    VorigeBaanSnelheid = -1;
  }
}

void TpTrein::BordPasseren(std::int32_t snelheid) {
  if (snelheid != SeinLimiet) {
    VorigeSeinLimiet = SeinLimiet;
    AfstandSeinLimiet = 0;
    SeinLimiet = snelheid;
  }
  if (snelheid != BaanSnelheid) {
    VorigeBaanSnelheid = BaanSnelheid;
    AfstandBaanSnelheid = 0;
    BaanSnelheid = snelheid;
  }
}

void TpTrein::SeinPasseren(std::int32_t limiet) {
  if (limiet == SeinLimiet) return;
  // The track speed already governs.
  if (SeinLimiet == BaanSnelheid && BaanSnelheid >= 0 && (limiet == -1 || limiet >= BaanSnelheid)) {
    return;
  }
  VorigeSeinLimiet = SeinLimiet;
  AfstandSeinLimiet = 0;
  SeinLimiet = (limiet >= 0 && limiet < BaanSnelheid) || BaanSnelheid == -1 ? limiet : BaanSnelheid;
}

void TpTrein::VoorseinPasseren(const TpSein& sein) {
  if (sein.Voorsein) {
    if (!sein.VoorBeeld.Veilig) {
      VoorseinSnelheid = 40;
    } else {
      VoorseinSnelheid = sein.VoorBeeld.Onbeperkt ? -1 : sein.VoorBeeld.Snelheid;
    }
  }
  if (sein.Snelheidsaankondiging > 0 &&
      (AankondigingSnelheid == -1 || sein.Snelheidsaankondiging < AankondigingSnelheid)) {
    AankondigingSnelheid = sein.Snelheidsaankondiging;
  }
}

bool NummerGroter(std::string_view a, std::string_view b) {
  if (IsDecimalNumber(a) && IsDecimalNumber(b)) {
    a = WithoutLeadingZeros(a);
    b = WithoutLeadingZeros(b);
    if (a.size() != b.size()) return a.size() > b.size();
  }
  return a > b;
}

}  // namespace xolvan
