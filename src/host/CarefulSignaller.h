#pragma once
// The signaller at the telephone while the railway runs unattended (a game that starts at a later
// time runs up to it first). It answers the waiting calls one at a time, oldest first, through the
// same conversation logic the player uses, and gives the answer a careful signaller gives: a
// driver at a signal at stop is told to wait a little (never to pass it), a driver who passed one
// goes on on sight, a ready report is acknowledged, a message that asks only for acknowledgement
// is acknowledged, and any other conversation is ended.
//
// Call Step after every simulation step; HangUp ends the conversation in progress when the game
// is handed over, so the player starts without a conversation nobody shows.

#include "base/xolpTijd.h"

namespace xolvan {

class TvClient;
struct TvMessageWie;

class CarefulSignaller {
 public:
  explicit CarefulSignaller(TvClient& client) : client_(client) {}

  void Step();
  void HangUp();

 private:
  void Take(const TvMessageWie& wie);
  void Answer();

  TvClient& client_;
  // When the conversation last moved on; a party that stays silent is hung up on after a while.
  ClockValue sinds_ = kNoTime;
  std::size_t regels_ = 0;
};

}  // namespace xolvan
