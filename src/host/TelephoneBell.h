#pragma once
// The telephone button while calls wait: its caption flashes with the blink timer and the bell
// rings every fifteenth blink, unless the telephone window is open.

#include "base/Ports.h"
#include "host/HostPorts.h"

namespace xolvan {

class TelephoneBell {
 public:
  TelephoneBell(HostView& view, SoundPort& geluid)
      : view_(view), geluid_(geluid), bell_(geluid.LoadSound("snd_tele")) {}

  void SetCallsWaiting(bool waiting) { waiting_ = waiting; }
  bool CallsWaiting() const { return waiting_; }
  // One blink of the timer.
  void Blink(bool telephoneShown);

 private:
  HostView& view_;
  SoundPort& geluid_;
  SoundHandle bell_ = kNoSound;
  bool waiting_ = false;
  bool white_ = false;
  int count_ = 0;
};

}  // namespace xolvan
