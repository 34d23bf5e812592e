#pragma once
// Ports for running the host without windows (tests, the soak, the fuzz targets): a view that
// shows nothing, offers no file and closes every modal window at once, and a clock that stands
// still, so that nothing depends on how fast the machine is. A plain message goes nowhere unless a
// derived view keeps it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/HostPorts.h"

namespace xolvan {

class HeadlessView : public HostView {
 public:
  void SetActionEnabled(Actie, bool) override {}
  void SetActionChecked(Actie, bool) override {}
  void ShowPanel(Paneel, bool) override {}
  void SetClockLabel(const std::string&) override {}
  void SetTitle(const std::string&, const std::string&) override {}
  void MessagesChanged(const MessageArea&) override {}
  void SetCommandLine(const std::string&) override {}
  void SetTabs(const std::vector<std::string>&, int) override {}
  void ShowScreen(const TTablist&, bool) override {}
  void SetTelephoneFlash(bool) override {}
  void RefreshPopupMenu() override {}
  void ShowProcessPlanWindow(bool) override {}
  void ShowPlainMessage(const std::string&, const std::string&) override {}
  std::optional<std::string> ChooseFileToOpen(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFileToSave(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  bool ShowScenarioWindow(ScenarioKeuze&) override { return false; }
  void ShowTimetableEditor(TpCore&) override {}
  void ProcessPendingInput() override {}
};

class StoppedClock : public WallClock {
 public:
  std::uint32_t Milliseconds() override { return 0; }
};

}  // namespace xolvan
