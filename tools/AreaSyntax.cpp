/*
 * Turns source lines into tokens and values, and turns values back into text that reads the same
 * way. Tokenize splits a line into bare or quoted words and key=value fields, and Fields sorts
 * those into a keyword, positional words and named fields. Fields marks each named field as it is
 * read, so a caller must make all its reads before Finish, which refuses any field left unread.
 * Quote and QuoteAlways write only the escapes that ReadQuoted accepts, so a quoted value reads
 * back to the same bytes. Errors are raised as SourceError with a Dutch text.
 */
#include "AreaSyntax.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "base/TextCodec.h"

namespace xolvan::area {
namespace {

// A carriage return counts as a blank, so a CR left in a line only separates words and never ends
// up inside one.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Called only with hi*16+lo, which is at most 0xFF, so two bytes are enough. For example 0x85
// becomes C2 85, which is the pair ControlAt recognises and QuoteAlways writes back as \x85.
void AppendCodePoint(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads a quoted text starting at line[i] == '"'; leaves i after the closing quote.
std::string ReadQuoted(std::string_view line, std::size_t& i) {
  std::string value;
  // Steps past the opening quote.
  ++i;
  for (;;) {
    if (i >= line.size()) throw SourceError("Tekst zonder sluitend aanhalingsteken.");
    const char c = line[i++];
    if (c == '"') break;
    if (c != '\\') {
      value += c;
      continue;
    }
    // A backslash that is the last character of the line leaves nothing to escape, so it is
    // reported as an unclosed text.
    if (i >= line.size()) throw SourceError("Tekst zonder sluitend aanhalingsteken.");
    const char e = line[i++];
    switch (e) {
      case '"':
      case '\\':
        value += e;
        break;
      case 't':
        value += '\t';
        break;
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case 'x': {
        // The bounds checks make a short form such as "\x4" at the end of the line raise an error
        // instead of reading past the line.
        const int hi = i < line.size() ? HexValue(line[i]) : -1;
        const int lo = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
        if (hi < 0 || lo < 0) throw SourceError("Na \\x horen twee hexadecimale cijfers.");
        AppendCodePoint(value, static_cast<unsigned>(hi * 16 + lo));
        i += 2;
        break;
      }
      default:
        throw SourceError(std::string("Onbekende escape \\") + e + " in tekst.");
    }
  }
  // The closing quote must be followed by a blank or the end of the line. So "a"b is refused
  // rather than read as two words, and so is a '#' straight after the quote.
  if (i < line.size() && !IsBlank(line[i])) {
    throw SourceError("Na een tekst tussen aanhalingstekens hoort een spatie.");
  }
  return value;
}

// With stopAtEquals set, the first word stops at '=' so a key can be split off. The value after
// '=' is read with it cleared, so "a=b=c" gives key a and value "b=c".
std::string ReadBare(std::string_view line, std::size_t& i, bool stopAtEquals) {
  std::string value;
  while (i < line.size() && !IsBlank(line[i])) {
    if (line[i] == '"') throw SourceError("Aanhalingsteken midden in een woord.");
    if (stopAtEquals && line[i] == '=') break;
    value += line[i++];
  }
  return value;
}

// A control character of Latin-1 (C0, DEL or C1) at text[i], as its code point; -1 otherwise.
int ControlAt(std::string_view text, std::size_t i) {
  // The cast to unsigned char makes bytes of 0x80 and above compare as large values instead of
  // negative ones.
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x20 || b == 0x7F) return b;
  // The C1 controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8, and their code point is the
  // second byte.
  if (b == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return next;
  }
  return -1;
}

// An empty value needs quotes because a bare empty word would write nothing. The characters tested
// are the ones Tokenize or ReadQuoted treat specially, with tab and CR caught as controls.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return true;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == ' ' || c == '"' || c == '#' || c == '=' || c == '\\' || ControlAt(value, i) >= 0) {
      return true;
    }
  }
  return false;
}

// Returns the start of the range and stores its end in `to`. For example "3..7" returns 3 with to
// = 7, and "5" returns 5 with to = 5. A range such as "7..3" is refused.
std::int32_t ParseRangePart(std::string_view text, std::int32_t& to) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) {
    to = ParseInt(text);
    return to;
  }
  const std::int32_t from = ParseInt(text.substr(0, dots));
  to = ParseInt(text.substr(dots + 2));
  if (to < from) throw SourceError("Bereik " + std::string(text) + " loopt achteruit.");
  return from;
}

