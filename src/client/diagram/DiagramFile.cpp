#include "client/diagram/DiagramFile.h"

#include <cstdint>
#include <string>

#include "base/Errors.h"
#include "base/TextCodec.h"

namespace xolvan {
namespace {

// Record tags of the diagram section and of the saved marks.
constexpr std::uint8_t kTagTrack = 'r';
constexpr std::uint8_t kTagSignal = 's';
constexpr std::uint8_t kTagText = 't';
constexpr std::uint8_t kTagSymbol = 'l';
constexpr std::uint8_t kTagPoint = 'w';
constexpr std::uint8_t kTagArrow = 'e';
constexpr std::uint8_t kTagTrainNumber = 'd';
constexpr std::uint8_t kTagEnd = 'p';
constexpr std::uint8_t kTagNeutral = 'i';
constexpr std::uint8_t kTagBranch = 'k';

std::string CellText(std::int32_t x, std::int32_t y) {
  return "hokje (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string DescribeTag(std::uint8_t tag) {
  if (tag > ' ' && tag < 0x7F) return std::string("'") + static_cast<char>(tag) + "'";
  return "#" + std::to_string(tag);
}

class DiagramSectionReader {
 public:
  DiagramSectionReader(TvGleisplan& gleisplan, RecordReader& f)
      : plan_(gleisplan), model_(gleisplan.Model()), f_(f) {}

  void ReadAll() {
    for (;;) {
      switch (ReadByte(f_)) {
        case kTagEnd:
          return;
        case kTagTrack:
          ReadTrack();
          break;
        case kTagSignal:
          ReadSignal();
          break;
        case kTagText:
          ReadText();
          break;
        case kTagSymbol:
          ReadSymbol();
          break;
        case kTagPoint:
          ReadPoint();
          break;
        case kTagArrow:
          ReadArrow();
          break;
        case kTagTrainNumber:
          ReadTrainNumberPosition();
          break;
        default:
          break;  // a lone byte that is no record: the next byte is read as a tag
      }
    }
  }

 private:
  struct Tile {
    std::int32_t x;
    std::int32_t y;
    std::int32_t symbool;
    std::int32_t kleur;
  };

  Tile ReadTile() {
    Tile tile;
    tile.x = ReadInteger(f_);
    tile.y = ReadInteger(f_);
    tile.symbool = ReadInteger(f_);
    tile.kleur = ReadInteger(f_);
    return tile;
  }

  // An empty name means no element, whatever the model holds.
  TvMeetpunt* Section(const std::string& naam) const {
    return naam.empty() ? nullptr : model_.FindSection(naam);
  }
  TvSein* Signal(const std::string& naam) const {
    return naam.empty() ? nullptr : model_.FindSignal(naam);
  }

  // Each record is read whole before its coordinates are looked at: a cell outside the grid is
  // dropped, and the file stays in step.
  void ReadTrack() {
    const Tile tile = ReadTile();
    const std::string meetpuntNaam = ReadString(f_);
    const std::string seinNaam = ReadString(f_);
    plan_.PutTrack(tile.x, tile.y, tile.symbool, tile.kleur, Section(meetpuntNaam));
    if (!seinNaam.empty()) plan_.AttachSignal(tile.x, tile.y, Signal(seinNaam));
  }

  void ReadSignal() {
    const Tile tile = ReadTile();
    const std::string seinNaam = ReadString(f_);
    plan_.PutSignal(tile.x, tile.y, tile.symbool, tile.kleur, Signal(seinNaam));
  }

  void ReadText() {
    const std::int32_t x = ReadInteger(f_);
    const std::int32_t y = ReadInteger(f_);
    const std::uint8_t letter = ReadByte(f_);
    const std::uint8_t kleur = ReadByte(f_);
    const std::string naam = ReadString(f_);
    const bool isNummer = ReadBoolean(f_);
    plan_.PutText(x, y, Cp1252ToUtf8(std::string(1, static_cast<char>(letter))), kleur, naam,
                  isNummer);
  }

  void ReadSymbol() {
    const Tile tile = ReadTile();
    plan_.PutSymbol(tile.x, tile.y, tile.symbool, tile.kleur);
  }

