#include "graph/TijdwegLijnen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace xolvan {

namespace {

using Place = std::pair<const TpRail*, std::uint8_t>;

struct Stop {
  std::string naam;
  double afstand = 0;
};

struct WalkedRail {
  const TpRail* rail = nullptr;
  std::uint8_t richting = 0;
  double start = 0;  // walk distance where the walk comes onto the rail
};

// One walk from an entry point to an exit point. Distances count from the entry point.
struct Walk {
  const TpVerschijnPunt* entry = nullptr;
  const TpVerdwijnPunt* exit = nullptr;
  std::vector<Stop> stops;
  std::vector<WalkedRail> rails;
  double lengte = 0;  // at the far end of the exit rail
};

// A rail that ends this near a named line's end still belongs to it (a platform track that ends
// at the end station's board).
constexpr double kTouchingMetres = 1;

// Bounds the walks of one entry point: a station throat of many points gives many walks that all
// pass the same stations, and a few of them already place every rail.
constexpr std::size_t kMostWalksPerEntry = 2000;
constexpr std::size_t kMostRailsPerEntry = 200000;

class Walker {
 public:
  Walker(const TpCore& core, std::vector<Walk>& out) : core_(core), out_(out) {}

  void From(const TpVerschijnPunt& entry) {
    if (entry.Rail == nullptr) return;
    current_ = Walk{};
    current_.entry = &entry;
    found_ = 0;
    visited_ = 0;
    const TpRail& rail = *entry.Rail;
    const double before = entry.Richting == 0 ? entry.Afstand : rail.Lengte - entry.Afstand;
    Step(rail, entry.Richting, -before);
  }

 private:
  void Step(const TpRail& rail, std::uint8_t richting, double start) {
    if (found_ >= kMostWalksPerEntry || ++visited_ > kMostRailsPerEntry) return;
    if (!onWalk_.insert({&rail, richting}).second) return;
    current_.rails.push_back({&rail, richting, start});
    const double end = start + rail.Lengte;
    const TpAansluiting& far = *TpCore::VerreAansluiting(rail, richting);
    const bool stop = far.Sein && far.Sein->Perronbord && !far.Sein->Station.empty() &&
                      (current_.stops.empty() || current_.stops.back().naam != far.Sein->Station);
    if (stop) current_.stops.push_back({far.Sein->Station, end});
    if (const TpVerdwijnPunt* exit = ExitAt(rail, richting)) {
      out_.push_back(current_);
      out_.back().exit = exit;
      out_.back().lengte = end;
      ++found_;
    } else {
      // Both legs of a point, whatever it stands in; a dead end leads nowhere.
      auto onward = [&](const TpRail* next, std::uint8_t nextRichting) {
        if (next && next != &rail) Step(*next, nextRichting, end);
      };
      onward(far.Rechtdoor, far.RechtdoorRichting);
      if (far.IsWissel) onward(far.Afbuigend, far.AfbuigendRichting);
    }
    if (stop) current_.stops.pop_back();
    current_.rails.pop_back();
    onWalk_.erase({&rail, richting});
  }

  const TpVerdwijnPunt* ExitAt(const TpRail& rail, std::uint8_t richting) const {
    for (const TpVerdwijnPunt& exit : core_.VerdwijnPunten) {
      if (exit.Rail == &rail && exit.Richting == richting) return &exit;
    }
    return nullptr;
  }

