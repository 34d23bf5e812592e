/*
 * Edits one appearance item in place as each field changes; every setter writes straight into the
 * item, with no OK step. Entry points and unit types are offered by position, and Plaats,
 * PlaatsGekozen and Type map positions back to the core's records by walking its lists. The item
 * points at its chosen entry point and each wagon at its unit type. The wagon methods return the
 * position the list should select afterwards.
 */
#include "editor/VerschijnItemVenster.h"

#include "editor/xolssDienstregeling.h"

namespace xolvan {

std::string VerschijnItemVenster::Uur() const {
  return UrenTekst(item_.Tijd);
}

std::string VerschijnItemVenster::Min() const {
  return MinutenTekst(item_.Tijd);
}

void VerschijnItemVenster::TijdGewijzigd(std::string_view uur, std::string_view min) {
  // Only leading digits count, capped at the latest storable time, so "7x" reads as 7 and a
  // half-typed entry never fails.
  item_.Tijd = VeldTijd(uur, min);
}

std::vector<std::string> VerschijnItemVenster::Plaatsen() const {
  std::vector<std::string> names;
  for (const TpVerschijnPunt& punt : core_.VerschijnPunten) names.push_back(punt.Naam);
  return names;
}

int VerschijnItemVenster::Plaats() const {
  int index = 0;
  for (const TpVerschijnPunt& punt : core_.VerschijnPunten) {
    // Matched by address, so -1 comes back when the item's entry point is null or not one of the
    // core's.
    if (&punt == item_.VerschijnPunt) return index;
    ++index;
  }
  return -1;
}

void VerschijnItemVenster::PlaatsGekozen(int index) {
  if (TpVerschijnPunt* punt = OpPositie(core_.VerschijnPunten, index)) item_.VerschijnPunt = punt;
}

std::vector<std::string> VerschijnItemVenster::Wagons() const {
  std::vector<std::string> lines;
  for (const TpTreinWagon& wagon : item_.Wagons) lines.push_back(WagonRegel(wagon));
  return lines;
}

std::vector<std::string> VerschijnItemVenster::Typen() const {
  std::vector<std::string> names;
  for (const TpMaterieelFile& file : core_.MaterieelFiles) {
    for (const TpWagon& type : file.Wagons) names.push_back(type.Naam);
  }
  return names;
}

TpWagon* VerschijnItemVenster::Type(int index) const {
  if (index < 0) return nullptr;
  for (TpMaterieelFile& file : core_.MaterieelFiles) {
    // Unit types are numbered across all loaded files in order: with files of 3 and 2 types, index
    // 4 passes the first file (4 − 3 = 1) and gives the second file's type 1.
    if (static_cast<std::size_t>(index) < file.Wagons.size()) return &file.Wagons[index];
    index -= static_cast<int>(file.Wagons.size());
  }
  return nullptr;
}

int VerschijnItemVenster::WagonToevoegen(int type, bool achterstevoren) {
  TpWagon* wagon = Type(type);
  if (wagon == nullptr) return -1;
  item_.Wagons.push_back(TpTreinWagon{wagon, achterstevoren});
  return static_cast<int>(item_.Wagons.size()) - 1;
}

int VerschijnItemVenster::WagonVerwijderen(int index) {
  if (OpPositie(item_.Wagons, index) == nullptr) return -1;
  item_.Wagons.erase(std::next(item_.Wagons.begin(), index));
  return -1;
}

int VerschijnItemVenster::WagonOmhoog(int index) {
  if (OpPositie(item_.Wagons, index) == nullptr || index == 0) return index;
  const auto at = std::next(item_.Wagons.begin(), index);
  // splice moves the node in front of its predecessor without copying the wagon.
  item_.Wagons.splice(std::prev(at), item_.Wagons, at);
  return index - 1;
}

int VerschijnItemVenster::WagonOmlaag(int index) {
  if (OpPositie(item_.Wagons, index) == nullptr ||
      static_cast<std::size_t>(index) + 1 == item_.Wagons.size()) {
    return index;
  }
  const auto at = std::next(item_.Wagons.begin(), index);
  // Inserting before the node two places on moves it below its successor; the last-entry check
  // above keeps std::next(at, 2) at most end().
  item_.Wagons.splice(std::next(at, 2), item_.Wagons, at);
  return index + 1;
}

void VerschijnItemVenster::WachttijdGewijzigd(std::string_view seconden) {
  item_.Wachttijd = LeidendeCijfers(seconden);
}

}  // namespace xolvan
