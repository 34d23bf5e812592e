/*
 * While calls wait, each blink toggles the flash and steps count_ through 0..14, ringing on 0
 * unless the window shows.
 */
#include "host/TelephoneBell.h"

namespace xolvan {

void TelephoneBell::Blink(bool telephoneShown) {
  if (!waiting_) {
    count_ = 0;
    white_ = false;
    view_.SetTelephoneFlash(false);
    return;
  }
  white_ = !white_;
  view_.SetTelephoneFlash(white_);
  if (count_ == 0 && !telephoneShown) geluid_.PlaySound(bell_, false);
  count_ = count_ == 14 ? 0 : count_ + 1;
}

}  // namespace xolvan
