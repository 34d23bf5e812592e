#include "server/world/DienstregelingControle.h"

#include <cstddef>
#include <deque>
#include <set>
#include <utility>

#include "base/xolpTijd.h"

namespace xolvan {
namespace {

// A rail and the direction of travel on it: the train heads for the rail's end in that direction.
using Place = std::pair<const TpRail*, std::uint8_t>;

// "-" and "0" accept any platform, and so does a point without one.
bool AnyPlatform(const std::string& spoor) {
  return spoor.empty() || spoor == "-" || spoor == "0";
}

std::string PointText(const TpRijplanPunt& punt) {
  return AnyPlatform(punt.Spoor) ? punt.Station : punt.Station + " perron " + punt.Spoor;
}

// Seconds are shown only where one of the two times has them.
std::pair<std::string, std::string> TimesText(ClockValue a, ClockValue b) {
  const bool seconds = a % 60 != 0 || b % 60 != 0;
  return {FormatClock(a, seconds), FormatClock(b, seconds)};
}

const TpTreindienst* FindService(const TpCore& core, const std::string& naam) {
  for (const TpTreindienst& dienst : core.Treindiensten) {
    if (dienst.Naam == naam) return &dienst;
  }
  return nullptr;
}

// The index of the service's first point at the station; the number of points when there is none.
std::size_t PointAt(const TpTreindienst& dienst, const std::string& station) {
  std::size_t i = 0;
  while (i < dienst.Punten.size() && dienst.Punten[i].Station != station) ++i;
  return i;
}

// The station and platform boards and the exits of the area.
class Area {
 public:
  explicit Area(const TpCore& core) {
    for (const TpSein& sein : core.Seinen) {
      if (sein.Station.empty()) continue;
      stations_.insert(sein.Station);
      if (sein.Perronbord) platforms_.emplace(sein.Station, sein.Perron);
    }
    for (const TpVerdwijnPunt& punt : core.VerdwijnPunten) {
      if (punt.Rail) exits_.emplace(punt.Rail, punt.Richting);
    }
  }

  bool HasStation(const std::string& station) const { return stations_.count(station) > 0; }
  bool HasPlatform(const std::string& station, const std::string& perron) const {
    return platforms_.count({station, perron}) > 0;
  }
  // The point names a station and platform that the area has boards of.
  bool Knows(const TpRijplanPunt& punt) const {
    return HasStation(punt.Station) &&
           (AnyPlatform(punt.Spoor) || HasPlatform(punt.Station, punt.Spoor));
  }
  bool IsExit(const Place& place) const { return exits_.count(place) > 0; }

 private:
  std::set<std::string> stations_;
  std::set<std::pair<std::string, std::string>> platforms_;
  std::set<Place> exits_;
};

// The train stops at, or passes through, its point at this board.
bool Serves(const TpSein* sein, const TpRijplanPunt& punt) {
  return sein && sein->Perronbord && sein->Station == punt.Station &&
         (AnyPlatform(punt.Spoor) || sein->Perron == punt.Spoor);
}

// Every way on from a place: the continuation of its far end, and at a point both legs. A dead
// end leads nowhere (a train runs into it).
std::vector<Place> Onward(const Place& place) {
  const TpAansluiting& end = *TpCore::VerreAansluiting(*place.first, place.second);
  std::vector<Place> onward;
  auto add = [&](const TpRail* rail, std::uint8_t direction) {
    if (rail && rail != place.first) onward.emplace_back(rail, direction);
  };
  add(end.Rechtdoor, end.RechtdoorRichting);
  if (end.IsWissel) add(end.Afbuigend, end.AfbuigendRichting);
  return onward;
}

// Walks breadth-first from the seeds, each rail and direction once, and returns the places at
// which `goal` holds; the walk does not go on beyond them. A train that comes onto an exit leaves
// the area there, so the walk does not go on beyond an exit either (a seed is where the train
// already is, so it is not taken for one).
template <typename Goal>
std::vector<Place> Walk(const std::vector<Place>& seeds, const Area& area, Goal goal) {
  std::set<Place> seen;
  std::deque<std::pair<Place, bool>> todo;
  for (const Place& seed : seeds) {
    if (seen.insert(seed).second) todo.emplace_back(seed, true);
  }
  std::vector<Place> found;
  while (!todo.empty()) {
    const auto [place, seed] = todo.front();
    todo.pop_front();
    if (goal(place)) {
      found.push_back(place);
      continue;
    }
    if (!seed && area.IsExit(place)) continue;
    for (const Place& next : Onward(place)) {
      if (seen.insert(next).second) todo.emplace_back(next, false);
    }
  }
  return found;
}

class Checker {
 public:
  explicit Checker(const TpCore& core) : core_(core), area_(core) {}

