/*
 * Runs a long soak test of the simulation. WriteDay builds a day by repeating the sample's morning
 * timetable and its two process plans several times. Each copy is shifted by four hours, and its
 * train numbers get the copy index put in front. Run must call WriteDay before it loads the
 * sample, because it starts the headless host on the written timetable. It then steps the host
 * until the requested duration has passed, taking train counts and the heap size every simulated
 * hour. HeapHeld then judges whether the heap stayed flat between the first hour and the end.
 */
#include "Soak.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "AreaTools.h"
#include "base/Ports.h"
#include "host/HeadlessPorts.h"
#include "host/HostCommands.h"
#include "host/TxolvanMain.h"
#include "server/TpServer.h"

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime; g++ ships the runtime without the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace xolvan::soak {
namespace {

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

// Splits the text on newlines and drops a trailing carriage return, so files with either line
// ending give the same lines. A final line without a newline is still kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string FirstWord(std::string_view line) {
  std::size_t begin = 0;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return std::string(line.substr(begin, end - begin));
}

// Skips the first word and its trailing blanks, then takes the next word. It returns an empty
// string if the line has only one word.
std::string SecondWord(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  return FirstWord(line.substr(pos));
}

// "uu:mm" or "uu:mm:ss" moved by whole hours; any other text stays as it is.
std::optional<std::string> ShiftedTime(std::string_view text, ClockValue shift) {
  // The hour part must be all the digits before the first colon, and the rest may hold only digits
  // and colons. For example, "07:15" shifted by 14400 becomes "11:15". Hours are not wrapped at
  // 24, so "22:00" shifted by eight hours gives "30:00". One-digit results are padded to two
  // digits.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  int hours = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + colon, hours);
  if (ec != std::errc() || end != text.data() + colon) return std::nullopt;
  const std::string_view rest = text.substr(colon);
  const bool digitsOnly = std::all_of(
      rest.begin(), rest.end(), [](char ch) { return ch == ':' || (ch >= '0' && ch <= '9'); });
  if (!digitsOnly) return std::nullopt;
  std::string hoursText = std::to_string(hours + shift / 3600);
  if (hoursText.size() < 2) hoursText.insert(hoursText.begin(), '0');
  return hoursText.append(rest);
}

// One word of a line, or the value of a "key=value" word, for copy `copy`.
std::string CopiedValue(std::string_view value, int copy, ClockValue shift,
                        const std::set<std::string, std::less<>>& numbers) {
  // Copy 0 is left as it is. A train number is checked before a time, so it gets the copy index in
  // front rather than a shift. For example, "1234" in copy 2 becomes "21234".
  if (copy == 0) return std::string(value);
  if (numbers.contains(value)) return std::to_string(copy).append(value);
  if (const std::optional<std::string> time = ShiftedTime(value, shift * copy)) return *time;
  return std::string(value);
}

std::string CopiedLine(std::string_view line, int copy, ClockValue shift,
                       const std::set<std::string, std::less<>>& numbers) {
  // Blanks are copied one by one, so the spacing of the line is kept exactly. In a "key=value"
  // word, only the part after the first '=' can change.
  std::string out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (IsBlank(line[pos])) {
      out += line[pos++];
      continue;
    }
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string_view word = line.substr(pos, end - pos);
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
      out += CopiedValue(word, copy, shift, numbers);
    } else {
      out.append(word.substr(0, equals + 1));
      out += CopiedValue(word.substr(equals + 1), copy, shift, numbers);
    }
    pos = end;
  }
  return out;
}

bool StartsBlock(const std::string& line, const char* keyword) {
  // A block header must start in the first column; indented lines belong to the block above them.
  return !line.empty() && !IsBlank(line.front()) && FirstWord(line) == keyword;
}

