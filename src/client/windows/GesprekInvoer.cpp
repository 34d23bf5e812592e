#include "client/windows/GesprekInvoer.h"

#include <array>

namespace xolvan {

namespace {

std::string OrNone(const std::string& tekst) {
  return tekst.empty() ? "-" : tekst;
}

std::string Flag(bool on) {
  return on ? "j" : "n";
}

std::string Time(bool ticked, const std::string& uur, const std::string& min) {
  return ticked ? uur + ":" + min : "-";
}

}  // namespace

bool GeldigeInvoer(std::string_view tekst) {
  return tekst.find_first_of("\r\n,:") == std::string_view::npos;
}

// A train without a number could no longer be called, asked for or followed by the process
// plans, so an empty number is refused like a malformed one.
std::string NieuweDienstInvoer::Fout() const {
  if (Treinnummer.empty() || !GeldigeInvoer(Treinnummer)) return "Ongeldig treinnummer.";
  if (Van && !GeldigeInvoer(VanStation)) return "Ongeldig vanaf-station.";
  return {};
}

std::string NieuweDienstInvoer::Instructie() const {
  std::string instructie = "rl," + Treinnummer;
  if (Van) instructie += "," + VanStation;
  return instructie;
}

std::string NieuwPlanpuntInvoer::Fout() const {
  const std::array<const std::string*, 10> teksten = {&InvStation,  &AanUur,  &AanMin, &VertrUur,
                                                      &VertrMin,    &Station, &Perron, &LoskAantal,
                                                      &LoskTreinnr, &Nieuwnr};
  for (const std::string* tekst : teksten) {
    if (!GeldigeInvoer(*tekst)) return "Ongeldige invoer.";
  }
  return {};
}

// The count goes as typed, also when empty: the driver then says he does not understand.
std::string NieuwPlanpuntInvoer::Instructie() const {
  return "nr," + OrNone(InvStation) + "," + Time(Aank, AanUur, AanMin) + "," +
         Time(Vertr, VertrUur, VertrMin) + "," + OrNone(Station) + "," + OrNone(Perron) + "," +
         Flag(Stop) + "," + Flag(Koppel) + "," + Flag(Keren) + "," + LoskAantal + "," +
         Flag(LoskKeren) + "," + OrNone(LoskTreinnr) + "," + OrNone(Nieuwnr);
}

}  // namespace xolvan
