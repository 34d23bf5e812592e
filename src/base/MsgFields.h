#pragma once
// The syntax shared by every message between the two halves: a keyword up to the first ":", then
// fields separated by ","; the last field takes the rest of the line. There is no quoting.

#include <string>
#include <string_view>

namespace xolvan {

struct MsgParts {
  std::string_view keyword;
  std::string_view args;  // empty when the message has no ":"
};
MsgParts SplitMessage(std::string_view message);

// Takes the text up to the next "," as the field and leaves the text after it in `rest`; without
// a "," the whole rest is the field and `rest` becomes empty.
std::string_view NextField(std::string_view& rest);

}  // namespace xolvan
