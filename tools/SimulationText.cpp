// The text form of a simulation file: a header line, the definition lines as they are, the
// interlocking records one per line (entries of a record on the lines below it), and the
// screens with their grids.

#include <memory>
#include <optional>
#include <string_view>

#include "AreaSyntax.h"
#include "AreaText.h"
#include "DiagramText.h"

namespace xolvan::area {
namespace {

// The record letters the interlocking reader gives a meaning; every other letter is followed by
// a name only.
constexpr std::string_view kKnownLetters = "pmeowsrlfq";

// Maps a record letter and an entry keyword to the entry letter that is stored. The keyword alone
// is not enough: "secties" occurs under both 'o' and 'r', and "hokjes" under both 'r' and 'q'.
struct EntryKind {
  std::uint8_t record;
  const char* keyword;
  std::uint8_t letter;
  bool flag;  // 'w' entries: straight
};
// Both directions use this table. ParseEntries finds a row by record letter and keyword.
// WriteEntries finds one by record letter, entry letter and flag. For example, record 'r' with
// entry 'w' and flag true gives "recht", and flag false gives "afbuigend". Both loops keep the
// last row that matches.
constexpr EntryKind kEntryKinds[] = {
    {'o', "secties", 'm', false}, {'o', "nadering", 'a', false},  {'s', "nadering", 'h', false},
    {'r', "secties", 'm', false}, {'r', "recht", 'w', true},      {'r', "afbuigend", 'w', false},
    {'r', "hokjes", 'k', false},  {'q', "cellen", 'i', false},    {'q', "hokjes", 'k', false},
    {'q', "recht", 'w', true},    {'q', "afbuigend", 'w', false},
};

// Matches the keyword under any record, so ParseInterlocking can send the line to ParseEntries.
// That function then decides whether the keyword fits the record the line follows.
bool IsEntryKeyword(const std::string& word) {
  for (const EntryKind& kind : kEntryKinds) {
    if (word == kind.keyword) return true;
  }
  return false;
}

// The index is the stand value (0 recht, 1 afbuigend, 2 onbepaald, 3 geen), and ParseStand and
// FormatStand both rely on it.
const char* kStandNames[] = {"recht", "afbuigend", "onbepaald", "geen"};

// Names are tried first, and any other text goes through ParseByte. So "2" and "onbepaald" both
// give 2, and FormatStand writes 2 back as "onbepaald".
std::uint8_t ParseStand(const std::string& text) {
  for (std::uint8_t i = 0; i < 4; ++i) {
    if (text == kStandNames[i]) return i;
  }
  return ParseByte(text);
}

// Values from 4 upward have no name and are written in decimal. For example, 7 becomes "7", which
// ParseStand reads back through ParseByte.
std::string FormatStand(std::uint8_t stand) {
  return stand < 4 ? kStandNames[stand] : std::to_string(stand);
}

std::uint8_t ParseSoort(const std::string& text) {
  if (text == "bindend") return 0;
  if (text == "volgend") return 1;
  return ParseByte(text);
}

// The pair to ParseSoort: 0 and 1 are written by name, and every other byte in decimal.
std::string FormatSoort(std::uint8_t soort) {
  return soort == 0 ? "bindend" : soort == 1 ? "volgend" : std::to_string(soort);
}

// Only ASCII letters are written as a character; every other byte is written in decimal. Digits
// are numeric because ParseLetter reads a single digit as a number: the byte of '5' is written as
// 53, not as "5".
std::string FormatLetter(std::uint8_t letter) {
  const bool plain = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
  return plain ? std::string(1, static_cast<char>(letter)) : std::to_string(letter);
}

// A single character that is not a digit is taken as its own byte, and anything else goes through
// ParseByte. Letters in kKnownLetters are refused: "onbekend m x" is an error, because such a
// record has its own keyword line.
std::uint8_t ParseLetter(const std::string& text) {
  const std::uint8_t letter = (text.size() == 1 && !(text[0] >= '0' && text[0] <= '9'))
                                  ? static_cast<std::uint8_t>(text[0])
                                  : ParseByte(text);
  if (kKnownLetters.find(static_cast<char>(letter)) != std::string_view::npos) {
    throw SourceError("Letter " + text +
                      " heeft een eigen betekenis; onbekend is voor andere letters.");
  }
  return letter;
}

// Returns the text only after RequireStorable has accepted it, so a field can be checked and
// assigned in one expression.
std::string Storable(std::string text) {
  RequireStorable(text);
  return text;
}

// A definition line that would not read back the same when written as it stands.
bool NeedsEscape(std::string_view line) {
  // ParseDefinition drops an empty line as spacing. A leading '[' would be read as a part header,
  // and a leading backslash as the escape, so these lines are written escaped.
  if (line.empty() || line.front() == '[' || line.front() == '\\') return true;
  // This also covers a line of only blanks, which ParseDefinition would drop.
  if (line.back() == ' ' || line.back() == '\t') return true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    // Control bytes other than tab, and DEL, force the escaped form.
    if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
    // 0xC2 followed by a byte no higher than 0x9F forces the escape as well; in UTF-8 such a pair
    // covers the C1 controls U+0080 to U+009F.
    if (b == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

// ParsePartHeader compares enumerators, so this order must match the order of the parts in the
// file.
enum class Part { Start, Header, Definitie, Interlocking, Schermen };

// Reads one simulation source line by line, keeping the current part, the record that entries
// attach to, and the screen being built.
class SimulationParser {
 public:
  SimulationParser(const std::string& file, Diagnostics& errors) : file_(file), errors_(errors) {}

  // A SourceError becomes a diagnostic for its line, and parsing goes on with the next line, so
  // one pass reports every line that fails.
  SimulationSource Parse(const std::vector<std::uint8_t>& text) {
    const std::vector<std::string> lines = SourceLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      try {
        ParseLine(lines[i], line);
      } catch (const SourceError& e) {
        Fail(line, e.what());
      }
    }
    // The last screen has no following "scherm" line to close it, so it is built here.
    FinishScreen();
    // part_ leaves Start only once a line with the "simulatie" keyword has been read. A header
    // with bad fields therefore does not also trigger this error.
    if (part_ == Part::Start)
      Fail(1, "De regel 'simulatie formaat=... naam=... versie=...' ontbreekt.");
    return std::move(source_);
  }

 private:
  void Fail(int line, const std::string& message) { errors_.push_back({file_, line, message}); }

  // In [definitie] the line is kept as it stands before any tokenizing. Only a '[' in the very
  // first column ends the part there; in the other parts, blanks may come before the '['.
  void ParseLine(const std::string& text, int line) {
    if (part_ == Part::Definitie && !text.empty() && text.front() != '[') {
      ParseDefinition(text, line);
      return;
    }
    const std::size_t start = text.find_first_not_of(" \t");
    if (start != std::string::npos && text[start] == '[') {
      ParsePartHeader(text, line);
      return;
    }
    // A grid row is recognised by its first non-blank character and passed whole to the builder
    // without tokenizing.
    if (part_ == Part::Schermen && start != std::string::npos && text[start] == '|') {
      RequireScreen("Rasterregel");
      builder_->AddGridRow(text, line);
      return;
    }
    std::vector<Token> tokens = Tokenize(text);
    if (tokens.empty()) return;
    Fields fields(std::move(tokens));
    if (fields.Keyword().empty()) throw SourceError("Een regel begint met een woord.");
    switch (part_) {
      case Part::Start:
        ParseHeader(fields, line);
        break;
      // Between the header line and the first part header, only lines that tokenize to nothing are
      // accepted.
      case Part::Header:
        throw SourceError("Hier hoort [definitie], [interlocking] of [schermen].");
      // Never reached: definition lines are taken by the first check in ParseLine.
      case Part::Definitie:
        break;
      case Part::Interlocking:
        ParseInterlocking(fields, line);
        break;
      case Part::Schermen:
        ParseScreens(fields, line);
        break;
    }
  }

  void ParseHeader(Fields& f, int line) {
    if (f.Keyword() != "simulatie") {
      throw SourceError(
          "Een simulatiebron begint met 'simulatie formaat=... naam=... versie=...'.");
    }
    const std::optional<std::string> formaat = f.Named("formaat");
    const std::optional<std::string> naam = f.Named("naam");
    const std::optional<std::string> versie = f.Named("versie");
    f.Finish(0);
    // Set before the field checks. A header line with an error still ends Part::Start, so later
    // lines are read as the body and Parse adds no "missing header" error.
    part_ = Part::Header;
    source_.line = line;
    if (!formaat || !naam || !versie) throw SourceError("Geef formaat, naam en versie op.");
    const std::int32_t n = ParseInt(*formaat);
    // The formaat gates later lines. Below 2, screens have no breedte or hoogte; below 3, a sein
    // has no veld or richting.
    if (n < 1 || n > 3) throw SourceError("Formaat is 1, 2 of 3.");
    source_.formaat = n;
    source_.naam = Storable(*naam);
    source_.versie = Storable(*versie);
  }

  void ParsePartHeader(const std::string& text, int line) {
    // Compares the text from the first '[' with trailing blanks removed, so "[schermen]  " matches
    // and "[schermen] x" does not.
    std::string name = text.substr(text.find('['));
    name.erase(name.find_last_not_of(" \t") + 1);
    const Part next = name == "[definitie]"      ? Part::Definitie
                      : name == "[interlocking]" ? Part::Interlocking
                      : name == "[schermen]"     ? Part::Schermen
                                                 : Part::Start;
    if (next == Part::Start) {
      throw SourceError("Onbekend deel " + name +
                        "; er zijn [definitie], [interlocking] en [schermen].");
    }
    if (part_ == Part::Start) throw SourceError("Eerst komt de regel 'simulatie ...'.");
    // Each part may come at most once and in order, but parts may be skipped, for example
    // [definitie] followed directly by [schermen].
    if (next <= part_)
      throw SourceError(
          "Deel " + name +
          " komt hier niet meer: de volgorde is [definitie], [interlocking], [schermen].");
    part_ = next;
    if (next == Part::Interlocking) source_.interlockingLine = line;
  }

  void ParseDefinition(const std::string& text, int line) {
    // Blank lines are dropped. The writer escapes such lines (NeedsEscape), so the ones that are
    // content survive.
    if (text.find_first_not_of(" \t") == std::string::npos) return;  // spacing between lines
    std::string stored = text;
    // The escaped form is a backslash followed by exactly one quoted token, whose value is stored.
    // For example, the definition line [kop] is written as a backslash and its quoted form, and it
    // reads back as [kop].
    if (text.front() == '\\') {
      std::vector<Token> tokens = Tokenize(std::string_view(text).substr(1));
      if (text.size() < 2 || text[1] != '"' || tokens.size() != 1) {
        throw SourceError("Na \\ hoort één tekst tussen aanhalingstekens.");
      }
      stored = tokens[0].value;
    }
    source_.definities.push_back({Storable(stored), line});
  }

  // ---- Interlocking

  void ParseInterlocking(Fields& f, int line) {
    // An entry line is not a record of its own: it attaches to the record before it.
    if (IsEntryKeyword(f.Keyword())) {
      // The entries of a record with an error are not checked: that error says enough.
      if (!brokenRecord_) ParseEntries(f, line);
      return;
    }
    if (f.Keyword() == "rijwegen") {
      ParseDerivation(f, line);
      return;
    }
    // Set before anything can throw and cleared only after the record is stored. A record line
    // that fails thus leaves it true for the entry lines below.
    brokenRecord_ = true;
    derivationLast_ = false;
    IlRecord record;
    record.line = line;
    const std::string& k = f.Keyword();
    if (k == "sectie" || k == "richtingveld" || k == "overweg" || k == "inactief") {
      // These four records carry only a name.
      record.letter = k == "sectie" ? 'm' : k == "richtingveld" ? 'e' : k == "overweg" ? 'o' : 'q';
      record.naam = Storable(f.At(0));
      f.Finish(1);
    } else if (k == "wissel") {
      record.letter = 'w';
      record.naam = Storable(f.At(0));
      record.sectie = Storable(f.NamedOr("sectie", ""));
      record.groep = Storable(f.NamedOr("groep", ""));
      // Each default is the value WriteRecord leaves out (empty text, "n", "0"). A record written
      // with its defaults omitted therefore reads back the same.
      record.omgekeerd = ParseBool(f.NamedOr("omgekeerd", "n"));
      f.Finish(1);
    } else if (k == "sein") {
      record.letter = 's';
      record.naam = Storable(f.At(0));
      record.rijwegPunt = Storable(f.NamedOr("punt", ""));
      record.aankondiging = Storable(f.NamedOr("aankondiging", ""));
      record.tnv = Storable(f.NamedOr("tnv", ""));
      const std::optional<std::string> veld = f.Named("veld");
      const std::optional<std::string> richting = f.Named("richting");
      // WriteRecord also leaves veld and richting out below formaat 3.
      if ((veld || richting) && source_.formaat < 3) {
        throw SourceError("Veld en richting bij een sein bestaan pas vanaf formaat 3.");
      }
      record.veld = Storable(veld.value_or(""));
      record.richting = ParseByte(richting.value_or("0"));
      f.Finish(1);
    } else if (k == "rijweg") {
      record.letter = 'r';
      // Two positional fields, start signal then name, written in the same order by WriteRecord.
      record.vanSein = Storable(f.At(0));
      record.naam = Storable(f.At(1));
      record.eindSein = Storable(f.NamedOr("eindsein", ""));
      record.tnv = Storable(f.NamedOr("tnv", ""));
      record.onbeveiligd = ParseBool(f.NamedOr("onbeveiligd", "n"));
      record.veld = Storable(f.NamedOr("veld", ""));
      record.richting = ParseByte(f.NamedOr("richting", "0"));
      f.Finish(2);
    } else if (k == "prlrijweg") {
      record.letter = 'l';
      // Every positional field is a point, in order, and any count is accepted.
      record.dwang = ParseByte(f.NamedOr("dwang", "0"));
      f.Finish(f.Count());
      for (std::size_t i = 0; i < f.Count(); ++i) record.punten.push_back(Storable(f.At(i)));
    } else if (k == "koppeling") {
      record.letter = 'f';
      // Five positional fields in this fixed order, each stand by name or number.
      record.soort = ParseSoort(f.At(0));
      record.wisselA = Storable(f.At(1));
      record.standA = ParseStand(f.At(2));
      record.wisselB = Storable(f.At(3));
      record.standB = ParseStand(f.At(4));
      f.Finish(5);
    } else if (k == "onbekend") {
      // WriteRecord's default case writes these records back with the letter and name.
      record.letter = ParseLetter(f.At(0));
      record.naam = Storable(f.At(1));
      f.Finish(2);
    } else {
      throw SourceError("Onbekend record " + k + " in [interlocking].");
    }
    source_.interlocking.push_back(std::move(record));
    brokenRecord_ = false;
  }

  // "rijwegen afleiden": remembers where the derived routes go; AreaRoutes derives them.
  void ParseDerivation(Fields& f, int line) {
    if (f.At(0) != "afleiden") throw SourceError("Bedoeld is 'rijwegen afleiden'.");
    RouteDerivation derivation;
    // The count of records read so far. WriteSimulationText writes the line before the record at
    // this index, or after the last record when the index equals the count.
    derivation.position = source_.interlocking.size();
    derivation.ketens = ParseInt(f.NamedOr("ketens", "3"));
    derivation.procesplan = ParseBool(f.NamedOr("procesplan", "j"));
    derivation.line = line;
    f.Finish(1);
    if (derivation.ketens < 1) throw SourceError("Ketens is minstens 1.");
    if (source_.afleiden) {
      throw SourceError("Rijwegen worden al afgeleid op regel " +
                        std::to_string(source_.afleiden->line) + ".");
    }
    source_.afleiden = derivation;
    // Entry lines after this one get past the broken-record test and reach ParseEntries, which
    // refuses them.
    brokenRecord_ = false;
    derivationLast_ = true;
  }

  void ParseEntries(Fields& f, int line) {
    // Entries after "rijwegen afleiden" belong to no record.
    IlRecord* record =
        source_.interlocking.empty() || derivationLast_ ? nullptr : &source_.interlocking.back();
    // The kind is found only when the keyword fits the letter of the record that was read last.
    // For example, "recht" under a sein is refused.
    const EntryKind* kind = nullptr;
    for (const EntryKind& k : kEntryKinds) {
      if (record && k.record == record->letter && f.Keyword() == k.keyword) kind = &k;
    }
    if (!kind) {
      throw SourceError("'" + f.Keyword() + "' hoort hier niet: het volgt op een overweg, sein, " +
                        "rijweg of inactief-regel die het kent.");
    }
    // The first positional field is the section name, and each further field is a cell. Each cell
    // gives one 'k' entry, with the section and richting1 repeated, which WriteEntries reads back
    // as naam and flag. For example, a section with three cells gives three entries.
    if (kind->letter == 'k') {
      const std::string sectie = Storable(f.At(0));
      const bool richting1 = ParseBool(f.NamedOr("richting1", "n"));
      f.Finish(f.Count());
      if (f.Count() < 2) throw SourceError("Geen hokjes genoemd.");
      for (std::size_t i = 1; i < f.Count(); ++i) {
        record->entries.push_back({'k', sectie, richting1, ParseCellRef(f.At(i)), line});
      }
      return;
    }
    f.Finish(f.Count());
    if (f.Count() == 0) throw SourceError("Geen namen genoemd bij " + f.Keyword() + ".");
    for (std::size_t i = 0; i < f.Count(); ++i) {
      IlEntry entry;
      entry.letter = kind->letter;
      entry.line = line;
      // Entries for "cellen" hold a cell; all others hold a name and the kind's flag, which
      // separates recht from afbuigend.
      if (kind->letter == 'i') {
        entry.cell = ParseCellRef(f.At(i));
      } else {
        entry.naam = Storable(f.At(i));
        entry.flag = kind->flag;
      }
      record->entries.push_back(std::move(entry));
    }
  }

  // ---- Screens

  void RequireScreen(const char* what) {
    // builder_ is empty before the first "scherm" line and after a negative screen number.
    if (!builder_)
      throw SourceError(std::string(what) + " hoort bij een scherm: eerst 'scherm ...'.");
  }

  void ParseScreens(Fields& f, int line) {
    const std::string& k = f.Keyword();
    if (k == "scherm") {
      // Builds the previous screen before a new one starts.
      FinishScreen();
      Screen& screen = source_.schermen.emplace_back();
      screen.line = line;
      // The lines below belong to this screen even when this line has an error.
      builder_ = std::make_unique<ScreenBuilder>(screen);
      screen.nummer = ParseInt(f.At(0));
      if (screen.nummer == 0)
        throw SourceError("Schermnummer 0 sluit de lijst af en kan geen scherm zijn.");
      // A negative number keeps a screen with only its number and line. Dropping the builder makes
      // lines until the next "scherm" fail, and the writer gives such a screen no fields and no
      // body.
      if (screen.nummer < 0) {
        builder_.reset();
        f.Finish(1);
        return;
      }
      screen.naam = Storable(f.NamedOr("naam", ""));
      screen.details = ParseBool(f.NamedOr("details", "n"));
      const std::optional<std::string> breedte = f.Named("breedte");
      const std::optional<std::string> hoogte = f.Named("hoogte");
      f.Finish(1);
      // In formaat 1 the sizes are not given, and WriteSimulationText does not write them either.
      if (source_.formaat < 2) {
        if (breedte || hoogte) {
          throw SourceError("In formaat 1 is elk scherm 126 bij 37; breedte en hoogte vervallen.");
        }
        return;
      }
      if (!breedte || !hoogte) throw SourceError("Geef breedte en hoogte van het scherm op.");
      screen.breedte = ParseInt(*breedte);
      screen.hoogte = ParseInt(*hoogte);
    } else if (k == "legenda") {
      RequireScreen("Legenda");
      builder_->AddLegend(f);
    } else if (IsScreenAttribute(k)) {
      // The fields are moved, because the builder keeps attribute lines until Build.
      RequireScreen(k.c_str());
      builder_->AddAttribute(std::move(f), line);
    } else if (k == "record") {
      RequireScreen("Record");
      builder_->AddRecord(f, line);
    } else if (k == "restbytes") {
      // Accepted once per file, and may stand anywhere in [schermen]. The writer puts it at the
      // end.
      if (!source_.rest.empty()) throw SourceError("Restbytes staan er al.");
      source_.rest = ParseHexBytes(f.At(0));
      f.Finish(1);
      if (source_.rest.empty()) throw SourceError("Geen bytes genoemd.");
    } else {
      throw SourceError("Onbekend record " + k + " in [schermen].");
    }
  }

  void FinishScreen() {
    // Build adds its own diagnostics, each naming the line it concerns.
    if (builder_) builder_->Build(file_, errors_);
    builder_.reset();
  }

  const std::string& file_;
  Diagnostics& errors_;
  SimulationSource source_;
  Part part_ = Part::Start;
  // True after a record line that failed, until the next record or "rijwegen afleiden" line is
  // stored.
  bool brokenRecord_ = false;
  bool derivationLast_ = false;  // the last interlocking line was "rijwegen afleiden"
  std::unique_ptr<ScreenBuilder> builder_;
};

// ---- Writing

void WriteEntries(const IlRecord& record, std::string& out) {
  // Runs of consecutive entries with the same letter and flag, and for 'k' the same section, share
  // one line of at most ten values. For example, 23 'm' entries give lines of 10, 10 and 3. A
  // change of kind starts a new line, so the entry order survives reading back.
  constexpr std::size_t kPerLine = 10;
  const auto& entries = record.entries;
  for (std::size_t i = 0; i < entries.size();) {
    const IlEntry& first = entries[i];
    const char* keyword = "";
    // For 'w' the flag picks "recht" or "afbuigend"; for other letters it plays no part in the
    // lookup.
    for (const EntryKind& k : kEntryKinds) {
      if (k.record == record.letter && k.letter == first.letter &&
          (first.letter != 'w' || k.flag == first.flag)) {
        keyword = k.keyword;
      }
    }
    std::string line = std::string("  ") + keyword;
    // A hokjes line names its section and richting1 once, before the cells.
    if (first.letter == 'k') {
      line += " " + Quote(first.naam);
      if (first.flag) line += " richting1=j";
    }
    std::size_t n = 0;
    // The first entry always matches itself, so each pass of the outer loop consumes at least one
    // entry.
    for (; i < entries.size() && n < kPerLine; ++i, ++n) {
      const IlEntry& e = entries[i];
      if (e.letter != first.letter || e.flag != first.flag ||
          (e.letter == 'k' && e.naam != first.naam)) {
        break;
      }
      line += " " + ((e.letter == 'k' || e.letter == 'i') ? FormatCellRef(e.cell) : Quote(e.naam));
    }
    out += line + "\n";
  }
}

// Mirrors ParseInterlocking: positional fields in their order, and named fields only when they
// differ from the parser's default.
void WriteRecord(const IlRecord& r, int formaat, std::string& out) {
  std::string line;
  switch (r.letter) {
    case 'm':
      line = "sectie " + Quote(r.naam);
      break;
    case 'e':
      line = "richtingveld " + Quote(r.naam);
      break;
    case 'o':
      line = "overweg " + Quote(r.naam);
      break;
    case 'q':
      line = "inactief " + Quote(r.naam);
      break;
    case 'w':
      line = "wissel " + Quote(r.naam);
      if (!r.sectie.empty()) line += NamedField("sectie", r.sectie);
      if (!r.groep.empty()) line += NamedField("groep", r.groep);
      if (r.omgekeerd) line += " omgekeerd=j";
      break;
    case 's':
      line = "sein " + Quote(r.naam);
      if (!r.rijwegPunt.empty()) line += NamedField("punt", r.rijwegPunt);
      if (!r.aankondiging.empty()) line += NamedField("aankondiging", r.aankondiging);
      if (!r.tnv.empty()) line += NamedField("tnv", r.tnv);
      if (formaat >= 3 && !r.veld.empty()) line += NamedField("veld", r.veld);
      // Matches the parser, which refuses veld and richting on a sein below formaat 3.
      if (formaat >= 3 && r.richting != 0) line += " richting=" + std::to_string(r.richting);
      break;
    case 'r':
      line = "rijweg " + Quote(r.vanSein) + " " + Quote(r.naam);
      if (!r.eindSein.empty()) line += NamedField("eindsein", r.eindSein);
      if (!r.tnv.empty()) line += NamedField("tnv", r.tnv);
      if (r.onbeveiligd) line += " onbeveiligd=j";
      if (!r.veld.empty()) line += NamedField("veld", r.veld);
      if (r.richting != 0) line += " richting=" + std::to_string(r.richting);
      break;
    case 'l':
      line = "prlrijweg";
      for (const std::string& punt : r.punten) line += " " + Quote(punt);
      if (r.dwang != 0) line += " dwang=" + std::to_string(r.dwang);
      break;
    case 'f':
      line = "koppeling " + FormatSoort(r.soort) + " " + Quote(r.wisselA) + " " +
             FormatStand(r.standA) + " " + Quote(r.wisselB) + " " + FormatStand(r.standB);
      break;
    // Any letter without its own keyword is written as an "onbekend" line.
    default:
      line = "onbekend " + FormatLetter(r.letter) + " " + Quote(r.naam);
      break;
  }
  out += line + "\n";
  WriteEntries(r, out);
}

void WriteDerivation(const RouteDerivation& derivation, std::string& out) {
  out += "rijwegen afleiden";
  if (derivation.ketens != 3) out += " ketens=" + std::to_string(derivation.ketens);
  if (!derivation.procesplan) out += " procesplan=n";
  out += "\n";
}

}  // namespace

SimulationSource ParseSimulationText(const std::vector<std::uint8_t>& text, const std::string& file,
                                     Diagnostics& errors) {
  return SimulationParser(file, errors).Parse(text);
}

std::string WriteSimulationText(const SimulationSource& source) {
  std::string out = "# Xolvan-simulatie in tekstvorm (zie docs/area-format.md)\n";
  out += "simulatie formaat=" + std::to_string(source.formaat) + NamedField("naam", source.naam) +
         NamedField("versie", source.versie) + "\n";
  out += "\n[definitie]\n";
  for (const SourceLine& line : source.definities) {
    out += NeedsEscape(line.text) ? "\\" + QuoteAlways(line.text) : line.text;
    out += "\n";
  }
  out += "\n[interlocking]\n";
  // Runs once past the last record, so a derivation placed after all records is still written. For
  // example, with two records and position 2 the order is record, record, derivation.
  for (std::size_t i = 0; i <= source.interlocking.size(); ++i) {
    if (source.afleiden && source.afleiden->position == i) WriteDerivation(*source.afleiden, out);
    if (i < source.interlocking.size()) WriteRecord(source.interlocking[i], source.formaat, out);
  }
  out += "\n[schermen]\n";
  for (const Screen& screen : source.schermen) {
    out += "scherm " + std::to_string(screen.nummer);
    // Screens with a number below 1 are written as the number alone, matching the parser, which
    // reads no fields or body for them.
    if (screen.nummer > 0) {
      out += NamedField("naam", screen.naam);
      if (screen.details) out += " details=j";
      if (source.formaat >= 2) {
        out += " breedte=" + std::to_string(screen.breedte) +
               " hoogte=" + std::to_string(screen.hoogte);
      }
      out += "\n";
      WriteScreenBody(screen, out);
      out += "\n";
    } else {
      out += "\n";
    }
  }
  if (!source.rest.empty()) out += "restbytes " + HexBytes(source.rest) + "\n";
  return out;
}

}  // namespace xolvan::area
