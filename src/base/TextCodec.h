#pragma once
// Stored files hold 8-bit Western European text (Windows-1252); in memory every string is UTF-8.
// The conversion happens at the file boundary, so the rest of the program never sees 8-bit text.
// Every byte value survives a round trip: bytes that Windows-1252 leaves undefined map to the
// control characters of the same number.

#include <string>
#include <string_view>

namespace xolvan {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without an 8-bit form become '?'.
std::string Utf8ToCp1252(std::string_view text);
// For text files written by people: taken as UTF-8 when it is valid UTF-8, else as Windows-1252.
std::string TextFileToUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view text);
// Number of characters (code points) in a UTF-8 text.
std::size_t Utf8Length(std::string_view text);

}  // namespace xolvan
