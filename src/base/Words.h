#pragma once
// Words and numbers of the text lines people write: definition lines, scenario lines,
// rolling-stock files and process plans. Words are separated by runs of blanks and tabs; numbers
// are decimal, with "." in reals.

#include <cstdint>
#include <string_view>

namespace xolvan {

// The next word of `rest`, which loses it and the blanks before it; empty at the end.
std::string_view NextWord(std::string_view& rest);

// An optional sign and decimal digits, nothing else, within 32 bits.
bool ParseInteger(std::string_view text, std::int32_t& value);

// An optional sign, digits with "." and an optional exponent; "inf" and "nan" are no numbers.
bool ParseReal(std::string_view text, double& value);

}  // namespace xolvan
