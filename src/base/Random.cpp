#include "base/Random.h"

#include <chrono>
#include <deque>
#include <random>

namespace xolvan {
namespace {

std::mt19937_64 gGenerator{0x5eed};
std::deque<double> gScript;  // values a test has put in front of the generator

}  // namespace

double Random() {
  if (!gScript.empty()) {
    const double v = gScript.front();
    gScript.pop_front();
    return v;
  }
  // 53 random bits give every double in [0, 1) on the grid of 2^-53, never 1.
  return static_cast<double>(gGenerator() >> 11) * 0x1.0p-53;
}

int RandomInt(int n) {
  return static_cast<int>(Random() * n);
}

void SeedRandom(std::uint64_t seed) {
  gGenerator.seed(seed);
}

std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

ScriptedRandom::ScriptedRandom(std::vector<double> values) {
  gScript.assign(values.begin(), values.end());
}

ScriptedRandom::~ScriptedRandom() {
  gScript.clear();
}

}  // namespace xolvan
