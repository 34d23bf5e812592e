// Simulation steps per second of wall time, run as the console runs them: the whole step with
// both halves, the channel and the per-second and per-minute work of the host, without failures.
//
// BM_LijnStap: a generated line of N stations, each with two automatic block sections and a
// platform, and N x 5 trains that enter at every station and call at every station further on.
// After four simulated minutes the line is busy; then each iteration is one step of the next five
// minutes, so the time per step shows how its cost grows with the size of the area, and the time
// per train and step (ns_per_treinstap) shows whether it grows faster than the number of trains.
//
// BM_Voorbeeldgebied: the bundled sample area with its timetable and process plans, from the start
// to the stop time of its timetable. Registered only when the compiled sample is present.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "AreaTools.h"
#include "app/ConsoleSession.h"
#include "base/xolpTijd.h"
#include "host/HostCommands.h"
#include "server/world/TpCore.h"

namespace xolvan {
namespace {

namespace fs = std::filesystem;

constexpr int kTrainsPerStation = 5;
constexpr int kWarmUpSteps = 2400;    // four simulated minutes
constexpr int kMeasuredSteps = 3000;  // the next five, the same stretch of the game for every N
constexpr const char* kStock = "SGM 52 110 1300 160 200 140 0.8 j j j\n";

std::string Station(int i) {
  return "St" + std::to_string(i);
}

// Per station: block rails a and b, platform rail p with its board; the line ends in rail x.
std::string LineSource(int stations) {
  std::ostringstream s;
  s << "simulatie formaat=3 naam=Lijn versie=1\n\n[definitie]\n";
  for (int i = 0; i < stations; ++i) {
    s << "r a" << i << " 800 60 j\nr b" << i << " 800 60 j\nr p" << i << " 300 60 j\n";
  }
  s << "r x 500 60 j\n";
  for (int i = 0; i < stations; ++i) {
    for (const char* rail : {"a", "b", "p"}) {
      s << "m " << rail << i << " M" << rail << i << " -\n";
    }
  }
  s << "m x Mx -\n";
  for (int i = 0; i < stations; ++i) {
    const std::string next = i + 1 < stations ? "a" + std::to_string(i + 1) : "x";
    s << "c a" << i << " e b" << i << " b n j\n";
    s << "c b" << i << " e p" << i << " b n j\n";
    s << "c p" << i << " e " << next << " b n j\n";
    s << "s a" << i << " e b" << i << " b A" << i << " a\n";
    s << "s b" << i << " e p" << i << " b B" << i << " a\n";
    s << "s p" << i << " e " << next << " b P" << i << " - - - - n - n 1 " << Station(i) << "\n";
    s << "vs E" << i << " n a" << i << " 10 v r 60 60 - -\n";
  }
  s << "vd x v\n\n[interlocking]\n";
  for (int i = 0; i < stations; ++i) {
    for (const char* rail : {"a", "b", "p"}) s << "sectie M" << rail << i << "\n";
  }
  s << "sectie Mx\n";
  return s.str();
}

// Train k enters at station k mod N, one wave of N trains every three minutes, and stops at every
// station from there on, two minutes apart.
std::string LineTimetable(int stations) {
  std::ostringstream s;
  s << "dienstregeling simulatie=Lijn versie=1\nstart 06:00\nstop 23:00\nmaterieel lijn\n\n";
  const int trains = stations * kTrainsPerStation;
  const auto entry = [stations](int k) { return MakeClock(6, 3 * (k / stations), 0); };
  for (int k = 0; k < trains; ++k) {
    s << "dienst " << 1000 + k << "\n";
    for (int j = k % stations; j < stations; ++j) {
      const ClockValue aankomst = entry(k) + 120 * (j - k % stations + 1);
      s << "  punt " << Station(j) << " 1 aankomst=" << FormatClock(aankomst, true)
        << " vertrek=" << FormatClock(aankomst + 30, true) << " stop=j\n";
    }
  }
  for (int k = 0; k < trains; ++k) {
    s << "verschijn " << 1000 + k << " " << FormatClock(entry(k), true) << " punt=E" << k % stations
      << " voorganger=-\n  wagons SGM\n";
  }
  return s.str();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Compiles a text source into the folder; the first message on failure.
std::string Compile(const fs::path& folder, const std::string& name, const std::string& text) {
  const area::InputFile source{name + ".txt", std::vector<std::uint8_t>(text.begin(), text.end())};
  const area::ToolResult result = area::Compile(source, false, nullptr, folder.string());
  if (!result.ok) {
    return result.messages.empty() ? "compilatie mislukt" : result.messages.front().Text();
  }
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(result.output.data()),
            static_cast<std::streamsize>(result.output.size()));
  return out ? "" : "kan " + name + " niet schrijven";
}

// A console session whose output is kept, minus the channel's messages.
struct Game {
  explicit Game(const ConsoleOptions& options) : session(out, err, options) {
    session.Host().OnKanaalBericht = nullptr;
  }
  // Loads the files and starts the game without failures; the first problem, or empty.
  std::string Start() {
    if (!session.Prepare()) return err.str();
    session.Execute("start");
    session.Execute("cmd VrijeBaanModusAan");
    return Problem();
  }
  // A message box means the run is not the run we meant to measure.
  std::string Problem() const {
    const std::string text = out.str();
    const std::size_t box = text.find("box: ");
    return box == std::string::npos ? "" : text.substr(box, text.find('\n', box) - box);
  }
  int TrainsRunning() {
    int count = 0;
    for (const TpTrein& trein : session.Host().Core()->Treinen) {
      count += !trein.Verwijderd && trein.Toestand != TrainState::OutOfService ? 1 : 0;
    }
    return count;
  }

