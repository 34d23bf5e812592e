/*
 * Implements the diagram grid: its sizing, filling of cells, the route logic's marks, redraw
 * marking and display properties. Every cell change after sizing ends in MarkIndex, which records
 * the cell once in dirty_ and dirtyOrder_ until TakeRedraws empties them. A change of what a cell
 * shows also sets indexStale_, and the section and signal requests rebuild the sorted index
 * through ForCellsOf before looking up; the route marks, redraw requests and display properties
 * leave the index valid.
 */
#include "client/diagram/TvGleisplan.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "base/Errors.h"

namespace xolvan {
namespace {

// Screen sizes come from the simulation file, so a size that cannot be is a damaged file.
void CheckLastIndex(std::int32_t v, std::int32_t limit, const char* what) {
  // v is the last index, so the count is v + 1, taken in 64 bits so that the largest int32 cannot
  // overflow. With a limit of 1024, v = 1023 gives 1024 and passes, v = 1024 gives 1025 and is
  // refused, v = -1 gives 0 and passes (no cells), v = -2 gives -1 and is refused.
  const std::int64_t count = static_cast<std::int64_t>(v) + 1;
  if (count < 0 || count > limit) {
    throw EInOutError("Fout in simulatiebestand: ongeldige " + std::string(what) + " " +
                      std::to_string(count) + " (toegestaan: 0 tot en met " +
                      std::to_string(limit) + ").");
  }
}

// Bytes in the UTF-8 character that starts with `lead`; a stray continuation byte counts alone.
std::size_t Utf8SequenceLength(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  // Leads 0xF0 and up count 4 bytes, 0xE0 and up 3, 0xC0 and up 2; ASCII and continuation bytes
  // count 1.
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

TvMeetpunt* SectionOf(const DiagramCell& cell) {
  if (const TrackElement* track = cell.Track()) return track->Meetpunt;
  if (const PointElement* point = cell.Point()) return point->Meetpunt;
  return nullptr;
}

}  // namespace

// ---- The grid

void TvGleisplan::SetMaxX(std::int32_t v) {
  CheckLastIndex(v, kMaxColumns, "schermbreedte");
  // An unchanged size skips Resize, so it asks for no full repaint and keeps the index.
  if (v != maxX_) Resize(v, maxY_);
}

void TvGleisplan::SetMaxY(std::int32_t v) {
  CheckLastIndex(v, kMaxRows, "schermhoogte");
  if (v != maxY_) Resize(maxX_, v);
}

void TvGleisplan::Resize(std::int32_t maxX, std::int32_t maxY) {
  // Both factors are at least 0 here, since CheckLastIndex has refused anything below -1.
  const std::size_t count = static_cast<std::size_t>(maxX + 1) * static_cast<std::size_t>(maxY + 1);
  if (count > cells_.size()) {
    // The model is told only when the grid grows, with the number of cells added and whether the
    // grid had no cells before.
    model_->TakeDiagramCells(static_cast<std::int64_t>(count - cells_.size()), cells_.empty());
  }
  std::vector<DiagramCell> cells(count);
  // Only the overlap of the old and new grid is carried over; for a first sizing both old maxima
  // are -1, so nothing is copied.
  const std::int32_t keptX = std::min(maxX_, maxX);
  const std::int32_t keptY = std::min(maxY_, maxY);
  for (std::int32_t y = 0; y <= keptY; ++y) {
    for (std::int32_t x = 0; x <= keptX; ++x) {
      cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * (maxX + 1)] =
          std::move(cells_[Index(x, y)]);
    }
  }
  cells_ = std::move(cells);  // the cells of dropped columns and rows go with the old array
  maxX_ = maxX;
  maxY_ = maxY;
  // Cell indices change with the width, so every old dirty flag and entry is dropped and a full
  // repaint is asked for instead. Reserving one entry per cell lets MarkIndex push without
  // allocating.
  dirty_.assign(cells_.size(), 0);
  dirtyOrder_.clear();
  dirtyOrder_.reserve(cells_.size());
  repaintAll_ = true;
  indexStale_ = true;
}

const DiagramCell* TvGleisplan::GetCell(std::int32_t x, std::int32_t y) const {
  return InGrid(x, y) ? &cells_[Index(x, y)] : nullptr;
}

DiagramCell* TvGleisplan::MutableCell(std::int32_t x, std::int32_t y) {
  return InGrid(x, y) ? &cells_[Index(x, y)] : nullptr;
}

// ---- Filling cells

void TvGleisplan::Replace(std::int32_t x, std::int32_t y, DiagramCell::Record record) {
  DiagramCell* cell = MutableCell(x, y);
  if (!cell) return;
  cell->Element = std::move(record);
  // The cell's train-number place goes with the old content, so a Put must come before
  // PutTrainNumberPosition for the same cell.
  cell->TreinnrPositie.reset();
  indexStale_ = true;
  MarkIndex(Index(x, y));
}

void TvGleisplan::ClearCell(std::int32_t x, std::int32_t y) {
  Replace(x, y, std::monostate{});
}

void TvGleisplan::PutTrack(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                           TvMeetpunt* meetpunt) {
  TrackElement track;
  track.Symbool = symbool;
  track.Kleur = kleur;
  track.Meetpunt = meetpunt;
  Replace(x, y, track);
}

void TvGleisplan::AttachSignal(std::int32_t x, std::int32_t y, TvSein* sein) {
  DiagramCell* cell = MutableCell(x, y);
  if (!cell) return;
  // A cell of any other kind, or an empty one, is left untouched and not marked.
  if (auto* track = std::get_if<TrackElement>(&cell->Element)) {
    track->Sein = sein;
    indexStale_ = true;
    MarkIndex(Index(x, y));
  }
}

void TvGleisplan::PutSignal(std::int32_t x, std::int32_t y, std::int32_t symbool,
                            std::int32_t kleur, TvSein* sein) {
  Replace(x, y, SignalElement{symbool, kleur, sein});
}

void TvGleisplan::PutText(std::int32_t x, std::int32_t y, std::string_view text, std::uint8_t kleur,
                          std::string_view naam, bool isNummer) {
  std::int64_t column = x;
  // column moves on by one per character, not per byte; characters left or right of the grid are
  // skipped but still move the column. With x = -1 and a two-character text, only the second
  // character lands, in column 0.
  for (std::size_t pos = 0; pos < text.size(); ++column) {
    // The length is clipped to the bytes left, so a character cut off at the end of the text does
    // not read past it.
    const std::size_t length = std::min(Utf8SequenceLength(text[pos]), text.size() - pos);
    if (column >= 0 && column <= maxX_) {
      Replace(
          static_cast<std::int32_t>(column), y,
          TvHokjeLetter{std::string(text.substr(pos, length)), kleur, std::string(naam), isNummer});
    }
    pos += length;
  }
}

void TvGleisplan::PutSymbol(std::int32_t x, std::int32_t y, std::int32_t symbool,
                            std::int32_t kleur) {
  Replace(x, y, SymbolElement{symbool, kleur});
}

void TvGleisplan::PutPoint(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                           TvMeetpunt* meetpunt, TvWissel& wissel, bool diagonaalRecht) {
  PointElement point;
  point.Symbool = symbool;
  point.Kleur = kleur;
  point.Meetpunt = meetpunt;
  point.DiagonaalRecht = diagonaalRecht;
  point.Wissel = &wissel;
  Replace(x, y, point);
}

void TvGleisplan::PutArrow(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                           TvErlaubnis* erlaubnis, std::uint8_t richting) {
  Replace(x, y, ArrowElement{symbool, kleur, erlaubnis, richting});
}

void TvGleisplan::PutTrainNumberPosition(std::int32_t x, std::int32_t y, TvMeetpunt* meetpunt,
                                         std::int32_t positie, std::int32_t breedte) {
  DiagramCell* cell = MutableCell(x, y);
  if (!cell) return;
  // Only the train-number place changes; the element in the cell stays as it is.
  cell->TreinnrPositie = TrainNumberPosition{meetpunt, positie, breedte};
  indexStale_ = true;
  MarkIndex(Index(x, y));
}

// ---- The index of cells by element

void TvGleisplan::BuildIndex() {
  sectionCells_.clear();
  signalCells_.clear();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const DiagramCell& cell = cells_[i];
    const auto index = static_cast<std::uint32_t>(i);
    // A cell can appear twice under the same section: once as its own section (Own true) and once
    // as a train-number place that names it (Own false).
    if (const TvMeetpunt* own = SectionOf(cell)) sectionCells_.push_back({own, index, true});
    if (cell.TreinnrPositie && cell.TreinnrPositie->Meetpunt) {
      sectionCells_.push_back({cell.TreinnrPositie->Meetpunt, index, false});
    }
    // Track cells without a signal are the cells of the null signal.
    if (const SignalElement* signal = cell.Signal())
      signalCells_.push_back({signal->Sein, index, true});
    if (const TrackElement* track = cell.Track())
      signalCells_.push_back({track->Sein, index, true});
  }
  const auto byKeyThenCell = [](const CellRef& a, const CellRef& b) {
    // std::less gives a total order on unrelated addresses, which the relational operators on
    // pointers do not guarantee.
    if (a.Key != b.Key) return std::less<const void*>()(a.Key, b.Key);
    if (a.Index != b.Index) return a.Index < b.Index;
    // For the same section and cell, the own entry sorts before the train-number entry.
    return a.Own && !b.Own;
  };
  std::sort(sectionCells_.begin(), sectionCells_.end(), byKeyThenCell);
  std::sort(signalCells_.begin(), signalCells_.end(), byKeyThenCell);
  indexStale_ = false;
}

