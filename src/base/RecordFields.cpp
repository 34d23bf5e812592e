/*
 * Both checks read the value first, so the stream moves past it either way. Each reports the
 * position where that value began.
 */
#include "base/RecordFields.h"

#include "base/Errors.h"

namespace xolvan {

void FieldReader::operator()(bool& v) {
  const std::size_t at = f_.Position();
  const std::uint8_t b = ReadByte(f_);
  if (exact_ && b > 1) {
    throw EInOutError("Ja/nee-veld met waarde " + std::to_string(b) + " op positie " +
                      std::to_string(at) + ": dit maakt het programma zelf nooit.");
  }
  // A lenient read takes only the byte 1 as true.
  v = b == 1;
}

std::int32_t FieldReader::Count() {
  const std::size_t at = f_.Position();
  const std::int32_t n = ReadInteger(f_);
  if (n < 0 && exact_) {
    throw EInOutError("Negatief aantal (" + std::to_string(n) + ") op positie " +
                      std::to_string(at) + ".");
  }
  return n;
}

}  // namespace xolvan
