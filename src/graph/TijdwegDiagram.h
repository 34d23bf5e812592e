#pragma once
// The paths of the time-distance diagram: per line, each timetabled train's planned path from
// its appearance item and service, and each train's actual path as the game runs. The host
// records the actual paths once every simulated second from the trains' front positions; a
// train that keeps its speed adds no point, it only moves its last one on, so a morning of trains
// stays a few thousand points. The views draw both (TijdwegTekening.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/xolpTijd.h"
#include "graph/TijdwegLijnen.h"
#include "server/world/TpCore.h"

namespace xolvan {

struct TijdwegPunt {
  ClockValue Tijd = 0;
  double Afstand = 0;  // metres along the line
};

// One train on one line: pieces of points in time order; a train that leaves the line and comes
// back (or is not seen for a while) starts a new piece.
struct TijdwegPad {
  std::string Treinnummer;
  std::vector<std::vector<TijdwegPunt>> Delen;
  std::int32_t Vertraging = 0;  // minutes, as last seen; 0 for a planned path
};

// A train this many minutes late or more is drawn as late.
inline constexpr std::int32_t kTijdwegLaat = 3;

// The planned paths on a line: for every service, the time its train enters at an entry point of
// the line and its arrival and departure at each station of the line, from the item's start
// station on, and, when the train leaves the area after the line's last station of its service,
// the line's exit it runs to, timed at the mean speed of its way to that station. Points whose
// time runs back are left out; a path needs two points.
std::vector<TijdwegPad> GeplandePaden(const TpCore& core, const TijdwegLijn& lijn);

class TijdwegDiagram {
 public:
  // Forgets the lines and the recorded paths (a new world was installed).
  void Wissen();
  // Records where every train on a line is at `nu`. The lines are derived from the first core
  // recorded; time running back (a new game) starts the recording afresh.
  void Opnemen(const TpCore& core, ClockValue nu);
  // The lines of this core's area, derived now when they are not yet.
  const std::vector<TijdwegLijn>& Lijnen(const TpCore& core);

  const std::vector<TijdwegPad>& Gereden(std::size_t lijn) const { return gereden_[lijn]; }
  // The recorded actual path of the train on the line; nullptr when it has none.
  const TijdwegPad* GeredenPad(std::size_t lijn, const std::string& treinnummer) const;
  ClockValue EersteTijd() const { return eerste_; }
  ClockValue LaatsteTijd() const { return laatste_; }

 private:
  void Add(std::size_t lijn, const TpTrein& trein, double afstand, ClockValue nu);

  const TpCore* core_ = nullptr;
  std::vector<TijdwegLijn> lijnen_;
  std::vector<std::vector<TijdwegPad>> gereden_;
  std::vector<std::unordered_map<std::string, std::size_t>> index_;
  ClockValue eerste_ = kNoTime;
  ClockValue laatste_ = kNoTime;
};

}  // namespace xolvan
