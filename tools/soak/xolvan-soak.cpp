// A simulated day on the bundled sample with failures and process plans, and nobody at the desk:
//   xolvan-soak SAMPLE_DIR [--hours N] [--seed N] [--work DIR] [--failures-off]
// SAMPLE_DIR is the compiled sample (build/<type>/data/sample). With --failures-off the failures
// are switched off at the start, as a player can, so that the traffic keeps flowing all day.
// Prints the figures of every hour and ends with status 0 only when the day ran to its end without
// an error box and the heap at the end is within 10 % of the heap after the first hour.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "Soak.h"

namespace {

constexpr double kHeapTolerance = 0.10;
constexpr const char* kUsage =
    "usage: xolvan-soak SAMPLE_DIR [--hours N] [--seed N] [--work DIR] [--failures-off]\n";

bool ParseNumber(std::string_view text, long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value > 0;
}

void PrintFigures(const xolvan::soak::Figures& f) {
  std::cout << "clock " << xolvan::FormatClock(f.end, true) << "  trains entered "
            << f.trainsEntered << ", left " << f.trainsLeft << ", crashed " << f.trainsCrashed
            << "  heap " << f.heapAtEnd << " bytes" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  xolvan::soak::Settings settings;
  long hours = 24;
  long seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--hours" && hasValue) {
      if (!ParseNumber(argv[++i], hours) || hours > 240) {
        std::cerr << "--hours takes a whole number from 1 to 240\n";
        return 2;
      }
    } else if (arg == "--seed" && hasValue) {
      if (!ParseNumber(argv[++i], seed)) {
        std::cerr << "--seed takes a positive whole number\n";
        return 2;
      }
    } else if (arg == "--work" && hasValue) {
      settings.workDir = argv[++i];
    } else if (arg == "--failures-off") {
      settings.failuresOff = true;
    } else if (!arg.starts_with("--") && settings.sampleDir.empty()) {
      settings.sampleDir = arg;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (settings.sampleDir.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (settings.workDir.empty()) {
    settings.workDir = (std::filesystem::temp_directory_path() / "xolvan-soak").string();
  }
  settings.duration = static_cast<xolvan::ClockValue>(hours * 3600);
  settings.seed = static_cast<std::uint64_t>(seed);

  const auto started = std::chrono::steady_clock::now();
  const xolvan::soak::Figures figures = xolvan::soak::Run(settings, PrintFigures);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;

  for (const std::string& warning : figures.warnings) std::cout << "warning: " << warning << '\n';
  for (const std::string& error : figures.errors) std::cout << "error: " << error << '\n';
  const bool heapHeld = xolvan::soak::HeapHeld(figures, kHeapTolerance);
  // The clock shows the time of day; a whole day is told by its length.
  std::cout << (settings.failuresOff ? "failures off" : "failures on, nobody signalling")
            << ": simulated " << (figures.end - figures.start) / 3600.0 << " h from "
            << xolvan::FormatClock(figures.start, true) << " in " << wall.count() << " s\n"
            << "trains entered " << figures.trainsEntered << ", left " << figures.trainsLeft
            << ", crashed " << figures.trainsCrashed << '\n'
            << "heap after the first hour " << figures.heapAfterFirstHour << " bytes, at the end "
            << figures.heapAtEnd << " bytes" << (heapHeld ? "" : " (more than 10 % apart)") << '\n'
            << "errors " << figures.errors.size() << ", warnings " << figures.warnings.size()
            << '\n';
  const bool ok = figures.reachedEnd && figures.errors.empty() && heapHeld;
  std::cout << (ok ? "soak passed" : "soak FAILED") << std::endl;
  return ok ? 0 : 1;
}
