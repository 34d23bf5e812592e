// The timetable file, loaded by the host into the sample before its game starts.

#include "FuzzHost.h"
#include "FuzzTarget.h"
#include "host/HostCommands.h"

using namespace xolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  static std::vector<std::uint8_t> before = (fuzz.LoadSample(), fuzz.Fingerprint());
  fuzz.Write("fuzz.xvd", data, size);
  const int errors = fuzz.Gebruiker().errors;
  if (!StartWithTimetable(fuzz.Host(), fuzz.File("fuzz.xvd"))) {
    fuzz.CheckRefused(false, errors, before);
    return 0;
  }
  fuzz.CheckSteps();
  fuzz.LoadSample();
  before = fuzz.Fingerprint();
  return 0;
}
