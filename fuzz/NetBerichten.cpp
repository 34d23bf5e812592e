// The reader of network lines, as the host and a player meet them: every line is read; one it
// takes must write back to itself, and the host's lines go through a follower of its steps, which
// must never run past the host's last step.

#include <cstdlib>
#include <string_view>

#include "FuzzTarget.h"
#include "net/Lockstep.h"
#include "net/NetBericht.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  xolvan::LockstepVolger volger(0);
  while (!rest.empty()) {
    const std::size_t einde = rest.find('\n');
    const std::string_view regel = rest.substr(0, einde);
    rest = einde == std::string_view::npos ? std::string_view() : rest.substr(einde + 1);

    const xolvan::NetLezing lezing = xolvan::NetLezen(regel);
    if (lezing.bericht.has_value() != lezing.reden.empty()) std::abort();
    if (!lezing.bericht) continue;
    if (xolvan::NetRegel(*lezing.bericht) != regel) std::abort();
    if (!volger.Ontvang(*lezing.bericht).empty()) continue;
    while (volger.VolgendeStap()) {
    }
    if (volger.Gelopen() != volger.Grens()) std::abort();
  }
  return 0;
}
