// The scenario file: chosen by name from the simulation's folder, applied when the game starts.

#include "FuzzHost.h"
#include "FuzzTarget.h"
#include "host/HostCommands.h"

using namespace xolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  // A fresh simulation for every input: a scenario is chosen before its game starts.
  fuzz.LoadSample();
  fuzz.Write("Fuzz.xvc", data, size);
  xolvan::TxolvanMain& host = fuzz.Host();
  // A file that does not fit the simulation is not offered; there is nothing to apply.
  if (!host.Execute(xolvan::CommandoSoort::ScenarioKiezen, "Fuzz").done) return 0;
  if (!xolvan::StartWithTimetable(host, fuzz.File("sample.xvd")))
    Fail("the sample's timetable refused");
  fuzz.CheckSteps();
  return 0;
}
