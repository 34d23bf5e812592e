// Cost of one step of the train engine for N running trains, per train, and the number of heap
// allocations a step makes once the engine's buffers have grown.
//
// The trains run at 80 km/h round a ring of 100 m rails, one train per 500 m, with a speed sign
// at every fifth rail end: every train looks ahead for signals, points and trains as it would on
// a real line, and none ever catches up with another.

#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "base/xolpTijd.h"
#include "server/engines/TpTreinPhysics.h"
#include "server/world/TpCore.h"
#include "server/world/xolpMaterieel.h"

namespace xolvan {
namespace {

constexpr int kRailsPerTrain = 5;

void BuildRing(TpCore& core, int trains) {
  const int rails = trains * kRailsPerTrain;
  auto name = [](int i) { return std::string("r").append(std::to_string(i)); };
  for (int i = 0; i < rails; ++i) core.RegelVerwerken("r " + name(i) + " 100 - j");
  for (int i = 0; i < rails; ++i) {
    const std::string next = name((i + 1) % rails);
    core.RegelVerwerken("c " + name(i) + " e " + next + " b n j");
    if (i % kRailsPerTrain == 0) {
      core.RegelVerwerken("s " + name(i) + " e " + next + " b B" + std::to_string(i) + " n - - 80");
    }
  }
  // An electric locomotive and coaches, as in the test stock.
  TpMaterieelFile& stock = core.MaterieelFiles.emplace_front();
  TpWagon* loco = &stock.Wagons.emplace_back();
  *loco = {20, 80000, 4000000, 300000, 200000, 140, 0.8, true, true, true, "E"};
  TpWagon* coach = &stock.Wagons.emplace_back();
  *coach = {25, 40000, 0, 0, 100000, 160, 0.4, false, false, false, "C"};
  for (int i = 0; i < trains; ++i) {
    TpTrein& t = core.AddTrain();
    t.Treinnummer = std::to_string(1000 + i);
    t.Wagons.push_back({loco, false});
    t.Wagons.push_back({coach, false});
    t.Wagons.push_back({coach, false});
    t.Rail = core.ZoekRail(name(i * kRailsPerTrain + 2));
    t.Positie = 50;
    t.Toestand = TrainState::Running;
    t.BaanSnelheid = 80;
    t.Snelheid = 80;
  }
}

void BM_TreinStap(benchmark::State& state) {
  const int trains = static_cast<int>(state.range(0));
  SetSimClock(MakeClock(8, 0, 0));
  TpCore core;
  BuildRing(core, trains);
  TpTreinPhysics physics(core);
  for (int i = 0; i < 20; ++i) physics.Stap();  // let the buffers grow

  const long before = bench::AllocationCount();
  long steps = 0;
  for (auto _ : state) {
    physics.Stap();
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(steps);
  state.counters["per_train"] = benchmark::Counter(
      static_cast<double>(trains),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TreinStap)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace xolvan

BENCHMARK_MAIN();
