#pragma once
// The scenario of the coming or current game (ScenarioKeuze.h has the files and the window that
// picks one): its command lines, and whether they were applied. The server's parameters among the
// lines are the world's (ScenarioRegel); the host's own commands, a route command or a point
// throw, are read here and carried out by the host when the game starts.

#include <optional>
#include <string>
#include <vector>

namespace xolvan {

class Scenario {
 public:
  const std::vector<std::string>& Regels() const { return regels_; }
  void Use(std::vector<std::string> regels) { regels_ = std::move(regels); }
  void Add(std::string regel) { regels_.push_back(std::move(regel)); }
  bool Toegepast() const { return toegepast_; }
  void MarkToegepast() { toegepast_ = true; }
  // No scenario: the next game is the simulation's own.
  void Clear() { *this = Scenario{}; }

  // Takes the command lines of the scenario file for the simulation `simNaam` `simVersie`; the
  // reason in Dutch when it cannot be used (nothing changes then).
  std::optional<std::string> Load(const std::string& path, const std::string& simNaam,
                                  const std::string& simVersie);

 private:
  std::vector<std::string> regels_;
  bool toegepast_ = false;
};

// One scenario line as a command of the host. Words are separated by blanks or tabs.
struct HostScenarioLine {
  enum class Kind {
    Nothing,  // a comment, an empty line, a server parameter, or a command with nothing to do
    Route,    // "c" and a command line for the route logic
    Point,    // "w", a point's name, and "r" or "a" (or nothing: then no throw)
    Unknown,
  };
  Kind kind = Kind::Nothing;
  std::string route;
  std::string point;
  std::string position;
  // Words after the position.
  bool extra = false;
};
HostScenarioLine ReadHostScenarioLine(const std::string& regel);

}  // namespace xolvan