template <typename Visit>
void TvGleisplan::ForCellsOf(const std::vector<CellRef>& index, const void* key, Visit&& visit) {
  // The index is rebuilt lazily here, at most once after any run of cell changes.
  if (indexStale_) BuildIndex();
  const auto first = std::lower_bound(
      index.begin(), index.end(), key,
      [](const CellRef& ref, const void* k) { return std::less<const void*>()(ref.Key, k); });
  // The visits only mark cells or change route marks, neither of which makes the index stale, so
  // the iterators stay valid through the walk.
  for (auto it = first; it != index.end() && it->Key == key; ++it) visit(*it);
}

// ---- The route logic's marks

bool TvGleisplan::SetRouteTak(std::int32_t x, std::int32_t y, std::uint8_t routeTak) {
  DiagramCell* cell = MutableCell(x, y);
  auto* track = cell ? std::get_if<TrackElement>(&cell->Element) : nullptr;
  // Outside the grid, on a non-track cell, or with an unchanged value, nothing happens and false
  // is returned. The index is not made stale since it does not depend on the marks.
  if (!track || track->RouteTak == routeTak) return false;
  track->RouteTak = routeTak;
  MarkIndex(Index(x, y));
  return true;
}

bool TvGleisplan::SetNeutraal(std::int32_t x, std::int32_t y, bool neutraal) {
  DiagramCell* cell = MutableCell(x, y);
  if (!cell) return false;
  bool* mark = nullptr;
  if (auto* track = std::get_if<TrackElement>(&cell->Element)) mark = &track->Neutraal;
  if (auto* point = std::get_if<PointElement>(&cell->Element)) mark = &point->Neutraal;
  // Only track and point cells carry the mark; for any other cell mark stays null and false is
  // returned.
  if (!mark || *mark == neutraal) return false;
  *mark = neutraal;
  MarkIndex(Index(x, y));
  return true;
}

