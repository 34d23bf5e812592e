#pragma once
// The simulation without windows: a host whose ports print what the desktop program would show,
// driven by one text command per line. Everything the user would see or the halves say to each
// other becomes one line on the output, in the order it happens:
//
//   "> " text    a message from client to server      "< " text    a message from server to client
//   "log: " text an entry of the event log             "box: " title ": " text   a message box
//   "clock: HH:MM:SS" after start, step and until
//
// The game's record notes where the clock and the summary were printed, so that a replay prints
// them again at the same steps.
//
// Line breaks inside a box's text are written as the two characters \n so that every item stays
// one line. Questions are answered yes (or no, when asked to). The session's own remarks (unknown
// commands, commands that cannot run now) go to the error stream so they never mix with the
// lines above.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "host/HeadlessPorts.h"
#include "host/TxolvanMain.h"

namespace xolvan {

struct ConsoleOptions {
  std::string simulation;
  std::string timetable;  // empty: the game starts without a timetable
  std::string scenario;
  std::vector<std::string> plans;
  std::optional<std::uint64_t> seed;
  bool answerNo = false;  // answer every yes/no question no
  bool summary = false;   // print the summary when the input ends
  std::string from;       // "HH:MM[:SS]": start the game at that time of the timetable
  std::string graph;      // write the time-distance diagram of the run here when the input ends
  std::string record;     // write the game's record here when the run ends
  std::string replay;     // replay this record before reading the input
};

// Prints message boxes and questions.
class ConsoleGebruiker : public Gebruiker {
 public:
  ConsoleGebruiker(std::ostream& out, bool answer) : out_(out), answer_(answer) {}
  void ShowError(const std::string& title, const std::string& text) override;
  void ShowWarning(const std::string& title, const std::string& text) override;
  void ShowInfo(const std::string& title, const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  void ShowAnswered(const std::string& title, const std::string& text, bool) override;
  void SetBusy(bool) override {}

 private:
  std::ostream& out_;
  bool answer_;
};

// A view without windows: it prints plain message boxes and log entries and ignores the rest.
class ConsoleView : public HeadlessView {
 public:
  explicit ConsoleView(std::ostream& out) : out_(out) {}
  void MessagesChanged(const MessageArea& berichten) override;
  void ShowPlainMessage(const std::string& title, const std::string& text) override;

 private:
  std::ostream& out_;
};

class ConsoleSession {
 public:
  ConsoleSession(std::ostream& out, std::ostream& err, const ConsoleOptions& options);

  // Loads the files of the options and checks the start time; false (the message was written)
  // when a file cannot be loaded or the time is refused.
  bool Prepare();
  // Replays the record of the options, printing what the recorded run printed; false (the
  // reason was written) when it cannot be replayed.
  bool Replay();
  // Writes the record of the options, if one was asked for; false when it could not be written.
  bool WriteRecord();
  // Runs one input line; false when it asks to quit.
  bool Execute(const std::string& line);
  void PrintSummary();
  // The time-distance diagram of the run as an SVG file; false (with a remark) when it cannot be
  // written.
  bool WriteGraph(const std::string& path);

  TxolvanMain& Host() { return host_; }

 private:
  // A command of the script through the host's door; the console tells refusals itself.
  Outcome Run(CommandoSoort soort, std::string tekst = {});
  bool LoadScenarioFile(const std::string& path);
  bool AddPlan(const std::string& path);
  void Start();
  void RunUntil(const std::string& argument);
  void PrintClock();
  // A remark of the console itself on the error stream.
  void Remark(const std::string& text);

  std::ostream& out_;
  std::ostream& err_;
  ConsoleOptions options_;
  ConsoleGebruiker gebruiker_;
  ConsoleView view_;
  SteadyWallClock klok_;
  SilentSound geluid_;
  TxolvanMain host_;
  std::optional<ClockValue> startTijd_;  // the checked time of ConsoleOptions::from
};

}  // namespace xolvan
