#pragma once
// The three commands of the area tools on whole files, as the program xolvan-area and the build
// use them: compile a text source, decompile a binary file, check either. Files are given as
// their bytes and a name for messages; the kind (simulation or timetable, text or binary) is
// taken from the content.

#include <cstdint>
#include <string>
#include <vector>

#include "AreaFiles.h"

namespace xolvan::area {

struct InputFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

struct ToolResult {
  std::vector<std::uint8_t> output;  // only meaningful when messages holds no error
  Diagnostics messages;
  bool ok = false;
};

// With `check` the result is also refused when the checker finds something; a timetable is then
// checked against `simulation` when one is given (its name may be empty for none).
ToolResult Compile(const InputFile& source, bool check, const InputFile* simulation,
                   const std::string& folder);
ToolResult Decompile(const InputFile& binary);
// Findings of the checker; for a binary file the lines are those of its decompiled text.
Diagnostics Check(const InputFile& file, const InputFile* simulation, const std::string& folder);

}  // namespace xolvan::area
