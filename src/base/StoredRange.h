#pragma once
// Times and delays as files hold them. The program adds and subtracts them freely, so a reader
// refuses any that could carry such a sum past the integer's limit.

#include <cstdint>

#include "base/xolpTijd.h"

namespace xolvan {

// The latest time, and the longest duration or delay, that a file may hold: beyond any game, yet
// so far below the integer's limit that sums of a few stored times cannot overflow.
inline constexpr ClockValue kLatestStoredClock = 1000 * 86400;

// True for kNoTime and for the times from midnight of the first day to kLatestStoredClock.
constexpr bool StoredClockValid(ClockValue t) {
  return t == kNoTime || (t >= 0 && t <= kLatestStoredClock);
}

// True for delays, early or late, of at most kLatestStoredClock.
constexpr bool StoredDelayValid(std::int32_t delay) {
  return delay >= -kLatestStoredClock && delay <= kLatestStoredClock;
}

}  // namespace xolvan
