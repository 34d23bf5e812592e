#pragma once
// A host for the sample's tests: a view that shows nothing and keeps the plain messages, and a
// clock that does not move.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "host/HostPorts.h"
#include "host/TxolvanMain.h"

namespace xolvan::test {

class QuietView : public HostView {
 public:
  std::vector<std::string> plain;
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
  void ShowPlainMessage(const std::string& title, const std::string& text) override {
    plain.push_back(title + ": " + text);
  }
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

}  // namespace xolvan::test
