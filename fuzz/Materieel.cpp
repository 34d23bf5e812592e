// The rolling-stock file, read by the host when the sample's timetable names it.

#include <fstream>
#include <iterator>

#include "FuzzHost.h"
#include "FuzzTarget.h"
#include "host/HostCommands.h"

using namespace xolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  static const std::vector<std::uint8_t> stock = [&fuzz] {
    std::ifstream in(fuzz.File("vennebroek.xvm"), std::ios::binary);
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
  }();
  static std::vector<std::uint8_t> before = (fuzz.LoadSample(), fuzz.Fingerprint());
  fuzz.Write("vennebroek.xvm", data, size);
  const int errors = fuzz.Gebruiker().errors;
  const int warnings = fuzz.Gebruiker().warnings;
  const bool loaded = StartWithTimetable(fuzz.Host(), fuzz.File("sample.xvd"));
  // The sample's saved game needs the real rolling stock back.
  fuzz.Write("vennebroek.xvm", stock.data(), stock.size());
  if (!loaded) {
    fuzz.CheckRefused(false, errors, before);
    return 0;
  }
  // A faulty file is reported and the game starts without the timetable.
  if (fuzz.Gebruiker().warnings != warnings) CheckMessage(fuzz.Gebruiker().last);
  fuzz.CheckSteps();
  fuzz.LoadSample();
  before = fuzz.Fingerprint();
  return 0;
}
