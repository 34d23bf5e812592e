/*
 * Reads a screen's diagram section from a simulation file into a TvGleisplan, and writes and reads
 * the block of route marks that a saved game keeps per screen. DiagramSectionReader runs
 * DiagramSectionFields over the file and applies each record to the plan as it comes, looking up
 * section, signal, point and direction-field names in the plan's model. The mark functions gather
 * marks from the grid into CellMark records, pass them through the shared CellMarksFields template
 * in either direction, and set them back with the plan's mark setters.
 */
#include "client/diagram/DiagramFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Printable ASCII other than the blank is shown quoted, anything else as '#' and its decimal
// value: 'x' gives 'x', a blank gives #32, 0x0A gives #10.
std::string DescribeTag(std::uint8_t tag) {
  if (tag > ' ' && tag < 0x7F) return std::string("'") + static_cast<char>(tag) + "'";
  return "#" + std::to_string(tag);
}

class DiagramSectionReader {
 public:
  DiagramSectionReader(TvGleisplan& gleisplan, RecordReader& f)
      : plan_(gleisplan), model_(gleisplan.Model()), f_(f) {}

  // Applied as they are read: memory does not grow with the number of records.
  void ReadAll() {
    // Each record is handed to Apply through the lambda; Flush is called only after the whole
    // section, closing 'p' included, has been read.
    RecordApplier<DiagramRecord, std::function<void(const DiagramRecord&)>> records(
        [this](const DiagramRecord& r) { Apply(r); });
    FieldReader io(f_);
    DiagramSectionFields(io, records);
    records.Flush();
  }

 private:
  void Apply(const DiagramRecord& r) {
    switch (r.tag) {
      // PutTrack replaces the whole cell, so the signal can only be attached after it;
      // AttachSignal changes nothing on a cell that is not track.
      case kTagTrack:
        plan_.PutTrack(r.x, r.y, r.symbool, r.kleur, Section(r.naam));
        if (!r.naam2.empty()) plan_.AttachSignal(r.x, r.y, Signal(r.naam2));
        break;
      case kTagSignal:
        plan_.PutSignal(r.x, r.y, r.symbool, r.kleur, Signal(r.naam));
        break;
      case kTagText:
        // The character is one stored CP1252 byte; converted to UTF-8 it is still one character,
        // so PutText fills exactly this one cell.
        plan_.PutText(r.x, r.y, Cp1252ToUtf8(std::string(1, static_cast<char>(r.letter))),
                      r.tekstKleur, r.naam, r.flag);
        break;
      case kTagSymbol:
        plan_.PutSymbol(r.x, r.y, r.symbool, r.kleur);
        break;
      case kTagPoint:
        PutPoint(r);
        break;
      case kTagArrow:
        plan_.PutArrow(r.x, r.y, r.symbool, r.kleur,
                       r.naam.empty() ? nullptr : model_.FindDirectionField(r.naam), r.richting);
        break;
      case kTagTrainNumber:
        plan_.PutTrainNumberPosition(r.x, r.y, Section(r.naam), r.positie, r.breedte);
        break;
      default:
        break;  // a lone byte that is no record
    }
  }

  // An empty name means no element, whatever the model holds.
  TvMeetpunt* Section(const std::string& naam) const {
    return naam.empty() ? nullptr : model_.FindSection(naam);
  }
  TvSein* Signal(const std::string& naam) const {
    return naam.empty() ? nullptr : model_.FindSignal(naam);
  }

  // Drawing a point cell reads the point's position, so a point cell must have its point. A cell
  // outside the grid is dropped.
  void PutPoint(const DiagramRecord& r) {
    // The grid check comes before the point look-up, so a point cell outside the grid is dropped
    // even when its point name is empty or unknown, and raises no error.
    if (!plan_.InGrid(r.x, r.y)) return;
    const std::string& wisselNaam = r.naam2;
    TvWissel* wissel = wisselNaam.empty() ? nullptr : model_.FindPoint(wisselNaam);
    if (!wissel) {
      // The text tells an empty point name apart from a name that the model does not know.
      throw EInOutError("Fout in simulatiebestand: " +
                        (wisselNaam.empty() ? "wissel ontbreekt in " + CellText(r.x, r.y)
                                            : "wissel " + wisselNaam + " van " +
                                                  CellText(r.x, r.y) + " niet gevonden") +
                        ".");
    }
    plan_.PutPoint(r.x, r.y, r.symbool, r.kleur, Section(r.naam), *wissel, r.flag);
  }

  TvGleisplan& plan_;
  TvCore& model_;
  RecordReader& f_;
};

}  // namespace

void ReadDiagramSection(TvGleisplan& gleisplan, RecordReader& f) {
  DiagramSectionReader(gleisplan, f).ReadAll();
}

std::vector<CellMark> CellMarksRecord(const TvGleisplan& gleisplan) {
  // x is the outer loop, so marks come column by column and, within a column, from the top row
  // down; for a track cell that has both, its 'i' mark comes before its 'k' mark.
  std::vector<CellMark> marks;
  for (std::int32_t x = 0; x <= gleisplan.MaxX(); ++x) {
    for (std::int32_t y = 0; y <= gleisplan.MaxY(); ++y) {
      const DiagramCell& cell = *gleisplan.GetCell(x, y);
      if (const TrackElement* track = cell.Track()) {
        // A track cell can give two marks, one for each of its marks; a point cell only has the
        // neutral mark.
        if (track->Neutraal) marks.push_back({kTagNeutral, x, y, kNoBranch});
        if (track->RouteTak != kNoBranch) marks.push_back({kTagBranch, x, y, track->RouteTak});
      } else if (const PointElement* point = cell.Point()) {
        if (point->Neutraal) marks.push_back({kTagNeutral, x, y, kNoBranch});
      }
    }
  }
  return marks;
}

void ApplyCellMarks(TvGleisplan& gleisplan, const std::vector<CellMark>& marks) {
  for (const CellMark& m : marks) {
    // Every tag other than 'i' is taken as a branch mark; reading through CellMarksFields admits
    // only 'i' and 'k'.
    if (m.tag == kTagNeutral) {
      gleisplan.SetNeutraal(m.x, m.y, true);
    } else {
      gleisplan.SetRouteTak(m.x, m.y, m.tak);
    }
  }
}

void RefuseCellMark(const UnexpectedTag& t) {
  throw EInOutError("Fout in opgeslagen spel: onverwacht teken " + DescribeTag(t.tag) +
                    " in de hokjesmarkeringen.");
}

void WriteCellMarks(RecordWriter& f, const TvGleisplan& gleisplan) {
  // Writing and reading use the same CellMarksFields template, so both take the fields in the same
  // order.
  const std::vector<CellMark> marks = CellMarksRecord(gleisplan);
  FieldWriter io(f);
  CellMarksFields(io, marks);
}

void ReadCellMarks(RecordReader& f, TvGleisplan& gleisplan) {
  std::vector<CellMark> marks;
  FieldReader io(f);
  try {
    // The whole block is read before anything is applied, so a block refused at an unexpected tag
    // leaves the grid's marks unchanged.
    CellMarksFields(io, marks);
  } catch (const UnexpectedTag& t) {
    RefuseCellMark(t);
  }
  ApplyCellMarks(gleisplan, marks);
}

}  // namespace xolvan