void TvGleisplan::ClearCellMarks() {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    DiagramCell& cell = cells_[i];
    if (auto* track = std::get_if<TrackElement>(&cell.Element)) {
      // Cells that already have no marks are skipped so they are not marked for redrawing.
      if (!track->Neutraal && track->RouteTak == kNoBranch) continue;
      track->Neutraal = false;
      track->RouteTak = kNoBranch;
      MarkIndex(i);
    } else if (auto* point = std::get_if<PointElement>(&cell.Element)) {
      if (!point->Neutraal) continue;
      point->Neutraal = false;
      MarkIndex(i);
    }
  }
}

void TvGleisplan::ClearSectionNeutral(const TvMeetpunt& meetpunt) {
  ForCellsOf(sectionCells_, &meetpunt, [&](const CellRef& ref) {
    // Train-number places that name the section are skipped; only cells whose own section this is
    // carry its neutral mark.
    if (!ref.Own) return;
    DiagramCell& cell = cells_[ref.Index];
    bool* mark = nullptr;
    if (auto* track = std::get_if<TrackElement>(&cell.Element)) mark = &track->Neutraal;
    if (auto* point = std::get_if<PointElement>(&cell.Element)) mark = &point->Neutraal;
    if (mark && *mark) {
      *mark = false;
      MarkIndex(ref.Index);
    }
  });
}

