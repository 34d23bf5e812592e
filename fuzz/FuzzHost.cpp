/*
 * Builds one windowless host on a per-process scratch copy of the sample, starts its game, puts
 * both process plans on automatic, steps it and saves the result as basis.xvo for later restarts.
 * Fingerprint, CheckRefused and CheckSteps then judge each fuzzed load by the bytes of a save, by
 * the count of error boxes kept in QuietGebruiker, and by whether the step timer survives. Every
 * broken expectation goes through Fail, which aborts.
 */
#include "FuzzHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "client/windows/ProcesplanVenster.h"
#include "host/HostCommands.h"

namespace xolvan::fuzz {

namespace {

constexpr const char* kSampleFiles[] = {"sample.xvs",     "sample.xvd",     "vennebroek.xvm",
                                        "Vennebroek.xvp", "Heidewolde.xvp", "Storingen.xvc",
                                        "Vertraagd.xvc",  "Versperring.xvc"};

std::filesystem::path MakeScratchFolder() {
  // The process id keeps parallel fuzz processes out of each other's folder, and overwriting
  // refreshes a folder left behind by an earlier process with the same id.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("xolvan-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const char* name : kSampleFiles) {
    std::filesystem::copy_file(std::filesystem::path(XOLVAN_SAMPLE_DIR) / name, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  return folder;
}

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  // Aborting, not exiting, lets the fuzzer record a crash and keep the input.
  std::abort();
}

void CheckMessage(const std::string& text) {
  if (text.empty()) Fail("a refusal without a message");
}

void QuietGebruiker::ShowError(const std::string&, const std::string& text) {
  ++errors;
  last = text;
}

void QuietGebruiker::ShowWarning(const std::string&, const std::string& text) {
  ++warnings;
  last = text;
}

void QuietGebruiker::ShowInfo(const std::string&, const std::string& text) {
  last = text;
}

// A yes lets every confirmation go ahead without a window.
bool QuietGebruiker::AskYesNo(const std::string&, const std::string&) {
  return true;
}

// folder_ is declared first, so File works here, and host_ is declared last, so the ports it is
// handed already exist.
FuzzHost::FuzzHost()
    : folder_(MakeScratchFolder()),
      host_(HostPorts{gebruiker_, view_, klok_, geluid_, nullptr, File("log.txt")}) {
  // A fixed seed gives each process the same base game.
  host_.Seed = 7;
  LoadSample();
  if (!StartWithTimetable(host_, File("sample.xvd"))) {
    Fail("the sample's timetable does not load: " + gebruiker_.last);
  }
  for (const char* plan : {"Vennebroek.xvp", "Heidewolde.xvp"}) {
    ProcesplanFrame* frame = host_.Procesplan().PlanToevoegen(File(plan), gebruiker_);
    if (frame == nullptr) Fail(std::string("the sample's process plan did not load: ") + plan);
    // The click switches the mode, so it is made only when the plan is not automatic yet.
    if (!frame->Automatisch()) frame->AutomatischGeklikt();
  }
  CheckSteps(600);
  if (!SaveGame(host_, File("basis.xvo"))) Fail("the sample game could not be saved");
}

FuzzHost::~FuzzHost() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ignored);
}

void FuzzHost::Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write the input to the scratch folder");
}

void FuzzHost::LoadSample() {
  if (!LoadSimulation(host_, File("sample.xvs")))
    Fail("the sample does not load: " + gebruiker_.last);
}

void FuzzHost::StartBaseGame() {
  // Without a server no simulation is loaded, and the saved game needs the sample loaded first.
  if (!host_.Server()) LoadSample();
  if (!OpenSavedGame(host_, File("basis.xvo"))) {
    Fail("the sample's saved game does not load: " + gebruiker_.last);
  }
  // The Pauze command switches pausing, so it is sent only to a paused game, leaving it running.
  if (host_.Gepauzeerd()) host_.Execute(CommandoSoort::Pauze);
}

std::vector<std::uint8_t> FuzzHost::Fingerprint() {
  // A game saves once it started; before that, its timetable is what a file could change.
  if (!host_.Gestart()) {
    if (!host_.Execute(CommandoSoort::DienstregelingOpslaan, File("peek.xvd"))) {
      Fail("the timetable could not be saved");
    }
    return ReadBytes(File("peek.xvd"));
  }
  if (!SaveGame(host_, File("peek.xvo"))) Fail("the game could not be saved");
  return ReadBytes(File("peek.xvo"));
}

void FuzzHost::CheckRefused(bool loaded, int errorsBefore,
                            const std::vector<std::uint8_t>& before) {
  if (loaded) Fail("the refused file counts as loaded");
  // The error count must have grown since the caller took errorsBefore, just before the load.
  if (gebruiker_.errors == errorsBefore) Fail("a refusal that showed no message");
  CheckMessage(gebruiker_.last);
  // Byte equality of two saves stands for an unchanged game.
  if (Fingerprint() != before) Fail("a refused file changed the game: " + gebruiker_.last);
}

void FuzzHost::CheckSteps(int count) {
  const int errorsBefore = gebruiker_.errors;
  Steps(host_, count);
  // A disabled step timer or any new error box counts as a failed step.
  if (!host_.StepTimerEnabled() || gebruiker_.errors != errorsBefore) {
    Fail("a step failed: " + gebruiker_.last);
  }
}

FuzzHost& SharedHost() {
  // Made on first call and destroyed at exit, which removes the scratch folder.
  static FuzzHost host;
  return host;
}

std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  // Running to i == size pushes a last line without a line feed: "a\r\nb" gives "a" and "b", and
  // empty input gives one empty line.
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  return lines;
}

}  // namespace xolvan::fuzz
