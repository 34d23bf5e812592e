#include "host/TrainPathRoutes.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <queue>

#include "client/TvClient.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {

namespace {

// How far ahead of a running train its routes are set, in metres: far enough for the signal to
// clear before the train has to brake for it.
constexpr double kApproach = 2500;
// How long before its departure a train standing at a stop gets its route, in seconds: time for
// the points to move and the level crossings to close.
constexpr ClockValue kDepartureLead = 90;

constexpr double kUnreachable = std::numeric_limits<double>::infinity();

// "-" and "0" accept any platform, and so does a point without one.
bool AnyPlatform(const std::string& spoor) {
  return spoor.empty() || spoor == "-" || spoor == "0";
}

// The train stops at, or passes through, its point at this board.
bool Serves(const TpSein* sein, const TpRijplanPunt& punt) {
  return sein && sein->Perronbord && sein->Station == punt.Station &&
         (AnyPlatform(punt.Spoor) || sein->Perron == punt.Spoor);
}

// The first point from `i` on that the train does not drop on its way (a stop without an arrival
// time); the number of points when there is none.
std::size_t NextPoint(const TpRijplan& plan, std::size_t i) {
  while (i < plan.size() && plan[i].Stop && plan[i].Aankomst == kNoTime) ++i;
  return i;
}

// A way on through a rail end; none at a dead end.
std::optional<std::pair<const TpRail*, std::uint8_t>> Leg(const TpAansluiting& end, bool recht) {
  const TpRail* rail = recht ? end.Rechtdoor : end.Afbuigend;
  if (rail == nullptr || rail == end.Rail) return std::nullopt;
  return std::pair{rail, recht ? end.RechtdoorRichting : end.AfbuigendRichting};
}

const TvRijwegWissel* PointOf(const TvRijweg& rijweg, const TpWissel& wissel) {
  const auto found =
      std::find_if(rijweg.Wissels.begin(), rijweg.Wissels.end(),
                   [&](const TvRijwegWissel& w) { return w.Wissel->Naam == wissel.Naam; });
  return found == rijweg.Wissels.end() ? nullptr : &*found;
}

bool InRoute(const TvRijweg& rijweg, const TpRail& rail) {
  if (rail.Meetpunt == nullptr) return true;
  return std::any_of(rijweg.Meetpunten.begin(), rijweg.Meetpunten.end(),
                     [&](const TvMeetpunt* m) { return m->Naam == rail.Meetpunt->Naam; });
}

// The route point as the signaller types it: a track, without its leading "r".
std::optional<std::string> Typed(const std::string& punt) {
  if (punt.size() < 2 || punt.front() != 'r') return std::nullopt;
  return punt.substr(1);
}

}  // namespace

TrainPathRoutes::TrainPathRoutes(TpCore& core, TvClient& client) : core_(core), client_(client) {
  for (const TpVerdwijnPunt& punt : core_.VerdwijnPunten) {
    if (punt.Rail) exits_.emplace(punt.Rail, punt.Richting);
  }
}

void TrainPathRoutes::Step() {
  if (SimClock() == laatste_ || client_.Model() == nullptr) return;
  laatste_ = SimClock();
  for (TpTrein& trein : core_.Treinen) {
    if (trein.Verwijderd || trein.Toestand == TrainState::OutOfService || !trein.Rail) continue;
    if (trein.Toestand == TrainState::Standing && trein.HuidigPunt) {
      const ClockValue vertrek = trein.HuidigPunt->Vertrek;
      if (vertrek == kNoTime || SimClock() < vertrek - kDepartureLead) continue;
    }
    Route(trein);
  }
}

void TrainPathRoutes::Route(TpTrein& trein) {
  Approach approach;
  if (!Approaching(trein, approach)) return;
  if (VoorliggendeTrein(core_, trein, approach.afstand).trein != nullptr) return;
  TvSein* sein = client_.Model()->FindSignalExact(approach.sein->Naam);
  if (sein == nullptr || sein->RijwegVan != nullptr) return;
  const std::vector<TvRijweg*>& best = BestRoutes(*sein, *approach.sein, approach.doel);
  for (TvRijweg* rijweg : best) {
    if (Request(*rijweg, false)) return;
  }
  // A train to be joined to another runs on sight into the platform where that one stands.
  if (approach.doel == nullptr || !approach.doel->Koppelen) return;
  for (TvRijweg* rijweg : best) {
    if (Request(*rijweg, true)) return;
  }
}

bool TrainPathRoutes::Approaching(const TpTrein& trein, Approach& approach) const {
  const TpRijplan& plan = trein.Rijplan;
  std::size_t punt = NextPoint(plan, 0);
  TrackPlace place{trein.Rail, trein.Richting, trein.Positie};
  double covered = 0;
  WalkProgress progress;
  while (place.rail != nullptr) {
    const SignalAhead found = VolgendSeinOpAfstand(place, kApproach - covered);
    if (found.sein == nullptr || !progress.Gained(found.afstand)) return false;
    covered += found.afstand;
    const TpSein& sein = *found.sein;
    // A platform of the next point's station: the train stops there first, or passes it.
    if (sein.Perronbord && punt < plan.size() && sein.Station == plan[punt].Station) {
      if (plan[punt].Stop) return false;
      punt = NextPoint(plan, punt + 1);
    }
    if (!sein.IsHoofdsein()) continue;
    if (!sein.Bediend) {
      if (sein.MaxSnelheid == 0) return false;
      continue;
    }
    // A cleared signal is passed; its route leads on to the next.
    if (sein.Beeld.Veilig) continue;
    approach = {&sein, covered, punt < plan.size() ? &plan[punt] : nullptr};
    return true;
  }
  return false;
}

