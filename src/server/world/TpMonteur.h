#pragma once
// The technician of the fault-repair service ("Storingsdienst"): there is exactly one,
// TpCore::Monteur. He is free, travelling to a job or working at a point; TpMonteurPhysics moves
// him on, and his state is part of the saved world state.

#include <cstdint>
#include <string>

#include "base/xolpTijd.h"

namespace xolvan {

// Soort of the only kind of job there is: inspect and repair a point.
inline constexpr std::uint8_t kRepairPoint = 0;

struct TpMonteurOpdracht {
  std::uint8_t Soort = kRepairPoint;
  std::string Naam;  // the point's name as the signaller typed it
};

// The numbers of Toestand are stored in saved games.
class TpMonteur {
 public:
  static constexpr std::uint8_t kFree = 0;
  static constexpr std::uint8_t kTravelling = 1;
  static constexpr std::uint8_t kWorking = 2;

  std::uint8_t Toestand = kFree;
  ClockValue Tijd = 0;  // when the journey or the work ends
  TpMonteurOpdracht Opdracht;
};

}  // namespace xolvan
