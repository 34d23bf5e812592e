#pragma once
// The line syntax shared by both text sources: words separated by blanks, "key=value" fields,
// quoted texts with escapes, comments from "#", and the value forms (numbers, yes/no, clock
// times, cells, tiles). Parsing a line raises SourceError with a Dutch text; the caller adds the
// file and line.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AreaFiles.h"

namespace xolvan::area {

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Token {
  std::string key;  // empty for a positional word
  std::string value;
};

// Splits a line into words; a "#" outside a quoted text starts a comment.
std::vector<Token> Tokenize(std::string_view line);

// The word as it must be written: bare when it reads back unchanged, else quoted with escapes.
std::string Quote(std::string_view value);
std::string QuoteAlways(std::string_view value);
// " key=value", or nothing when the value is the default.
std::string NamedField(std::string_view key, std::string_view value);

// A parsed line: its keyword, positional words and named fields. Reading a field marks it used;
// Finish refuses fields that were given but not used.
class Fields {
 public:
  explicit Fields(std::vector<Token> tokens);

  const std::string& Keyword() const { return keyword_; }
  std::size_t Count() const { return positional_.size(); }
  const std::string& At(std::size_t i) const;  // raises when missing
  std::optional<std::string> Named(std::string_view key);
  std::string NamedOr(std::string_view key, std::string_view fallback);
  void Finish(std::size_t maxPositional);

 private:
  std::string keyword_;
  std::vector<std::string> positional_;
  std::vector<Token> named_;
  std::vector<bool> used_;
};

std::int32_t ParseInt(std::string_view text);
std::uint8_t ParseByte(std::string_view text);
bool ParseBool(std::string_view text);
// "-" is no time (-1); "H:MM" or "H:MM:SS" with any number of hours; a plain number is seconds.
std::int32_t ParseTime(std::string_view text);
CellRef ParseCellRef(std::string_view text);  // "scherm:x,y"

struct TilePos {
  std::int32_t kolom = 0;
  std::int32_t rij = 0;
};
TilePos ParseTile(std::string_view text);  // "kolom,rij"

// "x,y", "x1..x2,y" or "x,y1..y2": the cells in order.
struct GridSpan {
  std::int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
GridSpan ParseSpan(std::string_view text);

std::string FormatBool(bool b);
std::string FormatTime(std::int32_t t);
std::string FormatCellRef(const CellRef& cell);
std::string FormatSpan(std::int32_t x1, std::int32_t x2, std::int32_t y);

// Text as the files store it: every character must have a Windows-1252 form.
void RequireStorable(std::string_view text);

// UTF-8 helpers for the diagram grid.
std::vector<std::string> SplitCharacters(std::string_view text);

std::string HexBytes(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ParseHexBytes(std::string_view text);

// Splits a source into lines (LF or CR LF), after taking it as UTF-8 or, when it is not valid
// UTF-8, as Windows-1252.
std::vector<std::string> SourceLines(const std::vector<std::uint8_t>& bytes);

}  // namespace xolvan::area