// At least two digits: hours past 99 keep all of theirs.
std::string TwoDigits(int n) {
  // For example 5 becomes "05" and 123 stays "123".
  std::string digits = std::to_string(n);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return digits;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // A '#' starts a comment only where a word would begin, because ReadBare does not stop at '#':
    // "ab#c" is one word.
    if (i >= line.size() || line[i] == '#') break;
    Token token;
    if (line[i] == '"') {
      token.value = ReadQuoted(line, i);
    } else {
      std::string word = ReadBare(line, i, true);
      // A word followed by '=' makes a named field. A line such as "=x" has no key and is refused.
      if (i < line.size() && line[i] == '=') {
        if (word.empty()) throw SourceError("Veldnaam ontbreekt voor '='.");
        token.key = std::move(word);
        ++i;
        if (i < line.size() && line[i] == '"') {
          token.value = ReadQuoted(line, i);
        } else {
          token.value = ReadBare(line, i, false);
        }
      } else {
        token.value = std::move(word);
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::string Quote(std::string_view value) {
  return NeedsQuotes(value) ? QuoteAlways(value) : std::string(value);
}

std::string QuoteAlways(std::string_view value) {
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const int control = ControlAt(value, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (control >= 0) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", control);
      out += buffer;
      if (control >= 0x80) ++i;  // the second byte of the C1 character
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string NamedField(std::string_view key, std::string_view value) {
  return " " + std::string(key) + "=" + Quote(value);
}

// A bare token becomes the keyword only while nothing has been read before it. If a named field
// comes first, there is no keyword and every bare word is positional. A key given twice is
// refused.
Fields::Fields(std::vector<Token> tokens) {
  for (Token& token : tokens) {
    if (!token.key.empty()) {
      for (const Token& other : named_) {
        if (other.key == token.key) {
          throw SourceError("Veld " + token.key + " staat er twee keer.");
        }
      }
      named_.push_back(std::move(token));
    } else if (keyword_.empty() && positional_.empty() && named_.empty()) {
      keyword_ = std::move(token.value);
    } else {
      positional_.push_back(std::move(token.value));
    }
  }
  // used_ runs parallel to named_, index for index.
  used_.assign(named_.size(), false);
}

const std::string& Fields::At(std::size_t i) const {
  if (i >= positional_.size()) {
    throw SourceError("Te weinig gegevens achter " + keyword_ + ".");
  }
  return positional_[i];
}

// Marks the field used as soon as it is found, even if the caller then ignores the value.
std::optional<std::string> Fields::Named(std::string_view key) {
  for (std::size_t i = 0; i < named_.size(); ++i) {
    if (named_[i].key == key) {
      used_[i] = true;
      return named_[i].value;
    }
  }
  return std::nullopt;
}

std::string Fields::NamedOr(std::string_view key, std::string_view fallback) {
  std::optional<std::string> value = Named(key);
  return value ? *value : std::string(fallback);
}

// For example, with maxPositional 2 and three words, the error names the third word. A named field
// such as foo=1 that was never asked for is refused.
void Fields::Finish(std::size_t maxPositional) {
  for (std::size_t i = 0; i < named_.size(); ++i) {
    if (!used_[i]) throw SourceError("Onbekend veld " + named_[i].key + " bij " + keyword_ + ".");
  }
  if (positional_.size() > maxPositional) {
    throw SourceError("Te veel gegevens achter " + keyword_ + ": " + positional_[maxPositional] +
                      ".");
  }
}

std::int32_t ParseInt(std::string_view text) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // The leading '+' is skipped by hand because from_chars does not accept it; a lone "+" then
  // fails in from_chars. Parsing into 64 bits lets the range test against int32 produce this
  // function's own message.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || end != last ||
      value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw SourceError("'" + std::string(text) + "' is geen geheel getal.");
  }
  return static_cast<std::int32_t>(value);
}

std::uint8_t ParseByte(std::string_view text) {
  // The error from ParseInt is swallowed, so that any failure gives the single 0-to-255 message.
  std::int32_t value = -1;
  try {
    value = ParseInt(text);
  } catch (const SourceError&) {
  }
  if (value < 0 || value > 255) {
    throw SourceError("'" + std::string(text) + "' is geen getal van 0 tot en met 255.");
  }
  return static_cast<std::uint8_t>(value);
}

bool ParseBool(std::string_view text) {
  if (text == "j" || text == "J") return true;
  if (text == "n" || text == "N") return false;
  throw SourceError("'" + std::string(text) + "' is geen j of n.");
}

std::int32_t ParseTime(std::string_view text) {
  if (text == "-") return -1;
  // A text without a colon is a plain number of seconds and may be negative.
  if (text.find(':') == std::string_view::npos) return ParseInt(text);
  const std::string bad = "'" + std::string(text) + "' is geen tijd (uu:mm of uu:mm:ss).";
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    // When no colon is left, colon - start wraps to a large count and substr clamps it to the rest
    // of the text.
    const std::string_view part = text.substr(start, colon - start);
    if (count == 3 || part.empty()) throw SourceError(bad);
    // The hours may have any number of digits, but minutes and seconds must have exactly two.
    if (count > 0 && part.size() != 2) throw SourceError(bad);
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[count]);
    // from_chars accepts a minus sign, so a negative part is refused here.
    if (ec != std::errc() || end != part.data() + part.size() || parts[count] < 0) {
      throw SourceError(bad);
    }
    ++count;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (count < 2 || parts[1] > 59 || parts[2] > 59) throw SourceError(bad);
  // For example "1:30" gives 1*3600 + 30*60 = 5400, and "1:30:05" gives 5405.
  const std::int64_t value = parts[0] * 3600 + parts[1] * 60 + parts[2];
  if (value > std::numeric_limits<std::int32_t>::max()) throw SourceError(bad);
  return static_cast<std::int32_t>(value);
}

CellRef ParseCellRef(std::string_view text) {
  const std::size_t colon = text.find(':');
  // The comma is searched only from the colon onward, so in "1,2:3" the comma before the colon is
  // not taken.
  const std::size_t comma = text.find(',', colon == std::string_view::npos ? 0 : colon);
  if (colon == std::string_view::npos || comma == std::string_view::npos) {
    throw SourceError("'" + std::string(text) + "' is geen hokje (scherm:kolom,rij).");
  }
  CellRef cell;
  // For example "2:10,4" gives scherm 2, x 10 and y 4.
  cell.scherm = ParseInt(text.substr(0, colon));
  cell.x = ParseInt(text.substr(colon + 1, comma - colon - 1));
  cell.y = ParseInt(text.substr(comma + 1));
  return cell;
}

TilePos ParseTile(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    throw SourceError("'" + std::string(text) + "' is geen tegel (kolom,rij).");
  }
  return {ParseInt(text.substr(0, comma)), ParseInt(text.substr(comma + 1))};
}

GridSpan ParseSpan(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    throw SourceError("'" + std::string(text) + "' is geen hokje (kolom,rij).");
  }
  GridSpan span;
  span.x1 = ParseRangePart(text.substr(0, comma), span.x2);
  span.y1 = ParseRangePart(text.substr(comma + 1), span.y2);
  // For example "3..5,7" gives x1 3, x2 5 and y1 = y2 = 7. A range on both axes is refused.
  if (span.x1 != span.x2 && span.y1 != span.y2) {
    throw SourceError("'" + std::string(text) + "': een reeks hokjes loopt over één rij of kolom.");
  }
  return span;
}

