/*
 * Writes a game record as text and reads it back, checking each line, and checks the files a
 * record names before a replay. OpnameTekst writes the magic line, the file lines, the seed, the
 * start time and then the events. OpnameLezen hands the text to ReadLines, which fills a fresh
 * Opname; every check throws a LineError that is caught in one place, so the caller's record
 * changes only on success. Header lines (bestand, zaad, starttijd) are taken until the first other
 * line, and every line after that is an event. InhoudHash and OpnameBestandenControleren compare
 * the named files with the hashes the record holds.
 */
#include "host/Opname.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "base/Errors.h"
#include "base/RecordFields.h"
#include "base/xolvMisc.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/DienstregelingRecords.h"

#include "client/windows/Handeling.h"

namespace xolvan {

namespace {

constexpr const char* kMagic = "XOLVANOPNAME.1";
// Generous bounds that still keep a hostile file from asking for absurd work.
constexpr std::size_t kMaxLineLength = 4096;
// Ten steps per simulated second, times the seconds of 366 days: 316,224,000 steps.
constexpr std::uint64_t kMaxStep = 10ULL * 60 * 60 * 24 * 366;  // a year of steps
constexpr std::size_t kHashLength = 16;
// A record is text of a few lines per minute played; anything far larger is no record of ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

// Every event kind, searched by name in ReadEventLine; a kind left out here could be written but
// never read back.
constexpr std::array<OpnameSoort, 14> kSoorten = {
    OpnameSoort::Start,      OpnameSoort::Opdracht,    OpnameSoort::Bericht,
    OpnameSoort::Antwoord,   OpnameSoort::Doorspoelen, OpnameSoort::Blok,
    OpnameSoort::Zaad,       OpnameSoort::Laden,       OpnameSoort::Dienstregeling,
    OpnameSoort::Klok,       OpnameSoort::Overzicht,   OpnameSoort::Handeling,
    OpnameSoort::Procesplan, OpnameSoort::Einde};

// Whether an event's text is forbidden, allowed or required.
enum class Tekst { Geen, Mag, Moet };

Tekst TextOf(OpnameSoort soort) {
  switch (soort) {
    case OpnameSoort::Start:
      return Tekst::Mag;
    case OpnameSoort::Opdracht:
    case OpnameSoort::Bericht:
    case OpnameSoort::Antwoord:
    case OpnameSoort::Doorspoelen:
    case OpnameSoort::Blok:
    case OpnameSoort::Zaad:
    case OpnameSoort::Laden:
    case OpnameSoort::Handeling:
    case OpnameSoort::Procesplan:
    case OpnameSoort::Dienstregeling:
      return Tekst::Moet;
    case OpnameSoort::Klok:
    case OpnameSoort::Overzicht:
    case OpnameSoort::Einde:
      return Tekst::Geen;
  }
  return Tekst::Geen;
}

// Only one spelling of each number is accepted: "0" and "12" pass; "", "007", "+1", "12a" and
// values too large for 64 bits (from_chars reports out of range) give nothing.
std::optional<std::uint64_t> ParseNumber(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [next, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || next != end || text.empty() || (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  return value;
}

// A game may start after midnight of its first day and a saved game days later: hours are not
// wrapped at 24, up to the thousand days a saved game may hold.
constexpr int kMaxHours = 24 * 1000;

// Hours are padded to at least two digits and never wrapped: 93784 seconds gives 26 hours, 184
// seconds left, so "26:03:04"; 3600 gives "01:00:00".
std::string FormatTime(ClockValue t) {
  std::string hours = std::to_string(t / 3600);
  if (hours.size() < 2) hours.insert(0, "0");
  const auto twoDigits = [](int v) {
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  };
  return hours + ":" + twoDigits(t / 60 % 60) + ":" + twoDigits(t % 60);
}

// "HH:MM:SS", the hours in two or more digits.
std::optional<ClockValue> ParseTime(const std::string& text) {
  // The first colon must leave 2 to 5 hour digits, and ":MM:SS" must follow exactly. For
  // "123:04:05" the colon is at 3, the length is 9 = 3 + 6, and the second colon is at 6.
  const std::size_t colon = text.find(':');
  if (colon < 2 || colon > 5 || text.size() != colon + 6 || text[colon + 3] != ':') {
    return std::nullopt;
  }
  const auto number = [&](std::size_t from, std::size_t count) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const std::optional<int> hours = number(0, colon);
  const std::optional<int> minutes = number(colon + 1, 2);
  const std::optional<int> seconds = number(colon + 4, 2);
  if (!hours || !minutes || !seconds || *hours > kMaxHours || *minutes > 59 || *seconds > 59) {
    return std::nullopt;
  }
  return MakeClock(*hours, *minutes, *seconds);
}

// Exactly the 16 lowercase hex digits that InhoudHash writes; uppercase digits are rejected.
bool IsHash(const std::string& text) {
  if (text.size() != kHashLength) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool IsFileKind(const std::string& soort) {
  for (const char* k : {kOpnameSimulatie, kOpnameDienstregeling, kOpnameScenario, kOpnameProcesplan,
                        kOpnameOpgeslagen}) {
    if (soort == k) return true;
  }
  return false;
}

// Control characters would break the one-line-per-event form; a tab typed into the command line
// is kept.
bool IsPlainText(const std::string& text) {
  // Bytes from 0x80 up pass, so names in UTF-8 are kept.
  for (char c : text) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

// The first word and the rest after one blank.
std::pair<std::string, std::string> SplitWord(const std::string& text) {
  // Splits at the first blank only: "opdracht a1 a2" gives "opdracht" and "a1 a2"; with no blank
  // the rest is empty, and a trailing blank also leaves an empty rest.
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return {text, ""};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

// The line of an event that carries a whole timetable: a step, then the event's name.
bool HoldsTimetable(const std::string& line) {
  // The length limit is lifted only for lines of this shape: a nonempty run of digits, one blank,
  // then the event's name and a blank. A place that holds a slash does not match this shape.
  const std::size_t blank = line.find(' ');
  if (blank == 0 || blank == std::string::npos) return false;
  for (std::size_t i = 0; i < blank; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  const std::string naam = std::string(OpnameSoortNaam(OpnameSoort::Dienstregeling)) + " ";
  return line.compare(blank + 1, naam.size(), naam) == 0;
}

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of up to three bytes gives four characters; k <= n keeps n + 1 of them and pads the
// rest. One byte 0x4d makes group 0x4d0000, which gives "TQ==".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (n > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= n ? kBase64[(group >> (18 - 6 * k)) & 0x3f] : '=';
    }
  }
  return text;
}

// Only the form Base64 writes is read: the padding where it belongs and unused bits zero, so that
// one timetable has one text.
std::optional<std::vector<std::uint8_t>> FromBase64(const std::string& text) {
  // A '=' is taken only in the last group and only at positions 2 and 3, and no character may
  // follow it. After decoding, encoding the bytes again must give the same text, which rejects
  // stray bits: "TR==" decodes to 0x4d but encodes as "TQ==". Empty text decodes to no bytes.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    std::size_t padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const std::size_t value = kBase64.find(c);
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
      } else if (value == std::string_view::npos || padding > 0) {
        return std::nullopt;
      } else {
        group |= static_cast<std::uint32_t>(value) << (18 - 6 * k);
      }
    }
    const std::size_t n = 3 - padding;
    for (std::size_t k = 0; k < n; ++k) {
      bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * k)));
    }
  }
  if (Base64(bytes) != text) return std::nullopt;
  return bytes;
}