  std::vector<DienstregelingBevinding> Run() {
    for (const TpTreindienst& dienst : core_.Treindiensten) CheckService(dienst);
    for (const TpVerschijnItem& item : core_.VerschijnItems) CheckItem(item);
    return std::move(out_);
  }

 private:
  void Add(const TpTreindienst& dienst, DienstregelingFout kind, const std::string& text) {
    const std::string message = "Dienst " + dienst.Naam + ": " + text;
    // A station the service passes twice is reported once.
    for (const DienstregelingBevinding& b : out_) {
      if (b.Dienst == &dienst && b.Melding == message) return;
    }
    out_.push_back({&dienst, nullptr, message, kind});
  }

  void Add(const TpVerschijnItem& item, DienstregelingFout kind, const std::string& text) {
    out_.push_back({nullptr, &item, "Trein " + item.Treinnummer + ": " + text, kind});
  }

  void CheckService(const TpTreindienst& dienst) {
    const TpRijplanPunt* earlier = nullptr;  // the latest point with a time
    for (const TpRijplanPunt& punt : dienst.Punten) {
      if (punt.Station.empty()) {
        Add(dienst, DienstregelingFout::Station, "een punt heeft geen station.");
      } else if (!area_.HasStation(punt.Station)) {
        Add(dienst, DienstregelingFout::Station,
            "station " + punt.Station + " komt in het gebied niet voor.");
      } else if (!AnyPlatform(punt.Spoor) && !area_.HasPlatform(punt.Station, punt.Spoor)) {
        Add(dienst, DienstregelingFout::Perron,
            "station " + punt.Station + " heeft geen perron " + punt.Spoor + ".");
      }
      CheckTimes(dienst, punt, earlier);
      if (punt.Aankomst != kNoTime || punt.Vertrek != kNoTime) earlier = &punt;
      if (punt.HeeftNieuwNummer && !punt.NieuwNummer.empty()) {
        CheckNumber(dienst, punt, punt.NieuwNummer, DienstregelingFout::Omnummering,
                    "het nieuwe treinnummer " + punt.NieuwNummer + " in " + punt.Station);
      }
      if (punt.LoskoppelAantal != 0 && !punt.LoskoppelNummer.empty()) {
        CheckNumber(dienst, punt, punt.LoskoppelNummer, DienstregelingFout::Loskoppeling,
                    "het treinnummer " + punt.LoskoppelNummer + " van de losgekoppelde wagons in " +
                        punt.Station);
      }
    }
  }

  void CheckTimes(const TpTreindienst& dienst, const TpRijplanPunt& punt,
                  const TpRijplanPunt* earlier) {
    if (punt.Aankomst != kNoTime && punt.Vertrek != kNoTime && punt.Vertrek < punt.Aankomst) {
      const auto [departure, arrival] = TimesText(punt.Vertrek, punt.Aankomst);
      Add(dienst, DienstregelingFout::Tijden,
          "in " + punt.Station + " ligt het vertrek (" + departure + ") voor de aankomst (" +
              arrival + ").");
    }
    if (!earlier) return;
    const ClockValue first = punt.Aankomst != kNoTime ? punt.Aankomst : punt.Vertrek;
    const ClockValue before = earlier->Vertrek != kNoTime ? earlier->Vertrek : earlier->Aankomst;
    if (first == kNoTime || first >= before) return;
    const auto [here, there] = TimesText(first, before);
    Add(dienst, DienstregelingFout::Tijden,
        "de tijd in " + punt.Station + " (" + here + ") ligt voor de tijd in " + earlier->Station +
            " (" + there + ").");
  }

  // A train that takes the number goes on with the first service of that number from its point at
  // this station; without one it runs without a timetable.
  void CheckNumber(const TpTreindienst& dienst, const TpRijplanPunt& punt,
                   const std::string& nummer, DienstregelingFout kind, const std::string& what) {
    const TpTreindienst* next = FindService(core_, nummer);
    if (!next) {
      Add(dienst, kind, what + " heeft geen dienst.");
    } else if (PointAt(*next, punt.Station) == next->Punten.size()) {
      Add(dienst, kind, what + " heeft een dienst die niet langs " + punt.Station + " komt.");
    }
  }

