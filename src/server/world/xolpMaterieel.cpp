/*
 * Reads rolling-stock text files into unit types and turns wagon lists into type names and back.
 * ReadRollingStockFile checks the name, builds the path inside SimMap, reads the bytes and
 * converts them to UTF-8. MaterieelfileLezen cuts the text into lines, and ReadUnitLine turns each
 * line that is neither blank nor a comment into one TpWagon, refusing the whole file at the first
 * bad word. MaterieelLaden puts a fully read file in front of the list, and ZoekWagon searches in
 * list order. Wagon lists pass through TimetableWagon records in both directions; unknown names
 * are collected and raised together after the known units are added.
 */
#include "server/world/xolpMaterieel.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "base/TextCodec.h"
#include "base/Words.h"
#include "base/xolvMisc.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/TpCore.h"

namespace xolvan {
namespace {

// The name plus ten values: length, the five whole fields, cw and three flags.
constexpr std::size_t kMaxWords = 11;
// Far beyond any real unit, and small enough that the lengths of a whole train add up safely.
constexpr double kLongestUnit = 10000;
constexpr double kHighestCw = 100;

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

// Only space and tab separate words, and runs of them collapse: " a\t\tb " gives "a" and "b". The
// views point into `line`, so they live only as long as that text.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// std::from_chars takes no leading '+', so it is dropped here; "+-5" keeps its '+' and so fails
// instead of reading as -5, and a lone "+" fails too.
std::string_view WithoutPlus(std::string_view word) {
  if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
  return word;
}

// A whole decimal number, optionally signed, times `factor`; false when the word is not one or the
// product does not fit.
bool ParseWhole(std::string_view word, std::int32_t factor, std::int32_t& out) {
  word = WithoutPlus(word);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  // Checked before multiplying, so the product cannot overflow: with factor 1000 the limit is
  // 2147483, and 2147484 tonnes is refused.
  if (value > kLimit / factor || value < -kLimit / factor) return false;
  out = static_cast<std::int32_t>(value * factor);
  return true;
}

// Any other word, "n" or a typo alike, is false and is not refused.
bool ParseFlag(std::string_view word) {
  return word == "j" || word == "J";
}

void Refuse(const std::string& message) {
  throw EMatfileError(message);
}

// The caller passes at least one word. Values missing at the end of the line keep the TpWagon
// defaults, so a line holding only a name gives a unit of length 0 and mass 0.
TpWagon ReadUnitLine(const std::vector<std::string_view>& words) {
  if (words.size() > kMaxWords) Refuse("Te veel parameters voor materieel opgegeven");
  TpWagon wagon;
  const std::string_view name = words[0];
  if (name.find(',') != std::string_view::npos) {
    Refuse("Materieeltype mag geen komma bevatten: " + std::string(name));
  }
  if (name.front() == '-') Refuse("Materieeltype mag niet '-' zijn");
  wagon.Naam = std::string(name);

  struct WholeField {
    std::int32_t TpWagon::*field;
    std::int32_t factor;
    const char* message;
  };
  // Words 3 to 7, in file order.
  static constexpr WholeField kWholeFields[] = {
      {&TpWagon::Massa, 1000, "Gewicht van materieel is geen getal: "},
      {&TpWagon::Vermogen, 1000, "Vermogen van materieel is geen getal: "},
      {&TpWagon::Trekkracht, 1000, "Trekkracht van materieel is geen getal: "},
      {&TpWagon::Remkracht, 1000, "Remkracht van materieel is geen getal: "},
      {&TpWagon::MaxSnelheid, 1, "Maximumsnelheid van materieel is geen getal: "},
  };
  constexpr std::size_t kSpeedWord = 6;

  if (words.size() > 1) {
    if (!ParseReal(words[1], wagon.Lengte)) {
      Refuse("Materieellengte is geen getal: " + std::string(words[1]));
    }
    // A train's length is the sum of its units' and is walked over the rails under it.
    if (wagon.Lengte < 0 || wagon.Lengte > kLongestUnit) {
      Refuse("Materieellengte moet tussen 0 en 10000 m liggen: " + std::string(words[1]));
    }
  }
  // Stops at whichever ends first, the table or the line: a line of four words parses mass and
  // power only.
  for (std::size_t i = 0; i < std::size(kWholeFields) && i + 2 < words.size(); ++i) {
    const WholeField& f = kWholeFields[i];
    if (!ParseWhole(words[i + 2], f.factor, wagon.*f.field)) {
      Refuse(f.message + std::string(words[i + 2]));
    }
  }
  // -1 is no limit; a lower speed would be taken for a limit no train can keep.
  if (words.size() > kSpeedWord && wagon.MaxSnelheid < -1) {
    Refuse("Maximumsnelheid van materieel mag niet kleiner dan -1 zijn: " +
           std::string(words[kSpeedWord]));
  }
  if (words.size() > 7) {
    if (!ParseReal(words[7], wagon.Cw)) {
      Refuse("cw-Waarde van materieel is geen getal: " + std::string(words[7]));
    }
    // Negative drag would push a train on without end.
    if (wagon.Cw < 0 || wagon.Cw > kHighestCw) {
      Refuse("cw-Waarde van materieel moet tussen 0 en 100 liggen: " + std::string(words[7]));
    }
  }
  if (words.size() > 8) wagon.Elektrisch = ParseFlag(words[8]);
  if (words.size() > 9) wagon.StuurstandVoor = ParseFlag(words[9]);
  if (words.size() > 10) wagon.StuurstandAchter = ParseFlag(words[10]);
  return wagon;
}

// Both separators are refused on every platform, so a name cannot carry a folder.
bool IsSeparator(char ch) {
  return ch == '/' || ch == '\\';
}

// Rolling-stock names come from timetable files: only a plain base name may reach the file system,
// so that no timetable can make the program read outside the simulation's folder.
bool IsPlainBaseName(std::string_view naam) {
  for (char ch : naam) {
    if (IsSeparator(ch)) return false;
  }
  return naam.find("..") == std::string_view::npos;
}

}  // namespace

// Accepts CRLF, LF and lone CR line ends. A comment is a line whose very first character is '#';
// after leading blanks the '#' is read as a unit name.
TpMaterieelFile MaterieelfileLezen(std::string naam, std::string_view tekst) {
  TpMaterieelFile file;
  file.Naam = std::move(naam);
  std::size_t pos = 0;
  while (pos < tekst.size()) {
    std::size_t end = tekst.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = tekst.size();
    const std::string_view line = tekst.substr(pos, end - pos);
    pos = end;
    // CR followed by LF counts as one line end; other pairs give an empty line, which is skipped
    // below.
    if (pos < tekst.size() && tekst[pos] == '\r') ++pos;
    if (pos < tekst.size() && tekst[pos] == '\n') ++pos;

    if (!line.empty() && line.front() == '#') continue;
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;
    // A refused line throws out of the whole read, so no partly read file is returned.
    file.Wagons.push_back(ReadUnitLine(words));
  }
  return file;
}

void TpCore::MaterieelLaden(const std::string& naam) {
  // Read completely before adding: a refused line leaves nothing half loaded, so the user can
  // correct the file and load it again.
  MaterieelFiles.push_front(ReadRollingStockFile(naam));
}

// The name is checked before any path is built. A separator is added unless SimMap is empty or
// already ends in one, and ".xvm" is appended.
TpMaterieelFile TpCore::ReadRollingStockFile(const std::string& naam) const {
  if (!IsPlainBaseName(naam)) {
    throw EMatfileError("Ongeldige naam van materieelbestand: " + naam);
  }
  std::string path = SimMap;
  if (!path.empty() && !IsSeparator(path.back())) {
    path += static_cast<char>(std::filesystem::path::preferred_separator);
  }
  path += naam + ".xvm";

  // Only regular files are opened, so a folder or device with this name gives the same message as
  // a missing file.
  if (!IsRegularFile(path)) throw EInOutError("Bestand " + path + " kan niet worden geopend.");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError("Bestand " + path + " kan niet worden geopend.");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts as a read error; reaching the end of the file also sets failbit, which is
  // normal here.
  if (in.bad()) throw EInOutError("Bestand " + path + " kan niet worden gelezen.");

  return MaterieelfileLezen(naam, TextFileToUtf8(bytes));
}

// The files are passed read-only, but wagon lists hold non-const pointers, so the const is cast
// away on the found unit.
TpWagon* ZoekWagon(const TpMaterieelFiles& files, std::string_view naam) {
  for (const TpMaterieelFile& file : files) {
    for (const TpWagon& wagon : file.Wagons) {
      if (wagon.Naam == naam) return const_cast<TpWagon*>(&wagon);
    }
  }
  return nullptr;
}

TpWagon* TpCore::ZoekWagon(std::string_view naam) const {
  return xolvan::ZoekWagon(MaterieelFiles, naam);
}

// The entries are copied, but each copy points to the same TpWagon types as the original.
TpWagonLijst WagonsKopie(const TpWagonLijst& wagons) {
  return wagons;
}

void WriteWagonList(RecordWriter& f, const TpWagonLijst& wagons) {
  FieldWriter io(f);
  const std::vector<TimetableWagon> list = WagonListRecord(wagons);
  WagonListFields(io, list);
}

std::vector<TimetableWagon> WagonListRecord(const TpWagonLijst& wagons) {
  std::vector<TimetableWagon> list;
  for (const TpTreinWagon& entry : wagons) list.push_back({entry.Wagon->Naam, entry.Omgekeerd});
  return list;
}

void ReadWagonList(RecordReader& f, const TpMaterieelFiles& files, TpWagonLijst& wagons) {
  FieldReader io(f);
  std::vector<TimetableWagon> list;
  WagonListFields(io, list);
  WagonListFromRecord(list, files, wagons);
}

// Appends to `wagons` without clearing it first. With the names A and B missing, the message is
// "Kon wagontype niet vinden: A, B"; a name missing twice is listed twice.
void WagonListFromRecord(const std::vector<TimetableWagon>& list, const TpMaterieelFiles& files,
                         TpWagonLijst& wagons) {
  std::string missing;
  for (const TimetableWagon& entry : list) {
    if (TpWagon* wagon = ZoekWagon(files, entry.naam)) {
      wagons.push_back({wagon, entry.omgekeerd});
    } else {
      if (!missing.empty()) missing += ", ";
      missing += entry.naam;
    }
  }
  if (!missing.empty()) throw ETreinWarning("Kon wagontype niet vinden: " + missing);
}

}  // namespace xolvan