void TvGleisplan::ClearSectionBranch(const TvMeetpunt& meetpunt) {
  ForCellsOf(sectionCells_, &meetpunt, [&](const CellRef& ref) {
    // Train-number entries and point cells are skipped: only the section's own track cells have a
    // branch.
    auto* track = ref.Own ? std::get_if<TrackElement>(&cells_[ref.Index].Element) : nullptr;
    if (track && track->RouteTak != kNoBranch) {
      track->RouteTak = kNoBranch;
      MarkIndex(ref.Index);
    }
  });
}

// ---- Redraw requests

void TvGleisplan::MarkIndex(std::size_t index) {
  // A cell is recorded once until TakeRedraws clears its flag, so dirtyOrder_ never holds more
  // entries than there are cells and never outgrows the capacity reserved in Resize.
  if (dirty_[index]) return;
  dirty_[index] = 1;
  dirtyOrder_.push_back(index);
}

template <typename Predicate>
void TvGleisplan::MarkWhere(Predicate keep) {
  // A full walk of the grid, used by the requests that are not served by the index.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (keep(cells_[i])) MarkIndex(i);
  }
}

void TvGleisplan::RedrawCell(std::int32_t x, std::int32_t y) {
  if (InGrid(x, y)) MarkIndex(Index(x, y));
}

void TvGleisplan::RedrawSection(const TvMeetpunt& meetpunt) {
  ForCellsOf(sectionCells_, &meetpunt, [&](const CellRef& ref) { MarkIndex(ref.Index); });
}

void TvGleisplan::RedrawPoint(const TvWissel& wissel) {
  MarkWhere([&](const DiagramCell& cell) {
    const PointElement* point = cell.Point();
    return point && point->Wissel == &wissel;
  });
}

void TvGleisplan::RedrawPointGroup(const TvWisselGroep& groep) {
  MarkWhere([&](const DiagramCell& cell) {
    const PointElement* point = cell.Point();
    // Every point cell has a point, since PutPoint takes it by reference.
    return point && point->Wissel->Groep == &groep;
  });
}

void TvGleisplan::RedrawSignal(const TvSein* sein) {
  ForCellsOf(signalCells_, sein, [&](const CellRef& ref) { MarkIndex(ref.Index); });
}

void TvGleisplan::RedrawArrows(const TvErlaubnis& erlaubnis) {
  MarkWhere([&](const DiagramCell& cell) {
    const ArrowElement* arrow = cell.Arrow();
    return arrow && arrow->Erlaubnis == &erlaubnis;
  });
}

