/*
 * Turns a press on a diagram cell into a copied selection and answers what a later click on it
 * does. Press fills the fields from the cell's kind and element; ClickName and ClickTrain then
 * read only those copied fields, not the plan.
 */
#include "client/diagram/DiagramKeuze.h"

namespace xolvan {

void DiagramKeuze::Press(const TvGleisplan& plan, std::int32_t x, std::int32_t y) {
  // Clearing first means a press outside the grid, or on a cell of another kind, leaves nothing
  // from the previous press.
  Clear();
  const DiagramCell* cell = plan.GetCell(x, y);
  if (cell == nullptr) return;
  Soort = cell->Soort();
  // The train-number place is kept only for track and point cells, the only kinds for which
  // ClickTrain answers.
  TvMeetpunt* treinnr =
      cell->TreinnrPositie ? cell->TreinnrPositie->Meetpunt : static_cast<TvMeetpunt*>(nullptr);
  if (const TrackElement* track = cell->Track()) {
    GekozenSectie = track->Meetpunt;
    GekozenTreinnrPositie = treinnr;
  } else if (const SignalElement* signal = cell->Signal()) {
    GekozenSein = signal->Sein;
  } else if (const PointElement* point = cell->Point()) {
    GekozenWissel = point->Wissel;
    GekozenSectie = point->Meetpunt;
    GekozenTreinnrPositie = treinnr;
  } else if (const TvHokjeLetter* text = cell->Text()) {
    LabelNaam = text->Naam;
  }
}

std::string DiagramKeuze::ClickName(bool gepauzeerd) const {
  if (gepauzeerd) return {};
  if (Soort == CellKind::Text) return LabelNaam;
  if (Soort == CellKind::Signal && GekozenSein != nullptr) return GekozenSein->Naam;
  return {};
}

std::string DiagramKeuze::ClickTrain() const {
  if (Soort != CellKind::Track && Soort != CellKind::Point) return {};
  if (GekozenTreinnrPositie == nullptr) return {};
  return GekozenTreinnrPositie->Treinnummer;
}

std::string AppendName(const std::string& invoer, const std::string& naam) {
  std::string result = invoer;
  // No blank before an empty line or after one that already ends in a blank: "ab" and "X" give "ab
  // X", "ab " gives "ab X", "" gives "X".
  if (!result.empty() && result.back() != ' ') result += ' ';
  return result + naam;
}

}  // namespace xolvan
