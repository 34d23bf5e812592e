#pragma once
// The state of the game, as one value, and the one table that says which command is allowed in
// which state. The host's door (TxolvanMain::Execute) looks a command up here before it runs it;
// nothing else decides whether a command may run now.
//
// The state is the phase of the game (no simulation, loaded, prepared, paused, running, replaying,
// stopped by an error, closing) unless something runs on top of it that lets input through: a
// fast-forward, the unattended run before a later start, a command that waits for its reply, a
// modal window of the host. Input that arrives then sees that activity as the state.

#include <cstdint>
#include <string>

#include "host/Commando.h"

namespace xolvan {

enum class GameState : std::uint8_t {
  NoSimulation,  // no simulation loaded
  Loaded,        // a simulation, no game: the start panel
  Prepared,      // a game being prepared (its timetable read or edited), not started
  Paused,        // the game started and is paused
  Running,       // the game runs
  Replaying,     // the game runs a record
  Stopped,       // an error stopped the simulation; it can still be saved
  FastForward,   // fast-forward runs (it lets input through now and then)
  PreRun,        // the railway runs unattended up to a later start time
  Waiting,       // a command waits for its reply (the user interface stays live)
  Dialog,        // a modal window of the host is open
  Closing,       // the window closes
  Count
};

const char* GameStateName(GameState state);

// Whether a command of this kind may run in this state.
bool Allowed(CommandoSoort soort, GameState state);

// Why a command cannot run in this state, in the program's own words.
std::string RefusalReason(CommandoSoort soort, GameState state);

// The game's phase when no activity runs on top of it: the states a replay's events are checked
// against, since the replay itself is such an activity.
constexpr bool IsPhase(GameState t) {
  return t == GameState::NoSimulation || t == GameState::Loaded || t == GameState::Prepared ||
         t == GameState::Paused || t == GameState::Running || t == GameState::Replaying ||
         t == GameState::Stopped || t == GameState::Closing;
}

// The game has started (its clock runs or can run) in this phase.
constexpr bool IsStarted(GameState t) {
  return t == GameState::Paused || t == GameState::Running || t == GameState::Replaying ||
         t == GameState::Stopped;
}

// A game is in progress: prepared or started.
constexpr bool IsGameInProgress(GameState t) {
  return t == GameState::Prepared || IsStarted(t);
}

// The clock runs in this phase.
constexpr bool IsRunning(GameState t) {
  return t == GameState::Running || t == GameState::Replaying;
}

}  // namespace xolvan
