#pragma once
// Comparing element names and route-point identifiers the way the signaller types them: some
// names are matched without regard to letter case (signals, points, route points), others exactly.
// Only the ASCII letters fold; other characters must match as they are.

#include <cstddef>
#include <functional>
#include <string_view>

namespace xolvan {

constexpr char FoldCase(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
}

constexpr bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// Hash and equality for name indexes that ignore letter case; both accept any string-like key so
// a look-up needs no temporary string.
struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;
    for (char ch : s) h = (h ^ static_cast<unsigned char>(FoldCase(ch))) * 1099511628211ull;
    return h;
  }
};

struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

struct ExactHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace xolvan
