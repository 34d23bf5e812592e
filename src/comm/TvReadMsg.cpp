/*
 * Splits each line into keyword and arguments; "ok" and "err" replies reach the sender as accepted
 * or refused, and anything else reaches OnEvent when it is set.
 */
#include "comm/TvReadMsg.h"

#include "base/MsgFields.h"
#include "comm/TvSendMsg.h"

namespace xolvan {

void TvReadMsg::ReadMsg(const std::string& message) {
  const MsgParts parts = SplitMessage(message);
  if (parts.keyword == "ok") {
    sender_.Returned(true, std::string(parts.args));
  } else if (parts.keyword == "err") {
    sender_.Returned(false, std::string(parts.args));
  } else if (OnEvent) {
    OnEvent(parts.keyword, parts.args);
  }
}

}  // namespace xolvan
