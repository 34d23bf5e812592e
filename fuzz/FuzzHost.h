#pragma once
// What every fuzz target shares: a host without windows that loads the bundled sample from a
// scratch folder, and the checks of the program's promise for a hostile file. A file is either
// refused with a message, leaving the game as it was, or it loads into a world that takes its
// steps without a program failure. A broken promise aborts, so that the fuzzer reports the input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "host/HeadlessPorts.h"
#include "host/TxolvanMain.h"

namespace xolvan::fuzz {

// Prints what broke and aborts.
[[noreturn]] void Fail(const std::string& what);

// A refusal must tell the user something. (Messages quote the input, so their words say nothing
// about where they came from.)
void CheckMessage(const std::string& text);

// Remembers the message boxes and answers every question yes.
class QuietGebruiker : public Gebruiker {
 public:
  int errors = 0;
  int warnings = 0;
  std::string last;  // the text of the last box

  void ShowError(const std::string& title, const std::string& text) override;
  void ShowWarning(const std::string& title, const std::string& text) override;
  void ShowInfo(const std::string& title, const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  void SetBusy(bool) override {}
};

// One host for the whole run of a target, on a scratch folder that holds a copy of the sample
// (simulation, timetable, rolling stock, process plans, scenarios).
class FuzzHost {
 public:
  FuzzHost();
  ~FuzzHost();
  FuzzHost(const FuzzHost&) = delete;
  FuzzHost& operator=(const FuzzHost&) = delete;

  TxolvanMain& Host() { return host_; }
  QuietGebruiker& Gebruiker() { return gebruiker_; }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  void Write(const std::string& name, const std::uint8_t* data, std::size_t size) const;

  // The sample simulation, loaded and nothing more.
  void LoadSample();
  // The sample game a minute under way with both process plans on automatic, as saved in
  // "basis.xvo" when the host was made; loaded again and running. The sample must be the loaded
  // simulation, or none.
  void StartBaseGame();

  // What a saved game of the current state holds (before the start: its timetable's file).
  std::vector<std::uint8_t> Fingerprint();

  // The promise of a refusal: the load said no with a message of its own, and the game is as
  // `before` says.
  void CheckRefused(bool loaded, int errorsBefore, const std::vector<std::uint8_t>& before);
  // The promise of a loaded world: it takes `count` steps without a program failure.
  void CheckSteps(int count = 100);

 private:
  std::filesystem::path folder_;
  QuietGebruiker gebruiker_;
  HeadlessView view_;
  StoppedClock klok_;
  SilentSound geluid_;
  TxolvanMain host_;
};

// The host of this process, made on first use.
FuzzHost& SharedHost();

// The input's lines, split at line feeds, without a trailing carriage return.
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size);

}  // namespace xolvan::fuzz