std::string FormatBool(bool b) {
  return b ? "j" : "n";
}

std::string FormatTime(std::int32_t t) {
  // Writes -1 as "-", as ParseTime reads it back. Other negative values are written as plain
  // numbers, which ParseTime reads back as seconds.
  if (t == -1) return "-";
  if (t < 0) return std::to_string(t);
  const std::int32_t seconds = t % 60;
  // Seconds are left out when they are zero. So 5400 becomes "01:30", 5405 becomes "01:30:05", and
  // both read back unchanged.
  std::string text = TwoDigits(t / 3600) + ":" + TwoDigits((t / 60) % 60);
  if (seconds != 0) text += ":" + TwoDigits(seconds);
  return text;
}

std::string FormatCellRef(const CellRef& cell) {
  return std::to_string(cell.scherm) + ":" + std::to_string(cell.x) + "," + std::to_string(cell.y);
}

std::string FormatSpan(std::int32_t x1, std::int32_t x2, std::int32_t y) {
  std::string text = std::to_string(x1);
  // The range form is written only when the ends differ, as ParseSpan reads it.
  if (x2 != x1) text += ".." + std::to_string(x2);
  return text + "," + std::to_string(y);
}

void RequireStorable(std::string_view text) {
  // The whole text is checked first; when it survives the round trip through Windows-1252, it is
  // stored as it is. Otherwise each character is checked, so that the message names the first one
  // that fails.
  if (Cp1252ToUtf8(Utf8ToCp1252(text)) == text) return;
  for (const std::string& c : SplitCharacters(text)) {
    if (Cp1252ToUtf8(Utf8ToCp1252(c)) != c) {
      throw SourceError("Het teken " + c +
                        " kan niet in het bestand: alleen West-Europese tekens (Windows-1252).");
    }
  }
}

std::vector<std::string> SplitCharacters(std::string_view text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    const auto b = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte alone. A stray continuation byte counts as one
    // character, and a sequence cut off at the end is clamped to the bytes that are left.
    if (b >= 0xF0) {
      len = 4;
    } else if (b >= 0xE0) {
      len = 3;
    } else if (b >= 0xC0) {
      len = 2;
    }
    len = std::min(len, text.size() - i);
    chars.emplace_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    char buffer[4];
    // Writes lowercase digits; ParseHexBytes reads both cases.
    std::snprintf(buffer, sizeof buffer, "%02x", b);
    text += buffer;
  }
  return text;
}

std::vector<std::uint8_t> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  if (text.size() % 2 != 0) throw SourceError("Oneven aantal hexadecimale cijfers.");
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexValue(text[i]);
    const int lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) throw SourceError("'" + std::string(text) + "' is geen reeks bytes.");
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

std::vector<std::string> SourceLines(const std::vector<std::uint8_t>& bytes) {
  std::string text =
      TextFileToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // A UTF-8 byte order mark at the start is dropped after decoding, so it does not end up in the
  // first line.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= lets a text ending in '\n' produce a final empty line, which is dropped below. For
  // example "a\r\nb\n" gives "a" and "b", and an empty text gives no lines.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace xolvan::area
