/*
 * Finds the scenario files for one simulation and reads the chosen one. A file fits when it ends
 * in ".xvc" in any case, its first line is kMagic followed by digits whose value is 1, and its
 * second and third lines name the simulation and version or hold "-". The constructor lists the
 * fitting files sorted by name behind a default item at index 0 that has no file. Select reads the
 * file again on each call, checks once more that it fits, and splits it into description and
 * command lines.
 */
#include "host/ScenarioKeuze.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/TextCodec.h"
#include "base/xolvMisc.h"

namespace xolvan {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "XOLVANSCEN.";

// Leading zeros are allowed: "XOLVANSCEN.001" passes, while "XOLVANSCEN.0" and "XOLVANSCEN.10" do
// not.
bool IsFormatOne(std::string_view line) {
  if (line.substr(0, kMagic.size()) != kMagic) return false;
  const std::string_view number = line.substr(kMagic.size());
  if (number.empty()) return false;
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const std::size_t first = number.find_first_not_of('0');
  return first != std::string_view::npos && number.substr(first) == "1";
}

bool IsScenarioFile(const fs::directory_entry& entry) {
  std::error_code ec;
  // When the check fails, is_directory gives false, and the entry is then judged by its extension
  // alone.
  if (entry.is_directory(ec)) return false;
  std::string ext = entry.path().extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".xvc";
}

}  // namespace

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
  RecordReader file;
  if (!file.Open(path)) return false;
  // The whole file is read at once and converted to UTF-8 before it is split.
  std::string bytes(file.Size(), '\0');
  if (!bytes.empty()) file.TakeBytes(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  const std::string text = TextFileToUtf8(bytes);
  lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // One trailing carriage return is stripped, so CRLF files split like LF files; a final newline
    // adds no empty last line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

bool ScenarioFits(const std::vector<std::string>& lines, const std::string& simNaam,
                  const std::string& simVersie) {
  if (lines.size() < 3 || !IsFormatOne(lines[0])) return false;
  // A "-" on the name or version line matches any simulation or version.
  if (lines[1] != "-" && lines[1] != simNaam) return false;
  return lines[2] == "-" || lines[2] == simVersie;
}

ScenarioKeuze::ScenarioKeuze(std::string simMap, std::string simNaam, std::string simVersie)
    : simMap_(std::move(simMap)), simNaam_(std::move(simNaam)), simVersie_(std::move(simVersie)) {
  // Each pair is an item's name and its file name.
  std::vector<std::pair<std::string, std::string>> found;
  std::error_code ec;
  // An error ends the listing without a report; files that cannot be read or do not fit are
  // skipped.
  for (fs::directory_iterator it(simMap_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsScenarioFile(*it)) continue;
    std::vector<std::string> lines;
    if (!ReadTextLines(it->path().string(), lines)) continue;
    if (!ScenarioFits(lines, simNaam_, simVersie_)) continue;
    found.emplace_back(it->path().stem().string(), it->path().filename().string());
  }
  // Pairs sort by item name first, then by file name.
  std::sort(found.begin(), found.end());
  items_.push_back("Standaard");
  // The default item gets an empty file name, which keeps items_ and bestanden_ aligned index for
  // index.
  bestanden_.emplace_back();
  for (auto& [naam, bestand] : found) {
    items_.push_back(std::move(naam));
    bestanden_.push_back(std::move(bestand));
  }
  Select(0);
}

std::string ScenarioKeuze::Bestand() const {
  // Index 0, the default, has no file, so the path is empty.
  if (selected_ <= 0) return "";
  return (fs::path(simMap_) / fs::path(bestanden_[selected_]).filename()).string();
}

void ScenarioKeuze::Select(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  selected_ = index;
  beschrijving_.clear();
  regels_.clear();
  if (index == 0) {
    beschrijving_ = "Standaardscenario zonder bijzonderheden.";
    return;
  }
  // Listed files are plain file names of the folder; the path is built from them alone.
  const fs::path path = fs::path(simMap_) / fs::path(bestanden_[index]).filename();
  std::vector<std::string> lines;
  if (!ReadTextLines(path.string(), lines)) {
    beschrijving_ = "Fout bij openen bestand!";
    return;
  }
  if (!ScenarioFits(lines, simNaam_, simVersie_)) {
    beschrijving_ =
        "Scenariobestand is tussentijds gewijzigd! Scenario is nu niet meer geschikt voor deze "
        "simulatie.";
    return;
  }
  // The description starts after the three header lines and is joined with newlines; the "EOT"
  // line itself is skipped when present, and without it no command lines remain.
  std::size_t i = 3;
  for (; i < lines.size() && lines[i] != "EOT"; ++i) {
    if (i > 3) beschrijving_ += '\n';
    beschrijving_ += lines[i];
  }
  if (i < lines.size()) ++i;
  regels_.assign(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
}

bool ScenarioKeuze::SelectName(const std::string& naam) {
  // Names must match exactly, and the first item with that name is chosen.
  const auto it = std::find(items_.begin(), items_.end(), naam);
  if (it == items_.end()) return false;
  Select(static_cast<int>(it - items_.begin()));
  return true;
}

}  // namespace xolvan
