#pragma once
// The screens of the loaded simulation as the window shows them: one tab per name, the screens of
// the selected tab shown (the last of them is the current one, whose diagram takes the clicks),
// and their blinking.

#include <string>
#include <vector>

#include "client/TvClient.h"
#include "host/HostPorts.h"

namespace xolvan {

class ScreenTabs {
 public:
  ScreenTabs(HostView& view, TvClient& client) : view_(view), client_(client) {}

  const TTablist* Current() const { return current_; }
  // The screens were replaced: the tab row anew, the first tab selected unless the selected one
  // still exists.
  void Refresh();
  // The user selected tab `index`; ignored outside the row.
  void Select(int index);
  // Hides and drops every screen (before a new simulation comes).
  void Release();
  // One blink of the timer on the shown screens.
  void Blink();

 private:
  void SetCurrent(const TTablist* scherm);
  void ShowSelected();

  HostView& view_;
  TvClient& client_;
  std::vector<std::string> tabs_;
  int selected_ = -1;
  const TTablist* current_ = nullptr;
  std::vector<const TTablist*> shown_;
};

}  // namespace xolvan