void TvGleisplan::RedrawBlinking() {
  auto blinks = [](const TvMeetpunt* meetpunt) { return meetpunt && meetpunt->Knipperen; };
  MarkWhere([&](const DiagramCell& cell) {
    if (const TrackElement* track = cell.Track()) return blinks(track->Meetpunt);
    if (const SignalElement* signal = cell.Signal()) {
      // A signal cell blinks while its signal's HerroepKnipper is set or its Opdracht is "gk"; a
      // signal cell without a signal never blinks.
      return signal->Sein && (signal->Sein->HerroepKnipper || signal->Sein->Opdracht == "gk");
    }
    if (const PointElement* point = cell.Point()) {
      // The cell's own section decides its blinking as well as the point's; they differ only in
      // odd files, and then both must be drawn again.
      return point->Wissel->Stand == kUndetermined || blinks(point->Wissel->Meetpunt) ||
             blinks(point->Meetpunt);
    }
    return false;
  });
}

// ---- Display properties

void TvGleisplan::SetShowPointPositions(bool value) {
  showPointPositions_ = value;
  // The point-position display is not limited to a set of cells, so it asks for a full repaint.
  RepaintAll();
}

void TvGleisplan::SetShowSeinen(bool value) {
  showSeinen_ = value;
  // Every signal of the model and "no signal" together: every signal cell and every track cell.
  MarkWhere([](const DiagramCell& cell) { return cell.Signal() || cell.Track(); });
}

void TvGleisplan::SetShowSeinWisselNummers(bool value) {
  showSeinWisselNummers_ = value;
  MarkWhere([](const DiagramCell& cell) { return cell.Text() != nullptr; });
}

void TvGleisplan::SetShowInactieveRichtingen(bool value) {
  showInactieveRichtingen_ = value;
  // Arrows without a direction field are always inactive, so they change too.
  MarkWhere([](const DiagramCell& cell) { return cell.Arrow() != nullptr; });
}

void TvGleisplan::SetKnipperGedoofd(bool value) {
  knipperGedoofd_ = value;
  RedrawBlinking();
}

void TvGleisplan::MarkFrame(const SelectionFrame& frame) {
  auto markRow = [&](std::int32_t y) {
    // Only the frame's edges are marked, clipped to the grid. The default frame with all edges -1
    // marks nothing, because its row -1 and column -1 fall outside the grid.
    if (y < 0 || y > maxY_) return;
    for (std::int32_t x = std::max(frame.Left, 0); x <= std::min(frame.Right, maxX_); ++x) {
      MarkIndex(Index(x, y));
    }
  };
  auto markColumn = [&](std::int32_t x) {
    if (x < 0 || x > maxX_) return;
    for (std::int32_t y = std::max(frame.Top, 0); y <= std::min(frame.Bottom, maxY_); ++y) {
      MarkIndex(Index(x, y));
    }
  };
  // For a frame from (2, 1) to (5, 3), rows 1 and 3 mark columns 2 to 5, and columns 2 and 5 mark
  // rows 1 to 3; the corners come up twice but MarkIndex records them once.
  markRow(frame.Top);
  markRow(frame.Bottom);
  markColumn(frame.Left);
  markColumn(frame.Right);
}

void TvGleisplan::SetSelectionMode(std::int32_t value) {
  selectionMode_ = value;
  // The old frames are marked before they may be cleared, so their cells are drawn again without
  // the frame.
  MarkFrame(primaryFrame_);
  MarkFrame(secondaryFrame_);
  if (value == 0) {
    primaryFrame_ = SelectionFrame{};
    secondaryFrame_ = SelectionFrame{};
  }
}

void TvGleisplan::SetSelectionFrames(const SelectionFrame& primary,
                                     const SelectionFrame& secondary) {
  // Old and new frames are both marked: the old cells lose the frame, the new ones gain it.
  MarkFrame(primaryFrame_);
  MarkFrame(secondaryFrame_);
  primaryFrame_ = primary;
  secondaryFrame_ = secondary;
  MarkFrame(primaryFrame_);
  MarkFrame(secondaryFrame_);
}

}  // namespace xolvan