// The Dutch reason, prefixed with the line number; thrown by the readers below and caught only in
// OpnameLezen.
class LineError {
 public:
  LineError(std::size_t number, std::string reason)
      : text_("Fout in opname, regel " + std::to_string(number) + ": " + std::move(reason)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The rest of a "bestand" line is kind, hash and path; the path may hold blanks. For a process
// plan the last word is its flag: "Heide wolde.xvp later" gives the path "Heide wolde.xvp" with
// later set. A plan with no blank at all has an empty flag and is refused, so the substr below
// always has a blank to cut at.
OpnameBestand ReadFileLine(const std::string& rest, std::size_t number) {
  auto [soort, afterKind] = SplitWord(rest);
  if (!IsFileKind(soort)) throw LineError(number, "onbekende bestandssoort \"" + soort + "\".");
  auto [hash, pad] = SplitWord(afterKind);
  if (!IsHash(hash)) throw LineError(number, "ongeldige controlewaarde \"" + hash + "\".");
  OpnameBestand bestand{soort, hash, pad, false};
  if (soort == kOpnameProcesplan) {
    // The plan's automatic setting stands behind its name, which may itself hold blanks.
    const std::size_t blank = pad.rfind(' ');
    const std::string vlag = blank == std::string::npos ? "" : pad.substr(blank + 1);
    if (vlag != "automatisch" && vlag != "hand" && vlag != "later") {
      throw LineError(number, "procesplan zonder \"automatisch\", \"hand\" of \"later\".");
    }
    bestand.automatisch = vlag == "automatisch";
    bestand.later = vlag == "later";
    bestand.pad = pad.substr(0, blank);
  }
  // A line that ends right after the hash, or a plan that has only a flag, leaves no path.
  if (bestand.pad.empty()) throw LineError(number, "bestandsnaam ontbreekt.");
  return bestand;
}

// The place is a step, or a step, a slash and the message number of the wait; message numbers
// start at 1, so "1300/0" is refused.
OpnameGebeurtenis ReadEventLine(const std::string& plaats, const std::string& rest,
                                std::size_t number) {
  const std::size_t slash = plaats.find('/');
  const std::string stapTekst = plaats.substr(0, slash);
  const std::optional<std::uint64_t> stap = ParseNumber(stapTekst);
  if (!stap || *stap > kMaxStep) throw LineError(number, "ongeldige stap \"" + plaats + "\".");
  std::optional<std::uint64_t> bericht;
  if (slash != std::string::npos) {
    bericht = ParseNumber(plaats.substr(slash + 1));
    if (!bericht || *bericht == 0) throw LineError(number, "ongeldige stap \"" + plaats + "\".");
  }
  auto [naam, tekst] = SplitWord(rest);
  const OpnameSoort* soort = nullptr;
  for (const OpnameSoort& s : kSoorten) {
    if (naam == OpnameSoortNaam(s)) soort = &s;
  }
  if (soort == nullptr) throw LineError(number, "onbekende gebeurtenis \"" + naam + "\".");
  // This tells "einde" apart from "einde " (a blank, but an empty text); kinds with no text refuse
  // both a blank and a text. "0 start " fails as a start time, because its empty text is not one.
  const bool withText = rest.find(' ') != std::string::npos;
  if (TextOf(*soort) == Tekst::Moet && tekst.empty()) {
    throw LineError(number, naam + " zonder tekst.");
  }
  if (TextOf(*soort) == Tekst::Geen && withText) throw LineError(number, naam + " met tekst.");
  if (*soort == OpnameSoort::Start && withText && !ParseTime(tekst)) {
    throw LineError(number, "ongeldige starttijd \"" + tekst + "\".");
  }
  if (*soort == OpnameSoort::Antwoord && tekst != "ja" && tekst != "nee") {
    throw LineError(number, "antwoord moet \"ja\" of \"nee\" zijn.");
  }
  if (*soort == OpnameSoort::Doorspoelen || *soort == OpnameSoort::Blok) {
    const std::optional<std::uint64_t> stappen = ParseNumber(tekst);
    if (!stappen || *stappen == 0 || *stappen > kMaxStep) {
      throw LineError(number, "ongeldig aantal stappen \"" + tekst + "\".");
    }
  }
  // An answer, a seed or the end can never fall within the wait of a message.
  if (bericht && (*soort == OpnameSoort::Antwoord || *soort == OpnameSoort::Zaad ||
                  *soort == OpnameSoort::Einde)) {
    throw LineError(number, naam + " binnen een opdracht.");
  }
  if (*soort == OpnameSoort::Handeling && !HandelingLezen(tekst)) {
    throw LineError(number, "onbekende handeling \"" + tekst + "\".");
  }
  if (*soort == OpnameSoort::Zaad && !ParseNumber(tekst)) {
    throw LineError(number, "ongeldig zaad \"" + tekst + "\".");
  }
  if (*soort == OpnameSoort::Dienstregeling && !OpnameDienstregelingLezen(tekst)) {
    throw LineError(number, "ongeldige dienstregeling.");
  }
  return {*stap, *soort, tekst, bericht};
}

// Lines are cut at '\n' and lose one trailing '\r', so files with CRLF read the same. Numbering
// starts at 1, and the magic line must come first. A final newline gives no empty last line,
// because the loop stops when start reaches the end.
void ReadLines(const std::string& tekst, Opname& opname) {
  std::size_t number = 0;
  std::size_t start = 0;
  bool einde = false;
  bool header = true;
  while (start < tekst.size()) {
    std::size_t end = tekst.find('\n', start);
    if (end == std::string::npos) end = tekst.size();
    std::string line = tekst.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The length is checked before the characters, so an over-long line is reported as too long.
    if (line.size() > kMaxLineLength && !HoldsTimetable(line)) {
      throw LineError(number, "regel te lang.");
    }
    if (!IsPlainText(line)) throw LineError(number, "ongeldige tekens.");
    if (number == 1) {
      if (line != kMagic) throw LineError(number, "dit is geen opname van Xolvan.");
      continue;
    }
    // An extra empty line after "einde" (text ending "einde\n\n") counts as text after the end.
    if (einde) throw LineError(number, "tekst na het einde.");
    auto [word, rest] = SplitWord(line);
    // File lines may repeat, but a second seed or start time is refused. After the first event, a
    // word such as "zaad" is read as an event's step and fails.
    if (header && word == "bestand") {
      opname.bestanden.push_back(ReadFileLine(rest, number));
    } else if (header && word == "zaad") {
      const std::optional<std::uint64_t> zaad = ParseNumber(rest);
      if (!zaad || opname.zaad) throw LineError(number, "ongeldig zaad \"" + rest + "\".");
      opname.zaad = zaad;
    } else if (header && word == "starttijd") {
      const std::optional<ClockValue> tijd = ParseTime(rest);
      if (!tijd || opname.startTijd != kNoTime) {
        throw LineError(number, "ongeldige starttijd \"" + rest + "\".");
      }
      opname.startTijd = *tijd;
    } else {
      header = false;
      OpnameGebeurtenis g = ReadEventLine(word, rest, number);
      // Equal steps are allowed: several events may share one step.
      if (!opname.gebeurtenissen.empty() && g.stap < opname.gebeurtenissen.back().stap) {
        throw LineError(number, "stap eerder dan die van de regel ervoor.");
      }
      // A plan added during the game is one of the files whose content the replay checks.
      if (g.soort == OpnameSoort::Procesplan &&
          std::none_of(opname.bestanden.begin(), opname.bestanden.end(),
                       [&](const OpnameBestand& b) {
                         return b.soort == kOpnameProcesplan && b.later && b.pad == g.tekst;
                       })) {
        throw LineError(number, "procesplan " + g.tekst + " staat niet bij de bestanden.");
      }
      einde = g.soort == OpnameSoort::Einde;
      opname.gebeurtenissen.push_back(std::move(g));
    }
  }
  if (number == 0) throw LineError(1, "dit is geen opname van Xolvan.");
  // The first file named must be the simulation.
  if (opname.bestanden.empty() || opname.bestanden.front().soort != kOpnameSimulatie) {
    throw LineError(number, "de opname noemt eerst geen simulatie.");
  }
  if (!einde) throw LineError(number, "het einde van de opname ontbreekt.");
}

}  // namespace

// FNV-1a with its 64-bit offset basis and prime, fed every byte in 64 KiB chunks. The hex is
// written most significant digit first: hex[15] gets the lowest nibble. An empty file gives the
// hex of the offset basis.
std::optional<std::string> InhoudHash(const std::string& pad) {
  if (!IsRegularFile(pad)) return std::nullopt;
  std::ifstream in(pad, std::ios::binary);
  if (!in) return std::nullopt;
  std::uint64_t h = 0xcbf29ce484222325ULL;
  std::array<char, 65536> buffer{};
  // The last, partial chunk makes read fail but leaves gcount above zero, so it is still hashed;
  // the next pass reads nothing and ends the loop.
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
      h ^= static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
      h *= 0x100000001b3ULL;
    }
  }
  if (in.bad()) return std::nullopt;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(kHashLength, '0');
  for (std::size_t i = 0; i < kHashLength; ++i) {
    hex[kHashLength - 1 - i] = kDigits[(h >> (4 * i)) & 0xf];
  }
  return hex;
}

