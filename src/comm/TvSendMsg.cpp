/*
 * Sends a command, then pumps one event per round until a reply can be popped from the stack. A
 * refused reply raises EVCommandRefused.
 */
#include "comm/TvSendMsg.h"

#include "comm/TStringComm.h"

namespace xolvan {

void TvSendMsg::Send(const std::string& command) {
  comm_.SendToServer(command);
  TvReturned reply;
  for (;;) {
    const bool pumped = pump_.ProcessOneEvent();
    // Checked after pumping, so a reply pushed during SendToServer is found even when the pump has
    // nothing to do.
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

}  // namespace xolvan
