/*
 * Converts simulation and timetable sources to and from the bytes the program loads, and tells a
 * file's kind from its content. Reading and writing each go through the same field routines
 * (interlocking, diagram, screen header, timetable header and body), driven by a FieldReader or a
 * FieldWriter, so both directions handle the fields in one order. Bytes after the last field are
 * kept in `rest` and written back as they were.
 */
#include "AreaFiles.h"

#include <algorithm>
#include <string_view>

#include "base/Errors.h"
#include "base/RecordFields.h"
#include "host/SimulatieBestand.h"

namespace xolvan::area {

std::string Diagnostic::Text() const {
  // A binary file has no lines; its messages give the byte position themselves.
  if (line <= 0) return file + ": " + message;
  // For example, "net.xvs:12: melding"; a line of 0 or less drops the number.
  return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

// ---- Reading: the program's own record descriptions, read exactly and kept as they stand
// instead of being resolved.

// Where an unexpected entry letter stood, in the tools' words.
std::string EntryPlace(const IlRecord& record) {
  switch (record.letter) {
    case 'o':
      return "overweg " + record.naam;
    case 's':
      return "sein " + record.naam;
    case 'r':
      return "rijweg van " + record.vanSein + " naar " + record.naam;
    default:
      return "regel voor sectie " + record.naam;
  }
}

// On an UnexpectedTag, the last record read so far names the place of the error, next to the tag
// and its byte position.
void ReadInterlocking(FieldReader& io, std::vector<IlRecord>& records) {
  try {
    InterlockingSectionFields(io, records);
  } catch (const UnexpectedTag& t) {
    throw EInOutError("Onverwacht teken " + std::to_string(t.tag) + " in " +
                      EntryPlace(records.back()) + " op positie " + std::to_string(t.position) +
                      ".");
  }
}

// ---- Writing

void WriteDiagram(RecordWriter& f, const Screen& screen) {
  FieldWriter io(f);
  DiagramSectionFields(io, screen.records);
}

void WriteInterlocking(RecordWriter& f, const SimulationSource& source) {
  FieldWriter io(f, source.formaat);
  InterlockingSectionFields(io, source.interlocking);
}

std::vector<std::uint8_t> RestOf(RecordReader& f) {
  std::vector<std::uint8_t> rest;
  while (!f.AtEnd()) rest.push_back(f.TakeByte());
  return rest;
}

void WriteRest(RecordWriter& f, const std::vector<std::uint8_t>& rest) {
  if (!rest.empty()) f.PutBytes(rest.data(), rest.size());
}

}  // namespace

std::vector<std::uint8_t> WriteSimulationBinary(const SimulationSource& source) {
  RecordWriter f;
  FieldWriter io(f, source.formaat);
  io(SimulationMagic(source.formaat));
  // The name and version count as the first two definition lines, so 5 definitions are stored as a
  // count of 7.
  io(static_cast<std::int32_t>(source.definities.size() + 2));
  io(source.naam);
  io(source.versie);
  for (const SourceLine& line : source.definities) io(line.text);
  WriteInterlocking(f, source);
  for (const Screen& screen : source.schermen) {
    io(screen.nummer);
    // A negative screen number is written alone, with no header or diagram, as the reader expects.
    if (screen.nummer < 0) continue;
    ScreenHeaderFields(io, screen);
    WriteDiagram(f, screen);
  }
  // Screen number 0 closes the list; the reader stops at it.
  io(std::int32_t{0});
  WriteRest(f, source.rest);
  return f.Bytes();
}

std::vector<std::uint8_t> WriteInterlockingBinary(const SimulationSource& source) {
  RecordWriter f;
  WriteInterlocking(f, source);
  return f.Bytes();
}

std::vector<std::uint8_t> WriteDiagramBinary(const Screen& screen) {
  RecordWriter f;
  WriteDiagram(f, screen);
  return f.Bytes();
}

SimulationSource ReadSimulationBinary(const std::vector<std::uint8_t>& bytes) {
  RecordReader f(bytes);
  SimulationSource source;
  // VersionFromMagic gives 0 for a magic that names no simulation version, which is rejected next.
  source.formaat = VersionFromMagic(ReadString(f));
  if (source.formaat == 0) throw EInOutError("Dit is geen geldig bestand.");
  FieldReader io(f, source.formaat, true);
  const std::int32_t count = ReadInteger(f);
  // A count below 2 cannot hold both the name and the version.
  if (count < 2) {
    throw EInOutError("De simulatie heeft geen naam en versie (" + std::to_string(count) +
                      " definitieregels).");
  }
  io(source.naam);
  io(source.versie);
  for (std::int32_t i = 3; i <= count; ++i) io(source.definities.emplace_back().text);

  ReadInterlocking(io, source.interlocking);

  for (;;) {
    Screen screen;
    io(screen.nummer);
    if (screen.nummer == 0) break;
    // A negative number is kept as a screen with only its number, so writing it back gives the
    // same bytes.
    if (screen.nummer > 0) {
      ScreenHeaderFields(io, screen);
      DiagramSectionFields(io, screen.records);
    }
    source.schermen.push_back(std::move(screen));
  }
  // Anything after the closing 0 is kept unread, so it is written back unchanged.
  source.rest = RestOf(f);
  return source;
}

std::vector<std::uint8_t> WriteTimetableBinary(const TimetableSource& source) {
  RecordWriter f;
  FieldWriter io(f);
  io(std::string(kTimetableMagic));
  TimetableHeaderFields(io, source);
  // The cast passes only the TimetableBody part of the source to the body routine.
  TimetableBodyFields(io, static_cast<const TimetableBody&>(source), false);
  WriteRest(f, source.rest);
  return f.Bytes();
}

TimetableSource ReadTimetableBinary(const std::vector<std::uint8_t>& bytes) {
  RecordReader f(bytes);
  FieldReader io(f, 0, true);
  TimetableSource source;
  std::string magic;
  io(magic);
  if (magic != kTimetableMagic) throw EInOutError("Ongeldig bestandstype.");
  TimetableHeaderFields(io, source);
  TimetableBodyFields(io, static_cast<TimetableBody&>(source), false);
  source.rest = RestOf(f);
  return source;
}

namespace {

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The first word of a text source, after blank lines and comments.
std::string FirstWord(const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  // Skips a UTF-8 byte order mark at the start.
  if (StartsWith(bytes, "\xEF\xBB\xBF")) i = 3;
  for (;;) {
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
      ++i;
    }
    // A '#' comment runs to the end of its line; the loop then skips whitespace again, so several
    // comment lines in a row are passed over.
    if (i < bytes.size() && bytes[i] == '#') {
      while (i < bytes.size() && bytes[i] != '\n') ++i;
      continue;
    }
    break;
  }
  std::string word;
  // The word ends at a space, a control byte or a '#', so "simulatie#x" yields "simulatie".
  while (i < bytes.size() && bytes[i] > ' ' && bytes[i] != '#')
    word += static_cast<char>(bytes[i++]);
  return word;
}

}  // namespace

FileKind DetectKind(const std::vector<std::uint8_t>& bytes) {
  // The binary magics are tried before the first word, so a binary file is never taken for a text
  // source.
  if (StartsWith(bytes, std::string_view(kTimetableMagic, 15))) return FileKind::TimetableBinary;
  // Every simulation version from 1 up to the latest is tried in turn.
  for (int versie = 1; versie <= kLatestSimulationVersion; ++versie) {
    // The stored string ends in a NUL, which keeps "XOLVAN.1" from matching "XOLVAN.10".
    const std::string magic = SimulationMagic(versie);
    if (StartsWith(bytes, std::string_view(magic.c_str(), magic.size() + 1))) {
      return FileKind::SimulationBinary;
    }
  }
  const std::string word = FirstWord(bytes);
  if (word == "simulatie") return FileKind::SimulationText;
  if (word == "dienstregeling") return FileKind::TimetableText;
  return FileKind::Unknown;
}

}  // namespace xolvan::area
