#pragma once
// Which player operates which screens in a network game, and whether a player's action may run.
// The host decides the clock and the game; a player operates only the elements on the screens
// given to them, and the host every screen given to nobody. Clients are never trusted: the host
// checks each action here before it stamps it.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "host/Commando.h"

namespace xolvan {

// The screen an element (a signal, a point, a section, a process plan's frame) lies on; nothing
// for a word that names no element.
using ElementScherm = std::function<std::optional<int>(const std::string& element)>;

class Panelen {
 public:
  // Gives `scherm` to `speler`, taking it from whoever had it; the host (kNetGastheer) takes
  // it back.
  void Geef(int speler, int scherm);
  // Every screen of `speler` goes back to the host, as when the connection drops.
  void NeemTerug(int speler);
  std::set<int> Schermen(int speler) const;
  // Who operates `scherm`: its player, or the host.
  int Eigenaar(int scherm) const;

  // Empty when `speler` may have the host run `commando` for everyone; otherwise why not, in
  // Dutch. What stays in one program (its windows, its files, its command line's text) never
  // travels, so it is refused here even for the host.
  std::string Weigering(int speler, const Commando& commando, const ElementScherm& scherm) const;

 private:
  std::string ElementenWeigering(int speler, const std::set<std::string>& elementen,
                                 const ElementScherm& scherm) const;

  std::map<int, int> eigenaar_;  // screen -> player; a screen not here is the host's
};

}  // namespace xolvan
