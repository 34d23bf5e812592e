/*
 * Holds the interlocking model's elements in containers, with name indexes that point into those
 * containers, and provides find, create and reset operations on them. Each Create adds the element
 * to its container and then indexes it under the name stored in that element. Set routes live in
 * actieveRijwegen_; sections, points and signals point at their entry, and RemoveSetRoute and
 * ClearSetRoutes clear those pointers before dropping an entry. LimitDiagramToFile and
 * TakeDiagramCells keep a budget of cells and screens while diagrams are read. ResetDynamicState
 * returns the run-time state to that of a new game and keeps the layout.
 */
#include "client/model/TvCore.h"

#include <algorithm>
#include <string>

#include "base/Errors.h"

namespace xolvan {
namespace {

// find is given the string_view as it is, so the index must accept a string_view as a key; a miss
// gives nullptr.
template <typename Index>
auto Lookup(const Index& index, std::string_view naam) -> typename Index::mapped_type {
  const auto it = index.find(naam);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace

TvMeetpunt* TvCore::FindSection(std::string_view naam) const {
  return Lookup(meetpuntIndex_, naam);
}

TvOverweg* TvCore::FindCrossing(std::string_view naam) const {
  return Lookup(overwegIndex_, naam);
}

TvErlaubnis* TvCore::FindDirectionField(std::string_view naam) const {
  return Lookup(erlaubnisIndex_, naam);
}

TvWisselGroep* TvCore::FindPointGroup(std::string_view naam) const {
  return Lookup(groepIndex_, naam);
}

TvSein* TvCore::FindSignal(std::string_view naam) const {
  return Lookup(seinIndex_, naam);
}

TvSein* TvCore::FindSignalExact(std::string_view naam) const {
  return Lookup(seinExactIndex_, naam);
}

TvWissel* TvCore::FindPoint(std::string_view naam) const {
  return Lookup(wisselIndex_, naam);
}

// No two points share a name in any letter case (CreatePoint refuses the second), so the one
// point found without regard to case is the only candidate.
TvWissel* TvCore::FindPointExact(std::string_view naam) const {
  TvWissel* wissel = FindPoint(naam);
  return wissel && wissel->Naam == naam ? wissel : nullptr;
}

TvRijweg* TvCore::FindRoute(std::string_view van, std::string_view naar) const {
  // Routes are keyed by the start signal's route point together with NaarPunt, the same pair that
  // CreateRoute indexes.
  const auto it = rijwegIndex_.find(RouteKeyView{van, naar});
  return it == rijwegIndex_.end() ? nullptr : it->second;
}

TvPrlRijweg* TvCore::FindProcessPlanRoute(std::string_view vanSpoor, std::string_view naarSpoor,
                                          std::uint8_t dwang) {
  // A point matches a track only when it is exactly 'r' followed by the track name: "r12" matches
  // track "12", but "R12" and "r123" do not.
  auto isTrack = [](std::string_view punt, std::string_view spoor) {
    return punt.size() == spoor.size() + 1 && punt[0] == 'r' && punt.substr(1) == spoor;
  };
  // The scan is linear, and the first process-plan route with the same dwang and both tracks is
  // returned.
  for (TvPrlRijweg& prl : prlRijwegen_) {
    if (prl.Dwang == dwang && isTrack(prl.VanPunt, vanSpoor) && isTrack(prl.NaarPunt, naarSpoor)) {
      return &prl;
    }
  }
  return nullptr;
}

TvMeetpunt* TvCore::CreateSection(std::string_view naam) {
  // Refuses a name the index already finds, returning nullptr, so the first section of that name
  // stays.
  if (FindSection(naam)) return nullptr;
  TvMeetpunt& meetpunt = meetpunten_.emplace_back();
  meetpunt.Naam = naam;
  meetpuntIndex_.emplace(meetpunt.Naam, &meetpunt);
  return &meetpunt;
}

TvErlaubnis* TvCore::CreateDirectionField(std::string_view naam) {
  if (FindDirectionField(naam)) return nullptr;
  TvErlaubnis& erlaubnis = erlaubnissen_.emplace_back();
  erlaubnis.Naam = naam;
  erlaubnisIndex_.emplace(erlaubnis.Naam, &erlaubnis);
  return &erlaubnis;
}

TvOverweg* TvCore::CreateCrossing(std::string_view naam) {
  if (FindCrossing(naam)) return nullptr;
  TvOverweg& overweg = overwegen_.emplace_back();
  overweg.Naam = naam;
  overwegIndex_.emplace(overweg.Naam, &overweg);
  return &overweg;
}

TvWisselGroep& TvCore::CreatePointGroup(std::string_view naam) {
  // Points that name the same group share one group, which is created when its name first appears.
  if (TvWisselGroep* groep = FindPointGroup(naam)) return *groep;
  TvWisselGroep& groep = wisselGroepen_.emplace_back();
  groep.Naam = naam;
  groepIndex_.emplace(groep.Naam, &groep);
  return groep;
}

TvWissel* TvCore::CreatePoint(std::string_view naam, std::string_view meetpuntNaam, bool omgekeerd,
                              std::string_view groepNaam) {
  // A point whose name is already found is refused; the point is stored inside its group's
  // Wissels.
  if (FindPoint(naam)) return nullptr;
  TvWisselGroep& groep = CreatePointGroup(groepNaam);
  TvWissel& wissel = groep.Wissels.emplace_back();
  wissel.Naam = naam;
  wissel.Groep = &groep;
  wissel.Omgekeerd = omgekeerd;
  // A section name that is not found leaves the point without a section, and raises no error.
  wissel.Meetpunt = meetpuntNaam.empty() ? nullptr : FindSection(meetpuntNaam);
  wisselIndex_.emplace(wissel.Naam, &wissel);
  return &wissel;
}

TvSein& TvCore::CreateSignal(std::string_view naam, std::string_view rijwegPunt) {
  // Signals are never refused: a second signal of the same name is stored as well, but it cannot
  // be found by name.
  TvSein& sein = seinen_.emplace_back();
  sein.Naam = naam;
  sein.RijwegPunt = rijwegPunt;
  // emplace keeps the entry that is there: the earliest signal of a name stays the one found.
  seinIndex_.emplace(sein.Naam, &sein);
  seinExactIndex_.emplace(sein.Naam, &sein);
  return sein;
}

TvRijweg& TvCore::CreateRoute(TvSein& vanSein, std::string_view naarPunt) {
  TvRijweg& rijweg = rijwegen_.emplace_back();
  rijweg.VanSein = &vanSein;
  rijweg.NaarPunt = naarPunt;
  // emplace keeps the earlier route when a start point and end point pair repeats, so FindRoute
  // returns the first route defined for it.
  rijwegIndex_.emplace(RouteKey{vanSein.RijwegPunt, rijweg.NaarPunt}, &rijweg);
  return rijweg;
}

TvPrlRijweg& TvCore::CreateProcessPlanRoute(std::uint8_t dwang) {
  TvPrlRijweg& prl = prlRijwegen_.emplace_back();
  prl.Dwang = dwang;
  return prl;
}

TvWisselKoppeling& TvCore::CreateCoupling() {
  return koppelingen_.emplace_back();
}

TvInactiefRegel& TvCore::CreateInactiveRule() {
  // Placed in front, so the newest rule comes first.
  return inactiefRegels_.emplace_front();
}

TvActieveRijweg& TvCore::AddSetRoute(TvRijweg& rijweg, bool roz, bool automatisch) {
  // Only the route and the two flags are set here; the caller fills in the state and the cancel
  // fields afterwards.
  TvActieveRijweg& entry = actieveRijwegen_.emplace_back();
  entry.Rijweg = &rijweg;
  entry.ROZ = roz;
  entry.Automatisch = automatisch;
  return entry;
}

// Scans every section, point and signal, and clears each pointer that refers to this entry.
void TvCore::Unlink(const TvActieveRijweg& entry) {
  for (TvMeetpunt& meetpunt : meetpunten_) {
    if (meetpunt.Rijweg == &entry) meetpunt.Rijweg = nullptr;
  }
  for (TvWissel& wissel : AlleWissels()) {
    if (wissel.Rijweg == &entry) wissel.Rijweg = nullptr;
  }
  for (TvSein& sein : seinen_) {
    if (sein.RijwegVan == &entry) sein.RijwegVan = nullptr;
    if (sein.RijwegNaar == &entry) sein.RijwegNaar = nullptr;
  }
}

void TvCore::RemoveSetRoute(TvActieveRijweg& entry) {
  // The entry is found by its address; an entry that is not in the list changes nothing. Unlink
  // runs before erase, so no element is left pointing at the erased entry.
  const auto it = std::find_if(actieveRijwegen_.begin(), actieveRijwegen_.end(),
                               [&](const TvActieveRijweg& e) { return &e == &entry; });
  if (it == actieveRijwegen_.end()) return;
  Unlink(*it);
  actieveRijwegen_.erase(it);
}

void TvCore::ClearSetRoutes() {
  // Every pointer is cleared before the entries are dropped.
  for (const TvActieveRijweg& entry : actieveRijwegen_) Unlink(entry);
  actieveRijwegen_.clear();
}

void TvCore::AddCall(const TvMessageWie& wie) {
  // Placed in front, so the newest call comes first.
  gesprekken_.push_front(TvBinnenkomendGesprek{wie});
}

void TvCore::RemoveCalls(const TvMessageWie& wie) {
  // Removes every call from the same party, not just the first.
  std::erase_if(gesprekken_, [&](const TvBinnenkomendGesprek& g) { return g.SameParty(wie); });
}

void TvCore::LimitDiagramToFile(std::size_t bytes) {
  // The budget is one largest screen plus one cell per byte of the file, capped at
  // kMaxDiagramCells: a 1000-byte file allows kLargestScreenCells + 1000 cells, unless that total
  // exceeds the cap.
  const std::int64_t allowed =
      kLargestScreenCells +
      static_cast<std::int64_t>(std::min<std::size_t>(bytes, kMaxDiagramCells));
  diagramCellsLeft_ = std::min(allowed, kMaxDiagramCells);
  diagramScreensLeft_ = kMaxDiagramScreens;
}

void TvCore::TakeDiagramCells(std::int64_t cells, bool newScreen) {
  // Both checks run before anything is deducted, so a refused request leaves the budget as it was.
  if (newScreen && diagramScreensLeft_ == 0) {
    throw EInOutError("Fout in simulatiebestand: te veel schermen (toegestaan: " +
                      std::to_string(kMaxDiagramScreens) + ").");
  }
  if (cells > diagramCellsLeft_) {
    throw EInOutError(
        "Fout in simulatiebestand: de schermen zijn te groot voor de grootte van het "
        "bestand (nog " +
        std::to_string(diagramCellsLeft_) + " hokjes toegestaan, " + std::to_string(cells) +
        " gevraagd).");
  }
  diagramCellsLeft_ -= cells;
  if (newScreen) --diagramScreensLeft_;
}

void TvCore::ClearCalls() {
  gesprekken_.clear();
}

void TvCore::ResetDynamicState() {
  // Every group is unblocked, and each point goes back to no position commanded, an undetermined
  // position and no route.
  for (TvWisselGroep& groep : wisselGroepen_) {
    groep.BedieningVerhinderd = false;
    for (TvWissel& wissel : groep.Wissels) {
      wissel.GevraagdeStand = kNoneCommanded;
      wissel.Stand = kUndetermined;
      wissel.Rijweg = nullptr;
      wissel.RijwegVerhinderd = false;
    }
  }
  for (TvMeetpunt& meetpunt : meetpunten_) {
    // Each section becomes free, with no train number, no route, no unexpected occupation and no
    // flashing.
    meetpunt.Bezet = false;
    meetpunt.Treinnummer.clear();
    meetpunt.Rijweg = nullptr;
    meetpunt.OnverwachtBezet = false;
    meetpunt.Knipperen = false;
  }
  for (TvSein& sein : seinen_) {
    sein.Opdracht.clear();
    sein.RijwegVan = nullptr;
    sein.RijwegNaar = nullptr;
    // A cancel pending when the game was abandoned must not leave the signal flashing.
    sein.HerroepKnipper = false;
  }
  // The server opens every crossing for a new game.
  for (TvOverweg& overweg : overwegen_) {
    overweg.Gesloten = false;
    overweg.SluitenGevraagd = false;
  }
}

}  // namespace xolvan
