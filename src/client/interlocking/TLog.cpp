/*
 * Keeps the last ten entries, each stamped with the simulated time, and joins them with line
 * breaks for the message area.
 */
#include "client/interlocking/TLog.h"

#include "base/xolpTijd.h"

namespace xolvan {

void MessageArea::Add(const std::string& tekst) {
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(FormatClock(SimClock(), false) + "  " + tekst);
}

std::string MessageArea::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace xolvan
