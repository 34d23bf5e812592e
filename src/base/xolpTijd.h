#pragma once
// Clock values: seconds since midnight of the simulated day, -1 for no time. One process-wide
// current simulated time, read by both halves; it moves only when the railway world steps, a game
// starts, a saved game is loaded or a game ends (back to 0).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xolvan {

class RandomGenerator;

using ClockValue = std::int32_t;
inline constexpr ClockValue kNoTime = -1;

constexpr ClockValue MakeClock(int hours, int minutes, int seconds) {
  return hours * 3600 + minutes * 60 + seconds;
}

struct ClockParts {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int days = 0;
};
ClockParts SplitClock(ClockValue t);

std::string FormatClock(ClockValue t, bool withSeconds);
// "HH:MM" or "HH:MM:SS" as typed; hours may pass 24 for the next day, as in timetables.
std::optional<ClockValue> ParseClock(std::string_view text);
std::string FormatMinSec(ClockValue t);

ClockValue SimClock();
void SetSimClock(ClockValue t);
bool ClockReached(ClockValue t);

// A time between now + minMinutes and now + maxMinutes, drawn from the game's generator.
ClockValue RandomClockFromNow(RandomGenerator& toeval, double minMinutes, double maxMinutes);

// s extended with ch (on the right when atRight) up to `length` characters; longer s unchanged.
std::string PadString(std::string_view s, std::size_t length, char ch, bool atRight);

// x rounded to the nearest integer, halves to the even neighbour.
std::int64_t RoundHalfEven(double x);

}  // namespace xolvan
