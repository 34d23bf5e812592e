#pragma once
// The pseudo-random generator of one game, uniform on [0, 1). Each railway world owns one, so a
// world loaded beside the running one draws nothing from the running game. It is seeded from the
// system clock when a game starts, unless a fixed seed was given for a reproducible run.

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace xolvan {

class RandomGenerator {
 public:
  RandomGenerator() = default;
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;

  double Draw();
  // A whole number in [0, n) for n > 0.
  int DrawInt(int n);
  void Seed(std::uint64_t seed);
  // Back to the draws of a world that has not started a game yet.
  void Reset() { engine_.seed(kUnstarted); }

 private:
  friend class ScriptedRandom;
  static constexpr std::uint64_t kUnstarted = 0x5eed;

  // A world that has not started a game yet draws from this seed, so that the draws it makes
  // before its game is seeded are the same in every run.
  std::mt19937_64 engine_{kUnstarted};
  std::deque<double> script_;  // values a test has put in front of the engine
};

// A seed taken from the system clock, for a game without a fixed seed; the game notes it so that
// it can be replayed.
std::uint64_t ClockSeed();

// For tests: while an instance lives, the generator's draws are the given values in order, and
// after them continue with its engine.
class ScriptedRandom {
 public:
  ScriptedRandom(RandomGenerator& generator, std::vector<double> values);
  ~ScriptedRandom();
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

 private:
  RandomGenerator& generator_;
};

}  // namespace xolvan
