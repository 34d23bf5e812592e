#pragma once
// The text sources: parsing them into the file form and writing the file form as text. A parser
// reports every error it finds with file and line; the result is only to be used when no error
// was added.

#include <cstdint>
#include <string>
#include <vector>

#include "AreaFiles.h"

namespace xolvan::area {

SimulationSource ParseSimulationText(const std::vector<std::uint8_t>& text, const std::string& file,
                                     Diagnostics& errors);
std::string WriteSimulationText(const SimulationSource& source);

TimetableSource ParseTimetableText(const std::vector<std::uint8_t>& text, const std::string& file,
                                   Diagnostics& errors);
std::string WriteTimetableText(const TimetableSource& source);

}  // namespace xolvan::area
