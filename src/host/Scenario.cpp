/*
 * Reads a scenario file's command lines and sorts single lines into host commands. Load drops the
 * three header lines and the description up to "EOT", keeping the rest. ReadHostScenarioLine
 * splits a line with Words and turns "c" into a route line and "w" into a point throw; comments,
 * empty lines and server words give Nothing, and any other command gives Unknown.
 */
#include "host/Scenario.h"

#include <algorithm>

#include "host/ScenarioKeuze.h"

namespace xolvan {

std::optional<std::string> Scenario::Load(const std::string& path, const std::string& simNaam,
                                          const std::string& simVersie) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines)) return "bestand kan niet worden geopend.";
  if (!ScenarioFits(lines, simNaam, simVersie)) return "scenario past niet bij deze simulatie.";
  // The description runs up to "EOT"; the command lines follow it.
  auto eot = std::find(lines.begin() + 3, lines.end(), "EOT");
  if (eot != lines.end()) ++eot;
  regels_.assign(eot, lines.end());
  return std::nullopt;
}

namespace {

// Words of a host scenario line: leading blanks and tabs are skipped, a word runs up to the next
// blank or tab, and that one separator is dropped with it.
class Words {
 public:
  explicit Words(const std::string& line) : line_(line) {}
  std::string Next() {
    while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !IsSeparator(line_[pos_])) ++pos_;
    std::string word = line_.substr(start, pos_ - start);
    // Only one separator is consumed, so Rest keeps any further blanks; "c x  y" gives the route
    // "x  y".
    if (pos_ < line_.size()) ++pos_;
    return word;
  }
  std::string Rest() const { return line_.substr(pos_); }

 private:
  static bool IsSeparator(char c) { return c == ' ' || c == '\t'; }
  const std::string& line_;
  std::size_t pos_ = 0;
};

bool IsServerScenarioWord(const std::string& word) {
  for (const char* w : {"k", "vsv", "pct", "wdk", "wde", "mdk", "sdk", "tdk"}) {
    if (word == w) return true;
  }
  return false;
}

}  // namespace

HostScenarioLine ReadHostScenarioLine(const std::string& regel) {
  HostScenarioLine line;
  if (!regel.empty() && regel[0] == '#') return line;
  Words words(regel);
  const std::string command = words.Next();
  if (command.empty() || IsServerScenarioWord(command)) return line;
  if (command == "c") {
    const std::string first = words.Next();
    if (!first.empty()) {
      line.kind = HostScenarioLine::Kind::Route;
      // The route keeps the rest of the line as typed, joined to its first word by one blank.
      line.route = first + " " + words.Rest();
    }
    return line;
  }
  if (command != "w") {
    line.kind = HostScenarioLine::Kind::Unknown;
    return line;
  }
  line.point = words.Next();
  if (line.point.empty()) return line;
  line.kind = HostScenarioLine::Kind::Point;
  line.position = words.Next();
  // Set only when a third word follows a non-empty position.
  line.extra = !line.position.empty() && !words.Next().empty();
  return line;
}

}  // namespace xolvan
