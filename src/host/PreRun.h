#pragma once
// Starting a game at a later time of its timetable. The railway runs unattended from the
// timetable's start up to the chosen time, as fast as the engine goes: the loaded process plans set
// routes (without any, each train gets the routes along its timetabled path, TrainPathRoutes.h), a
// careful signaller answers the telephone (CarefulSignaller.h), no random failures strike, the
// scenario applies as at any start, and nothing is shown or heard but message boxes. Then the game
// is handed to the player, paused, as the run left it (TxolvanMain::StartAt).

#include <optional>
#include <string>

#include "base/Ports.h"
#include "base/xolpTijd.h"

namespace xolvan {

// A start time as the player types it, "HH:MM" or "HH:MM:SS", checked against the timetable's
// start and stop time; otherwise the Dutch reason.
struct StartTimeReading {
  std::optional<ClockValue> tijd;
  std::string fout;
};
StartTimeReading ReadStartTime(const std::string& text, ClockValue start, ClockValue stop);

// Passes the sounds on to the platform, except while muted.
class MutableSound : public SoundPort {
 public:
  explicit MutableSound(SoundPort& geluid) : geluid_(geluid) {}
  SoundHandle LoadSound(const std::string& resourceName) override {
    return geluid_.LoadSound(resourceName);
  }
  void PlaySound(SoundHandle sound, bool loop) override {
    if (!gedempt_) geluid_.PlaySound(sound, loop);
  }
  void SetMuted(bool gedempt) { gedempt_ = gedempt; }

 private:
  SoundPort& geluid_;
  bool gedempt_ = false;
};

}  // namespace xolvan
