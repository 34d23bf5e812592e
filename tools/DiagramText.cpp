/*
 * Converts a diagram screen between its record list and a grid text form. While a source is read,
 * ScreenBuilder collects legend entries, grid rows, attribute lines and explicit records, and
 * Build turns them into screen_.records: one record per non-space grid character, completed by the
 * attribute lines, then the explicit records. WriteScreenBody does the reverse. It finds the
 * leading records already in grid order, picks legend characters for them, and writes the legend,
 * a ruler, the rows, grouped attribute lines and train-number lines. Any records left over are
 * written one by one as record lines.
 */
#include "DiagramText.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "base/TextCodec.h"

namespace xolvan::area {
namespace {

// The screen sizes the program takes; a grid beyond them could not be loaded anyway.
constexpr std::int32_t kMaxWidth = 1024;
constexpr std::int32_t kMaxHeight = 512;

// Pairs a record's one-byte tag with the word that names its kind in the text.
struct KindName {
  std::uint8_t tag;
  const char* name;
};
constexpr KindName kKinds[] = {{'r', "spoor"},      {'s', "sein"},   {'t', "tekst"},
                               {'l', "symbool"},    {'w', "wissel"}, {'e', "pijl"},
                               {'d', "treinnummer"}};

const char* KindWord(std::uint8_t tag) {
  for (const KindName& kind : kKinds) {
    if (kind.tag == tag) return kind.name;
  }
  return "";
}

// An unknown word throws SourceError rather than yielding a tag.
std::uint8_t KindTag(const std::string& word) {
  for (const KindName& kind : kKinds) {
    if (word == kind.name) return kind.tag;
  }
  throw SourceError("Onbekende soort hokje: " + word + ".");
}

bool IsCellRecord(std::uint8_t tag) {
  return std::string_view("rstlwed").find(tag) != std::string_view::npos;
}

// Tags whose record carries a tile; text 't' carries a letter instead, and train-number 'd'
// carries neither.
bool HasTile(std::uint8_t tag) {
  return std::string_view("rslwe").find(tag) != std::string_view::npos;
}

// One character of a text cell, as it stands in the grid.
std::string CharacterOf(std::uint8_t letter) {
  return Cp1252ToUtf8(std::string(1, static_cast<char>(letter)));
}

// The character must convert to exactly one stored byte; one that needs more, or none, is refused.
std::uint8_t LetterOf(const std::string& ch) {
  RequireStorable(ch);
  const std::string stored = Utf8ToCp1252(ch);
  if (stored.size() != 1) throw SourceError("Een teksthokje houdt precies één teken.");
  return static_cast<std::uint8_t>(stored[0]);
}

// Characters that cannot stand for themselves in a grid row.
bool NeedsLegend(const std::string& ch) {
  // A space marks an empty cell. Control bytes, DEL and the two-byte UTF-8 forms of U+0080 to
  // U+009F (lead byte 0xC2, second byte at most 0x9F) also need an entry. For example "\xC2\x85"
  // needs a legend entry while "\xC2\xA0" stands for itself.
  if (ch == " ") return true;
  const auto b = static_cast<unsigned char>(ch[0]);
  if (b < 0x20 || b == 0x7F) return true;
  return b == 0xC2 && ch.size() == 2 && static_cast<unsigned char>(ch[1]) <= 0x9F;
}

std::pair<std::int32_t, std::int32_t> ParsePoint(std::string_view text) {
  const GridSpan span = ParseSpan(text);
  if (span.x1 != span.x2 || span.y1 != span.y2) {
    throw SourceError("'" + std::string(text) + "' is geen enkel hokje.");
  }
  return {span.x1, span.y1};
}

std::string SingleCharacter(const std::string& text) {
  const std::vector<std::string> chars = SplitCharacters(text);
  if (chars.size() != 1) throw SourceError("'" + text + "' is geen enkel teken.");
  return chars[0];
}

// Working state of one grid cell during Build: kind holds the record from the grid, later
// completed by attribute lines, and number holds a train-number record, which can sit on any cell,
// even an empty one.
struct Cell {
  std::optional<DiagramRecord> kind;
  std::optional<DiagramRecord> number;
  std::uint8_t given = 0;  // bits of the attribute kinds a line has set, see AttributeBit
};

// The index of a keyword gives its bit: sectie 1, sein 2, wissel 4, pijl 8, tekst 16, treinnummer
// 32, so all six fit in Cell::given.
constexpr const char* kAttributes[] = {"sectie", "sein", "wissel", "pijl", "tekst", "treinnummer"};

std::uint8_t AttributeBit(const std::string& keyword) {
  for (std::size_t i = 0; i < std::size(kAttributes); ++i) {
    if (keyword == kAttributes[i]) return static_cast<std::uint8_t>(1u << i);
  }
  return 0;
}

}  // namespace

bool IsScreenAttribute(const std::string& keyword) {
  return AttributeBit(keyword) != 0;
}

// A legend line maps one character to a kind and either a tile or, for text, a letter. The space
// is reserved for empty cells, each character may be listed only once, and train-number fields
// cannot be drawn from the legend.
void ScreenBuilder::AddLegend(Fields& fields) {
  LegendEntry entry;
  entry.ch = SingleCharacter(fields.At(0));
  if (entry.ch == " ") throw SourceError("Een spatie is altijd een leeg hokje.");
  for (const LegendEntry& other : legend_) {
    if (other.ch == entry.ch) throw SourceError("Teken " + entry.ch + " staat al in de legenda.");
  }
  entry.tag = KindTag(fields.At(1));
  if (entry.tag == 'd') throw SourceError("Een treinnummerveld heeft geen tegel.");
  if (entry.tag == 't') {
    entry.letter = LetterOf(SingleCharacter(fields.At(2)));
  } else {
    entry.tile = ParseTile(fields.At(2));
  }
  fields.Finish(3);
  legend_.push_back(std::move(entry));
}

// The row is what lies between the first and last '|'; text after the last one, such as the row
// number the writer adds, is ignored. With one '|' or none, first equals last and the row is
// refused. For example, "|-=| 3" yields the cells "-" and "=".
void ScreenBuilder::AddGridRow(std::string_view text, int line) {
  const std::size_t first = text.find('|');
  const std::size_t last = text.rfind('|');
  if (last == first) throw SourceError("Een rasterregel eindigt met |.");
  rows_.push_back({SplitCharacters(text.substr(first + 1, last - first - 1)), line});
}

// Attribute lines are only stored here and applied in Build, once every grid row is known.
void ScreenBuilder::AddAttribute(Fields fields, int line) {
  attributes_.push_back({std::move(fields), line});
}

void ScreenBuilder::AddRecord(Fields& fields, int line) {
  DiagramRecord record;
  record.line = line;
  const std::string& kind = fields.At(0);
  // A "byte" record holds a bare tag byte; cell tags and 'p' are refused here.
  if (kind == "byte") {
    record.tag = ParseByte(fields.At(1));
    if (IsCellRecord(record.tag) || record.tag == 'p') {
      throw SourceError("Byte " + fields.At(1) + " is geen losse byte maar een recordletter.");
    }
    fields.Finish(2);
    explicit_.push_back(record);
    return;
  }
  record.tag = KindTag(kind);
  std::tie(record.x, record.y) = ParsePoint(fields.At(1));
  std::size_t count = 2;
  if (HasTile(record.tag)) {
    const TilePos tile = ParseTile(fields.At(2));
    record.symbool = tile.kolom;
    record.kleur = tile.rij;
    count = 3;
  }
  switch (record.tag) {
    case 'r':
      record.naam = fields.NamedOr("sectie", "");
      record.naam2 = fields.NamedOr("sein", "");
      break;
    case 's':
      record.naam = fields.NamedOr("sein", "");
      break;
    case 't':
      record.letter = LetterOf(SingleCharacter(fields.At(2)));
      count = 3;
      record.tekstKleur = ParseByte(fields.NamedOr("kleur", "0"));
      record.naam = fields.NamedOr("naam", "");
      record.flag = ParseBool(fields.NamedOr("nummer", "n"));
      break;
    case 'w':
      record.naam = fields.NamedOr("sectie", "");
      record.naam2 = fields.NamedOr("wissel", "");
      record.flag = ParseBool(fields.NamedOr("diagonaalrecht", "n"));
      break;
    case 'e':
      record.naam = fields.NamedOr("veld", "");
      record.richting = ParseByte(fields.NamedOr("richting", "0"));
      break;
    case 'd':
      record.naam = fields.NamedOr("sectie", "");
      record.positie = ParseByte(fields.NamedOr("positie", "1"));
      record.breedte = ParseByte(fields.NamedOr("breedte", "1"));
      break;
    default:
      break;
  }
  // Names are checked after the switch, so every kind's names pass RequireStorable.
  RequireStorable(record.naam);
  RequireStorable(record.naam2);
  fields.Finish(count);
  // Explicit records are kept apart and appended after the grid cells by Build.
  explicit_.push_back(record);
}

// Reports each problem against its line through `errors` and goes on, so one run shows many
// errors.
void ScreenBuilder::Build(const std::string& file, Diagnostics& errors) {
  auto fail = [&](int line, const std::string& message) {
    errors.push_back({file, line, message});
  };
  screen_.records.clear();
  // A screen with no grid and no attribute lines keeps its explicit records as they are, and its
  // size is not checked.
  if (rows_.empty() && attributes_.empty()) {
    screen_.records = explicit_;
    return;
  }
  const std::int32_t width = screen_.breedte;
  const std::int32_t height = screen_.hoogte;
  if (width < 1 || width > kMaxWidth || height < 1 || height > kMaxHeight) {
    fail(screen_.line, "Een scherm met raster is 1 tot " + std::to_string(kMaxWidth) +
                           " hokjes breed en 1 tot " + std::to_string(kMaxHeight) + " hoog.");
    return;
  }
  // Cells are row-major, at index y * width + x; with width 80, cell (5,2) is at 165.
  std::vector<Cell> cells(static_cast<std::size_t>(width) * height);
  auto at = [&](std::int32_t x, std::int32_t y) -> Cell& {
    return cells[static_cast<std::size_t>(y) * width + x];
  };

  // The grid: each character a tile, a text character or an empty cell.
  std::map<std::string, const LegendEntry*> legend;
  for (const LegendEntry& entry : legend_) legend[entry.ch] = &entry;
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const GridRow& row = rows_[y];
    if (static_cast<std::int32_t>(y) >= height) {
      fail(row.line,
           "Meer rasterregels dan de hoogte van het scherm (" + std::to_string(height) + ").");
      break;
    }
    // The cells that fit are still read, so that the lines naming them do not fail as well.
    if (static_cast<std::int32_t>(row.chars.size()) > width) {
      fail(row.line, "Rasterregel is breder dan het scherm (" + std::to_string(width) + ").");
    }
    const std::size_t fits = std::min(row.chars.size(), static_cast<std::size_t>(width));
    for (std::size_t x = 0; x < fits; ++x) {
      const std::string& ch = row.chars[x];
      if (ch == " ") continue;
      DiagramRecord record;
      record.x = static_cast<std::int32_t>(x);
      record.y = static_cast<std::int32_t>(y);
      record.line = row.line;
      const auto found = legend.find(ch);
      // A legend character always means its tile, even when it could stand as text.
      if (found != legend.end()) {
        record.tag = found->second->tag;
        record.symbool = found->second->tile.kolom;
        record.kleur = found->second->tile.rij;
        record.letter = found->second->letter;
      } else {
        // A character without a legend entry is a text cell showing itself. If NeedsLegend refuses
        // it, or it does not fit in one byte, the cell stays empty and the column is reported.
        record.tag = 't';
        try {
          if (NeedsLegend(ch)) throw SourceError("Teken zonder legenda in het raster.");
          record.letter = LetterOf(ch);
        } catch (const SourceError& e) {
          fail(row.line, "Kolom " + std::to_string(x) + ": " + e.what());
          continue;
        }
      }
      at(record.x, record.y).kind = record;
    }
  }

