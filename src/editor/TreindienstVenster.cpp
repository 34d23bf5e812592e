#include "editor/TreindienstVenster.h"

#include "editor/xolssDienstregeling.h"

namespace xolvan {

namespace {

void RefuseInput(Gebruiker& gebruiker) {
  gebruiker.ShowError("Fout!", "Ongeldige invoer.");
}

}  // namespace

std::vector<std::string> TreindienstVenster::Regels() const {
  std::vector<std::string> lines{
      "STATION        SPOOR AANKOMST VERTREK WACHTTIJD STOP KOPPELEN KEREN BIJZONDERHEDEN"};
  for (const TpRijplanPunt& punt : dienst_.Punten) lines.push_back(PuntRegel(punt, false));
  return lines;
}

TpRijplanPunt* TreindienstVenster::PuntOpRegel(int regel) const {
  return OpPositie(dienst_.Punten, regel - 1);
}

PlanpuntVenster TreindienstVenster::NieuwPunt() const {
  TpRijplanPunt punt;
  // Both times at 0 and a stop with a 30-second dwell, so Vullen ticks both time boxes and shows
  // the dwell as 0 : 30.
  punt.Aankomst = 0;
  punt.Vertrek = 0;
  punt.Wachttijd = 30;
  punt.Stop = true;
  PlanpuntVenster venster;
  venster.Vullen(punt);
  return venster;
}

std::optional<PlanpuntVenster> TreindienstVenster::Punt(int regel) const {
  const TpRijplanPunt* punt = PuntOpRegel(regel);
  if (punt == nullptr) return std::nullopt;
  PlanpuntVenster venster;
  venster.Vullen(*punt);
  return venster;
}

void TreindienstVenster::Toevoegen(const PlanpuntVenster& venster, Gebruiker& gebruiker) {
  const std::optional<TpRijplanPunt> punt = venster.Lezen();
  if (!punt) {
    RefuseInput(gebruiker);
    return;
  }
  dienst_.Punten.push_back(*punt);
  PuntenSorteren(dienst_.Punten);
}

void TreindienstVenster::Bewerken(int regel, const PlanpuntVenster& venster, Gebruiker& gebruiker) {
  TpRijplanPunt* punt = PuntOpRegel(regel);
  if (punt == nullptr) return;
  if (const std::optional<TpRijplanPunt> gelezen = venster.Lezen()) {
    // The point window has no field for Verwerkt, so the old flag is carried over the assignment.
    const bool verwerkt = punt->Verwerkt;
    *punt = *gelezen;
    punt->Verwerkt = verwerkt;
  } else {
    RefuseInput(gebruiker);
  }
  PuntenSorteren(dienst_.Punten);
}

void TreindienstVenster::Verwijderen(int regel) {
  if (PuntOpRegel(regel) == nullptr) return;
  dienst_.Punten.erase(dienst_.Punten.begin() + (regel - 1));
}

}  // namespace xolvan
