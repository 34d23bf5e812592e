#pragma once
// What the host needs from the program around it. The desktop program implements these ports with
// its main window, dialogs and timers; the console with text on standard output; tests with
// recorders. The host never draws: it tells the view which actions are enabled or checked, which
// panels and screens are shown, what the clock label and the message area say, and asks it for
// file names and modal windows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/xolpTijd.h"

namespace xolvan {

class MessageArea;
class ScenarioKeuze;
class TpCore;
struct TTablist;

// The actions of the main window whose state the host decides.
enum class Actie : std::uint8_t {
  SimOpenen,
  ScenOpen,
  SGOpenen,
  SGSave,
  AbortGame,
  PauzeAction,
  DienstOpen,
  DienstSave,
  DienstEdit,
  DoorspoelAction,
  RijwegNormaal,
  RijwegROZ,
  RijwegAuto,
  RijwegVoerin,
  RijwegHo,
  LaatProcesplanZien,
  GetScore,
  ToonToolsAction,
  TelefoonShow,  // the telephone button
  Invoer,        // the command line invoerEdit
  Count
};

enum class Paneel : std::uint8_t { Pauze, Openen, Start, Tools };

class HostView {
 public:
  virtual ~HostView() = default;

  virtual void SetActionEnabled(Actie actie, bool enabled) = 0;
  virtual void SetActionChecked(Actie actie, bool checked) = 0;
  // A panel that is shown comes to the front, centred below the control panel.
  virtual void ShowPanel(Paneel paneel, bool visible) = 0;
  virtual void SetClockLabel(const std::string& text) = 0;
  // The window caption (name and version) and the application title (the name).
  virtual void SetTitle(const std::string& caption, const std::string& applicationTitle) = 0;
  // An entry was added to the message area.
  virtual void MessagesChanged(const MessageArea& berichten) = 0;
  // The command line is to show this text (the host empties it after every command).
  virtual void SetCommandLine(const std::string& text) = 0;
  // The tab row: one caption per tab, and the selected tab (-1 none).
  virtual void SetTabs(const std::vector<std::string>& captions, int selected) = 0;
  // A screen's viewport is shown (and its diagram placed) or hidden.
  virtual void ShowScreen(const TTablist& scherm, bool visible) = 0;
  // The telephone button's caption: white (true) or black.
  virtual void SetTelephoneFlash(bool white) = 0;
  // The selection on a diagram changed: refresh the track popup menu.
  virtual void RefreshPopupMenu() = 0;
  virtual void ShowProcessPlanWindow(bool visible) = 0;
  // A message box without icon.
  virtual void ShowPlainMessage(const std::string& title, const std::string& text) = 0;

  // File dialogs; nothing on Cancel. `extension` is like ".xvs". The save dialog confirms before
  // overwriting.
  virtual std::optional<std::string> ChooseFileToOpen(const std::string& title,
                                                      const std::string& extension) = 0;
  virtual std::optional<std::string> ChooseFileToSave(const std::string& title,
                                                      const std::string& extension) = 0;
  // Modal windows; each returns when it has closed.
  virtual bool ShowScenarioWindow(ScenarioKeuze& keuze) = 0;  // true on "OK"
  // The timetable editor on the loaded simulation's timetable, which it changes in place.
  virtual void ShowTimetableEditor(TpCore& core) = 0;
  // Lets the window handle pending input and repaint (during fast-forward).
  virtual void ProcessPendingInput() = 0;

  // The time to start the game at, from the timetable's start to its stop time; nothing on
  // Cancel. Without a dialog the game starts at the timetable's start.
  virtual std::optional<ClockValue> ChooseStartTime(ClockValue start, ClockValue) { return start; }
  // Unattended work that takes a while: show `text` with a progress bar at `percent` (0 to 100),
  // until HideProgress. Without a window nothing is shown.
  virtual void ShowProgress(const std::string&, int) {}
  virtual void HideProgress() {}
  // A new game started (not one from a saved game).
  virtual void GameStarted() {}
};

// Milliseconds of a monotonic clock; wraps around after 2^32.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::uint32_t Milliseconds() = 0;
};

class SteadyWallClock : public WallClock {
 public:
  std::uint32_t Milliseconds() override;
};

}  // namespace xolvan
