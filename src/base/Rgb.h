#pragma once
// A colour as the core decides it; the user interface turns it into its own colour type.

#include <cstdint>

namespace xolvan {

struct Rgb {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace xolvan
