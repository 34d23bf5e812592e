/*
 * Keeps the one simulated clock shared by the whole process and converts clock values to and from
 * text. It also offers rounding and random-time helpers built on that clock.
 */
#include "base/xolpTijd.h"

#include <charconv>
#include <cmath>

#include "base/Random.h"
#include "base/TextCodec.h"

namespace xolvan {
namespace {

ClockValue gSimClock = 0;

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? "0" + s : s;
}

}  // namespace

ClockParts SplitClock(ClockValue t) {
  ClockParts p;
  p.seconds = t % 60;
  p.minutes = (t / 60) % 60;
  // Hours wrap at 24 and whole days go to days, so 90000 seconds is shown as 01:00.
  p.hours = (t / 3600) % 24;
  p.days = t / 86400;
  return p;
}

std::string FormatClock(ClockValue t, bool withSeconds) {
  if (t == kNoTime) return withSeconds ? "--:--:--" : "--:--";
  const ClockParts p = SplitClock(t);
  std::string s = TwoDigits(p.hours) + ":" + TwoDigits(p.minutes);
  if (withSeconds) s += ":" + TwoDigits(p.seconds);
  return s;
}

std::optional<ClockValue> ParseClock(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (count < 3) {
    const char* start = p;
    int value = 0;
    const auto [next, ec] = std::from_chars(p, end, value);
    // Each part must have one or two digits, so "123:00" is refused.
    if (ec != std::errc() || next - start < 1 || next - start > 2) return std::nullopt;
    parts[count++] = value;
    p = next;
    if (p == end) break;
    if (*p != ':') return std::nullopt;
    ++p;
  }
  // At least hours and minutes are needed. "7:5" gives parts 7, 5, 0 and so 7·3600 + 5·60 = 25500.
  // Hours have no upper limit here.
  if (p != end || count < 2 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return MakeClock(parts[0], parts[1], parts[2]);
}

std::string FormatMinSec(ClockValue t) {
  if (t == kNoTime) return "--:--";
  const ClockParts p = SplitClock(t);
  // Hours are folded into the minutes, so 3725 seconds shows as 62:05.
  return TwoDigits(p.hours * 60 + p.minutes) + ":" + TwoDigits(p.seconds);
}

ClockValue SimClock() {
  return gSimClock;
}
void SetSimClock(ClockValue t) {
  gSimClock = t;
}
bool ClockReached(ClockValue t) {
  return gSimClock >= t;
}

std::int64_t RoundHalfEven(double x) {
  const double lower = std::floor(x);
  const double diff = x - lower;
  double r;
  if (diff > 0.5) {
    r = lower + 1;
  } else if (diff < 0.5) {
    r = lower;
  } else {
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
  }
  return static_cast<std::int64_t>(r);
}

ClockValue RandomClockFromNow(RandomGenerator& toeval, double minMinutes, double maxMinutes) {
  const double r = toeval.Draw();
  // The minimum and the drawn span are rounded separately. With minMinutes 2, maxMinutes 5 and a
  // draw of 0.5, the result is now + 120 + 90.
  return static_cast<ClockValue>(RoundHalfEven(minMinutes * 60) + SimClock() +
                                 RoundHalfEven(r * (maxMinutes - minMinutes) * 60));
}

std::string PadString(std::string_view s, std::size_t length, char ch, bool atRight) {
  // Length is counted in characters, so "é" counts as 1 although it takes 2 bytes.
  const std::size_t have = Utf8Length(s);
  if (have >= length) return std::string(s);
  const std::string fill(length - have, ch);
  return atRight ? std::string(s) + fill : fill + std::string(s);
}

}  // namespace xolvan
