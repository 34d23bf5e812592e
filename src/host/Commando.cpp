/*
 * Maps each command kind to its word and converts between a Commando and its one-line form "woord
 * tekst".
 */
#include "host/Commando.h"

#include <array>
#include <cstddef>

namespace xolvan {

namespace {

// The words stand in the order of CommandoSoort, since a word's index is its kind's value; the
// array is sized by Count.
constexpr std::array<const char*, static_cast<std::size_t>(CommandoSoort::Count)> kWoorden = {
    "simulatie",
    "scenario",
    "scenariobestand",
    "dienstregeling-openen",
    "dienstregeling-opslaan",
    "dienstregeling-bewerken",
    "dienstregeling-eerst",
    "start-met-dienstregeling",
    "start",
    "pauze",
    "snelheid",
    "doorspoelen",
    "afbreken",
    "opslaan",
    "laden",
    "opname-opslaan",
    "afspelen",
    "opdracht",
    "toets",
    "invoer",
    "herstel",
    "bericht",
    "telefoon",
    "score",
    "procesplan",
    "handeling",
    "dienstregeling",
    "procesplanvenster",
    "procesplanvenster-dicht",
    "gereedschap",
    "tab",
    "keuze",
    "markering",
    "stappen",
    "tot",
    "tik",
    "knipper",
    "afsluiten",
};

}  // namespace

const char* CommandoWoord(CommandoSoort soort) {
  // No range check: soort must lie below Count.
  return kWoorden[static_cast<std::size_t>(soort)];
}

std::string CommandoRegel(const Commando& commando) {
  std::string regel = CommandoWoord(commando.soort);
  if (!commando.tekst.empty()) {
    regel += ' ';
    regel += commando.tekst;
  }
  return regel;
}

std::optional<Commando> CommandoLezen(const std::string& regel) {
  // Only the first space splits: "opdracht 20 2" gives the word "opdracht" and the text "20 2".
  const std::size_t spatie = regel.find(' ');
  // Without a space, npos makes the whole line the word.
  const std::string woord = regel.substr(0, spatie);
  // A line that starts with a space has an empty word, matches no kind and yields nothing.
  for (std::size_t i = 0; i < kWoorden.size(); ++i) {
    if (woord != kWoorden[i]) continue;
    Commando commando;
    commando.soort = static_cast<CommandoSoort>(i);
    // "start " with a trailing space gives an empty text, the same as "start".
    if (spatie != std::string::npos) commando.tekst = regel.substr(spatie + 1);
    return commando;
  }
  return std::nullopt;
}

}  // namespace xolvan
