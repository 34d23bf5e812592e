#pragma once
// One screen of the signaller's track diagram, without any toolkit: a grid of cells bound to the
// elements of the interlocking model, the display properties of the screen, and the cells that
// wait to be drawn again.
//
// How data flows: the host creates one TvGleisplan per screen of the simulation file, sizes it and
// fills it with ReadDiagramSection (DiagramFile.h); after loading only the route logic's two marks
// (`Neutraal`, `RouteTak`) change in the cells. The model's elements change under the server's
// events and the route logic, and whoever changes one asks the diagram to redraw the cells that
// show it (RedrawSection, RedrawSignal, ...). Those requests only mark cells dirty; the widget
// takes the marks with TakeRedraws and paints the cells, deciding their picture from the cell, the
// display properties and the model. Every change of a cell marks that cell as well, and resizing
// or a property that changes the whole picture asks for a full repaint.
//
// Marking allocates nothing, so redraw requests are cheap on every simulation step. The requests
// that come on every step (a section, a signal) look their cells up in an index of the grid, built
// on the first such request after the cells changed; the rarer ones walk the grid once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/diagram/xolvHokjes.h"
#include "client/model/TvCore.h"

namespace xolvan {

// A rectangle of cells, edges included, drawn as a frame in selection mode. A frame whose top row
// is negative is not shown.
struct SelectionFrame {
  std::int32_t Left = -1;
  std::int32_t Top = -1;
  std::int32_t Right = -1;
  std::int32_t Bottom = -1;
};

class TvGleisplan {
 public:
  // Largest grid a simulation file may ask for: far beyond any real screen, small enough that a
  // damaged size cannot exhaust memory.
  static constexpr std::int32_t kMaxColumns = 1024;
  static constexpr std::int32_t kMaxRows = 512;
  static_assert(kLargestScreenCells == std::int64_t{kMaxColumns} * kMaxRows);

  // No cells (`MaxX` = `MaxY` = -1), every display property off, no selection.
  explicit TvGleisplan(TvCore& model) : model_(&model) {}
  TvGleisplan(const TvGleisplan&) = delete;
  TvGleisplan& operator=(const TvGleisplan&) = delete;

  TvCore& Model() const { return *model_; }

  // ---- The grid. `MaxX` and `MaxY` are the last column and row; -1 means none.
  std::int32_t MaxX() const { return maxX_; }
  std::int32_t MaxY() const { return maxY_; }
  // Cells beyond the new size are freed, kept cells stay where they are, new cells are empty.
  // Raise EInOutError when the grid would have fewer than 0 or more than kMaxColumns columns
  // (kMaxRows rows); the sizes come from the simulation file.
  void SetMaxX(std::int32_t v);
  void SetMaxY(std::int32_t v);
  bool InGrid(std::int32_t x, std::int32_t y) const {
    return x >= 0 && x <= maxX_ && y >= 0 && y <= maxY_;
  }
  // Null outside the grid.
  const DiagramCell* GetCell(std::int32_t x, std::int32_t y) const;

  // ---- Filling cells. Each Put replaces the cell completely (its train-number position too);
  // coordinates outside the grid change nothing.
  void ClearCell(std::int32_t x, std::int32_t y);
  void PutTrack(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                TvMeetpunt* meetpunt);
  // Only a track cell takes a signal; any other cell stays as it is.
  void AttachSignal(std::int32_t x, std::int32_t y, TvSein* sein);
  void PutSignal(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                 TvSein* sein);
  // One text cell per character, from (x, y) to the right.
  void PutText(std::int32_t x, std::int32_t y, std::string_view text, std::uint8_t kleur,
               std::string_view naam, bool isNummer);
  void PutSymbol(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur);
  void PutPoint(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                TvMeetpunt* meetpunt, TvWissel& wissel, bool diagonaalRecht);
  void PutArrow(std::int32_t x, std::int32_t y, std::int32_t symbool, std::int32_t kleur,
                TvErlaubnis* erlaubnis, std::uint8_t richting);
  // Leaves the cell's kind and record alone.
  void PutTrainNumberPosition(std::int32_t x, std::int32_t y, TvMeetpunt* meetpunt,
                              std::int32_t positie, std::int32_t breedte);

  // ---- The route logic's marks. A setter changes only a cell of a kind that has the mark (a
  // track cell for `RouteTak`, a track or point cell for `Neutraal`), marks the cell dirty when
  // the value changed, and tells whether it did.
  bool SetRouteTak(std::int32_t x, std::int32_t y, std::uint8_t routeTak);
  bool SetNeutraal(std::int32_t x, std::int32_t y, bool neutraal);
  void ClearCellMarks();
  // Cells whose own section is this one.
  void ClearSectionNeutral(const TvMeetpunt& meetpunt);
  void ClearSectionBranch(const TvMeetpunt& meetpunt);

  // ---- Redraw requests: each marks the cells that show the element.
  void RedrawCell(std::int32_t x, std::int32_t y);
  void RepaintAll() { repaintAll_ = true; }
  // Track and point cells of the section and every train-number place that names it.
  void RedrawSection(const TvMeetpunt& meetpunt);
  void RedrawPoint(const TvWissel& wissel);
  void RedrawPointGroup(const TvWisselGroep& groep);
  // Signal cells of the signal and track cells that carry it; with null, the signal cells and
  // track cells that have no signal.
  void RedrawSignal(const TvSein* sein);
  void RedrawArrows(const TvErlaubnis& erlaubnis);
  // Every cell that looks different in the two blink phases.
  void RedrawBlinking();