  // The attribute lines, each on the cells it names.
  for (AttributeLine& attribute : attributes_) {
    // Each attribute line has its own try, so an error ends only that line; cells it changed
    // before the error keep those changes.
    try {
      Fields& f = attribute.fields;
      const std::string& keyword = f.Keyword();
      const bool isText = keyword == "tekst";
      // A tekst line has no name, so its cells start at field 0; the other keywords name something
      // first and list cells from field 1.
      const std::string naam = isText ? std::string() : f.At(0);
      RequireStorable(naam);
      std::optional<std::string> positie =
          keyword == "treinnummer" ? f.Named("positie") : std::nullopt;
      std::optional<std::string> breedte =
          keyword == "treinnummer" ? f.Named("breedte") : std::nullopt;
      const bool diagonaal = keyword == "wissel" && ParseBool(f.NamedOr("diagonaalrecht", "n"));
      const std::uint8_t richting = keyword == "pijl" ? ParseByte(f.NamedOr("richting", "0")) : 0;
      const std::uint8_t kleur = isText ? ParseByte(f.NamedOr("kleur", "0")) : 0;
      const std::string tekstNaam = isText ? f.NamedOr("naam", "") : std::string();
      RequireStorable(tekstNaam);
      const bool nummer = isText && ParseBool(f.NamedOr("nummer", "n"));
      const std::size_t first = isText ? 0 : 1;
      if (f.Count() <= first) throw SourceError("Geen hokjes genoemd bij " + keyword + ".");
      f.Finish(f.Count());
      // An explicit positie or breedte fits only one field of one cell.
      if ((positie || breedte) && f.Count() != first + 1) {
        throw SourceError("Met positie of breedte hoort er één hokje bij treinnummer.");
      }
      for (std::size_t i = first; i < f.Count(); ++i) {
        const GridSpan span = ParseSpan(f.At(i));
        if (keyword == "treinnummer" && span.y1 != span.y2) {
          throw SourceError("Een treinnummerveld loopt van links naar rechts.");
        }
        if ((positie || breedte) && span.x1 != span.x2) {
          throw SourceError("Met positie of breedte hoort er één hokje bij treinnummer.");
        }
        for (std::int32_t y = span.y1; y <= span.y2; ++y) {
          for (std::int32_t x = span.x1; x <= span.x2; ++x) {
            const std::string where = "Hokje " + FormatSpan(x, x, y);
            if (x < 0 || x >= width || y < 0 || y >= height) {
              throw SourceError(where + " ligt buiten het scherm.");
            }
            Cell& cell = at(x, y);
            // A cell takes each attribute kind at most once; different kinds may combine on one
            // cell, such as sectie and sein on an 'r' cell.
            const std::uint8_t bit = AttributeBit(keyword);
            if (cell.given & bit) {
              throw SourceError(where + " heeft al een " + keyword + ".");
            }
            cell.given |= bit;
            if (keyword == "treinnummer") {
              DiagramRecord record;
              record.tag = 'd';
              record.x = x;
              record.y = y;
              record.naam = naam;
              // Without explicit values, positie is the cell's 1-based place in the span and
              // breedte is the span's width: a span from x 3 to 6 gives positie 1 to 4, each with
              // breedte 4.
              record.positie =
                  positie ? ParseByte(*positie) : static_cast<std::uint8_t>(x - span.x1 + 1);
              record.breedte =
                  breedte ? ParseByte(*breedte) : static_cast<std::uint8_t>(span.x2 - span.x1 + 1);
              record.line = attribute.line;
              cell.number = record;
              continue;
            }
            // Tag 0 marks an empty cell with no record; every branch below needs a nonzero tag, so
            // r is only used when set.
            const std::uint8_t tag = cell.kind ? cell.kind->tag : 0;
            DiagramRecord* r = cell.kind ? &*cell.kind : nullptr;
            // sectie names 'r' and 'w' cells, while sein goes to naam2 on 'r' but to naam on 's';
            // the *Line fields keep the attribute's line.
            if (keyword == "sectie" && (tag == 'r' || tag == 'w')) {
              r->naam = naam;
              r->naamLine = attribute.line;
            } else if (keyword == "sein" && tag == 'r') {
              r->naam2 = naam;
              r->naam2Line = attribute.line;
            } else if (keyword == "sein" && tag == 's') {
              r->naam = naam;
              r->naamLine = attribute.line;
            } else if (keyword == "wissel" && tag == 'w') {
              r->naam2 = naam;
              r->naam2Line = attribute.line;
              r->flag = diagonaal;
            } else if (keyword == "pijl" && tag == 'e') {
              r->naam = naam;
              r->naamLine = attribute.line;
              r->richting = richting;
            } else if (keyword == "tekst" && tag == 't') {
              r->tekstKleur = kleur;
              r->naam = tekstNaam;
              r->flag = nummer;
            } else {
              // Any other pairing, including an attribute on an empty cell, is refused with the
              // cell's kind word.
              throw SourceError(
                  where + " is " +
                  (tag ? std::string("een ") + KindWord(tag) + "hokje" : std::string("leeg")) +
                  "; " + keyword + " past daar niet.");
            }
          }
        }
      }
    } catch (const SourceError& e) {
      fail(attribute.line, e.what());
    }
  }

