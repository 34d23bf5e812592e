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

// A diagram cell as the interlocking addresses it: screen number, column, row.
struct CellRef {
  std::int32_t scherm = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// One entry inside a level crossing ('m', 'a'), signal ('h'), route ('m', 'w', 'k') or
// inactive-cells rule ('i', 'k', 'w').
struct IlEntry {
  std::uint8_t letter = 0;
  std::string naam;   // section or point
  bool flag = false;  // 'w': straight; 'k': Richting1
  CellRef cell;       // 'k', 'i'
  int line = 0;
};

// One record of the interlocking section. Which fields mean something depends on the letter.
struct IlRecord {
  std::uint8_t letter = 0;
  // 'm', 'e', 'o', 'w', 's': the element's name; 'r': NaarPunt; 'q': the section; any letter
  // this program does not use: the name that follows it.
  std::string naam;
  std::string sectie;  // 'w'
  std::string groep;   // 'w'
  bool omgekeerd = false;
  std::string rijwegPunt;    // 's'
  std::string aankondiging;  // 's'
  std::string tnv;           // 's', 'r'
  std::string veld;          // 's' (version 3 only), 'r'
  std::uint8_t richting = 0;
  std::string vanSein;  // 'r'
  std::string eindSein;
  bool onbeveiligd = false;
  std::uint8_t dwang = 0;           // 'l'
  std::vector<std::string> punten;  // 'l': route-point identifiers
  std::uint8_t soort = 0;           // 'f'
  std::string wisselA;
  std::uint8_t standA = 0;
  std::string wisselB;
  std::uint8_t standB = 0;
  std::vector<IlEntry> entries;
  int line = 0;
};

// One record of a diagram section. `tag` is the record letter, or any other byte: a lone byte
// that the reader skips.
struct DiagramRecord {
  std::uint8_t tag = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t symbool = 0;
  std::int32_t kleur = 0;
  std::string naam;   // 'r', 'w', 'd': section; 's': signal; 't': element; 'e': direction field
  std::string naam2;  // 'r': signal; 'w': point
  std::uint8_t letter = 0;      // 't': the character, as stored
  std::uint8_t tekstKleur = 0;  // 't'
  bool flag = false;            // 't': IsNummer; 'w': DiagonaalRecht
  std::uint8_t richting = 0;    // 'e'
  std::uint8_t positie = 0;     // 'd'
  std::uint8_t breedte = 0;     // 'd'
  int line = 0;                 // the record or grid row
  int naamLine = 0;             // where naam was given, when elsewhere
  int naam2Line = 0;
};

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

struct SourceLine {
  std::string text;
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

// ---- Timetable file

struct TimetablePoint {
  std::string station;
  std::string spoor;
  std::int32_t aankomst = -1;
  std::int32_t vertrek = -1;
  std::int32_t wachttijd = -1;
  bool stop = false;
  bool keren = false;
  std::string nieuwNummer;
  std::int32_t loskoppelAantal = 0;
  std::string loskoppelNummer;
  bool loskoppelKeren = false;
  bool koppelen = false;
  int line = 0;
};

struct TimetableService {
  std::string naam;
  std::vector<TimetablePoint> punten;
  int line = 0;
};

struct TimetableWagon {
  std::string naam;
  bool omgekeerd = false;
};

struct TimetableItem {
  std::string treinnummer;
  std::int32_t tijd = 0;
  std::string verschijnPunt;
  std::string startStation;
  std::vector<TimetableWagon> wagons;
  std::string voorganger;
  std::int32_t wachttijd = 0;
  int line = 0;
};

struct TimetableSource {
  std::string simNaam;
  std::string simVersie;
  std::int32_t start = 0;
  std::int32_t stop = 0;
  std::vector<SourceLine> materieel;  // rolling-stock file names in file order
  std::vector<TimetableService> diensten;
  std::vector<TimetableItem> items;
  std::vector<std::uint8_t> rest;
  int line = 0;
};

// ---- Binary form. The readers raise EInOutError with a Dutch text for a file that the program
// would not load or that its own writers could not have written (a Boolean byte other than 0 or
// 1, a negative count); such a file has no exact text form.

inline constexpr const char* kTimetableMagic = "XOLVANDIENST.1";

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
