#pragma once
// A long headless day on the bundled sample: its morning timetable and process plans repeated into
// one long day, the "Storingen" scenario on top of the default failures, nobody at the desk but the
// process plans. The run watches for what a player would notice in the end: the simulation
// stopping, an error box, and the heap growing while the day goes on.
//
// With nobody at the desk the failures jam the area within a few hours: a failed section or point
// holds a route that only a signaller's hands free again, the trains queue back to the entry
// points and no further train can enter. So the day also runs in a second form, in which the
// signaller switches the failures off at the start as a player can ("VrijeBaanModusAan" on the
// command line), and the process plans keep the traffic flowing all day.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/xolpTijd.h"

namespace xolvan::soak {

// Bytes of heap the program has in use now (the sanitizer's count under AddressSanitizer, the C
// library's otherwise).
std::size_t HeapInUse();

// The text of a timetable source, or of a process-plan file, repeated `copies` times: copy k runs
// k × `shift` later, and every train number of `trainNumbers` in it is prefixed with k (copy 0
// keeps the numbers). A timetable keeps its header once, with its stop time moved to the last
// copy's, and lists the services of every copy before the appearance items.
std::string RepeatTimetable(const std::string& text, int copies, ClockValue shift);
std::string RepeatPlan(const std::string& text, int copies, ClockValue shift,
                       const std::vector<std::string>& trainNumbers);
// The train numbers a timetable source names: its services and appearance items.
std::vector<std::string> TrainNumbers(const std::string& timetableText);

struct Settings {
  std::string sampleDir;  // the compiled sample: sample.xvs, sample.xvd, the plans and scenarios
  std::string workDir;    // where the repeated timetable and plans are written
  ClockValue duration = 24 * 3600;
  std::uint64_t seed = 1;
  bool failuresOff = false;  // the second form: "VrijeBaanModusAan" typed at the start
};

struct Figures {
  ClockValue start = kNoTime;
  ClockValue end = kNoTime;
  int trainsEntered = 0;
  int trainsLeft = 0;
  int trainsCrashed = 0;
  std::size_t heapAfterFirstHour = 0;
  std::size_t heapAtEnd = 0;
  std::vector<std::string> errors;    // error boxes, messages shown, and why the run stopped early
  std::vector<std::string> warnings;  // warning boxes
  bool reachedEnd = false;
};

// Runs the day and reports each simulated hour to `hourly`, if given. Failing to set the run up is
// one of the errors.
Figures Run(const Settings& settings, const std::function<void(const Figures&)>& hourly = {});

// True when the heap at the end is within `tolerance` (a fraction) of the heap after the first
// hour.
bool HeapHeld(const Figures& figures, double tolerance);

}  // namespace xolvan::soak
