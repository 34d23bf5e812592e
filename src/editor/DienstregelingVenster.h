#pragma once
// The logic of the editor's main window "Dienstregeling bewerken" and of the small windows it
// opens itself: "Materieel laden", "Treinnummer" and "Kopiëren en herhalen". It edits the core's
// lists in place, asks and refuses through the Gebruiker port, and keeps the findings of the
// timetable check, run again after every change, for the lists to mark.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "editor/xolssDienstregeling.h"
#include "server/world/DienstregelingControle.h"
#include "server/world/TpCore.h"

namespace xolvan {

// The three fields of "Kopiëren en herhalen", as the window first shows them.
struct KopieerInvoer {
  std::string Aantal = "1";     // countEdit
  std::string Interval = "60";  // minEdit, minutes
  std::string Ophoging = "2";   // nrupedit
};

struct KopieerParameters {
  std::int32_t Aantal = 0;
  std::int32_t Interval = 0;
  std::int32_t Ophoging = 0;
};

class DienstregelingVenster {
 public:
  // The timetable check to run; tests hand in one of their own.
  using Controle = std::function<std::vector<DienstregelingBevinding>(const TpCore&)>;

  DienstregelingVenster(TpCore& core, Gebruiker& gebruiker,
                        Controle controle = DienstregelingControleren);

  // ---- "Tijden"
  std::string StartUur() const { return UrenTekst(core_.StartTijd); }
  std::string StartMin() const { return MinutenTekst(core_.StartTijd); }
  std::string StopUur() const { return UrenTekst(core_.StopTijd); }
  std::string StopMin() const { return MinutenTekst(core_.StopTijd); }
  void StartGewijzigd(std::string_view uur, std::string_view min);
  void StopGewijzigd(std::string_view uur, std::string_view min);

  // ---- The three lists, and what the timetable check found in a service or an item.
  std::vector<std::string> MaterieelLijst() const;
  std::vector<std::string> TreinLijst() const;
  std::vector<std::string> VerschijnLijst() const;
  // The check's reasons, one per line; empty when it found nothing.
  std::string TreinBevindingen(int index) const;
  std::string ItemBevindingen(int index) const;
  // Runs the check again; every operation here does, the widgets call it after the service and
  // item windows have closed.
  void Controleren();

  // ---- "Materieel"
  // "Materieel laden" offers the rolling-stock files in the simulation's folder, by base name.
  std::vector<std::string> MaterieelBestanden() const;
  void MaterieelToevoegen(const std::string& naam);
  void MaterieelVerwijderen(int index);

  // ---- "Treinen"; the number comes from "Treinnummer", the copy from "Kopiëren en herhalen".
  TpTreindienst* Dienst(int index);
  void NieuweTrein(const std::string& nummer);
  void TreinnummerWijzigen(int index, const std::string& nummer);
  void TreinVerwijderen(int index);
  void TreinKopieren(int index, const KopieerInvoer& invoer);

  // ---- "Verschijnen van treinen"
  TpVerschijnItem* Item(int index);
  // A new item, first in the list, for the item window; it stays even when nothing is entered.
  TpVerschijnItem& NieuwItem();
  // The item window has closed.
  void ItemGesloten();
  void ItemVerwijderen(int index);
  void ItemKopieren(int index, const KopieerInvoer& invoer);

  TpCore& Core() { return core_; }

 private:
  // The copy window's fields checked in order; a refusal is shown and gives none.
  std::optional<KopieerParameters> KopieerLezen(const KopieerInvoer& invoer);
  bool TreinnummerVrij(const std::string& nummer);
  bool VerwijderenToegestaan(const std::string& naam);
  std::string Bevindingen(const void* record) const;

  TpCore& core_;
  Gebruiker& gebruiker_;
  Controle controle_;
  std::vector<DienstregelingBevinding> bevindingen_;
};

}  // namespace xolvan
