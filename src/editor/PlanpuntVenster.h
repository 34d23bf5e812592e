#pragma once
// The logic of "Dienstregelingpunt bewerken": the fields of one timetable point as the window
// shows them, filled from a point, read back into a point, and which fields are enabled.

#include <optional>
#include <string>

#include "server/world/TpCore.h"

namespace xolvan {

struct PlanpuntVelden {
  std::string Station;    // stationEdit
  std::string Perron;     // perronEdit
  bool Aankomst = false;  // aankCheck
  std::string AankomstUur, AankomstMin;
  bool Vertrek = false;  // vertrCheck
  std::string VertrekUur, VertrekMin;
  std::string WachtMin, WachtSec;
  bool Stop = false;  // StopCheck
  bool Koppelen = false;
  bool Keren = false;
  std::string LoskoppelAantal;
  std::string LoskoppelNummer;
  bool LoskoppelKeren = false;
  std::string NieuwNummer;
};

class PlanpuntVenster {
 public:
  PlanpuntVelden velden;

  void Vullen(const TpRijplanPunt& punt);
  // The point the fields describe; none when a number read is not a whole number, or when a time
  // or the uncoupling count lies outside what a timetable can store.
  std::optional<TpRijplanPunt> Lezen() const;

  // Enabling, whenever one of the three check boxes changes.
  bool AankomstVeldenAan() const { return velden.Aankomst; }
  bool VertrekVeldenAan() const { return velden.Vertrek; }
  bool WachtVeldenAan() const { return velden.Aankomst && velden.Stop; }
  bool StopAan() const { return velden.Aankomst; }
};

}  // namespace xolvan
