/*
 * Moves each phone call through a state machine: TijdStap waits on the call's time in the waiting
 * states and, once the clock reaches it, moves on to the next state, where Actie sends the events
 * and sets what the call waits for next. The signaller's actions and the party's ending of a call
 * set the state and time directly, and Stap frees finished calls only after every call has had its
 * step. The DriverCalls operations search the core's list by train and tag, using the train's
 * count of conversations to skip the search when it is zero.
 */
#include "server/engines/TpCommPhysics.h"

#include "server/world/TpCore.h"
#include "server/world/TpMeldingen.h"

namespace xolvan {
namespace {

ClockValue SecondsFromNow(RandomGenerator& toeval, int least, int most) {
  // The bounds are divided by 60.0 in floating point, since integer division would turn 1/60 into
  // 0; 1 to 4 seconds becomes about 0.017 to 0.067 of a minute.
  return RandomClockFromNow(toeval, least / 60.0, most / 60.0);
}

}  // namespace

void TpCommPhysics::Stap() {
  // A step nested inside the delivery of one of our messages (the client waiting for a reply
  // runs timer events) must not free calls under the outer walk; the outer step does the work.
  if (stepping_) return;
  stepping_ = true;
  // The guard clears stepping_ even when a step throws, so later steps are not skipped forever.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{stepping_};
  // Freeing happens only after the walk, so no call is freed while the loop still holds it.
  for (TpTelefoongesprek& gesprek : core_.Telefoongesprekken) TijdStap(gesprek);
  core_.OpruimenGesprekken();
}

void TpCommPhysics::TijdStap(TpTelefoongesprek& gesprek) {
  CallState next;
  // Only these five states wait on a time; every other state waits for the signaller or is over,
  // and is left alone.
  switch (gesprek.Toestand) {
    case CallState::WillCall:
      next = CallState::Dialling;
      break;
    case CallState::CalledRinging:
      next = CallState::Answering;
      break;
    case CallState::Connected:
      next = CallState::Speaking;
      break;
    case CallState::AboutToReply:
      next = CallState::Replying;
      break;
    case CallState::ToBeEnded:
      next = CallState::HangingUp;
      break;
    default:
      return;
  }
  if (!ClockReached(gesprek.Tijd)) return;
  // The state is set before Actie, which acts on the new state.
  gesprek.Toestand = next;
  Actie(gesprek);
}

void TpCommPhysics::Actie(TpTelefoongesprek& gesprek) {
  TpMeldingen& send = sendMsg_;
  switch (gesprek.Toestand) {
    case CallState::Dialling:
      send.MeldBellen(gesprek.Beller);
      // Dialling lasts no longer than this action: the call rings until the signaller answers.
      gesprek.Toestand = CallState::Ringing;
      break;
    case CallState::Answering:
      send.MeldOpnemen(gesprek.Beller);
      // A call the signaller made is answered by the party, then speaks after 1 to 4 seconds.
      gesprek.Tijd = SecondsFromNow(core_.Toeval, 1, 4);
      gesprek.Toestand = CallState::Connected;
      break;
    case CallState::Speaking:
      send.MeldBericht(gesprek.Beller, gesprek.BerichtSoort, gesprek.Bericht);
      // The call now waits for AntwoordOntvangen.
      gesprek.Toestand = CallState::AwaitingAnswer;
      break;
    case CallState::Replying:
      // An acknowledged message or ready report needs no last word.
      if (gesprek.BerichtSoort != kKindAcknowledge && gesprek.BerichtSoort != kKindReadyReport) {
        send.MeldBericht(gesprek.Beller, kKindInformation, gesprek.Afsluiting);
      }
      send.MeldOphangen(gesprek.Beller);
      // A call-back reuses this conversation, starting again as WillCall at its call-back time.
      if (gesprek.Terugbellen) {
        gesprek.Terugbellen = false;
        gesprek.Tijd = gesprek.TerugbelTijd;
        gesprek.Toestand = CallState::WillCall;
      } else {
        gesprek.Toestand = CallState::Finished;
      }
      break;
    case CallState::HangingUp:
      send.MeldOphangen(gesprek.Beller);
      gesprek.Toestand = CallState::Finished;
      break;
    default:
      break;
  }
}

void TpCommPhysics::Opnemen(TpTelefoongesprek& gesprek) {
  // Answering is accepted only while the call rings; in any other state it does nothing.
  if (gesprek.Toestand != CallState::Ringing) return;
  gesprek.Tijd = SecondsFromNow(core_.Toeval, 1, 4);
  gesprek.Toestand = CallState::Connected;
}

void TpCommPhysics::Ophangen(TpTelefoongesprek& gesprek) {
  switch (gesprek.Toestand) {
    case CallState::Ringing:
    case CallState::Connected:
    case CallState::Speaking:
    case CallState::AwaitingAnswer:
      // An insisting party calls again 5 to 8 seconds later; otherwise the call ends.
      if (gesprek.Aandringen) {
        gesprek.Tijd = SecondsFromNow(core_.Toeval, 5, 8);
        gesprek.Toestand = CallState::WillCall;
      } else {
        gesprek.Toestand = CallState::Finished;
      }
      break;
    case CallState::CalledRinging:
    case CallState::Answering:
    case CallState::AboutToReply:
      // These calls end without a hang-up event and without calling again.
      gesprek.Toestand = CallState::Finished;
      break;
    default:
      break;
  }
}

void TpCommPhysics::AntwoordOntvangen(TpTelefoongesprek& gesprek) {
  // No state is checked: any call moves on to reply within 1 to 10 seconds.
  gesprek.Tijd = SecondsFromNow(core_.Toeval, 1, 10);
  gesprek.Toestand = CallState::AboutToReply;
}

void TpCommPhysics::Afbreken(TpTelefoongesprek& gesprek) {
  switch (gesprek.Toestand) {
    case CallState::AboutToReply:
    case CallState::Replying:
      break;
    case CallState::WillCall:
    case CallState::Dialling:
      gesprek.Toestand = CallState::Finished;
      break;
    case CallState::Finished:
      // Already over (perhaps never heard): hanging up again would tell the signaller about a
      // call that is gone.
      break;
    default:
      // Actie runs at once, so "comm_oph" goes out now instead of after a waiting time.
      gesprek.Toestand = CallState::HangingUp;
      Actie(gesprek);
      break;
  }
}

// ---- The drivers' calls ----

bool TpCommPhysics::ZoekGesprek(const TpTrein& beller) const {
  // Any call of the train counts, whatever its tag or state.
  return beller.AantalGesprekken > 0;
}

TpTelefoongesprek* TpCommPhysics::MetKenmerk(const TpTrein& beller, std::uint8_t kenmerk) const {
  // A zero count skips the walk over every conversation.
  if (beller.AantalGesprekken == 0) return nullptr;
  for (TpTelefoongesprek& gesprek : core_.Telefoongesprekken) {
    if (gesprek.Trein() == &beller && gesprek.Kenmerk == kenmerk) return &gesprek;
  }
  return nullptr;
}

bool TpCommPhysics::ZoekGesprekMetKenmerk(const TpTrein& beller, std::uint8_t kenmerk) const {
  return MetKenmerk(beller, kenmerk) != nullptr;
}

void TpCommPhysics::NieuwGesprek(TpTrein& beller, bool direct, const std::string& bericht,
                                 std::uint8_t berichtSoort, bool aandringen, std::uint8_t kenmerk) {
  // The message, its kind, the insisting and the tag are filled in after the core has made the
  // conversation.
  TpTelefoongesprek& gesprek = core_.NieuwGesprek(&beller, false, direct);
  gesprek.Bericht = bericht;
  gesprek.BerichtSoort = berichtSoort;
  gesprek.Aandringen = aandringen;
  gesprek.Kenmerk = kenmerk;
}

void TpCommPhysics::Afbreken(const TpTrein& beller, std::uint8_t kenmerk) {
  // Nothing happens when the train has no call with that tag.
  if (TpTelefoongesprek* gesprek = MetKenmerk(beller, kenmerk)) Afbreken(*gesprek);
}

bool TpCommPhysics::GesprekkenBeeindigen(TpTrein& beller) {
  if (beller.AantalGesprekken == 0) return false;
  bool onThePhone = false;
  for (TpTelefoongesprek& gesprek : core_.Telefoongesprekken) {
    if (gesprek.Trein() != &beller) continue;
    // A train counts as on the phone even when every one of its calls is already finished.
    onThePhone = true;
    switch (gesprek.Toestand) {
      case CallState::WillCall:
      case CallState::Dialling:
        gesprek.Toestand = CallState::Finished;
        break;
      case CallState::Finished:
        break;
      default:
        // The call's time is kept: TijdStap turns it into HangingUp once that time has been
        // reached.
        gesprek.Toestand = CallState::ToBeEnded;
        break;
    }
  }
  return onThePhone;
}

void TpCommPhysics::AllesWissen() {
  core_.GesprekkenWissen();
  // Assigning a default-made technician clears all his state.
  core_.Monteur = TpMonteur();
}

}  // namespace xolvan
