#pragma once
// Which actions of the main window are enabled and checked. The host decides, the view shows it;
// the host's commands ask here what the window offers.

#include <array>
#include <cstddef>

#include "host/HostPorts.h"

namespace xolvan {

class ActionStates {
 public:
  explicit ActionStates(HostView& view) : view_(view) {}

  void Enable(Actie actie, bool enabled) {
    enabled_[Index(actie)] = enabled;
    view_.SetActionEnabled(actie, enabled);
  }
  void Check(Actie actie, bool checked) {
    checked_[Index(actie)] = checked;
    view_.SetActionChecked(actie, checked);
  }
  bool Enabled(Actie actie) const { return enabled_[Index(actie)]; }
  bool Checked(Actie actie) const { return checked_[Index(actie)]; }

  // The actions of a game in progress, on or off together (saving it only once it started).
  void EnableGame();
  void DisableGame();
  // The actions that follow the pause state.
  void FollowPause(bool gepauzeerd);

 private:
  static std::size_t Index(Actie actie) { return static_cast<std::size_t>(actie); }

  HostView& view_;
  std::array<bool, static_cast<std::size_t>(Actie::Count)> enabled_{};
  std::array<bool, static_cast<std::size_t>(Actie::Count)> checked_{};
};

}  // namespace xolvan
