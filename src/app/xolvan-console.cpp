// xolvan-console: the simulation without windows, driven by commands on standard input.
//
//   xolvan-console [--timetable FILE] [--scenario FILE] [--plan FILE]... [--seed N]
//                  [--from HH:MM[:SS]] [--answer-no] [--summary] [--graph FILE.svg]
//                  [--record FILE] SIMULATION
//   xolvan-console --replay FILE [--answer-no] [--summary] [--graph FILE.svg] [--record FILE]
//
// The commands and the output lines are described in ConsoleSession.h and in the usage text
// below. Exit status: 0 at the end of the input or on "quit", 1 when a file named on the command
// line cannot be loaded, the start time of --from is refused, a record cannot be replayed, or the
// diagram of --graph or the record of --record cannot be written, 2 for wrong use.

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/ConsoleSession.h"

namespace {

constexpr const char* kUsage =
    "Gebruik: xolvan-console [--timetable BESTAND] [--scenario BESTAND] [--plan BESTAND]...\n"
    "                        [--seed N] [--from UU:MM[:SS]] [--answer-no] [--summary]\n"
    "                        [--graph BESTAND.svg] [--record BESTAND] SIMULATIE\n"
    "       xolvan-console --replay BESTAND [--answer-no] [--summary] [--graph BESTAND.svg]\n"
    "                      [--record BESTAND]\n"
    "Commando's op standaardinvoer, een per regel:\n"
    "  start | step N | until UU:MM[:SS] | until stop | cmd TEKST | send TEKST\n"
    "  save BESTAND | load BESTAND | summary | quit\n";

std::optional<xolvan::ConsoleOptions> ParseArguments(int argc, char** argv) {
  xolvan::ConsoleOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--timetable" && hasValue) {
      options.timetable = argv[++i];
    } else if (arg == "--scenario" && hasValue) {
      options.scenario = argv[++i];
    } else if (arg == "--plan" && hasValue) {
      options.plans.push_back(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      const std::string value = argv[++i];
      std::uint64_t seed = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
      options.seed = seed;
    } else if (arg == "--from" && hasValue) {
      // Checked against the timetable once it is loaded.
      options.from = argv[++i];
    } else if (arg == "--record" && hasValue) {
      options.record = argv[++i];
    } else if (arg == "--replay" && hasValue) {
      options.replay = argv[++i];
    } else if (arg == "--answer-no") {
      options.answerNo = true;
    } else if (arg == "--summary") {
      options.summary = true;
    } else if (arg == "--graph" && hasValue) {
      options.graph = argv[++i];
    } else if (arg.starts_with("--") || !options.simulation.empty()) {
      return std::nullopt;
    } else {
      options.simulation = arg;
    }
  }
  if (!options.replay.empty()) {
    // A record names its own files, seed and start time.
    const bool ownFiles = !options.simulation.empty() || !options.timetable.empty() ||
                          !options.scenario.empty() || !options.plans.empty() || options.seed ||
                          !options.from.empty();
    if (ownFiles) return std::nullopt;
    return options;
  }
  if (options.simulation.empty()) return std::nullopt;
  return options;
}

// Asked for the usage, a program answers on standard output and ends well.
bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::cout << kUsage;
    return 0;
  }
  const std::optional<xolvan::ConsoleOptions> options = ParseArguments(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  xolvan::ConsoleSession session(std::cout, std::cerr, *options);
  const bool ready = options->replay.empty() ? session.Prepare() : session.Replay();
  if (!ready) {
    std::cout.flush();
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line) && session.Execute(line)) {
  }
  if (options->summary) session.PrintSummary();
  const bool written = options->graph.empty() || session.WriteGraph(options->graph);
  std::cout.flush();
  const bool recorded = session.WriteRecord();
  return written && recorded ? 0 : 1;
}