  // ---- Taking the redraw requests (the widget). When a full repaint is due it returns true and
  // visits nothing; otherwise it calls visit(x, y) for every dirty cell in the order they were
  // marked (a cell marked during the visit is visited too). Either way every request is cleared.
  template <typename Visit>
  bool TakeRedraws(Visit&& visit);
  bool RepaintAllRequested() const { return repaintAll_; }
  bool IsDirty(std::int32_t x, std::int32_t y) const {
    return InGrid(x, y) && dirty_[Index(x, y)] != 0;
  }

  // ---- Display properties. Setters ask for the redraws their change needs.
  bool ShowPointPositions() const { return showPointPositions_; }
  void SetShowPointPositions(bool value);
  bool ShowSeinen() const { return showSeinen_; }
  void SetShowSeinen(bool value);
  bool ShowSeinWisselNummers() const { return showSeinWisselNummers_; }
  void SetShowSeinWisselNummers(bool value);
  bool ShowInactieveRichtingen() const { return showInactieveRichtingen_; }
  void SetShowInactieveRichtingen(bool value);
  bool OnbekendeWisselsKnipperen() const { return onbekendeWisselsKnipperen_; }
  void SetOnbekendeWisselsKnipperen(bool value) { onbekendeWisselsKnipperen_ = value; }
  // The blink phase: while set, blinking elements are drawn blank.
  bool KnipperGedoofd() const { return knipperGedoofd_; }
  void SetKnipperGedoofd(bool value);
  bool LaatAlleTreinnrPosZien() const { return laatAlleTreinnrPosZien_; }
  void SetLaatAlleTreinnrPosZien(bool value) { laatAlleTreinnrPosZien_ = value; }
  // Frames are drawn while the mode is above 0; setting it to 0 removes them.
  std::int32_t SelectionMode() const { return selectionMode_; }
  void SetSelectionMode(std::int32_t value);
  const SelectionFrame& PrimaryFrame() const { return primaryFrame_; }
  const SelectionFrame& SecondaryFrame() const { return secondaryFrame_; }
  void SetSelectionFrames(const SelectionFrame& primary, const SelectionFrame& secondary);

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(x) +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(maxX_ + 1);
  }
  DiagramCell* MutableCell(std::int32_t x, std::int32_t y);
  // Replaces the cell completely and marks it; nothing outside the grid.
  void Replace(std::int32_t x, std::int32_t y, DiagramCell::Record record);
  void Resize(std::int32_t maxX, std::int32_t maxY);
  void MarkIndex(std::size_t index);
  // Marks every cell for which keep(cell) holds.
  template <typename Predicate>
  void MarkWhere(Predicate keep);
  void MarkFrame(const SelectionFrame& frame);

  // A cell that shows an element, keyed by the element's address. For sections `Own` tells the
  // cell's own section from a train-number place that names the section.
  struct CellRef {
    const void* Key;
    std::uint32_t Index;
    bool Own;
  };
  // The index is sorted by key, then by cell, so that a look-up marks cells in grid order as a
  // walk would. Every change of what a cell shows makes it stale.
  void BuildIndex();
  template <typename Visit>
  void ForCellsOf(const std::vector<CellRef>& index, const void* key, Visit&& visit);

  TvCore* model_;
  std::int32_t maxX_ = -1;
  std::int32_t maxY_ = -1;
  std::vector<DiagramCell> cells_;  // row after row

  std::vector<std::uint8_t> dirty_;      // one flag per cell
  std::vector<std::size_t> dirtyOrder_;  // the flagged cells; capacity for every cell
  bool repaintAll_ = false;

  std::vector<CellRef> sectionCells_;
  std::vector<CellRef> signalCells_;
  bool indexStale_ = true;

  bool showPointPositions_ = false;
  bool showSeinen_ = false;
  bool showSeinWisselNummers_ = false;
  bool showInactieveRichtingen_ = false;
  bool onbekendeWisselsKnipperen_ = false;
  bool knipperGedoofd_ = false;
  bool laatAlleTreinnrPosZien_ = false;
  std::int32_t selectionMode_ = 0;
  SelectionFrame primaryFrame_;
  SelectionFrame secondaryFrame_;
};

template <typename Visit>
bool TvGleisplan::TakeRedraws(Visit&& visit) {
  const bool all = repaintAll_;
  const std::size_t columns = static_cast<std::size_t>(maxX_ + 1);
  for (std::size_t i = 0; i < dirtyOrder_.size(); ++i) {
    const std::size_t index = dirtyOrder_[i];
    dirty_[index] = 0;
    if (!all) {
      visit(static_cast<std::int32_t>(index % columns), static_cast<std::int32_t>(index / columns));
    }
  }
  dirtyOrder_.clear();
  repaintAll_ = false;
  return all;
}

// One diagram screen. `Nummer` is the screen number by which the interlocking data addresses
// cells; the window that shows the screen belongs to the user interface.
struct TTablist {
  std::int32_t Nummer = 0;
  std::string Naam;
  std::unique_ptr<TvGleisplan> Gleisplan;
};

}  // namespace xolvan
