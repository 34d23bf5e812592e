// Starting a game at a later time: the unattended run up to it and the hand-over.

#include "host/PreRun.h"

#include <optional>
#include <utility>

#include "host/CarefulSignaller.h"
#include "host/TrainPathRoutes.h"
#include "host/TxolvanMain.h"

namespace xolvan {

namespace {

// The progress bar only appears when the run takes longer than this, in wall-clock milliseconds.
constexpr std::uint32_t kQuietMilliseconds = 500;
// How many steps run between two looks at the wall clock.
constexpr int kStepsPerLook = 100;

// Runs `undo` however the scope is left.
template <typename Undo>
class OnExit {
 public:
  explicit OnExit(Undo undo) : undo_(std::move(undo)) {}
  ~OnExit() { undo_(); }
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;

 private:
  Undo undo_;
};

}  // namespace

StartTimeReading ReadStartTime(const std::string& text, ClockValue start, ClockValue stop) {
  const std::optional<ClockValue> tijd = ParseClock(text);
  if (!tijd)
    return {std::nullopt, "Ongeldige tijd: " + text + ". Geef de tijd als UU:MM of UU:MM:SS."};
  if (*tijd < start || *tijd > stop) {
    return {std::nullopt, "De starttijd moet tussen " + FormatClock(start, start % 60 != 0) +
                              " en " + FormatClock(stop, stop % 60 != 0) + " liggen."};
  }
  return {tijd, {}};
}

bool TxolvanMain::StartAt(ClockValue tijd) {
  TpCore& core = server_->Core();
  if (tijd < core.StartTijd || tijd > core.StopTijd) return false;
  {
    // Set before the game starts: a lamp failure may be drawn as it starts.
    const bool zonderStoringen = std::exchange(core.ZonderStoringen, true);
    auto kanaal = std::exchange(OnKanaalBericht, nullptr);
    // The window's step timer and the player's commands wait while the railway runs unattended.
    ActivityScope activity(*this, GameState::PreRun);
    geluid_.SetMuted(true);
    OnExit restore([&] {
      core.ZonderStoringen = zonderStoringen;
      OnKanaalBericht = std::move(kanaal);
      geluid_.SetMuted(false);
    });
    // The first unpause starts the game at the timetable's start.
    TogglePause();
    startTijd_ = tijd;
    RunUnattended(tijd);
  }
  if (IsRunning(phase_)) TogglePause();
  // What the log could not take meanwhile is told now.
  if (!uitgesteldeMelding_.empty()) AddMessage(std::exchange(uitgesteldeMelding_, {}));
  return true;
}

void TxolvanMain::RunUnattended(ClockValue tijd) {
  CarefulSignaller signaller(client_);
  // Without a process plan nobody would set a route: the trains go along their timetabled paths.
  std::optional<TrainPathRoutes> rijwegen;
  const ProcesplanVenster& plannen = client_.Procesplan();
  if (plannen.Links().empty() && plannen.Rechts().empty())
    rijwegen.emplace(server_->Core(), client_);
  const ClockValue van = SimClock();
  const std::uint32_t begin = klok_.Milliseconds();
  const std::string tekst =
      "Het spel wordt voorbereid tot " + FormatClock(tijd, tijd % 60 != 0) + "...";
  bool getoond = false;
  for (int stap = 1; SimClock() < tijd && RunSteps(1) == 1; ++stap) {
    if (rijwegen) rijwegen->Step();
    signaller.Step();
    if (stap % kStepsPerLook != 0) continue;
    if (!getoond && klok_.Milliseconds() - begin < kQuietMilliseconds) continue;
    getoond = true;
    view_.ShowProgress(tekst, static_cast<int>(100 * (SimClock() - van) / (tijd - van)));
  }
  signaller.HangUp();
  if (getoond) view_.HideProgress();
}

}  // namespace xolvan
