// The client's reader of server reports: each input line reaches the client as a report from the
// server in the sample's running game, whose steps then go on.

#include "FuzzHost.h"
#include "FuzzTarget.h"

using namespace xolvan::fuzz;

namespace {
// Enough reports to build up a state; more only slow every execution down.
constexpr std::size_t kMostReports = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  fuzz.StartBaseGame();
  const std::vector<std::string> lines = Lines(data, size);
  for (std::size_t i = 0; i < lines.size() && i < kMostReports; ++i) {
    fuzz.Host().Kanaal().SendToClient(lines[i]);
  }
  fuzz.CheckSteps();
  return 0;
}
