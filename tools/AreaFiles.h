#pragma once
// Area tools: readable text sources for simulation files (".xvs") and timetable files (".xvd"),
// compiled to the binary files the program loads and decompiled back, and a checker.
//
// The tools work on the file format, not on the game's models: a source is parsed into a faithful
// in-memory form of every record in file order (SimulationSource, TimetableSource), which is
// written to bytes field by field; a binary file is read into the same form and written as text.
// So decompiling a valid file and compiling the text gives the same bytes, and compiling a text
// and decompiling it gives the same text up to formatting.
//
//   text --ParseSimulationText--> SimulationSource --WriteSimulationBinary--> bytes
//   bytes --ReadSimulationBinary--> SimulationSource --WriteSimulationText--> text
//
// A source's "rijwegen afleiden" is replaced by the routes it stands for before the source is
// written or checked (AreaRoutes.h), so a binary file always holds them written out.
//
// The checker (AreaCheck.h) loads a parsed source through the program's own readers and walks
// the track. Every message is Dutch and names the source file and line ("bestand:regel:
// melding"); a record read from a binary file has line 0.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/diagram/DiagramFile.h"
#include "client/model/InterlockingFile.h"
#include "server/world/DienstregelingBestand.h"

namespace xolvan::area {

// One finding or error, shown as "bestand:regel: melding".
struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;

  std::string Text() const;
};
using Diagnostics = std::vector<Diagnostic>;

// ---- Simulation file

// The interlocking and diagram records are the program's own (InterlockingFile.h, DiagramFile.h).

inline constexpr std::int32_t kVersion1Width = 126;
inline constexpr std::int32_t kVersion1Height = 37;

struct Screen {
  std::int32_t nummer = 0;  // negative: a record the loader skips, nothing else follows
  std::string naam;
  bool details = false;
  std::int32_t breedte = kVersion1Width;  // stored from version 2 on
  std::int32_t hoogte = kVersion1Height;
  std::vector<DiagramRecord> records;
  int line = 0;
};

// The line "rijwegen afleiden" of a source: no record of the file. Compiling and checking a source
// replace it by the routes and process-plan routes it stands for (AreaRoutes.h).
struct RouteDerivation {
  std::size_t position = 0;  // the derived routes go before this record of `interlocking`
  std::int32_t ketens = 3;   // the most routes in one derived process-plan route
  bool procesplan = true;
  int line = 0;
};

struct SimulationSource {
  int formaat = 3;  // file version: the magic "XOLVAN.<formaat>"
  std::string naam;
  std::string versie;
  std::vector<SourceLine> definities;  // from line 3 on
  std::vector<IlRecord> interlocking;
  std::vector<Screen> schermen;
  std::vector<std::uint8_t> rest;  // bytes after the closing screen number, which nothing reads
  int line = 0;                    // the header
  int interlockingLine = 0;
  std::optional<RouteDerivation> afleiden;
};

// ---- Timetable file: the body's records are the program's own (DienstregelingBestand.h).

struct TimetableSource : TimetableBody, TimetableHeader {
  std::vector<std::uint8_t> rest;
  int line = 0;
};

// ---- Binary form. The readers raise EInOutError with a Dutch text for a file that the program
// would not load or that its own writers could not have written (a Boolean byte other than 0 or
// 1, a negative count); such a file has no exact text form.

std::vector<std::uint8_t> WriteSimulationBinary(const SimulationSource& source);
SimulationSource ReadSimulationBinary(const std::vector<std::uint8_t>& bytes);
// Only the interlocking section, ending with 'p'; the checker hands it to the section reader.
std::vector<std::uint8_t> WriteInterlockingBinary(const SimulationSource& source);
// Only one screen's diagram section, ending with 'p'.
std::vector<std::uint8_t> WriteDiagramBinary(const Screen& screen);

std::vector<std::uint8_t> WriteTimetableBinary(const TimetableSource& source);
TimetableSource ReadTimetableBinary(const std::vector<std::uint8_t>& bytes);

enum class FileKind { Unknown, SimulationBinary, TimetableBinary, SimulationText, TimetableText };
// By content: the magic of a binary file or the first word of a text source.
FileKind DetectKind(const std::vector<std::uint8_t>& bytes);

}  // namespace xolvan::area