// The score and every message starting with "tsr:" are not counted; all other messages are.
bool OpnameTeltBericht(const std::string& bericht) {
  return bericht != "score" && bericht.rfind("tsr:", 0) != 0;
}

std::string OpnameTijdTekst(ClockValue tijd) {
  return FormatTime(tijd);
}

std::optional<ClockValue> OpnameTijdLezen(const std::string& tekst) {
  return ParseTime(tekst);
}

// These names are both written and matched on reading, so changing one makes older records
// unreadable.
const char* OpnameSoortNaam(OpnameSoort soort) {
  switch (soort) {
    case OpnameSoort::Start:
      return "start";
    case OpnameSoort::Opdracht:
      return "opdracht";
    case OpnameSoort::Bericht:
      return "bericht";
    case OpnameSoort::Antwoord:
      return "antwoord";
    case OpnameSoort::Doorspoelen:
      return "doorspoelen";
    case OpnameSoort::Blok:
      return "blok";
    case OpnameSoort::Zaad:
      return "zaad";
    case OpnameSoort::Laden:
      return "laden";
    case OpnameSoort::Dienstregeling:
      return "dienstregeling";
    case OpnameSoort::Klok:
      return "klok";
    case OpnameSoort::Overzicht:
      return "overzicht";
    case OpnameSoort::Handeling:
      return "handeling";
    case OpnameSoort::Procesplan:
      return "procesplan";
    case OpnameSoort::Einde:
      return "einde";
  }
  return "";
}

