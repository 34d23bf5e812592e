#pragma once
// The seam through which the unit tests of the host's own parts reach what no command shows: the
// client that the careful signaller and the routes along a train's path work on, and the scenario
// lines the host runs itself. Nothing of the program uses it.

#include <string>

#include "host/TxolvanMain.h"

namespace xolvan {

// For the unit tests of the host's parts that work on the client (PreRun.h).
struct HostProbe {
  static TvClient& Client(TxolvanMain& host) { return host.client_; }
  // One host line of a scenario, run now; false with the reason.
  static bool ScenarioLine(TxolvanMain& host, const std::string& regel, std::string& fout) {
    host.scenario_.fout.clear();
    const bool ok = host.ExecuteHostScenarioLine(regel);
    fout = host.scenario_.fout;
    return ok;
  }
  static bool ScenarioApplied(const TxolvanMain& host) { return host.scenario_.toegepast; }
  static void ApplyScenario(TxolvanMain& host) { host.ApplyScenario(true); }
};

}  // namespace xolvan
