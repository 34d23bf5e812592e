#pragma once
// Every action that changes the game is a value: its kind and its words. The desktop's menus and
// keys, the console's script, the tests, the fuzz targets and a replayed record all hand such a
// value to the host's one door (TxolvanMain::Execute), which checks it against the game's state
// (GameState.h) and runs it. A command reads and writes as one line, "woord tekst", with the
// same words the record uses for the events it notes ("opdracht 20 2", "laden spel.xvo"), so a
// sequence of commands is a readable script.
//
// The text is the command's argument, as typed or as chosen: a file, a time, a number, a typed
// command line. An empty text on a command that takes a file means "ask the player".

#include <cstdint>
#include <optional>
#include <string>

namespace xolvan {

enum class CommandoSoort : std::uint8_t {
  SimulatieOpenen,         // "simulatie [PAD]": open a simulation file
  ScenarioKiezen,          // "scenario [NAAM]": the window "Scenario kiezen", or the named one
  ScenarioBestand,         // "scenariobestand PAD": a scenario file for the coming game
  DienstregelingOpenen,    // "dienstregeling-openen [PAD]": read a timetable into the simulation
  DienstregelingOpslaan,   // "dienstregeling-opslaan [PAD]"
  DienstregelingBewerken,  // "dienstregeling-bewerken": the editor on the game's timetable
  DienstregelingEerst,     // "dienstregeling-eerst": the editor before the game starts
  StartMetDienstregeling,  // "start-met-dienstregeling [PAD]": read a timetable and start
  Start,                   // "start [UU:MM:SS]": start the game, at a later time when given
  Pauze,                   // "pauze": pause or go on (the first one starts the game)
  Snelheid,                // "snelheid N": the speed bar, 1 to 10
  Doorspoelen,             // "doorspoelen [N]": fast-forward, for at most N steps when given
  Afbreken,                // "afbreken": abort the game
  Opslaan,                 // "opslaan [PAD]": save the game
  Laden,                   // "laden [PAD]": load a saved game and go on with it
  OpnameOpslaan,           // "opname-opslaan [PAD]": write the record of the game
  Afspelen,                // "afspelen [PAD]": replay a record
  Opdracht,                // "opdracht TEKST": a command line, executed
  Toets,                   // "toets n|roz|a|h": F1 to F4 on the command line's text
  Invoer,                  // "invoer TEKST": the player edited the command line
  Herstel,                 // "herstel": the command line emptied
  Bericht,                 // "bericht TEKST": a raw client command
  Telefoon,                // "telefoon": the telephone window
  Score,                   // "score": ask the score
  Procesplan,              // "procesplan PAD": add a process plan
  Handeling,               // "handeling TEKST": an action in a window of the signal box
  Dienstregeling,          // "dienstregeling BASE64": put a whole timetable in place
  ProcesplanVenster,       // "procesplanvenster": show or hide the process plans
  ProcesplanVensterDicht,  // "procesplanvenster-dicht": the player closed that window
  Gereedschap,             // "gereedschap": show or hide the tools panel
  Tab,                     // "tab N": a tab of the screens
  Keuze,                   // "keuze": the selection on a diagram changed
  Markering,               // "markering klok|overzicht": the console showed the clock or summary
  Stappen,                 // "stappen N": N steps of 0.1 s, as the step timer would run them
  Tot,                     // "tot UU:MM:SS|einde": steps up to a time, or a replay to its end
  Tik,                     // "tik": the window's step timer
  Knipper,                 // "knipper": the blink timer
  Afsluiten,               // "afsluiten": the window is to close
  Count
};

// Who gave the command. Only the player's commands take the game over from a replay and are told
// why they are refused.
enum class CommandoBron : std::uint8_t { Speler, Programma, Opname };

struct Commando {
  CommandoSoort soort = CommandoSoort::Pauze;
  std::string tekst;
  CommandoBron bron = CommandoBron::Speler;

  bool operator==(const Commando&) const = default;
};

// The word of a kind, as in the record and in scripts.
const char* CommandoWoord(CommandoSoort soort);
// "woord tekst" (just the word when the text is empty).
std::string CommandoRegel(const Commando& commando);
// A line read back; nothing when its word is not one of the kinds.
std::optional<Commando> CommandoLezen(const std::string& regel);

// What became of a command at the door.
struct Outcome {
  bool done = false;
  // Why it was refused, in Dutch; empty when it ran, or failed and showed its own message.
  std::string reason;
  // The steps a command that runs steps ran.
  int steps = 0;

  explicit operator bool() const { return done; }
};

}  // namespace xolvan