  // Drawing a point cell reads the point's position, so a point cell must have its point.
  void ReadPoint() {
    const Tile tile = ReadTile();
    const bool diagonaalRecht = ReadBoolean(f_);
    const std::string meetpuntNaam = ReadString(f_);
    const std::string wisselNaam = ReadString(f_);
    if (!plan_.InGrid(tile.x, tile.y)) return;
    TvWissel* wissel = wisselNaam.empty() ? nullptr : model_.FindPoint(wisselNaam);
    if (!wissel) {
      throw EInOutError("Fout in simulatiebestand: " +
                        (wisselNaam.empty() ? "wissel ontbreekt in " + CellText(tile.x, tile.y)
                                            : "wissel " + wisselNaam + " van " +
                                                  CellText(tile.x, tile.y) + " niet gevonden") +
                        ".");
    }
    plan_.PutPoint(tile.x, tile.y, tile.symbool, tile.kleur, Section(meetpuntNaam), *wissel,
                   diagonaalRecht);
  }

  void ReadArrow() {
    const Tile tile = ReadTile();
    const std::string erlaubnisNaam = ReadString(f_);
    const std::uint8_t richting = ReadByte(f_);
    TvErlaubnis* erlaubnis =
        erlaubnisNaam.empty() ? nullptr : model_.FindDirectionField(erlaubnisNaam);
    plan_.PutArrow(tile.x, tile.y, tile.symbool, tile.kleur, erlaubnis, richting);
  }

  void ReadTrainNumberPosition() {
    const std::int32_t x = ReadInteger(f_);
    const std::int32_t y = ReadInteger(f_);
    const std::string meetpuntNaam = ReadString(f_);
    const std::uint8_t positie = ReadByte(f_);
    const std::uint8_t breedte = ReadByte(f_);
    plan_.PutTrainNumberPosition(x, y, Section(meetpuntNaam), positie, breedte);
  }

  TvGleisplan& plan_;
  TvCore& model_;
  RecordReader& f_;
};

void WriteCellPosition(RecordWriter& f, std::uint8_t tag, std::int32_t x, std::int32_t y) {
  WriteByte(f, tag);
  WriteInteger(f, x);
  WriteInteger(f, y);
}

}  // namespace

void ReadDiagramSection(TvGleisplan& gleisplan, RecordReader& f) {
  DiagramSectionReader(gleisplan, f).ReadAll();
}

void WriteCellMarks(RecordWriter& f, const TvGleisplan& gleisplan) {
  for (std::int32_t x = 0; x <= gleisplan.MaxX(); ++x) {
    for (std::int32_t y = 0; y <= gleisplan.MaxY(); ++y) {
      const DiagramCell& cell = *gleisplan.GetCell(x, y);
      if (const TrackElement* track = cell.Track()) {
        if (track->Neutraal) WriteCellPosition(f, kTagNeutral, x, y);
        if (track->RouteTak != kNoBranch) {
          WriteCellPosition(f, kTagBranch, x, y);
          WriteByte(f, track->RouteTak);
        }
      } else if (const PointElement* point = cell.Point()) {
        if (point->Neutraal) WriteCellPosition(f, kTagNeutral, x, y);
      }
    }
  }
  WriteByte(f, kTagEnd);
}

// The grid matches the one that was saved (saved games are only taken for the same simulation),
// but a mark for a cell that is not there, or not of a kind that has it, changes nothing.
void ReadCellMarks(RecordReader& f, TvGleisplan& gleisplan) {
  for (;;) {
    const std::uint8_t tag = ReadByte(f);
    if (tag == kTagEnd) return;
    if (tag != kTagNeutral && tag != kTagBranch) {
      // Without a length to skip by, anything after an unknown record would be misread.
      throw EInOutError("Fout in opgeslagen spel: onverwacht teken " + DescribeTag(tag) +
                        " in de hokjesmarkeringen.");
    }
    const std::int32_t x = ReadInteger(f);
    const std::int32_t y = ReadInteger(f);
    if (tag == kTagNeutral) {
      gleisplan.SetNeutraal(x, y, true);
    } else {
      gleisplan.SetRouteTak(x, y, ReadByte(f));
    }
  }
}

}  // namespace xolvan
