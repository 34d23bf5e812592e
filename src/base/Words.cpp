/*
 * Splits text lines into words and parses decimal numbers with std::from_chars. It adds what
 * from_chars leaves out: it accepts one leading plus and refuses words like "inf".
 */
#include "base/Words.h"

#include <charconv>

namespace xolvan {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// from_chars takes a minus but no plus.
std::string_view WithoutPlus(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string_view NextWord(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(start, end - start);
  // Only the blanks before the word are consumed. With rest = "  ab cd", the word is "ab" and rest
  // becomes " cd".
  rest.remove_prefix(end);
  return word;
}

bool ParseInteger(std::string_view text, std::int32_t& value) {
  text = WithoutPlus(text);
  // A second plus is still refused, so "++5" is no number.
  if (text.empty() || text.front() == '+') return false;
  const char* end = text.data() + text.size();
  std::int32_t parsed = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  // Trailing text ("12a") and values outside 32 bits both fail here, and value is then left
  // unchanged.
  if (ec != std::errc() || ptr != end) return false;
  value = parsed;
  return true;
}

bool ParseReal(std::string_view text, double& value) {
  text = WithoutPlus(text);
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  // from_chars would accept "inf" and "nan", so the first character after the sign must be a digit
  // or ".".
  if (digits.empty() ||
      !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9'))) {
    return false;
  }
  const char* end = text.data() + text.size();
  double parsed = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  if (ec != std::errc() || ptr != end) return false;
  value = parsed;
  return true;
}

}  // namespace xolvan
