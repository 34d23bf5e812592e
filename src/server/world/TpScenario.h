#pragma once
// Scenario parameters: the server's share of a scenario. The host hands every scenario line to
// ScenarioRegel when a game starts and again after a saved game is loaded; the line adjusts the
// punctuality, the failure probabilities, blocks sections or replaces entry points. Lines meant
// for the host's own scenario commands are accepted and left alone. Leegmaken of the core step
// brings the parameters back to their defaults (TpCore::ResetParameters).

#include <string_view>

#include "server/world/TpCore.h"

namespace xolvan {

// One scenario line. False leaves the Dutch reason in core.Foutmelding; what the line did before
// the refused word stays done.
bool ScenarioRegel(TpCore& core, std::string_view regel);

}  // namespace xolvan
