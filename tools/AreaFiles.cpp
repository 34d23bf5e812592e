#include "AreaFiles.h"

#include <algorithm>
#include <string_view>

#include "base/Errors.h"
#include "base/xolvMisc.h"

namespace xolvan::area {

std::string Diagnostic::Text() const {
  // A binary file has no lines; its messages give the byte position themselves.
  if (line <= 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

// ---- Reading: the same fields in the same order as the program's readers, but kept as they
// stand instead of being resolved.

class BinaryReader {
 public:
  explicit BinaryReader(const std::vector<std::uint8_t>& bytes) : f_(bytes) {}

  std::string Text() { return ReadString(f_); }
  std::int32_t Int() { return ReadInteger(f_); }
  std::uint8_t Byte() { return ReadByte(f_); }

  // The program's writers store 0 and 1 only; any other byte has no form in the text.
  bool Bool() {
    const std::size_t at = f_.Position();
    const std::uint8_t b = ReadByte(f_);
    if (b > 1) {
      throw EInOutError("Ja/nee-veld met waarde " + std::to_string(b) + " op positie " +
                        std::to_string(at) + ": dit maakt het programma zelf nooit.");
    }
    return b == 1;
  }

  std::int32_t Count() {
    const std::size_t at = f_.Position();
    const std::int32_t n = Int();
    if (n < 0) {
      throw EInOutError("Negatief aantal (" + std::to_string(n) + ") op positie " +
                        std::to_string(at) + ".");
    }
    return n;
  }

  std::vector<std::uint8_t> Rest() {
    std::vector<std::uint8_t> rest;
    while (!f_.AtEnd()) rest.push_back(f_.TakeByte());
    return rest;
  }

  [[noreturn]] void Unexpected(std::uint8_t letter, const std::string& where) {
    throw EInOutError("Onverwacht teken " + std::to_string(letter) + " in " + where +
                      " op positie " + std::to_string(f_.Position() - 1) + ".");
  }

 private:
  RecordReader f_;
};

CellRef ReadCellRef(BinaryReader& r) {
  CellRef cell;
  cell.scherm = r.Int();
  cell.x = r.Int();
  cell.y = r.Int();
  return cell;
}

IlEntry ReadDirectedCell(BinaryReader& r) {
  IlEntry entry;
  entry.letter = 'k';
  entry.cell = ReadCellRef(r);
  entry.flag = r.Bool();
  entry.naam = r.Text();
  return entry;
}

void ReadEntries(BinaryReader& r, IlRecord& record, std::string_view letters,
                 const std::string& where) {
  for (;;) {
    const std::uint8_t letter = r.Byte();
    if (letter == 'p') return;
    if (letters.find(static_cast<char>(letter)) == std::string_view::npos) {
      r.Unexpected(letter, where);
    }
    IlEntry entry;
    entry.letter = letter;
    switch (letter) {
      case 'k':
        entry = ReadDirectedCell(r);
        break;
      case 'i':
        entry.cell = ReadCellRef(r);
        break;
      case 'w':
        entry.naam = r.Text();
        entry.flag = r.Bool();
        break;
      default:  // 'm', 'a', 'h': a section
        entry.naam = r.Text();
        break;
    }
    record.entries.push_back(std::move(entry));
  }
}

IlRecord ReadIlRecord(BinaryReader& r, std::uint8_t letter, int formaat) {
  IlRecord record;
  record.letter = letter;
  switch (letter) {
    case 'o':
      record.naam = r.Text();
      ReadEntries(r, record, "ma", "overweg " + record.naam);
      break;
    case 'w':
      record.naam = r.Text();
      record.sectie = r.Text();
      record.groep = r.Text();
      record.omgekeerd = r.Bool();
      break;
    case 's':
      record.naam = r.Text();
      record.rijwegPunt = r.Text();
      record.aankondiging = r.Text();
      record.tnv = r.Text();
      if (formaat >= 3) {  // the announcement direction field came with version 3
        record.veld = r.Text();
        record.richting = r.Byte();
      }
      ReadEntries(r, record, "h", "sein " + record.naam);
      break;
    case 'r':
      record.naam = r.Text();
      record.tnv = r.Text();
      record.vanSein = r.Text();
      record.eindSein = r.Text();
      record.onbeveiligd = r.Bool();
      record.veld = r.Text();
      record.richting = r.Byte();
      ReadEntries(r, record, "mwk", "rijweg van " + record.vanSein + " naar " + record.naam);
      break;
    case 'l': {
      record.dwang = r.Byte();
      const std::int32_t count = r.Count();
      for (std::int32_t i = 0; i < count; ++i) record.punten.push_back(r.Text());
      break;
    }
    case 'f':
      record.soort = r.Byte();
      record.wisselA = r.Text();
      record.standA = r.Byte();
      record.wisselB = r.Text();
      record.standB = r.Byte();
      break;
    case 'q':
      record.naam = r.Text();
      ReadEntries(r, record, "ikw", "regel voor sectie " + record.naam);
      break;
    default:  // 'm', 'e', and every letter this program does not use: a name
      record.naam = r.Text();
      break;
  }
  return record;
}

DiagramRecord ReadDiagramRecord(BinaryReader& r, std::uint8_t tag) {
  DiagramRecord record;
  record.tag = tag;
  auto tile = [&] {
    record.x = r.Int();
    record.y = r.Int();
    record.symbool = r.Int();
    record.kleur = r.Int();
  };
  switch (tag) {
    case 'r':
      tile();
      record.naam = r.Text();
      record.naam2 = r.Text();
      break;
    case 's':
      tile();
      record.naam = r.Text();
      break;
    case 't':
      record.x = r.Int();
      record.y = r.Int();
      record.letter = r.Byte();
      record.tekstKleur = r.Byte();
      record.naam = r.Text();
      record.flag = r.Bool();
      break;
    case 'l':
      tile();
      break;
    case 'w':
      tile();
      record.flag = r.Bool();
      record.naam = r.Text();
      record.naam2 = r.Text();
      break;
    case 'e':
      tile();
      record.naam = r.Text();
      record.richting = r.Byte();
      break;
    case 'd':
      record.x = r.Int();
      record.y = r.Int();
      record.naam = r.Text();
      record.positie = r.Byte();
      record.breedte = r.Byte();
      break;
    default:  // a lone byte
      break;
  }
  return record;
}

int FormatFromMagic(const std::string& magic) {
  if (magic == "XOLVAN.1") return 1;
  if (magic == "XOLVAN.2") return 2;
  if (magic == "XOLVAN.3") return 3;
  return 0;
}

// ---- Writing

void WriteCellRef(RecordWriter& f, const CellRef& cell) {
  WriteInteger(f, cell.scherm);
  WriteInteger(f, cell.x);
  WriteInteger(f, cell.y);
}

void WriteIlRecord(RecordWriter& f, const IlRecord& record, int formaat) {
  WriteByte(f, record.letter);
  switch (record.letter) {
    case 'w':
      WriteString(f, record.naam);
      WriteString(f, record.sectie);
      WriteString(f, record.groep);
      WriteBoolean(f, record.omgekeerd);
      return;
    case 's':
      WriteString(f, record.naam);
      WriteString(f, record.rijwegPunt);
      WriteString(f, record.aankondiging);
      WriteString(f, record.tnv);
      if (formaat >= 3) {
        WriteString(f, record.veld);
        WriteByte(f, record.richting);
      }
      break;
    case 'r':
      WriteString(f, record.naam);
      WriteString(f, record.tnv);
      WriteString(f, record.vanSein);
      WriteString(f, record.eindSein);
      WriteBoolean(f, record.onbeveiligd);
      WriteString(f, record.veld);
      WriteByte(f, record.richting);
      break;
    case 'l':
      WriteByte(f, record.dwang);
      WriteInteger(f, static_cast<std::int32_t>(record.punten.size()));
      for (const std::string& punt : record.punten) WriteString(f, punt);
      return;
    case 'f':
      WriteByte(f, record.soort);
      WriteString(f, record.wisselA);
      WriteByte(f, record.standA);
      WriteString(f, record.wisselB);
      WriteByte(f, record.standB);
      return;
    case 'o':
    case 'q':
      WriteString(f, record.naam);
      break;
    default:
      WriteString(f, record.naam);
      return;
  }
  // The records with entries: 'o', 's', 'r', 'q'.
  for (const IlEntry& entry : record.entries) {
    WriteByte(f, entry.letter);
    switch (entry.letter) {
      case 'k':
        WriteCellRef(f, entry.cell);
        WriteBoolean(f, entry.flag);
        WriteString(f, entry.naam);
        break;
      case 'i':
        WriteCellRef(f, entry.cell);
        break;
      case 'w':
        WriteString(f, entry.naam);
        WriteBoolean(f, entry.flag);
        break;
      default:
        WriteString(f, entry.naam);
        break;
    }
  }
  WriteByte(f, 'p');
}

void WriteDiagramRecord(RecordWriter& f, const DiagramRecord& record) {
  WriteByte(f, record.tag);
  auto tile = [&] {
    WriteInteger(f, record.x);
    WriteInteger(f, record.y);
    WriteInteger(f, record.symbool);
    WriteInteger(f, record.kleur);
  };
  switch (record.tag) {
    case 'r':
      tile();
      WriteString(f, record.naam);
      WriteString(f, record.naam2);
      break;
    case 's':
      tile();
      WriteString(f, record.naam);
      break;
    case 't':
      WriteInteger(f, record.x);
      WriteInteger(f, record.y);
      WriteByte(f, record.letter);
      WriteByte(f, record.tekstKleur);
      WriteString(f, record.naam);
      WriteBoolean(f, record.flag);
      break;
    case 'l':
      tile();
      break;
    case 'w':
      tile();
      WriteBoolean(f, record.flag);
      WriteString(f, record.naam);
      WriteString(f, record.naam2);
      break;
    case 'e':
      tile();
      WriteString(f, record.naam);
      WriteByte(f, record.richting);
      break;
    case 'd':
      WriteInteger(f, record.x);
      WriteInteger(f, record.y);
      WriteString(f, record.naam);
      WriteByte(f, record.positie);
      WriteByte(f, record.breedte);
      break;
    default:
      break;
  }
}

void WriteDiagram(RecordWriter& f, const Screen& screen) {
  for (const DiagramRecord& record : screen.records) WriteDiagramRecord(f, record);
  WriteByte(f, 'p');
}

void WriteInterlocking(RecordWriter& f, const SimulationSource& source) {
  for (const IlRecord& record : source.interlocking) WriteIlRecord(f, record, source.formaat);
  WriteByte(f, 'p');
}

void WriteRest(RecordWriter& f, const std::vector<std::uint8_t>& rest) {
  if (!rest.empty()) f.PutBytes(rest.data(), rest.size());
}

}  // namespace

std::vector<std::uint8_t> WriteSimulationBinary(const SimulationSource& source) {
  RecordWriter f;
  WriteString(f, "XOLVAN." + std::to_string(source.formaat));
  WriteInteger(f, static_cast<std::int32_t>(source.definities.size() + 2));
  WriteString(f, source.naam);
  WriteString(f, source.versie);
  for (const SourceLine& line : source.definities) WriteString(f, line.text);
  WriteInterlocking(f, source);
  for (const Screen& screen : source.schermen) {
    WriteInteger(f, screen.nummer);
    if (screen.nummer < 0) continue;
    WriteString(f, screen.naam);
    WriteBoolean(f, screen.details);
    if (source.formaat >= 2) {  // version 1 files have no size
      WriteInteger(f, screen.breedte);
      WriteInteger(f, screen.hoogte);
    }
    WriteDiagram(f, screen);
  }
  WriteInteger(f, 0);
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
  BinaryReader r(bytes);
  SimulationSource source;
  source.formaat = FormatFromMagic(r.Text());
  if (source.formaat == 0) throw EInOutError("Dit is geen geldig bestand.");
  const std::int32_t count = r.Int();
  if (count < 2) {
    throw EInOutError("De simulatie heeft geen naam en versie (" + std::to_string(count) +
                      " definitieregels).");
  }
  source.naam = r.Text();
  source.versie = r.Text();
  for (std::int32_t i = 3; i <= count; ++i) source.definities.push_back({r.Text(), 0});

  for (;;) {
    const std::uint8_t letter = r.Byte();
    if (letter == 'p') break;
    source.interlocking.push_back(ReadIlRecord(r, letter, source.formaat));
  }

  for (;;) {
    Screen screen;
    screen.nummer = r.Int();
    if (screen.nummer == 0) break;
    if (screen.nummer > 0) {
      screen.naam = r.Text();
      screen.details = r.Bool();
      if (source.formaat >= 2) {
        screen.breedte = r.Int();
        screen.hoogte = r.Int();
      }
      for (;;) {
        const std::uint8_t tag = r.Byte();
        if (tag == 'p') break;
        screen.records.push_back(ReadDiagramRecord(r, tag));
      }
    }
    source.schermen.push_back(std::move(screen));
  }
  source.rest = r.Rest();
  return source;
}

std::vector<std::uint8_t> WriteTimetableBinary(const TimetableSource& source) {
  RecordWriter f;
  WriteString(f, kTimetableMagic);
  WriteString(f, source.simNaam);
  WriteString(f, source.simVersie);
  WriteInteger(f, source.start);
  WriteInteger(f, source.stop);
  WriteInteger(f, static_cast<std::int32_t>(source.materieel.size()));
  for (const SourceLine& naam : source.materieel) WriteString(f, naam.text);
  WriteInteger(f, static_cast<std::int32_t>(source.diensten.size()));
  for (const TimetableService& dienst : source.diensten) {
    WriteString(f, dienst.naam);
    WriteInteger(f, static_cast<std::int32_t>(dienst.punten.size()));
    for (const TimetablePoint& p : dienst.punten) {
      WriteString(f, p.station);
      WriteString(f, p.spoor);
      WriteInteger(f, p.aankomst);
      WriteInteger(f, p.vertrek);
      WriteInteger(f, p.wachttijd);
      WriteBoolean(f, p.stop);
      WriteBoolean(f, p.keren);
      WriteString(f, p.nieuwNummer);
      WriteInteger(f, p.loskoppelAantal);
      WriteString(f, p.loskoppelNummer);
      WriteBoolean(f, p.loskoppelKeren);
      WriteBoolean(f, p.koppelen);
    }
  }
  WriteInteger(f, static_cast<std::int32_t>(source.items.size()));
  for (const TimetableItem& item : source.items) {
    WriteString(f, item.treinnummer);
    WriteInteger(f, item.tijd);
    WriteString(f, item.verschijnPunt);
    WriteString(f, item.startStation);
    WriteInteger(f, static_cast<std::int32_t>(item.wagons.size()));
    for (const TimetableWagon& wagon : item.wagons) {
      WriteString(f, wagon.naam);
      WriteBoolean(f, wagon.omgekeerd);
    }
    WriteString(f, item.voorganger);
    WriteInteger(f, item.wachttijd);
  }
  WriteRest(f, source.rest);
  return f.Bytes();
}

TimetableSource ReadTimetableBinary(const std::vector<std::uint8_t>& bytes) {
  BinaryReader r(bytes);
  TimetableSource source;
  if (r.Text() != kTimetableMagic) throw EInOutError("Ongeldig bestandstype.");
  source.simNaam = r.Text();
  source.simVersie = r.Text();
  source.start = r.Int();
  source.stop = r.Int();
  const std::int32_t files = r.Count();
  for (std::int32_t i = 0; i < files; ++i) source.materieel.push_back({r.Text(), 0});
  const std::int32_t services = r.Count();
  for (std::int32_t i = 0; i < services; ++i) {
    TimetableService& dienst = source.diensten.emplace_back();
    dienst.naam = r.Text();
    const std::int32_t points = r.Count();
    for (std::int32_t k = 0; k < points; ++k) {
      TimetablePoint& p = dienst.punten.emplace_back();
      p.station = r.Text();
      p.spoor = r.Text();
      p.aankomst = r.Int();
      p.vertrek = r.Int();
      p.wachttijd = r.Int();
      p.stop = r.Bool();
      p.keren = r.Bool();
      p.nieuwNummer = r.Text();
      p.loskoppelAantal = r.Int();
      p.loskoppelNummer = r.Text();
      p.loskoppelKeren = r.Bool();
      p.koppelen = r.Bool();
    }
  }
  const std::int32_t items = r.Count();
  for (std::int32_t i = 0; i < items; ++i) {
    TimetableItem& item = source.items.emplace_back();
    item.treinnummer = r.Text();
    item.tijd = r.Int();
    item.verschijnPunt = r.Text();
    item.startStation = r.Text();
    const std::int32_t wagons = r.Count();
    for (std::int32_t k = 0; k < wagons; ++k) {
      TimetableWagon& wagon = item.wagons.emplace_back();
      wagon.naam = r.Text();
      wagon.omgekeerd = r.Bool();
    }
    item.voorganger = r.Text();
    item.wachttijd = r.Int();
  }
  source.rest = r.Rest();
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
  if (StartsWith(bytes, "\xEF\xBB\xBF")) i = 3;
  for (;;) {
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
      ++i;
    }
    if (i < bytes.size() && bytes[i] == '#') {
      while (i < bytes.size() && bytes[i] != '\n') ++i;
      continue;
    }
    break;
  }
  std::string word;
  while (i < bytes.size() && bytes[i] > ' ' && bytes[i] != '#')
    word += static_cast<char>(bytes[i++]);
  return word;
}

}  // namespace

FileKind DetectKind(const std::vector<std::uint8_t>& bytes) {
  if (StartsWith(bytes, std::string_view(kTimetableMagic, 15))) return FileKind::TimetableBinary;
  for (const char* magic : {"XOLVAN.1", "XOLVAN.2", "XOLVAN.3"}) {
    if (StartsWith(bytes, std::string_view(magic, 9))) return FileKind::SimulationBinary;
  }
  const std::string word = FirstWord(bytes);
  if (word == "simulatie") return FileKind::SimulationText;
  if (word == "dienstregeling") return FileKind::TimetableText;
  return FileKind::Unknown;
}

}  // namespace xolvan::area
