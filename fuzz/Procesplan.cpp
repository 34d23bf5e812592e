// The process-plan file, added to the sample's running game and set to automatic.

#include "FuzzHost.h"
#include "FuzzTarget.h"
#include "client/windows/ProcesplanVenster.h"

using namespace xolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzHost& fuzz = SharedHost();
  static const std::vector<std::uint8_t> before = (fuzz.StartBaseGame(), fuzz.Fingerprint());
  static bool changed = false;
  if (changed) fuzz.StartBaseGame();
  fuzz.Write("Fuzz.xvp", data, size);
  const int warnings = fuzz.Gebruiker().warnings;
  xolvan::ProcesplanFrame* frame =
      fuzz.Host().Procesplan().PlanToevoegen(fuzz.File("Fuzz.xvp"), fuzz.Gebruiker());
  if (frame == nullptr) {
    // Refused with a warning, and the game goes on as it was.
    if (fuzz.Gebruiker().warnings == warnings) Fail("a refused plan without a message");
    CheckMessage(fuzz.Gebruiker().last);
    if (fuzz.Fingerprint() != before) Fail("a refused plan changed the game");
    changed = false;
    return 0;
  }
  if (!frame->Automatisch()) frame->AutomatischGeklikt();
  fuzz.CheckSteps();
  changed = true;
  return 0;
}