  // Records come out row by row, each cell's kind record before its train-number record, which is
  // the order GridPrefix looks for when writing; explicit records follow.
  for (const Cell& cell : cells) {
    if (cell.kind) screen_.records.push_back(*cell.kind);
    if (cell.number) screen_.records.push_back(*cell.number);
  }
  screen_.records.insert(screen_.records.end(), explicit_.begin(), explicit_.end());
}

// ---- Writing

namespace {

// Characters the writer prefers for the common tiles, so that a grid reads like the track.
struct Preferred {
  std::uint8_t tag;
  std::int32_t symbool;
  std::int32_t kleur;
  const char* ch;
};
// Tile keys (tag, symbool, kleur) mapped to characters; keys not listed take a character from
// kPool.
constexpr Preferred kPreferred[] = {
    {'r', 0, 0, "-"},  {'r', 2, 0, "|"},  {'r', 3, 0, "\\"}, {'r', 4, 0, "`"},  {'r', 5, 0, "/"},
    {'r', 6, 0, ","},  {'r', 7, 0, ">"},  {'r', 8, 0, "<"},  {'r', 15, 0, "="}, {'w', 11, 0, "%"},
    {'w', 12, 0, "&"}, {'w', 13, 0, "$"}, {'w', 14, 0, "@"}, {'s', 0, 5, "("},  {'s', 1, 5, "{"},
    {'s', 8, 5, "}"},  {'s', 9, 5, ")"},  {'l', 0, 4, "."},
};
constexpr const char* kPool =
    "*~^;:'\"!?_[]+#0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "\u00a7\u00a4\u00b0\u00b1\u00b7\u00d7\u00f7\u00a6\u00ac\u00b5\u00b6\u00bf\u00a1\u00ab\u00bb";

// What a legend character stands for: text keys differ only by letter, tiles only by tag and tile,
// and the defaulted ordering lets keys go in a std::set and compare equal.
struct TileKey {
  std::uint8_t tag;
  std::int32_t symbool;
  std::int32_t kleur;
  std::uint8_t letter;  // text entries
  auto operator<=>(const TileKey&) const = default;
};

TileKey KeyOf(const DiagramRecord& r) {
  if (r.tag == 't') return {'t', 0, 0, r.letter};
  return {r.tag, r.symbool, r.kleur, 0};
}

// How many records at the start of the section are in grid order: inside the grid, each cell
// once, row by row, its train-number record right after its own.
std::size_t GridPrefix(const Screen& screen) {
  // A screen outside the size limits is written without a grid, as Build could not read one back.
  if (screen.breedte < 1 || screen.breedte > kMaxWidth || screen.hoogte < 1 ||
      screen.hoogte > kMaxHeight) {
    return 0;
  }
  std::int64_t previous = -1;
  std::size_t n = 0;
  for (const DiagramRecord& r : screen.records) {
    if (!IsCellRecord(r.tag)) break;
    if (r.x < 0 || r.x >= screen.breedte || r.y < 0 || r.y >= screen.hoogte) break;
    // The key is the cell index times two, plus one for a 'd' record, and it must rise strictly.
    // With width 10, a kind record at (3,1) has key 26 and its train number 27. A second record at
    // the same cell stops the prefix, and everything from there on is written as record lines.
    const std::int64_t key =
        (static_cast<std::int64_t>(r.y) * screen.breedte + r.x) * 2 + (r.tag == 'd' ? 1 : 0);
    if (key <= previous) break;
    previous = key;
    ++n;
  }
  return n;
}

// The part of a legend line after its character, in the form AddLegend reads: kind word and tile,
// or "tekst" and the quoted character.
std::string TileText(const TileKey& key) {
  if (key.tag == 't') return std::string("tekst ") + QuoteAlways(CharacterOf(key.letter));
  return std::string(KindWord(key.tag)) + " " + std::to_string(key.symbool) + "," +
         std::to_string(key.kleur);
}

// Chooses a character for every tile and every text character that cannot stand for itself.
// Characters used as text elsewhere on the screen are never taken. False when they run out.
bool ChooseLegend(const std::vector<const DiagramRecord*>& kinds,
                  std::vector<std::pair<TileKey, std::string>>& legend) {
  // Characters that text cells show as themselves are marked taken first, so no legend character
  // can be read back as text.
  std::set<std::string> taken;
  for (const DiagramRecord* r : kinds) {
    if (r->tag == 't' && !NeedsLegend(CharacterOf(r->letter))) taken.insert(CharacterOf(r->letter));
  }
  const std::vector<std::string> pool = SplitCharacters(kPool);
  std::size_t next = 0;
  std::set<TileKey> done;
  for (const DiagramRecord* r : kinds) {
    const TileKey key = KeyOf(*r);
    // Each key gets one character, and text that stands for itself gets none.
    if (done.count(key) || (r->tag == 't' && !NeedsLegend(CharacterOf(r->letter)))) continue;
    done.insert(key);
    std::string ch;
    for (const Preferred& p : kPreferred) {
      if (p.tag == key.tag && p.symbool == key.symbool && p.kleur == key.kleur) ch = p.ch;
    }
    // A text space needs a legend entry and prefers "_".
    if (key.tag == 't' && key.letter == ' ') ch = "_";
    if (ch.empty() || taken.count(ch)) {
      while (next < pool.size() && taken.count(pool[next])) ++next;
      // Running out makes the caller write the whole screen as record lines.
      if (next == pool.size()) return false;
      ch = pool[next];
    }
    taken.insert(ch);
    legend.emplace_back(key, ch);
  }
  return true;
}

// Lines of one attribute kind: each value once, with its runs of cells in grid order.
class AttributeWriter {
 public:
  // `head` is the line up to the cells, `tail` what follows them; equal heads and tails group.
  void Add(const std::string& head, const std::string& tail, std::int32_t x, std::int32_t y) {
    // Groups are found by a linear search over head and tail. A cell extends the last run of its
    // group only when it is on the same row, in the next column, and no Break is pending: (4,2),
    // (5,2), (6,2) give one run from 4 to 6. Cells must therefore arrive in grid order.
    Group* group = nullptr;
    for (Group& g : groups_) {
      if (g.head == head && g.tail == tail) group = &g;
    }
    if (!group) group = &groups_.emplace_back(Group{head, tail, {}});
    if (!group->runs.empty()) {
      Run& last = group->runs.back();
      if (last.y == y && last.x2 + 1 == x && !breakRun_) {
        last.x2 = x;
        return;
      }
    }
    group->runs.push_back({x, x, y});
    breakRun_ = false;
  }
  // The next cell does not continue a run, even when it is adjacent.
  void Break() { breakRun_ = true; }

