#pragma once
// The logic of "Verschijn-item bewerken": one appearance item, changed field by field as the user
// types (number, time, entry point, the disappearance requirement) and its wagon list.

#include <string>
#include <vector>

#include "server/world/TpCore.h"

namespace xolvan {

class VerschijnItemVenster {
 public:
  // The item is kept while the window is shown.
  VerschijnItemVenster(TpCore& core, TpVerschijnItem& item) : core_(core), item_(item) {}

  std::string Treinnummer() const { return item_.Treinnummer; }
  std::string Uur() const;
  std::string Min() const;
  void TreinnummerGewijzigd(const std::string& nummer) { item_.Treinnummer = nummer; }
  void TijdGewijzigd(std::string_view uur, std::string_view min);

  // "Plaats:" the entry points in the core's order, and the item's among them (-1 none).
  std::vector<std::string> Plaatsen() const;
  int Plaats() const;
  void PlaatsGekozen(int index);

  // "Wagons:" the item's list, and the unit types of every loaded file to choose from.
  std::vector<std::string> Wagons() const;
  std::vector<std::string> Typen() const;
  // Each gives the entry to select afterwards (-1 none); nothing changes without a selection.
  int WagonToevoegen(int type, bool achterstevoren);
  int WagonVerwijderen(int index);
  int WagonOmhoog(int index);
  int WagonOmlaag(int index);

  // "Verdwijn-eis:" the train this one waits for, and the wait after it left, in seconds (the
  // unit the appearance uses).
  std::string Voorganger() const { return item_.Voorganger; }
  std::string Wachttijd() const { return std::to_string(item_.Wachttijd); }
  void VoorgangerGewijzigd(const std::string& nummer) { item_.Voorganger = nummer; }
  void WachttijdGewijzigd(std::string_view seconden);

 private:
  TpWagon* Type(int index) const;

  TpCore& core_;
  TpVerschijnItem& item_;
};

}  // namespace xolvan