  const TpCore& core_;
  std::vector<Walk>& out_;
  Walk current_;
  std::set<Place> onWalk_;
  std::size_t found_ = 0;
  std::size_t visited_ = 0;
};

std::vector<std::string> StopNames(const Walk& walk) {
  std::vector<std::string> names;
  for (const Stop& stop : walk.stops) names.push_back(stop.naam);
  return names;
}

// The entry point trains of the way back come in at: the one on the exit's rail, or the one
// whose walks pass the stations of the walks to this exit the other way round. The rail's name
// when that does not single one out.
std::string ExitName(const TpCore& core, const TpVerdwijnPunt& exit,
                     const std::vector<Walk>& walks) {
  for (const TpVerschijnPunt& entry : core.VerschijnPunten) {
    if (entry.Rail == exit.Rail) return entry.Naam;
  }
  std::set<std::string> names;
  for (const Walk& walk : walks) {
    if (walk.exit != &exit) continue;
    std::vector<std::string> back = StopNames(walk);
    std::reverse(back.begin(), back.end());
    for (const Walk& other : walks) {
      if (other.entry->Naam != walk.entry->Naam && StopNames(other) == back) {
        names.insert(other.entry->Naam);
      }
    }
  }
  return names.size() == 1 ? *names.begin() : exit.Rail->Naam;
}

// Piecewise linear from the walk's places to the line's, place by place.
double ToLine(double x, const std::vector<double>& from, const std::vector<TijdwegHalte>& to) {
  const std::size_t last = from.size() - 1;
  std::size_t i = 0;
  while (i + 1 < last && x > from[i + 1]) ++i;
  const double span = from[i + 1] - from[i];
  const double scale = span > 0 ? (to[i + 1].Afstand - to[i].Afstand) / span : 0;
  return to[i].Afstand + (x - from[i]) * scale;
}

// Places the walk's rails on the line; `to` holds the line's places that the walk's entry, stops
// and exit fall on (the line's own places when the walk runs its whole length).
void PlaceRails(TijdwegLijn& lijn, const Walk& walk, bool reversed,
                const std::vector<TijdwegHalte>& to) {
  std::vector<double> anchors{0};
  for (const Stop& stop : walk.stops) anchors.push_back(stop.afstand);
  anchors.push_back(walk.lengte);
  auto line = [&](double x) {
    if (!reversed) return ToLine(x, anchors, to);
    std::vector<double> back;
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it) back.push_back(walk.lengte - *it);
    return ToLine(walk.lengte - x, back, to);
  };
  for (const WalkedRail& r : walk.rails) {
    const double in = line(r.start);
    const double out = line(r.start + r.rail->Lengte);
    const TijdwegLijn::RailSpan span =
        r.richting == 0 ? TijdwegLijn::RailSpan{in, out} : TijdwegLijn::RailSpan{out, in};
    lijn.Rails.emplace(r.rail, span);
  }
}

void PlaceRails(TijdwegLijn& lijn, const Walk& walk, bool reversed) {
  PlaceRails(lijn, walk, reversed, lijn.Halten);
}

// A walk that enters part of the way along a line and runs on over its stations to the same exit
// (an entry point at a station of the line) belongs to that line, not to a line of its own. The
// line's places its entry, stops and exit fall on; none when it does not run along the line so.
std::optional<std::vector<TijdwegHalte>> AlongLine(const TijdwegLijn& lijn, const Walk& walk,
                                                   const std::string& exitName) {
  const std::vector<TijdwegHalte>& halten = lijn.Halten;
  const std::size_t stops = walk.stops.size();
  // The line's places: entry, its stations, exit. The walk must pass at least one station and
  // start after the line's first.
  if (stops == 0 || halten.size() < stops + 3 || halten.back().Naam != exitName)
    return std::nullopt;
  const std::size_t first = halten.size() - 1 - stops;
  for (std::size_t i = 0; i < stops; ++i) {
    if (halten[first + i].Rand || halten[first + i].Naam != walk.stops[i].naam) return std::nullopt;
  }
  // The entry lies as far before the first station as the walk says, but not before the place
  // ahead of it on the line.
  const double entry =
      std::max(halten[first - 1].Afstand, halten[first].Afstand - walk.stops[0].afstand);
  std::vector<TijdwegHalte> to{{walk.entry->Naam, entry, true}};
  to.insert(to.end(), halten.begin() + static_cast<std::ptrdiff_t>(first), halten.end());
  return to;
}

// The stretch of a derived line from the first of the places to the last, passing them in their
// order or the other way round, with only those places; none when the line does not pass them so.
// Its rails are those of the line that reach into the stretch, so that a train standing at a
// platform of its end station shows there.
std::optional<TijdwegLijn> Stretch(const TijdwegLijn& lijn, const TpLijn& genoemd) {
  std::vector<const TijdwegHalte*> halten;
  for (const std::string& plaats : genoemd.Plaatsen) {
    const TijdwegHalte* halte = lijn.Halte(plaats);
    if (!halte) return std::nullopt;
    halten.push_back(halte);
  }
  const double eerste = halten.front()->Afstand;
  const double laatste = halten.back()->Afstand;
  const double richting = laatste > eerste ? 1 : -1;
  for (std::size_t i = 1; i < halten.size(); ++i) {
    if ((halten[i]->Afstand - halten[i - 1]->Afstand) * richting <= 0) return std::nullopt;
  }
  TijdwegLijn stuk;
  for (const TijdwegHalte* halte : halten) {
    stuk.Halten.push_back({halte->Naam, (halte->Afstand - eerste) * richting, halte->Rand});
    if (!stuk.Naam.empty()) stuk.Naam += " - ";
    stuk.Naam += halte->Naam;
  }
  if (!genoemd.Naam.empty()) stuk.Naam = genoemd.Naam;
  const double laag = std::min(eerste, laatste) - kTouchingMetres;
  const double hoog = std::max(eerste, laatste) + kTouchingMetres;
  for (const auto& [rail, span] : lijn.Rails) {
    if (std::max(span.begin, span.eind) < laag || std::min(span.begin, span.eind) > hoog) continue;
    stuk.Rails.emplace(rail, TijdwegLijn::RailSpan{(span.begin - eerste) * richting,
                                                   (span.eind - eerste) * richting});
  }
  return stuk;
}