// The lines of every block that starts with `keyword`, each block with the indented lines below it.
std::vector<std::string> Blocks(const std::vector<std::string>& lines, const char* keyword) {
  // The flag changes only on lines that start in the first column, so indented lines follow their
  // header in or out. Empty lines are dropped and do not end a block. Every matching block is
  // returned as one flat list of lines.
  std::vector<std::string> block;
  bool inside = false;
  for (const std::string& line : lines) {
    if (!line.empty() && !IsBlank(line.front())) inside = StartsBlock(line, keyword);
    if (inside && !line.empty()) block.push_back(line);
  }
  return block;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string AreaErrors(const area::Diagnostics& messages) {
  std::string text;
  for (const area::Diagnostic& d : messages) text += d.Text() + "\n";
  return text;
}

// Stands in for the person at the screen: errors and warnings go into the figures, and every
// yes/no question is answered yes so the run never waits.
class Recorder : public Gebruiker {
 public:
  explicit Recorder(Figures& figures) : figures_(figures) {}
  void ShowError(const std::string& title, const std::string& text) override {
    figures_.errors.push_back(title + ": " + text);
  }
  void ShowWarning(const std::string& title, const std::string& text) override {
    figures_.warnings.push_back(title + ": " + text);
  }
  void ShowInfo(const std::string&, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  void SetBusy(bool) override {}

 private:
  Figures& figures_;
};

// Plain messages are the errors of the day.
class SoakView : public HeadlessView {
 public:
  explicit SoakView(Figures& figures) : figures_(figures) {}
  void ShowPlainMessage(const std::string& title, const std::string& text) override {
    figures_.errors.push_back(title + ": " + text);
  }

 private:
  Figures& figures_;
};

constexpr ClockValue kHour = 3600;
// The sample's timetable runs four hours; copies that far apart keep the appearance items in time
// order.
constexpr ClockValue kCopyShift = 4 * kHour;
// Both plans are read from the sample folder and written, repeated, into the work folder under the
// same names.
constexpr const char* kPlans[] = {"Vennebroek.xvp", "Heidewolde.xvp"};
// What a player types to run without failures.
constexpr const char* kFailuresOffCommand = "VrijeBaanModusAan";

// Writes the day's timetable and plans into the work folder; returns the timetable's path.
std::string WriteDay(const Settings& settings) {
  const std::string& dir = settings.sampleDir;
  std::filesystem::create_directories(settings.workDir);
  const area::ToolResult decompiled =
      area::Decompile({"sample.xvd", Bytes(ReadFile(dir + "/sample.xvd"))});
  if (!decompiled.ok) throw std::runtime_error(AreaErrors(decompiled.messages));
  const std::string morning(decompiled.output.begin(), decompiled.output.end());

  // This is one copy more than the duration needs. For example, a ten-hour run (36000 s) gives
  // (36000 + 14399) / 14400 = 3, plus one, so 4 copies.
  const int copies = static_cast<int>((settings.duration + kCopyShift - 1) / kCopyShift) + 1;
  const area::ToolResult compiled = area::Compile(
      {"soak.xvd.txt", Bytes(RepeatTimetable(morning, copies, kCopyShift))}, false, nullptr, dir);
  if (!compiled.ok) throw std::runtime_error(AreaErrors(compiled.messages));
  const std::string timetable = settings.workDir + "/soak.xvd";
  WriteFile(timetable, std::string_view(reinterpret_cast<const char*>(compiled.output.data()),
                                        compiled.output.size()));

  // The numbers come from the unrepeated morning text, so the plans get the same prefixes as the
  // timetable.
  const std::vector<std::string> numbers = TrainNumbers(morning);
  for (const char* plan : kPlans) {
    WriteFile(settings.workDir + "/" + plan,
              RepeatPlan(ReadFile(dir + "/" + plan), copies, kCopyShift, numbers));
  }
  return timetable;
}

void CountTrains(const TxolvanMain& host, Figures& figures) {
  const RunCounts counts = host.Server()->Counts();
  figures.trainsEntered = counts.entered;
  figures.trainsLeft = counts.left;
  figures.trainsCrashed = counts.crashed;
}

}  // namespace

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  // Adds the bytes in use from the arenas to the bytes in separately mapped blocks, so large
  // allocations are counted too.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

std::vector<std::string> TrainNumbers(const std::string& timetableText) {
  std::vector<std::string> numbers;
  for (const std::string& line : Lines(timetableText)) {
    if (StartsBlock(line, "dienst") || StartsBlock(line, "verschijn")) {
      numbers.push_back(SecondWord(line));
    }
  }
  // Sorted and made unique, because a number can head both a "dienst" and a "verschijn" block.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::string RepeatTimetable(const std::string& text, int copies, ClockValue shift) {
  const std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> trainNumbers = TrainNumbers(text);
  const std::set<std::string, std::less<>> numbers(trainNumbers.begin(), trainNumbers.end());
  std::string out;
  for (const std::string& line : lines) {
    // The header ends at the first block of either kind. Any later line that is outside those
    // blocks is not written.
    if (StartsBlock(line, "dienst") || StartsBlock(line, "verschijn")) break;
    const bool stop = StartsBlock(line, "stop");
    // A "stop" line is moved as far as the last copy, with no train numbers to rename, so its
    // times come after every repeated train.
    out += stop ? CopiedLine(line, copies - 1, shift, {}) : line;
    out += '\n';
  }
  // The output holds all "dienst" blocks, copy by copy, and after them all "verschijn" blocks,
  // copy by copy.
  for (const char* keyword : {"dienst", "verschijn"}) {
    const std::vector<std::string> block = Blocks(lines, keyword);
    for (int copy = 0; copy < copies; ++copy) {
      for (const std::string& line : block) out += CopiedLine(line, copy, shift, numbers) + '\n';
    }
  }
  return out;
}

std::string RepeatPlan(const std::string& text, int copies, ClockValue shift,
                       const std::vector<std::string>& trainNumbers) {
  const std::vector<std::string> lines = Lines(text);
  const std::set<std::string, std::less<>> numbers(trainNumbers.begin(), trainNumbers.end());
  std::string out;
  for (int copy = 0; copy < copies; ++copy) {
    for (const std::string& line : lines) {
      // Empty lines and "#" comment lines are written only once, with copy 0.
      const bool comment = line.empty() || line.front() == '#';
      if (comment && copy > 0) continue;
      out += CopiedLine(line, copy, shift, numbers) + '\n';
    }
  }
  return out;
}

Figures Run(const Settings& settings, const std::function<void(const Figures&)>& hourly) {
  Figures figures;
  Recorder gebruiker(figures);
  SoakView view(figures);
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
  host.Seed = settings.seed;

  // Any exception while writing the day or loading the plans is recorded as an error, and the run
  // returns before any step.
  try {
    const std::string timetable = WriteDay(settings);
    if (!LoadSimulation(host, settings.sampleDir + "/sample.xvs") ||
        !host.Execute(CommandoSoort::ScenarioKiezen, "Storingen").done ||
        !StartWithTimetable(host, timetable)) {
      figures.errors.push_back("the sample did not start");
      return figures;
    }
    for (const char* plan : kPlans) {
      if (host.Procesplan().PlanToevoegen(settings.workDir + "/" + plan, gebruiker) == nullptr) {
        figures.errors.push_back(std::string("process plan refused: ") + plan);
        return figures;
      }
    }
  } catch (const std::exception& e) {
    figures.errors.push_back(std::string("setting up the run failed: ") + e.what());
    return figures;
  }
  if (settings.failuresOff) {
    // Types the command as a player would, then runs the text held in the input.
    host.Execute(CommandoSoort::Invoer, kFailuresOffCommand);
    host.Execute(CommandoSoort::Opdracht, host.Invoer());
  }

  figures.start = SimClock();
  const ClockValue end = figures.start + settings.duration;
  ClockValue nextHour = figures.start + kHour;
  while (SimClock() < end) {
    // Steps returns how many steps it took. Fewer than ten means the simulation stopped before the
    // end.
    if (Steps(host, 10) != 10) {
      figures.errors.push_back("the simulation stopped at " + FormatClock(SimClock(), true));
      break;
    }
    // The hourly mark moves on by one hour per check. The first check fills the heap value after
    // the first hour; zero means "not yet taken".
    if (SimClock() >= nextHour) {
      nextHour += kHour;
      CountTrains(host, figures);
      figures.end = SimClock();
      figures.heapAtEnd = HeapInUse();
      if (figures.heapAfterFirstHour == 0) figures.heapAfterFirstHour = figures.heapAtEnd;
      if (hourly) hourly(figures);
    }
  }
  // The counts and heap are taken again after the loop, so the figures also cover a run that stops
  // or ends between hourly marks.
  CountTrains(host, figures);
  figures.end = SimClock();
  figures.heapAtEnd = HeapInUse();
  figures.reachedEnd = SimClock() >= end;
  return figures;
}

bool HeapHeld(const Figures& figures, double tolerance) {
  const double first = static_cast<double>(figures.heapAfterFirstHour);
  const double last = static_cast<double>(figures.heapAtEnd);
  // The end heap must lie within the tolerance of the first-hour heap, either way. For example,
  // with 100 MB and a tolerance of 0.1, it must be between 90 and 110 MB. A run with no hourly
  // check yet has no first-hour value and fails.
  return first > 0 && last <= first * (1 + tolerance) && last >= first * (1 - tolerance);
}

}  // namespace xolvan::soak