  void Write(std::string& out) const {
    // A group with 20 runs is written as three lines of 8, 8 and 4 runs, each with the same head
    // and tail.
    constexpr std::size_t kRunsPerLine = 8;
    for (const Group& g : groups_) {
      for (std::size_t i = 0; i < g.runs.size(); i += kRunsPerLine) {
        out += g.head;
        for (std::size_t k = i; k < std::min(g.runs.size(), i + kRunsPerLine); ++k) {
          out += " " + FormatSpan(g.runs[k].x1, g.runs[k].x2, g.runs[k].y);
        }
        out += g.tail + "\n";
      }
    }
  }

 private:
  struct Run {
    std::int32_t x1, x2, y;
  };
  struct Group {
    std::string head;
    std::string tail;
    std::vector<Run> runs;
  };
  std::vector<Group> groups_;
  bool breakRun_ = false;
};

// Writes '#' rows holding the hundreds, tens and units digit of each column. A row is left out
// when the width does not exceed its unit, and columns below the unit are blank. With width 25,
// only the tens row ("1" from column 10, "2" from 20) and the units row are written.
void WriteRuler(std::int32_t width, std::string& out) {
  for (std::int32_t unit : {100, 10, 1}) {
    if (unit > 1 && width <= unit) continue;
    std::string line = "#";
    for (std::int32_t x = 0; x < width; ++x) {
      line += (unit > 1 && x < unit) ? ' ' : static_cast<char>('0' + (x / unit) % 10);
    }
    out += line + "\n";
  }
}

std::string ExplicitRecord(const DiagramRecord& r) {
  // The inverse of AddRecord: a non-cell tag becomes a "record byte" line, and named fields appear
  // only when they differ from the defaults AddRecord assumes.
  if (!IsCellRecord(r.tag)) return "record byte " + std::to_string(r.tag) + "\n";
  std::string line = std::string("record ") + KindWord(r.tag) + " " + FormatSpan(r.x, r.x, r.y);
  if (HasTile(r.tag)) line += " " + std::to_string(r.symbool) + "," + std::to_string(r.kleur);
  switch (r.tag) {
    case 'r':
      if (!r.naam.empty()) line += NamedField("sectie", r.naam);
      if (!r.naam2.empty()) line += NamedField("sein", r.naam2);
      break;
    case 's':
      if (!r.naam.empty()) line += NamedField("sein", r.naam);
      break;
    case 't':
      line += " " + QuoteAlways(CharacterOf(r.letter));
      if (r.tekstKleur != 0) line += " kleur=" + std::to_string(r.tekstKleur);
      if (!r.naam.empty()) line += NamedField("naam", r.naam);
      if (r.flag) line += " nummer=j";
      break;
    case 'w':
      if (!r.naam.empty()) line += NamedField("sectie", r.naam);
      if (!r.naam2.empty()) line += NamedField("wissel", r.naam2);
      if (r.flag) line += " diagonaalrecht=j";
      break;
    case 'e':
      if (!r.naam.empty()) line += NamedField("veld", r.naam);
      if (r.richting != 0) line += " richting=" + std::to_string(r.richting);
      break;
    case 'd':
      if (!r.naam.empty()) line += NamedField("sectie", r.naam);
      if (r.positie != 1) line += " positie=" + std::to_string(r.positie);
      if (r.breedte != 1) line += " breedte=" + std::to_string(r.breedte);
      break;
    default:
      break;
  }
  return line + "\n";
}

void WriteTrainNumbers(const std::vector<const DiagramRecord*>& numbers, std::int32_t width,
                       std::string& out) {
  // Keyed by cell index, so the map walks the fields in grid order.
  std::map<std::int64_t, const DiagramRecord*> byCell;
  for (const DiagramRecord* d : numbers) {
    byCell[static_cast<std::int64_t>(d->y) * width + d->x] = d;
  }
  AttributeWriter fields;
  std::string single;
  for (auto it = byCell.begin(); it != byCell.end();) {
    const DiagramRecord& d = *it->second;
    // A field of n cells whose places run 1 to n is written as its run of cells.
    std::int32_t n = 0;
    // A field is written as one run when it starts at positie 1 and its next breedte-1 cells in
    // the row share its name, count positie up and have the same breedte; Build reads the run back
    // with those values. For example, breedte 3 at (10,4) with positie 1, 2, 3 becomes one line
    // with one span.
    if (d.positie == 1 && d.breedte >= 1 && d.x + d.breedte <= width) {
      n = d.breedte;
      for (std::int32_t k = 1; k < d.breedte && n; ++k) {
        const auto next = byCell.find(static_cast<std::int64_t>(d.y) * width + d.x + k);
        if (next == byCell.end() || next->second->naam != d.naam ||
            next->second->positie != k + 1 || next->second->breedte != d.breedte) {
          n = 0;
        }
      }
    }
    if (n == 0) {
      single += "treinnummer " + Quote(d.naam) + " " + FormatSpan(d.x, d.x, d.y) +
                " positie=" + std::to_string(d.positie) + " breedte=" + std::to_string(d.breedte) +
                "\n";
      ++it;
      continue;
    }
    // Breaks on both sides keep an adjacent field of the same name from merging into this run,
    // which would read back as one wider field.
    fields.Break();
    for (std::int32_t k = 0; k < n; ++k, ++it) {
      fields.Add("treinnummer " + Quote(d.naam), "", d.x + k, d.y);
    }
    fields.Break();
  }
  fields.Write(out);
  out += single;
}

}  // namespace

