#pragma once
// State codes travel through files and messages as numbers; in the program they are enum classes
// whose values are numbered from 0 without gaps. This turns a number back into such a value once
// it is known to be one.

#include <optional>
#include <type_traits>
#include <utility>

namespace xolvan {

// The value of E numbered `number`, where E's values run from 0 to `last`; none for any other
// number.
template <typename E, typename N>
requires std::is_enum_v<E> && std::is_integral_v<N>
constexpr std::optional<E> EnumFromNumber(N number, E last) {
  if (std::cmp_less(number, 0) ||
      std::cmp_greater(number, static_cast<std::underlying_type_t<E>>(last))) {
    return std::nullopt;
  }
  return static_cast<E>(number);
}

}  // namespace xolvan
