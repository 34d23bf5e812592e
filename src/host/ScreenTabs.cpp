/*
 * Keeps the tab row in step with the client's screen list: Refresh rebuilds the names, Select
 * moves the selection, and ShowSelected shows every screen of the chosen name and makes the last
 * one current. current_ and shown_ point into that list.
 */
#include "host/ScreenTabs.h"

namespace xolvan {

void ScreenTabs::SetCurrent(const TTablist* scherm) {
  current_ = scherm;
  client_.SetShownScreen(scherm);
}

void ScreenTabs::Refresh() {
  tabs_.clear();
  for (const TTablist& scherm : client_.Logica().Schermen()) tabs_.push_back(scherm.Naam);
  if (tabs_.empty()) {
    selected_ = -1;
  } else if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) {
    selected_ = 0;
  }
  view_.SetTabs(tabs_, selected_);
  ShowSelected();
}

void ScreenTabs::Select(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  selected_ = index;
  view_.SetTabs(tabs_, selected_);
  ShowSelected();
}

void ScreenTabs::ShowSelected() {
  if (selected_ < 0) return;
  const std::string& caption = tabs_[static_cast<std::size_t>(selected_)];
  // The selected name is already current, so nothing is shown again.
  if (current_ != nullptr && current_->Naam == caption) return;
  shown_.clear();
  // Screens that share a name are shown together; the last of them becomes the current one.
  for (const TTablist& scherm : client_.Logica().Schermen()) {
    if (scherm.Naam == caption) {
      SetCurrent(&scherm);
      shown_.push_back(&scherm);
    }
  }
  for (const TTablist& scherm : client_.Logica().Schermen()) {
    view_.ShowScreen(scherm, scherm.Naam == caption);
  }
}

void ScreenTabs::Release() {
  // current_ and shown_ point into the list, so they are dropped before SchermenWissen empties it.
  for (const TTablist& scherm : client_.Logica().Schermen()) view_.ShowScreen(scherm, false);
  shown_.clear();
  SetCurrent(nullptr);
  client_.Logica().SchermenWissen();
}

void ScreenTabs::Blink() {
  for (const TTablist* scherm : shown_) {
    scherm->Gleisplan->SetKnipperGedoofd(!scherm->Gleisplan->KnipperGedoofd());
  }
}

}  // namespace xolvan
