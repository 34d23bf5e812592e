// The saved game, opened over the sample's running game.

#include "FuzzHost.h"
#include "FuzzTarget.h"
#include "host/HostCommands.h"

using namespace xolvan::fuzz;

// The fingerprint is taken once, after the first base game starts; every refused file is compared
// against that state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  static const std::vector<std::uint8_t> before = (fuzz.StartBaseGame(), fuzz.Fingerprint());
  fuzz.Write("fuzz.xvo", data, size);
  const int errors = fuzz.Gebruiker().errors;
  xolvan::TxolvanMain& host = fuzz.Host();
  if (!OpenSavedGame(host, fuzz.File("fuzz.xvo"))) {
    fuzz.CheckRefused(false, errors, before);
    return 0;
  }
  // A saved game that opens paused is set going with Pauze before its steps are checked.
  if (host.Gepauzeerd()) host.Execute(xolvan::CommandoSoort::Pauze);
  fuzz.CheckSteps();
  // Restarting the base game gives the next input the state that before describes.
  fuzz.StartBaseGame();
  return 0;
}
