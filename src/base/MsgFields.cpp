/*
 * Splits a message at its first colon into head and body, and takes comma-separated fields off the
 * body one at a time; every result views the caller's text.
 */
#include "base/MsgFields.h"

namespace xolvan {

MsgParts SplitMessage(std::string_view message) {
  const auto colon = message.find(':');
  if (colon == std::string_view::npos) return {message, {}};
  return {message.substr(0, colon), message.substr(colon + 1)};
}

std::string_view NextField(std::string_view& rest) {
  const auto comma = rest.find(',');
  std::string_view field;
  if (comma == std::string_view::npos) {
    field = rest;
    rest = {};
  } else {
    field = rest.substr(0, comma);
    rest = rest.substr(comma + 1);
  }
  return field;
}

}  // namespace xolvan
