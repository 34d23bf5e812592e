/*
 * Keeps the host and its followers on the same steps by way of one stream of messages. The host's
 * `Stap` and `Stempel` add "stap" and "opdracht" messages to `stroom_` in the order they happen. A
 * follower feeds each of these to `Ontvang`, which raises `grens_` or queues the action, and then
 * calls `VolgendeStap` to run one step at a time. `gelopen_` never passes `grens_`, and both only
 * grow.
 */
#include "net/Lockstep.h"

#include <algorithm>

namespace xolvan {

// The delay is at least 1, so a stamp always lies past the host's current step, which followers
// may already run; for example, a delay of 0 becomes 1.
LockstepGastheer::LockstepGastheer(std::int64_t stap, std::int64_t vertraging)
    : huidig_(std::clamp<std::int64_t>(stap, 0, kNetStapMax)),
      vertraging_(std::max<std::int64_t>(vertraging, 1)) {}

bool LockstepGastheer::Stap(std::int64_t stap) {
  if (stap < huidig_ || stap > kNetStapMax) return false;
  // Repeating the current step is accepted but sends nothing, so the stream holds strictly rising
  // "stap" values.
  if (stap == huidig_) return true;
  huidig_ = stap;
  NetBericht bericht;
  bericht.soort = NetSoort::Stap;
  bericht.stap = stap;
  stroom_.push_back(bericht);
  return true;
}

std::optional<GestempeldeActie> LockstepGastheer::Stempel(int speler, const Commando& commando) {
  // Keeps the stamp within kNetStapMax without overflow; for example, at kNetStapMax - 1 with a
  // delay of 2 nothing is stamped.
  if (huidig_ > kNetStapMax - vertraging_) return std::nullopt;
  const GestempeldeActie actie{huidig_ + vertraging_, speler, commando};
  NetBericht bericht;
  bericht.soort = NetSoort::Opdracht;
  bericht.stap = actie.stap;
  bericht.speler = speler;
  bericht.commando = commando;
  stroom_.push_back(bericht);
  return actie;
}

LockstepVolger::LockstepVolger(std::int64_t stap) : gelopen_(stap), grens_(stap) {}

std::string LockstepVolger::Ontvang(const NetBericht& bericht) {
  if (bericht.soort == NetSoort::Stap) {
    // A "stap" equal to the current limit is taken; only a step that goes back is refused.
    if (bericht.stap < grens_) {
      return "Stap " + std::to_string(bericht.stap) + " komt na stap " + std::to_string(grens_) +
             ".";
    }
    grens_ = bericht.stap;
    return {};
  }
  if (bericht.soort != NetSoort::Opdracht) return "Dit bericht hoort niet bij de stappen.";
  if (bericht.stap <= grens_) {
    return "De opdracht voor stap " + std::to_string(bericht.stap) + " komt te laat: stap " +
           std::to_string(grens_) + " mocht al lopen.";
  }
  // Equal stamps may queue one after another in arrival order; only a stamp lower than the last
  // queued one is refused.
  if (!wachtend_.empty() && bericht.stap < wachtend_.back().stap) {
    return "De opdracht voor stap " + std::to_string(bericht.stap) +
           " komt na een opdracht voor stap " + std::to_string(wachtend_.back().stap) + ".";
  }
  wachtend_.push_back(GestempeldeActie{bericht.stap, bericht.speler, bericht.commando});
  return {};
}

std::optional<std::vector<GestempeldeActie>> LockstepVolger::VolgendeStap() {
  // For example, with gelopen_ 5 and grens_ 7 this runs step 6 and hands out every queued action
  // stamped 6, or an empty list if none are. Queued stamps always exceed the limit in force when
  // they arrived, so none lie below the step being run.
  if (gelopen_ >= grens_) return std::nullopt;
  ++gelopen_;
  std::vector<GestempeldeActie> acties;
  while (!wachtend_.empty() && wachtend_.front().stap == gelopen_) {
    acties.push_back(wachtend_.front());
    wachtend_.pop_front();
  }
  return acties;
}

}  // namespace xolvan