void WriteScreenBody(const Screen& screen, std::string& out) {
  std::size_t prefix = GridPrefix(screen);
  std::vector<const DiagramRecord*> kinds;
  std::vector<const DiagramRecord*> numbers;
  for (std::size_t i = 0; i < prefix; ++i) {
    const DiagramRecord& r = screen.records[i];
    (r.tag == 'd' ? numbers : kinds).push_back(&r);
  }
  std::vector<std::pair<TileKey, std::string>> legend;
  // Without a full legend, the grid is dropped and every record is written as a record line.
  if (!ChooseLegend(kinds, legend)) {
    prefix = 0;
    kinds.clear();
    numbers.clear();
    legend.clear();
  }

  if (prefix > 0) {
    for (const auto& [key, ch] : legend) out += "legenda " + Quote(ch) + " " + TileText(key) + "\n";
    std::vector<std::string> grid(static_cast<std::size_t>(screen.breedte) * screen.hoogte, " ");
    for (const DiagramRecord* r : kinds) {
      // Text cells show their own character unless a legend entry was chosen for them; every other
      // kind takes its legend character.
      std::string ch = r->tag == 't' ? CharacterOf(r->letter) : std::string();
      for (const auto& [key, legendCh] : legend) {
        if (key == KeyOf(*r)) ch = legendCh;
      }
      grid[static_cast<std::size_t>(r->y) * screen.breedte + r->x] = ch;
    }
    WriteRuler(screen.breedte, out);
    for (std::int32_t y = 0; y < screen.hoogte; ++y) {
      out += "|";
      for (std::int32_t x = 0; x < screen.breedte; ++x) {
        out += grid[static_cast<std::size_t>(y) * screen.breedte + x];
      }
      out += "| " + std::to_string(y) + "\n";
    }

    AttributeWriter sections, signals, points, arrows, texts;
    for (const DiagramRecord* r : kinds) {
      const bool trackOrPoint = r->tag == 'r' || r->tag == 'w';
      if (trackOrPoint && !r->naam.empty())
        sections.Add("sectie " + Quote(r->naam), "", r->x, r->y);
      const std::string& sein = r->tag == 'r' ? r->naam2 : r->naam;
      if ((r->tag == 'r' || r->tag == 's') && !sein.empty()) {
        signals.Add("sein " + Quote(sein), "", r->x, r->y);
      }
      // A point with only diagonaalrecht set is still written, so that the flag is kept.
      if (r->tag == 'w' && (!r->naam2.empty() || r->flag)) {
        points.Add("wissel " + Quote(r->naam2), r->flag ? " diagonaalrecht=j" : "", r->x, r->y);
      }
      if (r->tag == 'e' && (!r->naam.empty() || r->richting != 0)) {
        arrows.Add("pijl " + Quote(r->naam),
                   r->richting ? " richting=" + std::to_string(r->richting) : "", r->x, r->y);
      }
      if (r->tag == 't' && (r->tekstKleur != 0 || !r->naam.empty() || r->flag)) {
        std::string tail;
        if (r->tekstKleur != 0) tail += " kleur=" + std::to_string(r->tekstKleur);
        if (!r->naam.empty()) tail += NamedField("naam", r->naam);
        if (r->flag) tail += " nummer=j";
        texts.Add("tekst", tail, r->x, r->y);
      }
    }
    sections.Write(out);
    signals.Write(out);
    points.Write(out);
    arrows.Write(out);
    texts.Write(out);
    WriteTrainNumbers(numbers, screen.breedte, out);
  }
  // Records after the grid prefix, or all of them when there is no grid, follow as record lines.
  for (std::size_t i = prefix; i < screen.records.size(); ++i) {
    out += ExplicitRecord(screen.records[i]);
  }
}

}  // namespace xolvan::area
