/*
 * Applies one scenario line to the core. The first word picks the command, and each further word
 * goes to a ScenarioLine as parameter 1, 2 and so on, taking effect on the core at once. The first
 * refused word stops the line and leaves its reason in Foutmelding. The five failure commands
 * share one handler through a table of pointers to TpCore members.
 */
#include "server/world/TpScenario.h"

#include <string>

#include "base/Words.h"

namespace xolvan {

namespace {

// The five failure commands: n means one failure in n events.
struct FailureCommand {
  std::string_view name;
  // Pointer to the TpCore member the command sets, so one handler serves all five commands.
  double TpCore::*kans;
  const char* what;  // as the refusal names it
};

constexpr FailureCommand kFailureCommands[] = {
    {"wdk", &TpCore::WisselDefectKans, "wissel-defect-kans"},
    {"wde", &TpCore::WisselEchtDefectKans, "wissel-echt-defect-kans"},
    {"mdk", &TpCore::SectieStoringKans, "sectiestoring-kans"},
    {"sdk", &TpCore::SeinStoringKans, "seinstoring-kans"},
    {"tdk", &TpCore::TreinDefectKans, "trein-defect-kans"},
};

class ScenarioLine {
 public:
  ScenarioLine(TpCore& core, std::string_view command) : core_(core), command_(command) {
    for (const FailureCommand& failure : kFailureCommands) {
      // failure_ stays null for every command not in the table.
      if (failure.name == command) failure_ = &failure;
    }
  }

  // Parameter n (from 1); false leaves the reason in Foutmelding.
  bool Parameter(int n, std::string_view word) {
    // Every word of these lines is accepted unchecked, so they never touch the core.
    if (command_ == "c" || command_ == "w") return true;  // the host's own commands
    if (command_ == "k") return n == 1 ? Blockade(word) : TooMany();
    // The first name is remembered in replaced_; the second carries out the replacement.
    if (command_ == "vsv") return n <= 2 ? ReplaceEntry(n, word) : TooMany();
    if (command_ == "pct") return n == 1 ? Punctuality(word) : TooMany();
    if (failure_ != nullptr) return n == 1 ? FailureProbability(word) : TooMany();
    return Refuse("Dit commando bestaat niet.");
  }

 private:
  bool Blockade(std::string_view naam) {
    TpMeetpunt* meetpunt = core_.ZoekMeetpunt(naam);
    if (meetpunt == nullptr) {
      return Refuse("Meetpunt " + std::string(naam) + " niet gevonden");
    }
    meetpunt->Blokkade = true;
    meetpunt->VastBezet = true;
    return true;
  }

  // A refused word ends the line, so parameter 2 only runs after parameter 1 succeeded; replaced_
  // is therefore set when n is 2.
  bool ReplaceEntry(int n, std::string_view naam) {
    TpVerschijnPunt* punt = core_.ZoekVerschijnPunt(naam);
    if (punt == nullptr) return Refuse("Verschijnpunt " + std::string(naam) + " niet gevonden");
    if (n == 1) {
      replaced_ = punt;
      return true;
    }
    // Trains due at the first entry point now enter at the second one; the first keeps its name
    // so that the timetable still finds it.
    core_.ReplaceEntryPoint(*replaced_, *punt);
    return true;
  }

  bool Punctuality(std::string_view word) {
    double value = 0;
    if (!ParseReal(word, value)) {
      return Refuse("Punctualiteitswaarde " + std::string(word) + " is geen getal");
    }
    // Stored as a fraction: "pct 85" sets Punctualiteit to 0.85.
    core_.Punctualiteit = value / 100;
    return true;
  }

  bool FailureProbability(std::string_view word) {
    double n = 0;
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!ParseReal(word, n) || !(n >= 1)) {
      return Refuse("De waarde " + std::string(word) + " voor de " + failure_->what +
                    " is geen getal groter dan 1");
    }
    // Example: "wdk 200" sets WisselDefectKans to 1 / 200 = 0.005.
    core_.*(failure_->kans) = 1 / n;
    return true;
  }

  bool TooMany() { return Refuse("Te veel parameters"); }

  bool Refuse(std::string message) {
    core_.Foutmelding = std::move(message);
    return false;
  }

  TpCore& core_;
  std::string_view command_;
  const FailureCommand* failure_ = nullptr;
  TpVerschijnPunt* replaced_ = nullptr;
};

}  // namespace

bool ScenarioRegel(TpCore& core, std::string_view regel) {
  if (!regel.empty() && regel[0] == '#') return true;
  std::string_view rest = regel;
  const std::string_view command = NextWord(rest);
  // A blank line is accepted. Parameter is only called per word, so a command with no parameters
  // is accepted without its name being checked.
  if (command.empty()) return true;
  ScenarioLine line(core, command);
  int n = 0;
  // n numbers the words from 1. Each word takes effect before the next word is read.
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    if (!line.Parameter(++n, word)) return false;
  }
  return true;
}

}  // namespace xolvan
