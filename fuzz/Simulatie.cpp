// The simulation file (every version): definition lines, interlocking section and diagram
// sections, loaded by the host beside a running game.

#include "FuzzHost.h"
#include "FuzzTarget.h"
#include "host/HostCommands.h"

using namespace xolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  static std::vector<std::uint8_t> before = (fuzz.StartBaseGame(), fuzz.Fingerprint());
  fuzz.Write("fuzz.xvs", data, size);
  const int errors = fuzz.Gebruiker().errors;
  xolvan::TxolvanMain& host = fuzz.Host();
  if (!LoadSimulation(host, fuzz.File("fuzz.xvs"))) {
    fuzz.CheckRefused(false, errors, before);
    return 0;
  }
  // A game without a timetable, started as the console's "start" does.
  host.Execute(xolvan::CommandoSoort::DienstregelingEerst);
  host.Execute(xolvan::CommandoSoort::Pauze);
  fuzz.CheckSteps();
  // The base game belongs to the sample, not to whatever this file called itself.
  fuzz.LoadSample();
  fuzz.StartBaseGame();
  before = fuzz.Fingerprint();
  return 0;
}
