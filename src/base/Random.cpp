/*
 * Draws come first from the values a ScriptedRandom has queued and then from the 64-bit Mersenne
 * Twister. A ScriptedRandom fills the queue when it is built and clears whatever is left when it
 * is destroyed.
 */
#include "base/Random.h"

#include <chrono>

namespace xolvan {

double RandomGenerator::Draw() {
  if (!script_.empty()) {
    const double v = script_.front();
    script_.pop_front();
    return v;
  }
  // 53 random bits give every double in [0, 1) on the grid of 2^-53, never 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

// Truncates toward zero, so a draw of 0.75 with n = 4 gives 3.
int RandomGenerator::DrawInt(int n) {
  return static_cast<int>(Draw() * n);
}

void RandomGenerator::Seed(std::uint64_t seed) {
  engine_.seed(seed);
}

std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

ScriptedRandom::ScriptedRandom(RandomGenerator& generator, std::vector<double> values)
    : generator_(generator) {
  generator_.script_.assign(values.begin(), values.end());
}

ScriptedRandom::~ScriptedRandom() {
  generator_.script_.clear();
}

}  // namespace xolvan
