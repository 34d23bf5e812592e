#pragma once
// The promise of the area tools for a text source: either errors that each say what is wrong, or
// a file that decompiles to a text compiling to the same bytes, and that the checker can read.

#include <cstdint>
#include <string>
#include <vector>

namespace xolvan::fuzz {

void CheckAreaSource(const std::string& name, const std::vector<std::uint8_t>& text);

}  // namespace xolvan::fuzz