// The area's own lines take the place of the derived lines they lie on, each on the first that it
// lies on; derived lines that none lies on stay, and a named line that lies on none is left out.
std::vector<TijdwegLijn> WithNamedLines(const TpCore& core, std::vector<TijdwegLijn> afgeleid) {
  if (core.Lijnen.empty()) return afgeleid;
  std::vector<std::vector<TijdwegLijn>> op(afgeleid.size());
  for (const TpLijn& genoemd : core.Lijnen) {
    for (std::size_t i = 0; i < afgeleid.size(); ++i) {
      if (auto stuk = Stretch(afgeleid[i], genoemd)) {
        op[i].push_back(std::move(*stuk));
        break;
      }
    }
  }
  std::vector<TijdwegLijn> lijnen;
  for (std::size_t i = 0; i < afgeleid.size(); ++i) {
    if (op[i].empty()) {
      lijnen.push_back(std::move(afgeleid[i]));
    } else {
      for (TijdwegLijn& stuk : op[i]) lijnen.push_back(std::move(stuk));
    }
  }
  return lijnen;
}

}  // namespace

const TijdwegHalte* TijdwegLijn::Halte(std::string_view naam) const {
  for (const TijdwegHalte& halte : Halten) {
    if (halte.Naam == naam) return &halte;
  }
  return nullptr;
}

std::optional<double> TijdwegLijn::Plaats(const TpRail& rail, double positie) const {
  const auto it = Rails.find(&rail);
  if (it == Rails.end()) return std::nullopt;
  const double f = rail.Lengte > 0 ? std::clamp(positie / rail.Lengte, 0.0, 1.0) : 0.0;
  const double afstand = it->second.begin + (it->second.eind - it->second.begin) * f;
  return std::clamp(afstand, 0.0, Lengte());
}

std::vector<TijdwegLijn> TijdweglijnenAfleiden(const TpCore& core) {
  std::vector<Walk> walks;
  Walker walker(core, walks);
  // The core keeps the most recently defined entry point first; the lines follow the area's own
  // order.
  for (auto entry = core.VerschijnPunten.rbegin(); entry != core.VerschijnPunten.rend(); ++entry) {
    walker.From(*entry);
  }

  std::map<const TpVerdwijnPunt*, std::string> exitNames;
  for (const Walk& walk : walks) {
    if (!exitNames.count(walk.exit)) exitNames[walk.exit] = ExitName(core, *walk.exit, walks);
  }

  std::vector<TijdwegLijn> lijnen;
  std::map<std::vector<std::string>, std::size_t> byPlaces;
  for (const Walk& walk : walks) {
    std::vector<std::string> places{walk.entry->Naam};
    for (const Stop& stop : walk.stops) places.push_back(stop.naam);
    places.push_back(exitNames[walk.exit]);
    if (const auto same = byPlaces.find(places); same != byPlaces.end()) {
      PlaceRails(lijnen[same->second], walk, false);
      continue;
    }
    bool along = false;
    for (TijdwegLijn& lijn : lijnen) {
      if (const auto to = AlongLine(lijn, walk, places.back())) {
        PlaceRails(lijn, walk, false, *to);
        along = true;
        break;
      }
    }
    if (along) continue;
    std::vector<std::string> back(places.rbegin(), places.rend());
    if (const auto opposite = byPlaces.find(back); opposite != byPlaces.end()) {
      PlaceRails(lijnen[opposite->second], walk, true);
      continue;
    }
    TijdwegLijn lijn;
    lijn.Halten.push_back({walk.entry->Naam, 0, true});
    for (const Stop& stop : walk.stops) lijn.Halten.push_back({stop.naam, stop.afstand, false});
    lijn.Halten.push_back({places.back(), walk.lengte, true});
    for (const TijdwegHalte& halte : lijn.Halten) {
      if (!lijn.Naam.empty()) lijn.Naam += " - ";
      lijn.Naam += halte.Naam;
    }
    PlaceRails(lijn, walk, false);
    byPlaces.emplace(std::move(places), lijnen.size());
    lijnen.push_back(std::move(lijn));
  }
  return WithNamedLines(core, std::move(lijnen));
}

}  // namespace xolvan
