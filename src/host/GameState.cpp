#include "host/GameState.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace xolvan {

namespace {

using Set = std::uint32_t;

constexpr Set Of(std::initializer_list<GameState> states) {
  Set set = 0;
  for (GameState t : states) set |= Set{1} << static_cast<unsigned>(t);
  return set;
}

using T = GameState;
// Between activities, with or without a game.
constexpr Set kIdle =
    Of({T::NoSimulation, T::Loaded, T::Prepared, T::Paused, T::Running, T::Replaying, T::Stopped});
// A simulation is loaded and nothing runs on top of its game.
constexpr Set kWithSimulation = kIdle & ~Of({T::NoSimulation});
// A game was prepared or started.
constexpr Set kGame = Of({T::Prepared, T::Paused, T::Running, T::Replaying, T::Stopped});
// The game started: its clock was set.
constexpr Set kStarted = Of({T::Paused, T::Running, T::Replaying, T::Stopped});
// Before the game starts.
constexpr Set kBeforeStart = Of({T::Loaded, T::Prepared});
// The clock runs, also while fast-forward or a command's wait lets input through.
constexpr Set kClockRuns = Of({T::Running, T::Replaying, T::FastForward, T::Waiting});
// What only the view concerns: anything but closing.
constexpr Set kAlways =
    Of({T::NoSimulation, T::Loaded, T::Prepared, T::Paused, T::Running, T::Replaying, T::Stopped,
        T::FastForward, T::PreRun, T::Waiting, T::Dialog});
// Anything but an open modal window, the unattended run and closing.
constexpr Set kInteractive = kIdle | Of({T::FastForward, T::Waiting});

// The table: per kind of command, the states it may run in. The commands that replace or drop the
// world, or run steps of their own, wait until no activity runs on top of the game: a click handled
// within fast-forward or within a command's wait would pull the world from under it.
constexpr std::array<Set, static_cast<std::size_t>(CommandoSoort::Count)> kTable = {
    kIdle,            // simulatie
    kBeforeStart,     // scenario
    kBeforeStart,     // scenariobestand
    kBeforeStart,     // dienstregeling-openen
    kWithSimulation,  // dienstregeling-opslaan
    kGame,            // dienstregeling-bewerken
    Of({T::Loaded}),  // dienstregeling-eerst
    Of({T::Loaded}),  // start-met-dienstregeling
    kBeforeStart,     // start
    kBeforeStart | Of({T::Paused, T::Running, T::Replaying, T::FastForward}),  // pauze
    kAlways,                                                                   // snelheid
    Of({T::Running, T::Replaying}),                                            // doorspoelen
    kGame,                                                                     // afbreken
    kStarted | Of({T::FastForward}),                                           // opslaan
    kWithSimulation,                                                           // laden
    kWithSimulation | Of({T::FastForward}),                                    // opname-opslaan
    kIdle,                                                                     // afspelen
    kClockRuns | Of({T::Paused}),                                              // opdracht
    kClockRuns | Of({T::Paused}),                                              // toets
    kAlways,                                                                   // invoer
    kAlways,                                                                   // herstel
    kInteractive,                                                              // bericht
    kInteractive,                                                              // telefoon
    kInteractive & ~Of({T::NoSimulation}),                                     // score
    kWithSimulation,                                                           // procesplan
    kInteractive & ~Of({T::NoSimulation}),                                     // handeling
    kGame,                                                                     // dienstregeling
    kAlways,                                                                   // procesplanvenster
    kAlways,                     // procesplanvenster-dicht
    kAlways,                     // gereedschap
    kAlways,                     // tab
    kAlways,                     // keuze
    kAlways,                     // markering
    kWithSimulation,             // stappen
    kWithSimulation,             // tot
    kClockRuns,                  // tik
    kAlways,                     // knipper
    kAlways & ~Of({T::PreRun}),  // afsluiten
};

constexpr std::array<const char*, static_cast<std::size_t>(GameState::Count)> kNames = {
    "no simulation", "loaded",       "prepared", "paused",  "running", "replaying",
    "stopped",       "fast-forward", "pre-run",  "waiting", "dialog",  "closing",
};

}  // namespace

const char* GameStateName(GameState state) {
  return kNames[static_cast<std::size_t>(state)];
}

bool Allowed(CommandoSoort soort, GameState state) {
  return (kTable[static_cast<std::size_t>(soort)] >> static_cast<unsigned>(state) & 1U) != 0;
}

std::string RefusalReason(CommandoSoort soort, GameState state) {
  if (IsStarted(state) &&
      (soort == CommandoSoort::Start || soort == CommandoSoort::StartMetDienstregeling)) {
    return "Het spel is al gestart.";
  }
  switch (state) {
    case GameState::NoSimulation:
      return "Er is geen simulatie geladen.";
    case GameState::Loaded:
    case GameState::Prepared:
      return "Het spel is nog niet gestart.";
    case GameState::Paused:
      return "Het spel is gepauzeerd.";
    case GameState::Running:
    case GameState::Replaying:
      return "Dit kan niet terwijl het spel loopt.";
    case GameState::Stopped:
      return "De simulatie is na een fout gestopt.";
    case GameState::FastForward:
      return "Dit kan niet tijdens de tijdversnelling.";
    case GameState::PreRun:
      return "Dit kan niet terwijl het spel wordt voorbereid.";
    case GameState::Waiting:
      return "Dit kan niet terwijl een opdracht op antwoord wacht.";
    case GameState::Dialog:
      return "Sluit eerst het geopende venster.";
    case GameState::Closing:
    case GameState::Count:
      break;
  }
  return "Het programma wordt afgesloten.";
}

}  // namespace xolvan
