#include "graph/TijdwegDiagram.h"

#include <algorithm>
#include <cmath>

namespace xolvan {

namespace {

// A train not seen on a line for longer than this has left it: its next point starts a piece.
constexpr ClockValue kMostSecondsBetweenPoints = 5;
// A new point this close to the straight line through the last two only moves the last one on.
constexpr double kStraightWithinMetres = 1.0;

void AddPlanned(std::vector<TijdwegPunt>& punten, ClockValue tijd, double afstand) {
  if (tijd == kNoTime) return;
  if (!punten.empty() && tijd < punten.back().Tijd) return;
  if (!punten.empty() && tijd == punten.back().Tijd && afstand == punten.back().Afstand) return;
  punten.push_back({tijd, afstand});
}

// A train that leaves the line's last station it serves runs on to the line's exit that way, at
// the mean speed of its way from the place before: the timetable has no time for the exit.
void AddExit(std::vector<TijdwegPunt>& punten, const TijdwegLijn& lijn) {
  const TijdwegPunt laatste = punten.back();
  auto eerder = std::find_if(punten.rbegin(), punten.rend(),
                             [&](const TijdwegPunt& p) { return p.Afstand != laatste.Afstand; });
  if (eerder == punten.rend()) return;
  const TijdwegPunt& vanaf = *eerder;
  // The time of the leg to the last place: from where it left the place before.
  const auto aankomst = std::find_if(punten.begin(), punten.end(), [&](const TijdwegPunt& p) {
    return p.Afstand == laatste.Afstand && p.Tijd >= vanaf.Tijd;
  });
  const double meters = std::abs(laatste.Afstand - vanaf.Afstand);
  const ClockValue seconden = aankomst->Tijd - vanaf.Tijd;
  if (seconden <= 0) return;
  const bool verder = laatste.Afstand > vanaf.Afstand;
  const TijdwegHalte* uitgang = nullptr;
  for (const TijdwegHalte& halte : lijn.Halten) {
    if (!halte.Rand || halte.Afstand == laatste.Afstand) continue;
    if ((halte.Afstand > laatste.Afstand) != verder) continue;
    if (!uitgang ||
        std::abs(halte.Afstand - laatste.Afstand) < std::abs(uitgang->Afstand - laatste.Afstand)) {
      uitgang = &halte;
    }
  }
  if (!uitgang) return;
  const double rest = std::abs(uitgang->Afstand - laatste.Afstand);
  const ClockValue tijd =
      laatste.Tijd + static_cast<ClockValue>(std::lround(rest * seconden / meters));
  AddPlanned(punten, tijd, uitgang->Afstand);
}

const TpVerschijnItem* ItemOf(const TpCore& core, const std::string& treinnummer) {
  for (const TpVerschijnItem& item : core.VerschijnItems) {
    if (item.Treinnummer == treinnummer) return &item;
  }
  return nullptr;
}

}  // namespace

std::vector<TijdwegPad> GeplandePaden(const TpCore& core, const TijdwegLijn& lijn) {
  std::vector<TijdwegPad> paden;
  for (const TpTreindienst& dienst : core.Treindiensten) {
    std::vector<TijdwegPunt> punten;
    const TpVerschijnItem* item = ItemOf(core, dienst.Naam);
    if (item && item->VerschijnPunt) {
      const TijdwegHalte* entry = lijn.Halte(item->VerschijnPunt->Naam);
      if (entry && entry->Rand) AddPlanned(punten, item->Tijd, entry->Afstand);
    }
    bool started = !item || item->StartStation.empty();
    const TpRijplanPunt* laatste = nullptr;  // the last point at a station of the line
    for (const TpRijplanPunt& punt : dienst.Punten) {
      started = started || punt.Station == item->StartStation;
      if (!started) continue;
      const TijdwegHalte* halte = lijn.Halte(punt.Station);
      if (!halte || halte->Rand) continue;
      AddPlanned(punten, punt.Aankomst, halte->Afstand);
      AddPlanned(punten, punt.Vertrek, halte->Afstand);
      if (punt.Aankomst != kNoTime || punt.Vertrek != kNoTime) laatste = &punt;
    }
    if (punten.size() < 2) continue;
    // Its last point is the service's last and the train does not stay there: it leaves the area.
    if (laatste == &dienst.Punten.back() && !(laatste->Stop && laatste->Vertrek == kNoTime)) {
      AddExit(punten, lijn);
    }
    TijdwegPad pad;
    pad.Treinnummer = dienst.Naam;
    pad.Delen.push_back(std::move(punten));
    paden.push_back(std::move(pad));
  }
  return paden;
}

void TijdwegDiagram::Wissen() {
  core_ = nullptr;
  lijnen_.clear();
  gereden_.clear();
  index_.clear();
  eerste_ = kNoTime;
  laatste_ = kNoTime;
}

const std::vector<TijdwegLijn>& TijdwegDiagram::Lijnen(const TpCore& core) {
  if (core_ != &core) {
    Wissen();
    core_ = &core;
    lijnen_ = TijdweglijnenAfleiden(core);
    gereden_.resize(lijnen_.size());
    index_.resize(lijnen_.size());
  }
  return lijnen_;
}

const TijdwegPad* TijdwegDiagram::GeredenPad(std::size_t lijn,
                                             const std::string& treinnummer) const {
  const auto it = index_[lijn].find(treinnummer);
  return it == index_[lijn].end() ? nullptr : &gereden_[lijn][it->second];
}

void TijdwegDiagram::Opnemen(const TpCore& core, ClockValue nu) {
  Lijnen(core);
  if (laatste_ != kNoTime && nu < laatste_) {
    for (auto& paden : gereden_) paden.clear();
    for (auto& index : index_) index.clear();
    eerste_ = kNoTime;
  }
  if (eerste_ == kNoTime) eerste_ = nu;
  laatste_ = nu;
  for (const TpTrein& trein : core.Treinen) {
    if (trein.Verwijderd || trein.Toestand == TrainState::OutOfService || !trein.Rail) continue;
    for (std::size_t i = 0; i < lijnen_.size(); ++i) {
      if (const std::optional<double> afstand = lijnen_[i].Plaats(*trein.Rail, trein.Positie)) {
        Add(i, trein, *afstand, nu);
      }
    }
  }
}

void TijdwegDiagram::Add(std::size_t lijn, const TpTrein& trein, double afstand, ClockValue nu) {
  auto [it, isNew] = index_[lijn].try_emplace(trein.Treinnummer, gereden_[lijn].size());
  if (isNew) {
    gereden_[lijn].emplace_back();
    gereden_[lijn].back().Treinnummer = trein.Treinnummer;
  }
  TijdwegPad& pad = gereden_[lijn][it->second];
  pad.Vertraging = trein.Vertraging;
  if (pad.Delen.empty() || nu - pad.Delen.back().back().Tijd > kMostSecondsBetweenPoints) {
    pad.Delen.emplace_back();
  }
  std::vector<TijdwegPunt>& deel = pad.Delen.back();
  if (!deel.empty() && deel.back().Tijd == nu) {
    deel.back().Afstand = afstand;
    return;
  }
  if (deel.size() >= 2) {
    const TijdwegPunt& a = deel[deel.size() - 2];
    const TijdwegPunt& b = deel.back();
    const double expected =
        a.Afstand + (b.Afstand - a.Afstand) * (nu - a.Tijd) / static_cast<double>(b.Tijd - a.Tijd);
    if (std::abs(expected - afstand) < kStraightWithinMetres) {
      deel.back() = {nu, afstand};
      return;
    }
  }
  deel.push_back({nu, afstand});
}

}  // namespace xolvan
