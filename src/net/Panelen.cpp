/*
 * Keeps which player operates which screen, and decides whether the host may run a player's
 * command for everyone. Geef and NeemTerug change one map from screen to player, and Schermen and
 * Eigenaar read it. Weigering puts the command's kind into an access class. For commands on
 * elements, it asks the caller's ElementScherm which screen each named word lies on and compares
 * that screen's owner with the player. An empty answer allows the command; any other answer is one
 * of the Dutch reasons below.
 */
#include "net/Panelen.h"

#include <string_view>

#include "base/Words.h"
#include "net/NetBericht.h"

namespace xolvan {

namespace {

constexpr const char* kAlleenGastheer = "Dit kan alleen de gastheer van het spel.";
constexpr const char* kNietOverNet = "Dit gaat niet via het netwerk.";
constexpr const char* kGeenTableau = "U hebt geen tableau; u kijkt alleen mee.";
constexpr const char* kVreemdElement = "Dit element hoort niet bij uw tableau.";
constexpr const char* kGeenElement = "Deze opdracht noemt geen element van uw tableau.";
constexpr const char* kOnbekendeHandeling = "Deze handeling kent het spel niet.";

// Gastheer: only the host may ask for it. Lokaal: never sent. Elementen: every element the text
// names must be the player's. Handeling: a window's action, judged by its first word.
enum class Toegang { Gastheer, Lokaal, Elementen, Handeling };

// A kind that matches no case leaves the switch and counts as Lokaal, so it is refused like any
// command that stays in one program.
Toegang ToegangVan(CommandoSoort soort) {
  switch (soort) {
    case CommandoSoort::SimulatieOpenen:
    case CommandoSoort::ScenarioKiezen:
    case CommandoSoort::ScenarioBestand:
    case CommandoSoort::DienstregelingOpenen:
    case CommandoSoort::DienstregelingOpslaan:
    case CommandoSoort::DienstregelingBewerken:
    case CommandoSoort::DienstregelingEerst:
    case CommandoSoort::StartMetDienstregeling:
    case CommandoSoort::Start:
    case CommandoSoort::Pauze:
    case CommandoSoort::Snelheid:
    case CommandoSoort::Doorspoelen:
    case CommandoSoort::Afbreken:
    case CommandoSoort::Laden:
    case CommandoSoort::Afspelen:
    case CommandoSoort::Procesplan:
    case CommandoSoort::Dienstregeling:
    case CommandoSoort::Stappen:
    case CommandoSoort::Tot:
    case CommandoSoort::Tik:
    case CommandoSoort::Knipper:
    // A raw client command names nothing the host can check.
    case CommandoSoort::Bericht:
      return Toegang::Gastheer;
    // What stays in the player's own program: its windows, its files, its command line's text
    // (the typed route travels as "opdracht").
    case CommandoSoort::Opslaan:
    case CommandoSoort::OpnameOpslaan:
    case CommandoSoort::Toets:
    case CommandoSoort::Invoer:
    case CommandoSoort::Herstel:
    case CommandoSoort::Telefoon:
    case CommandoSoort::Score:
    case CommandoSoort::ProcesplanVenster:
    case CommandoSoort::ProcesplanVensterDicht:
    case CommandoSoort::Gereedschap:
    case CommandoSoort::Tab:
    case CommandoSoort::Keuze:
    case CommandoSoort::Markering:
    case CommandoSoort::Afsluiten:
    case CommandoSoort::Count:
      return Toegang::Lokaal;
    case CommandoSoort::Opdracht:
      return Toegang::Elementen;
    case CommandoSoort::Handeling:
      return Toegang::Handeling;
  }
  return Toegang::Lokaal;
}

// Each NextWord call takes the next word off the front of tekst, until it gives an empty one; a
// name typed twice is checked once.
std::set<std::string> Woorden(std::string_view tekst) {
  std::set<std::string> woorden;
  for (std::string_view woord = NextWord(tekst); !woord.empty(); woord = NextWord(tekst)) {
    woorden.emplace(woord);
  }
  return woorden;
}

}  // namespace

// The host is never stored, so a screen has an entry only while a player holds it. Eigenaar
// answers the host for every other screen, and NeemTerug(kNetGastheer) finds nothing to remove.
void Panelen::Geef(int speler, int scherm) {
  if (speler == kNetGastheer) {
    eigenaar_.erase(scherm);
  } else {
    eigenaar_[scherm] = speler;
  }
}

void Panelen::NeemTerug(int speler) {
  std::erase_if(eigenaar_, [speler](const auto& paar) { return paar.second == speler; });
}

std::set<int> Panelen::Schermen(int speler) const {
  std::set<int> schermen;
  for (const auto& [scherm, eigenaar] : eigenaar_) {
    if (eigenaar == speler) schermen.insert(scherm);
  }
  return schermen;
}

int Panelen::Eigenaar(int scherm) const {
  const auto gevonden = eigenaar_.find(scherm);
  return gevonden == eigenaar_.end() ? kNetGastheer : gevonden->second;
}

// The order matters: Lokaal is refused before the host is let through, and the host skips the
// screen check because it holds no entries. Example: player 2 holds screen 5 and asks "wissel
// W12". If scherm("W12") is 5, Eigenaar(5) is 2 and the answer is empty. If it is 7, held by
// nobody, Eigenaar(7) is 0 and the answer is kVreemdElement.
std::string Panelen::Weigering(int speler, const Commando& commando,
                               const ElementScherm& scherm) const {
  const Toegang toegang = ToegangVan(commando.soort);
  if (toegang == Toegang::Lokaal) return kNietOverNet;
  if (speler == kNetGastheer && toegang == Toegang::Gastheer) return {};
  if (toegang == Toegang::Gastheer) return kAlleenGastheer;
  if (speler != kNetGastheer && Schermen(speler).empty()) return kGeenTableau;
  if (toegang == Toegang::Elementen) {
    return ElementenWeigering(speler, Woorden(commando.tekst), scherm);
  }

  // A window's action: the ones on an element name it second; the telephone's name none.
  std::string_view rest = commando.tekst;
  const std::string_view soort = NextWord(rest);
  if (soort == "bellen" || soort == "opnemen" || soort == "weigeren" || soort == "antwoord" ||
      soort == "ophangen") {
    return {};
  }
  if (soort == "treinnummer" || soort == "wissel" || soort == "bediening" || soort == "rijweg" ||
      soort == "procesplan") {
    const std::string_view element = NextWord(rest);
    if (element.empty()) return kGeenElement;
    return ElementenWeigering(speler, {std::string(element)}, scherm);
  }
  return kOnbekendeHandeling;
}

// Words that scherm maps to no screen are passed over, so plain words may stand among element
// names. The first element on a screen the player does not hold refuses the whole command. Text
// that names no element at all gets kGeenElement.
std::string Panelen::ElementenWeigering(int speler, const std::set<std::string>& elementen,
                                        const ElementScherm& scherm) const {
  bool genoemd = false;
  for (const std::string& element : elementen) {
    const std::optional<int> op = scherm(element);
    if (!op) continue;
    genoemd = true;
    if (Eigenaar(*op) != speler) return kVreemdElement;
  }
  return genoemd ? std::string() : std::string(kGeenElement);
}

}  // namespace xolvan
