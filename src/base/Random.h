#pragma once
// The one pseudo-random generator of the whole simulation, uniform on [0, 1). It is seeded from
// the system clock when a game starts, unless a fixed seed was given for a reproducible run.

#include <cstdint>
#include <vector>

namespace xolvan {

double Random();
// A whole number in [0, n) for n > 0.
int RandomInt(int n);

void SeedRandom(std::uint64_t seed);
// A seed taken from the system clock, for a game without a fixed seed; the game notes it so that
// it can be replayed.
std::uint64_t ClockSeed();

// For tests: while an instance lives, Random() returns the given values in order, and after them
// continues with the generator.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<double> values);
  ~ScriptedRandom();
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;
};

}  // namespace xolvan
