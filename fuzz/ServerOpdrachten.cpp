// The server's reader of client commands: each input line is sent as a command into the sample's
// running game, whose steps then go on.

#include "FuzzHost.h"
#include "FuzzTarget.h"
#include "host/HostCommands.h"

using namespace xolvan::fuzz;

namespace {
// Enough commands to build up a state; more only slow every execution down.
constexpr std::size_t kMostCommands = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  fuzz.StartBaseGame();
  const std::vector<std::string> lines = Lines(data, size);
  for (std::size_t i = 0; i < lines.size() && i < kMostCommands; ++i) {
    const std::string antwoord = SendRaw(fuzz.Host(), lines[i]);
    if (antwoord != "ok" && antwoord.rfind("err:", 0) != 0) Fail("an answer of neither kind");
  }
  fuzz.CheckSteps();
  return 0;
}