  std::ostringstream out;
  std::ostringstream err;
  ConsoleSession session;
};

// One measured step, in a function of its own so that a profiler can be told to count only the
// measured steps (callgrind's --toggle-collect).
[[gnu::noinline]] int MeasuredStep(TxolvanMain& host) {
  return Steps(host, 1);
}

void BM_LijnStap(benchmark::State& state) {
  const int stations = static_cast<int>(state.range(0));
  const fs::path folder = fs::temp_directory_path() / ("xolvan-lijn-" + std::to_string(stations));
  fs::create_directories(folder);
  std::string problem = Compile(folder, "lijn.xvs", LineSource(stations));
  if (problem.empty()) problem = Compile(folder, "lijn.xvd", LineTimetable(stations));
  if (problem.empty() && !WriteFile(folder / "lijn.xvm", kStock))
    problem = "kan lijn.xvm niet schrijven";
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  ConsoleOptions options;
  options.simulation = (folder / "lijn.xvs").string();
  options.timetable = (folder / "lijn.xvd").string();
  options.seed = 1;
  Game game(options);
  problem = game.Start();
  TxolvanMain& host = game.session.Host();
  if (problem.empty() && Steps(host, kWarmUpSteps) != kWarmUpSteps) problem = "spel gestopt";
  if (problem.empty()) problem = game.Problem();
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }

  const int trainsAtStart = game.TrainsRunning();
  const long allocationsBefore = bench::AllocationCount();
  const std::clock_t begin = std::clock();
  for (auto _ : state) {
    if (MeasuredStep(host) != 1) {
      state.SkipWithError("spel gestopt");
      break;
    }
  }
  // Processor time, like the CPU column: other programs on a busy machine stretch the wall time.
  const double elapsedNs = 1e9 * static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
  // Taken before the counters below, whose names and map nodes allocate.
  const long allocations = bench::AllocationCount() - allocationsBefore;
  const double trains = (trainsAtStart + game.TrainsRunning()) / 2.0;
  state.counters["stappen_per_s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["treinen"] = trains;
  // The cost of one train in one step: flat over the line sizes when the step scales linearly.
  state.counters["ns_per_treinstap"] =
      trains > 0 ? elapsedNs / (static_cast<double>(state.iterations()) * trains) : 0;
  state.counters["allocs_per_stap"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  fs::remove_all(folder);
}

BENCHMARK(BM_LijnStap)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(kMeasuredSteps)
    ->Unit(benchmark::kMicrosecond);

// The compiled sample: the first simulation, timetable and every process plan in its folder.
struct Sample {
  std::string simulation;
  std::string timetable;
  std::vector<std::string> plans;
};

std::optional<Sample> FindSample(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  Sample sample;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string ext = file.extension().string();
    if (ext == ".xvs" && sample.simulation.empty()) sample.simulation = file.string();
    if (ext == ".xvd" && sample.timetable.empty()) sample.timetable = file.string();
    if (ext == ".xvp") sample.plans.push_back(file.string());
  }
  if (sample.simulation.empty() || sample.timetable.empty()) return std::nullopt;
  return sample;
}

void RunSample(benchmark::State& state, const Sample& sample) {
  ConsoleOptions options;
  options.simulation = sample.simulation;
  options.timetable = sample.timetable;
  options.plans = sample.plans;
  options.seed = 1;
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(options);
    const std::string problem = game->Start();
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
    TxolvanMain& host = game->session.Host();
    state.ResumeTiming();
    steps += Until(host, host.Core()->StopTijd);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["stappen"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["stappen_per_s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

}  // namespace
}  // namespace xolvan

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The build's sample folder, unless the environment names another.
  const char* folder = std::getenv("XOLVAN_SAMPLE_DIR");
  if (folder == nullptr) folder = XOLVAN_SAMPLE_DIR;
  const std::optional<xolvan::Sample> sample = xolvan::FindSample(folder);
  if (sample) {
    benchmark::RegisterBenchmark(
        "BM_Voorbeeldgebied",
        [sample](benchmark::State& state) { xolvan::RunSample(state, *sample); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  } else {
    std::cerr << "BM_Voorbeeldgebied overgeslagen: geen gecompileerd voorbeeldgebied in " << folder
              << "\n";
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
