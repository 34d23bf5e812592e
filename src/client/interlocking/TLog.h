#pragma once
// The interlocking's event log. The route logic and the process plans hand it short Dutch
// sentences (refusals, warnings, announcements) exactly as they are to be read; the host assigns
// OpMelding and shows each text in the message area, stamped with the simulated time. A text
// written while no handler is assigned is dropped.

#include <deque>
#include <functional>
#include <string>

namespace xolvan {

class TLog {
 public:
  std::function<void(const std::string& tekst)> OpMelding;

  void Schrijf(const std::string& tekst) const {
    if (OpMelding) OpMelding(tekst);
  }
};

// The main window's message area: the last ten log entries, each as the simulated time (hours
// and minutes, "--:--" without a time), two blanks and the text. The area's text has no line
// break after its last line.
class MessageArea {
 public:
  static constexpr std::size_t kMaxLines = 10;

  // Adds one entry stamped with the current simulated time.
  void Add(const std::string& tekst);

  const std::deque<std::string>& Lines() const { return lines_; }
  std::string Text() const;

 private:
  std::deque<std::string> lines_;
};

}  // namespace xolvan