std::string OpnameDienstregelingTekst(const std::vector<std::uint8_t>& body) {
  return Base64(body);
}

// The bytes must parse as one whole timetable body that passes CheckTimetableBody, with no byte
// left over; a read or range error from either gives nothing.
std::optional<std::vector<std::uint8_t>> OpnameDienstregelingLezen(const std::string& tekst) {
  std::optional<std::vector<std::uint8_t>> bytes = FromBase64(tekst);
  if (!bytes) return std::nullopt;
  RecordReader f(*bytes);
  try {
    TimetableBody body;
    FieldReader io(f, 0, true);
    TimetableBodyFields(io, body, true);
    CheckTimetableBody(body);
  } catch (const EInOutError&) {
    return std::nullopt;
  }
  if (!f.AtEnd()) return std::nullopt;
  return bytes;
}

// A plan that was added later is written as "later", whatever its automatic setting. An event with
// empty text writes only its name, so a start without a time becomes "0 start".
std::string OpnameTekst(const Opname& opname) {
  std::string tekst = std::string(kMagic) + "\n";
  for (const OpnameBestand& b : opname.bestanden) {
    tekst += "bestand " + b.soort + " " + b.hash + " " + b.pad;
    if (b.soort == kOpnameProcesplan) {
      tekst += b.later ? " later" : b.automatisch ? " automatisch" : " hand";
    }
    tekst += "\n";
  }
  if (opname.zaad) tekst += "zaad " + std::to_string(*opname.zaad) + "\n";
  // The start time is written only when it is not negative.
  if (opname.startTijd >= 0) tekst += "starttijd " + FormatTime(opname.startTijd) + "\n";
  for (const OpnameGebeurtenis& g : opname.gebeurtenissen) {
    tekst += std::to_string(g.stap);
    if (g.bericht) tekst += "/" + std::to_string(*g.bericht);
    tekst += std::string(" ") + OpnameSoortNaam(g.soort);
    if (!g.tekst.empty()) tekst += " " + g.tekst;
    tekst += "\n";
  }
  return tekst;
}

