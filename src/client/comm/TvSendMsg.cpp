#include "client/comm/TvSendMsg.h"

#include <optional>

#include "base/TStringComm.h"
#include "client/model/xolvMeetpunt.h"
#include "client/model/xolvSeinen.h"
#include "client/model/xolvSporen.h"
#include "client/model/xolvTreinComm.h"
#include "client/model/xolvTreinInfo.h"

namespace xolvan {

namespace {

// The keyword and the party fields of a telephone command: "r" alone for the repair service, "t"
// and the number for a train; nothing for any other party.
std::optional<std::string> PartyCommand(const char* keyword, const TvMessageWie& wie) {
  if (wie.Soort == "r") return std::string(keyword) + ":r";
  if (wie.Soort == "t") return std::string(keyword) + ":t," + wie.Treinnummer;
  return std::nullopt;
}

}  // namespace

void TvSendMsg::Send(const std::string& command) {
  struct WaitScope {
    int& depth;
    explicit WaitScope(int& d) : depth(d) { ++depth; }
    ~WaitScope() { --depth; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
  } wait(wachtend_);
  comm_.SendToServer(command);
  TvReturned reply;
  for (;;) {
    const bool pumped = pump_.ProcessOneEvent();
    if (PopReturned(reply)) break;
    if (!pumped) throw EXolvanError("Geen antwoord van de server op: " + command);
  }
  if (reply.Kind == TvReturned::kRefused) throw EVCommandRefused(reply.Text);
}

void TvSendMsg::Returned(bool accepted, std::string text) {
  PushReturned({accepted ? TvReturned::kAccepted : TvReturned::kRefused, std::move(text)});
  pump_.PostWakeUp();
}

bool TvSendMsg::PopReturned(TvReturned& r) {
  if (returned_.empty()) return false;
  r = std::move(returned_.back());
  returned_.pop_back();
  return true;
}

void TvSendMsg::SendWissel(TvWissel& wissel, bool afbuigend) {
  const std::uint8_t gevraagd = afbuigend ? kDiverging : kStraight;
  if (gevraagd == wissel.GevraagdeStand) return;
  const std::uint8_t vorige = wissel.GevraagdeStand;
  const std::uint8_t vorigeStand = wissel.Stand;
  const std::uint32_t reports = wissel.PositionReports;
  wissel.GevraagdeStand = gevraagd;
  // The server starts every accepted throw as a movement and reports the end position only when
  // it is over. Until then the position reported last is history: a route must not lock over a
  // point that is on its way. It is marked before the command leaves, since the movement may
  // end, and be reported, while the command still waits for its reply.
  wissel.Stand = kUndetermined;
  try {
    Send("w:" + wissel.Naam + (afbuigend ? ",a" : ",r"));
  } catch (const EVCommandRefused&) {
    // The server did not take the command (the point's section is occupied out there), so the
    // point is not commanded to that position and does not move; keeping it would make every
    // later throw to that position send nothing and leave a route waiting for it for good.
    // Work nested in the wait may have commanded or reported the point again; that then stands,
    // a report of a failed point above all: the old position would let routes lock over it.
    if (wissel.GevraagdeStand == gevraagd) {
      wissel.GevraagdeStand = vorige;
      if (wissel.Stand == kUndetermined && wissel.PositionReports == reports) {
        wissel.Stand = vorigeStand;
      }
    }
    throw;
  }
}

void TvSendMsg::SendSein(TvSein& sein, const std::string& opdracht) {
  sein.Opdracht = opdracht;
  Send("s:" + sein.Naam + "," + opdracht);
}

void TvSendMsg::SendOverweg(TvOverweg& overweg, bool sluiten) {
  overweg.SluitenGevraagd = sluiten;
  Send("o:" + overweg.Naam + (sluiten ? ",s" : ",o"));
}

void TvSendMsg::SendErlaubnis(TvErlaubnis& erlaubnis, std::uint8_t richting,
                              DirectionAction actie) {
  const char* action = nullptr;
  switch (actie) {
    case DirectionAction::Claim:
      action = ",c,";
      break;
    case DirectionAction::Release:
      action = ",r,";
      break;
  }
  if (!action) return;
  Send("e:" + erlaubnis.Naam + action + std::to_string(richting));
}

void TvSendMsg::SendTreinnummer(const TvMeetpunt& meetpunt, const std::string& nummer) {
  Send("m:" + meetpunt.Naam + "," + nummer);
}

void TvSendMsg::SendTreinInfo(const TvTreinInfo& info) {
  const char* soort = nullptr;
  switch (info.Soort) {
    case DelaySource::Estimated:
      soort = ",v,st,";
      break;
    case DelaySource::Measured:
      soort = ",v,ex,";
      break;
  }
  if (!soort) return;
  Send("ti:" + info.Treinnummer + soort + std::to_string(info.Vertraging) + "," + info.Post);
}

void TvSendMsg::SendBel(const TvMessageWie& wie) {
  if (auto command = PartyCommand("comm_bel", wie)) Send(*command);
}

void TvSendMsg::SendOpnemen(const TvMessageWie& wie) {
  if (auto command = PartyCommand("comm_opn", wie)) Send(*command);
}

void TvSendMsg::SendBericht(const TvMessageWie& wie, const std::string& instructie) {
  if (auto command = PartyCommand("comm_msg", wie)) Send(*command + "," + instructie);
}

void TvSendMsg::SendOphangen(const TvMessageWie& wie) {
  if (auto command = PartyCommand("comm_oph", wie)) Send(*command);
}

void TvSendMsg::SendTreinStatus(const std::string& nummer) {
  if (nummer.empty()) return;
  try {
    Send("tsr:" + nummer);
  } catch (const EVCommandRefused& e) {
    if (std::string_view(e.what()) == "unknown train") throw EVTrainNotFound(nummer);
    throw;
  }
}

void TvSendMsg::SendBroadcast() {
  Send("bc");
}

void TvSendMsg::SendScore() {
  Send("score");
}

}  // namespace xolvan
