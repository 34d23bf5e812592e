#pragma once
// One telephone call between the signaller and a train driver or the technician: a small state
// machine that rings, is answered, lets the calling party speak its opening message, waits for the
// signaller's answer, lets the party give its closing remark and hangs up.
//
// Calls are created with TpCore::NieuwGesprek (first in TpCore::Telefoongesprekken) by the reader
// of the signaller's commands, by the technician engine and, through the DriverCalls port of the
// communication engine, by the train engine for its drivers; the creator then fills in the
// opening message. The communication engine (TpCommPhysics) moves every call on by time and
// carries out the signaller's actions on it; what the signaller must hear goes out through
// TpSendMsg. Calls are not part of the saved game.

#include <cstdint>
#include <string>
#include <variant>

#include "base/xolpTijd.h"

namespace xolvan {

class TpTrein;
class TpMonteur;

// The other party: a train (party "t" with its number on the wire) or the technician ("r").
using TpBeller = std::variant<const TpTrein*, const TpMonteur*>;

// Kinds of opening message (BerichtSoort): what the party expects from the signaller.
inline constexpr std::uint8_t kKindSignalAtStop = 0;  // "r": pass the signal at stop, or wait
inline constexpr std::uint8_t kKindPassedAtStop = 1;  // "sts": go on on sight, or wait
inline constexpr std::uint8_t kKindAcknowledge = 2;   // "ok": only an acknowledgement
inline constexpr std::uint8_t kKindInstruction = 3;   // "tact": an instruction for the train
inline constexpr std::uint8_t kKindJob = 4;           // "mact": a job for the repair service
inline constexpr std::uint8_t kKindInformation = 5;   // "i": nothing
inline constexpr std::uint8_t kKindReadyReport = 6;   // "km": acknowledge the ready report

// The states of a call, with what leaves each one.
enum class CallState : std::uint8_t {
  WillCall = 0,        // the party will call at Tijd
  Dialling = 1,        // "comm_bel" at once
  Ringing = 2,         // ringing at the signaller: Opnemen or Ophangen
  CalledRinging = 3,   // the signaller's call rings at the party until Tijd
  Answering = 4,       // "comm_opn" at once
  Connected = 5,       // the party speaks at Tijd
  Speaking = 6,        // the opening message at once
  AwaitingAnswer = 7,  // AntwoordOntvangen or Ophangen
  AboutToReply = 8,    // the party replies at Tijd
  Replying = 9,        // closing remark and hang-up at once
  ToBeEnded = 10,      // its train is being removed: hangs up at Tijd
  HangingUp = 11,      // "comm_oph" at once
  Finished = 12,       // freed at the end of the step
};

// Closing remark unless an answer replaces it.
inline constexpr const char* kDefaultClosing = "Begrepen! Over en sluiten.";

class TpTelefoongesprek {
 public:
  ClockValue Tijd = 0;  // when the current waiting state ends
  TpBeller Beller;
  CallState Toestand = CallState::WillCall;
  std::string Bericht;  // the party's opening message
  std::uint8_t BerichtSoort = kKindAcknowledge;
  std::string Afsluiting = kDefaultClosing;
  bool Aandringen = false;  // the party calls back when hung up on before an answer
  ClockValue TerugbelTijd = 0;
  bool Terugbellen = false;  // the party calls again at TerugbelTijd once this call is over
  std::uint8_t Kenmerk = 0;  // the train engine's tag to find its own calls; 0 none

  // The train on the other end; none for the technician.
  const TpTrein* Trein() const;
};

}  // namespace xolvan