const std::vector<TvRijweg*>& TrainPathRoutes::BestRoutes(TvSein& sein, const TpSein& start,
                                                          const TpRijplanPunt* doel) {
  const std::string key = doel ? doel->Station + "\n" + doel->Spoor : std::string();
  const auto [it, added] = routes_.try_emplace({&sein, key});
  if (!added) return it->second;
  double shortest = kUnreachable;
  for (TvRijweg& rijweg : client_.Model()->Rijwegen()) {
    if (rijweg.VanSein != &sein) continue;
    const double lengte = RouteLength(rijweg, start, doel);
    if (lengte == kUnreachable || lengte > shortest) continue;
    if (lengte < shortest) it->second.clear();
    shortest = lengte;
    it->second.push_back(&rijweg);
  }
  return it->second;
}

double TrainPathRoutes::RouteLength(const TvRijweg& rijweg, const TpSein& start,
                                    const TpRijplanPunt* doel) const {
  if (start.Aansluiting == nullptr || start.Aansluiting->Rail == nullptr) return kUnreachable;
  const TpRail& eerste = *start.Aansluiting->Rail;
  Place at{&eerste, start.Aansluiting == eerste.EindAansluiting ? 0 : 1};
  double lengte = 0;
  bool moved = false;
  std::set<Place> seen{at};
  // Along the route, its points as it sets them, up to its end signal or its last section.
  for (;;) {
    const TpAansluiting& end = *TpCore::VerreAansluiting(*at.first, at.second);
    if (moved && Reached(at, doel)) return lengte;
    if (moved && end.Sein && rijweg.NaarSein && end.Sein->Naam == rijweg.NaarSein->Naam) {
      break;
    }
    bool recht = true;
    if (end.IsWissel && end.Wissel) {
      const TvRijwegWissel* stand = PointOf(rijweg, *end.Wissel);
      if (stand == nullptr) break;
      recht = stand->Recht;
    }
    const auto next = Leg(end, recht);
    if (!next || !InRoute(rijweg, *next->first) || !seen.insert(*next).second) break;
    at = *next;
    moved = true;
    lengte += at.first->Lengte;
    // A train that comes onto an exit leaves the area there.
    if (IsExit(at)) return doel == nullptr ? lengte : kUnreachable;
  }
  if (!moved) return kUnreachable;
  const double verder = OnwardLength(at, doel);
  return verder == kUnreachable ? kUnreachable : lengte + verder;
}

bool TrainPathRoutes::Reached(const Place& place, const TpRijplanPunt* doel) const {
  if (doel == nullptr) return IsExit(place);
  return Serves(TpCore::VerreAansluiting(*place.first, place.second)->Sein, *doel);
}

double TrainPathRoutes::OnwardLength(const Place& from, const TpRijplanPunt* doel) const {
  using Entry = std::pair<double, Place>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> todo;
  std::map<Place, double> shortest{{from, 0}};
  todo.emplace(0, from);
  while (!todo.empty()) {
    const auto [lengte, at] = todo.top();
    todo.pop();
    if (lengte > shortest[at]) continue;
    if (Reached(at, doel)) return lengte;
    if (at != from && IsExit(at)) continue;
    const TpAansluiting& end = *TpCore::VerreAansluiting(*at.first, at.second);
    for (bool recht : {true, false}) {
      if (!recht && !end.IsWissel) continue;
      const auto next = Leg(end, recht);
      if (!next) continue;
      const double verder = lengte + next->first->Lengte;
      const auto [known, added] = shortest.try_emplace(*next, verder);
      if (!added && known->second <= verder) continue;
      known->second = verder;
      todo.emplace(verder, *next);
    }
  }
  return kUnreachable;
}

bool TrainPathRoutes::Request(TvRijweg& rijweg, bool roz) {
  TvCore& model = *client_.Model();
  const std::optional<std::string> van = Typed(rijweg.VanSein->RijwegPunt);
  const std::optional<std::string> naar = Typed(rijweg.NaarPunt);
  // Only a route the signaller can name.
  if (!van || !naar || model.FindRoute(rijweg.VanSein->RijwegPunt, rijweg.NaarPunt) != &rijweg) {
    return false;
  }
  RouteRefusal reden = RouteRefusal::None;
  const bool vrij = std::none_of(rijweg.Meetpunten.begin(), rijweg.Meetpunten.end(),
                                 [](const TvMeetpunt* m) { return m->Bezet || m->Rijweg; });
  if (!vrij || !RijwegControle(rijweg, roz, model, werk_, reden)) return false;
  client_.Logica().VoerCommandoUit((roz ? "roz " : "n ") + *van + " " + *naar);
  return true;
}

}  // namespace xolvan