// The record is read into a local copy and moved into `opname` only when every line passed.
std::optional<std::string> OpnameLezen(const std::string& tekst, Opname& opname) {
  Opname gelezen;
  try {
    ReadLines(tekst, gelezen);
  } catch (const LineError& e) {
    return e.Text();
  }
  opname = std::move(gelezen);
  return std::nullopt;
}

// With no Opgenomen, or when it holds no answer, the player is asked. A recorded answer is only
// shown to the player. Either way Gegeven receives the answer, so it is noted again.
bool OpnameVragen::AskYesNo(const std::string& title, const std::string& text) {
  const std::optional<bool> opgenomen = Opgenomen ? Opgenomen() : std::nullopt;
  bool antwoord = false;
  if (opgenomen) {
    antwoord = *opgenomen;
    speler_.ShowAnswered(title, text, antwoord);
  } else {
    antwoord = speler_.AskYesNo(title, text);
  }
  if (Gegeven) Gegeven(antwoord);
  return antwoord;
}

// The size is checked before the content is read, so a file over 64 MiB is never loaded; an error
// from file_size or the stream reports the file as not opened.
std::optional<std::string> OpnameBestandLezen(const std::string& pad, Opname& opname) {
  if (!IsRegularFile(pad)) return "Fout bij openen bestand.";
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(pad, ec);
  std::ifstream in(pad, std::ios::binary);
  if (ec || !in) return "Fout bij openen bestand.";
  if (size > kMaxFileBytes) return "Dit bestand is te groot voor een opname.";
  const std::string tekst{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return OpnameLezen(tekst, opname);
}

// A path that names an existing regular file is used as it stands. Otherwise its file name is
// looked for in the record's folder: "maps/sample.xvs" with folder "records" becomes
// "records/sample.xvs". A path with no file name part comes back unchanged.
std::string OpnameBestandZoeken(const std::string& pad, const std::string& opnameMap) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(pad, ec)) return pad;
  const std::filesystem::path naam = std::filesystem::path(pad).filename();
  if (naam.empty()) return pad;
  return (std::filesystem::path(opnameMap) / naam).string();
}

// A record named without a folder, such as "game.xvr", has an empty parent, which becomes ".".
std::string OpnameMap(const std::string& pad) {
  const std::string map = std::filesystem::path(pad).parent_path().string();
  return map.empty() ? "." : map;
}

// Files are checked in the record's order, and the first one that is missing or differs ends the
// check with its reason.
std::optional<std::string> OpnameBestandenControleren(const Opname& opname,
                                                      const std::string& opnameMap) {
  for (const OpnameBestand& b : opname.bestanden) {
    const std::optional<std::string> hash = InhoudHash(OpnameBestandZoeken(b.pad, opnameMap));
    if (!hash) return "Het bestand " + b.pad + " uit de opname is niet gevonden.";
    if (*hash != b.hash) {
      return "Het bestand " + b.pad +
             " is anders dan het bestand waarmee de opname is gemaakt. De opname kan niet worden "
             "afgespeeld.";
    }
  }
  return std::nullopt;
}

}  // namespace xolvan
