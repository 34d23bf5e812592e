#pragma once
// The steps every player of a network game keeps to. Every player runs the same game; only
// actions travel. The host alone advances the clock: it stamps each action it accepts with the
// step at which everyone runs it, a fixed delay after its own step, and tells how far everyone
// may run ("stap N"). A follower runs no step past the host's last "stap" and runs each action at
// its stamped step, in the host's order, so all games stay the same step for step.
//
// Since the host never announces a step at or beyond an action it has yet to send, a stamped
// action that reaches a follower at or before a step it may already have run, or before an
// action stamped earlier, breaks the order and is refused.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/Commando.h"
#include "net/NetBericht.h"

namespace xolvan {

// An action with the step at which every player runs it.
struct GestempeldeActie {
  std::int64_t stap = 0;
  int speler = 0;
  Commando commando;

  bool operator==(const GestempeldeActie&) const = default;
};

class LockstepGastheer {
 public:
  // `stap`: the step the game is at (0, or the step of the saved game it continues);
  // `vertraging`: the steps between an action's arrival and its run, at least 1.
  LockstepGastheer(std::int64_t stap, std::int64_t vertraging);

  // The host's game ran up to `stap`; everyone may follow. False when the step goes back or
  // beyond the protocol's range.
  bool Stap(std::int64_t stap);
  // An accepted action, stamped for everyone; nothing when the stamp would leave the range.
  std::optional<GestempeldeActie> Stempel(int speler, const Commando& commando);

  std::int64_t Huidig() const { return huidig_; }
  // Everything the host sent, in order; a connection sends on from where it got to.
  const std::vector<NetBericht>& Stroom() const { return stroom_; }

 private:
  std::int64_t huidig_;
  std::int64_t vertraging_;
  std::vector<NetBericht> stroom_;
};

class LockstepVolger {
 public:
  // `stap`: the step the follower's game is at, which it has run.
  explicit LockstepVolger(std::int64_t stap);

  // Takes a message of the host's stream ("stap" or "opdracht"); empty when taken, otherwise
  // why it breaks the order, in Dutch. Other kinds are not this class's and are refused.
  std::string Ontvang(const NetBericht& bericht);

  // The actions of the next step, in the host's order, which counts as run; nothing when that
  // step lies beyond the host's last "stap".
  std::optional<std::vector<GestempeldeActie>> VolgendeStap();

  std::int64_t Gelopen() const { return gelopen_; }
  std::int64_t Grens() const { return grens_; }
  std::size_t Wachtend() const { return wachtend_.size(); }

 private:
  std::int64_t gelopen_;
  std::int64_t grens_;
  std::deque<GestempeldeActie> wachtend_;
};

}  // namespace xolvan
