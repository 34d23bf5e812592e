#pragma once
// The logic of "Dienstregeling van trein bewerken": the points of one service as fixed-pitch lines
// under their heading, and adding, changing and removing points through the point window.

#include <string>
#include <vector>

#include "base/Ports.h"
#include "editor/PlanpuntVenster.h"
#include "server/world/TpCore.h"

namespace xolvan {

class TreindienstVenster {
 public:
  // The service is kept while the window is shown.
  explicit TreindienstVenster(TpTreindienst& dienst) : dienst_(dienst) {}

  std::string Kop() const { return "Trein " + dienst_.Naam; }
  // The heading, then one line per point; line n + 1 is point n.
  std::vector<std::string> Regels() const;

  // The point window for "Toevoegen...", filled from a fresh point.
  PlanpuntVenster NieuwPunt() const;
  // The point window for "Bewerken..." on a list line; none for the heading or no line.
  std::optional<PlanpuntVenster> Punt(int regel) const;
  // "OK" in the point window: valid input is added or replaces the line's point; invalid input
  // is refused with a box and changes nothing. The points are sorted afterwards.
  void Toevoegen(const PlanpuntVenster& venster, Gebruiker& gebruiker);
  void Bewerken(int regel, const PlanpuntVenster& venster, Gebruiker& gebruiker);
  void Verwijderen(int regel);

 private:
  TpRijplanPunt* PuntOpRegel(int regel) const;

  TpTreindienst& dienst_;
};

}  // namespace xolvan
