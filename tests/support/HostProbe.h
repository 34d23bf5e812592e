#pragma once
// The seam through which the unit tests of the host's own parts reach what no command shows: the
// client that the careful signaller and the routes along a train's path work on, and the scenario
// lines the host runs itself. Nothing of the program uses it.

#include <optional>
#include <string>

#include "host/TxolvanMain.h"

namespace xolvan {

// For the unit tests of the host's parts that work on the client (PreRun.h).
struct HostProbe {
  static TvClient& Client(TxolvanMain& host) { return host.client_; }
  // One host line of a scenario, run now; false with the reason.
  static bool ScenarioLine(TxolvanMain& host, const std::string& regel, std::string& fout) {
    const std::optional<std::string> reden = host.ExecuteHostScenarioLine(regel);
    fout = reden.value_or("");
    return !reden;
  }
  static bool ScenarioApplied(const TxolvanMain& host) { return host.scenario_.Toegepast(); }
  static void ApplyScenario(TxolvanMain& host) { host.ApplyScenario(true); }
};

}  // namespace xolvan
