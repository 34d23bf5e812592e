/*
 * Builds the train list rows and the diagram summary from the server's core. An item that has not
 * appeared takes its service's plan from its start station and its delay from TreinInfos. An
 * appeared item is traced to its current train through renumberings; with no train left, it counts
 * as gone. The timetable check's findings mark the items that have no path, and the rows are
 * ordered by entry time.
 */
#include "host/TrainList.h"

#include <algorithm>
#include <optional>

namespace xolvan {

namespace {

struct Stop {
  std::string station;
  std::string spoor;
};

// "-" and "0" in a timetable mean that any platform will do.
std::string PlannedPlatform(const std::string& spoor) {
  return spoor == "-" || spoor == "0" ? std::string() : spoor;
}

// The next station of the plan from `vanaf` on (from its start when empty), stop or not: a train
// that runs through keeps to its planned platform too.
std::optional<Stop> FirstStop(const TpRijplan& punten, const std::string& vanaf) {
  bool begonnen = vanaf.empty();
  for (const TpRijplanPunt& punt : punten) {
    // A vanaf that never matches a station leaves nothing, so nullopt is returned.
    if (!begonnen && punt.Station == vanaf) begonnen = true;
    if (begonnen) return Stop{punt.Station, PlannedPlatform(punt.Spoor)};
  }
  return std::nullopt;
}

const TpTreindienst* FindService(const TpCore& core, const std::string& treinnummer) {
  for (const TpTreindienst& dienst : core.Treindiensten) {
    if (dienst.Naam == treinnummer) return &dienst;
  }
  return nullptr;
}

const TpTrein* TrainNumbered(const TpCore& core, const std::string& treinnummer) {
  for (const TpTrein& trein : core.Treinen) {
    if (!trein.Verwijderd && trein.Treinnummer == treinnummer) return &trein;
  }
  return nullptr;
}

// The train that entered as `treinnummer`, followed through the renumberings of its service.
// The chain is cut after as many steps as there are services, so a timetable that renumbers
// in a circle cannot keep the walk going.
const TpTrein* TrainOfItem(const TpCore& core, const std::string& treinnummer) {
  std::string nummer = treinnummer;
  // With two services renumbering 100 to 200 and back to 100, the loop tries 100, 200 and 100,
  // then gives up.
  for (std::size_t stap = 0; stap <= core.Treindiensten.size(); ++stap) {
    if (const TpTrein* trein = TrainNumbered(core, nummer)) return trein;
    const TpTreindienst* dienst = FindService(core, nummer);
    if (dienst == nullptr) return nullptr;
    // Only the first renumbering point of each service is followed.
    const auto nieuw = std::find_if(dienst->Punten.begin(), dienst->Punten.end(),
                                    [](const TpRijplanPunt& p) { return p.HeeftNieuwNummer; });
    if (nieuw == dienst->Punten.end()) return nullptr;
    nummer = nieuw->NieuwNummer;
  }
  return nullptr;
}

std::optional<Stop> TrainNextStop(const TpTrein& trein) {
  // A train with a current point heads for that point; otherwise it heads for the start of its own
  // plan.
  if (trein.HuidigPunt) {
    return Stop{trein.HuidigPunt->Station, PlannedPlatform(trein.HuidigPunt->Spoor)};
  }
  return FirstStop(trein.Rijplan, {});
}

std::string Minutes(std::int32_t minuten) {
  // to_string supplies the minus sign itself, so only positive values need a prefix.
  std::string text = minuten > 0 ? "+" : "";
  text += std::to_string(minuten);
  return text;
}

bool IsPathFinding(DienstregelingFout soort) {
  return soort == DienstregelingFout::Route || soort == DienstregelingFout::Uitgang ||
         soort == DienstregelingFout::Verschijnpunt || soort == DienstregelingFout::Startstation;
}

}  // namespace

std::string TrainListStateText(TrainListState toestand) {
  switch (toestand) {
    case TrainListState::Expected:
      return "verwacht";
    case TrainListState::InArea:
      return "in het gebied";
    case TrainListState::Left:
      return "vertrokken";
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

std::vector<TrainListRow> TrainListRows(const TpCore& core) {
  return TrainListRows(core, DienstregelingControleren(core));
}

std::string TrainSummary(const TpCore& core, const std::string& treinnummer) {
  std::string text = "trein " + treinnummer;
  std::optional<Stop> stop;
  // A number is looked up as a running train first; a service of that name only gives its planned
  // start, without a delay.
  if (const TpTrein* trein = TrainNumbered(core, treinnummer)) {
    text += ", vertraging ";
    text += Minutes(trein->Vertraging);
    text += " min";
    stop = TrainNextStop(*trein);
  } else if (const TpTreindienst* dienst = FindService(core, treinnummer)) {
    stop = FirstStop(dienst->Punten, {});
  }
  if (stop) {
    text += ", volgend station " + stop->station;
    if (!stop->spoor.empty()) text += " spoor " + stop->spoor;
  }
  return text;
}

std::vector<TrainListRow> TrainListRows(const TpCore& core,
                                        const std::vector<DienstregelingBevinding>& bevindingen) {
  std::vector<TrainListRow> rows;
  for (const TpVerschijnItem& item : core.VerschijnItems) {
    TrainListRow row;
    row.Treinnummer = item.Treinnummer;
    row.Binnenkomst = item.Tijd;
    row.Ingang = item.VerschijnPunt != nullptr ? item.VerschijnPunt->Naam : "-";
    std::optional<Stop> stop;
    if (!item.Verschenen) {
      row.Toestand = TrainListState::Expected;
      if (const TpTreindienst* dienst = FindService(core, item.Treinnummer)) {
        // The item's own start station picks where in the service's plan the next stop is searched
        // from.
        stop = FirstStop(dienst->Punten, item.StartStation);
      }
      for (const TpTreinInfo& info : core.TreinInfos) {
        // TreinInfos' delay is divided by 60 into whole minutes, truncating toward zero (185 gives
        // "+3", -90 gives "-1"), while a train's delay is used unscaled. When several infos match,
        // the last one wins.
        if (info.Treinnummer == item.Treinnummer) row.Vertraging = Minutes(info.Vertraging / 60);
      }
    } else if (const TpTrein* trein = TrainOfItem(core, item.Treinnummer)) {
      row.Toestand = TrainListState::InArea;
      stop = TrainNextStop(*trein);
      row.Vertraging = Minutes(trein->Vertraging);
    } else {
      // An item that appeared but whose renumbering chain leads to no train still present counts
      // as gone.
      row.Toestand = TrainListState::Left;
    }
    if (stop) {
      row.Station = stop->station;
      row.Spoor = stop->spoor;
    }
    for (const DienstregelingBevinding& b : bevindingen) {
      // Findings are matched by the item's address, so they must come from this same core. A later
      // matching finding overwrites an earlier one.
      if (b.Item == &item && IsPathFinding(b.Soort)) row.Onmogelijk = b.Melding;
    }
    rows.push_back(std::move(row));
  }
  // The sort is stable, so items with equal entry times keep their VerschijnItems order.
  std::stable_sort(rows.begin(), rows.end(), [](const TrainListRow& a, const TrainListRow& b) {
    return a.Binnenkomst < b.Binnenkomst;
  });
  return rows;
}

}  // namespace xolvan
