#pragma once
// How a window action of the signaller is told to the player watching a replay, in the words the
// windows themselves use (the answer's sentence rather than its instruction).

#include <string>

#include "client/windows/Handeling.h"

namespace xolvan {

std::string HandelingOmschrijving(const Handeling& handeling);

}  // namespace xolvan