  void CheckItem(const TpVerschijnItem& item) {
    if (!item.VerschijnPunt) {
      Add(item, DienstregelingFout::Verschijnpunt,
          "geen verschijnpunt; de trein verschijnt nooit.");
    }
    if (item.Wagons.empty()) Add(item, DienstregelingFout::Wagons, "geen wagons.");
    const TpTreindienst* dienst = FindService(core_, item.Treinnummer);
    if (!dienst) {
      Add(item, DienstregelingFout::Dienst, "er is geen dienst met dit nummer.");
      return;
    }
    std::size_t start = 0;
    if (!item.StartStation.empty()) {
      start = PointAt(*dienst, item.StartStation);
      if (start == dienst->Punten.size()) {
        Add(item, DienstregelingFout::Startstation,
            "startstation " + item.StartStation + " komt in dienst " + dienst->Naam +
                " niet voor.");
        return;
      }
    }
    // A train that never enters has no path.
    if (item.VerschijnPunt && item.VerschijnPunt->Rail && !item.Wagons.empty()) {
      CheckPath(item, *dienst, start);
    }
  }

  // Follows the train's points from the entry point as the trains handle them: a stop without an
  // arrival time is dropped on the way, a train entering standing stands at its first point, and
  // at a stop it reverses, takes a new number or is joined to another train.
  void CheckPath(const TpVerschijnItem& item, const TpTreindienst& own, std::size_t start) {
    const TpVerschijnPunt& entry = *item.VerschijnPunt;
    std::vector<Place> at{{entry.Rail, entry.Richting}};
    std::string from = "vanaf verschijnpunt " + entry.Naam;
    const TpTreindienst* dienst = &own;
    std::set<const TpTreindienst*> followed{dienst};
    bool standing = entry.Modus == EntryMode::Standing;
    bool staysAtEnd = false;  // the train ends at a stop it never leaves
    for (std::size_t i = start; i < dienst->Punten.size(); ++i) {
      const TpRijplanPunt& punt = dienst->Punten[i];
      bool stopped = standing;
      if (!standing) {
        if (punt.Stop && punt.Aankomst == kNoTime) continue;
        // The service's own finding tells what is wrong with this point.
        if (!area_.Knows(punt)) return;
        std::vector<Place> found = Walk(at, area_, [&](const Place& place) {
          return Serves(TpCore::VerreAansluiting(*place.first, place.second)->Sein, punt);
        });
        if (found.empty()) {
          const std::string whose = dienst == &own ? "" : " (dienst " + dienst->Naam + ")";
          Add(item, DienstregelingFout::Route,
              from + " is " + PointText(punt) + whose + " over het spoor niet te bereiken.");
          return;
        }
        at = std::move(found);
        stopped = punt.Stop;
      }
      standing = false;
      from = "na " + punt.Station;
      staysAtEnd = stopped && punt.Vertrek == kNoTime;
      if (!stopped) continue;
      if (punt.Keren) {
        for (Place& place : at) place.second = static_cast<std::uint8_t>(1 - place.second);
      }
      // What a joined train does next depends on the other train.
      if (punt.Koppelen) return;
      if (punt.HeeftNieuwNummer) {
        const TpTreindienst* next = FindService(core_, punt.NieuwNummer);
        // A renumbering without its service is the service's finding; a circle of renumberings
        // has been followed once.
        if (!next || !followed.insert(next).second) return;
        const std::size_t here = PointAt(*next, punt.Station);
        if (here == next->Punten.size()) return;
        // The train stands at the new service's point here and leaves by its departure.
        dienst = next;
        i = here;
        staysAtEnd = dienst->Punten[here].Vertrek == kNoTime;
      }
    }
    if (staysAtEnd) return;
    const std::vector<Place> exits =
        Walk(at, area_, [&](const Place& place) { return area_.IsExit(place); });
    if (exits.empty()) {
      Add(item, DienstregelingFout::Uitgang, from + " leidt het spoor naar geen verdwijnpunt.");
    }
  }

  const TpCore& core_;
  const Area area_;
  std::vector<DienstregelingBevinding> out_;
};

}  // namespace

std::vector<DienstregelingBevinding> DienstregelingControleren(const TpCore& core) {
  return Checker(core).Run();
}

}  // namespace xolvan
