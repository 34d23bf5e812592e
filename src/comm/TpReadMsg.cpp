#include "comm/TpReadMsg.h"

#include "base/MsgFields.h"
#include "comm/TpSendMsg.h"

namespace xolvan {

void TpReadMsg::ReadMsg(const std::string& message) {
  const MsgParts parts = SplitMessage(message);
  // The commands of the interlocking are added here as the server learns them.
  (void)parts.keyword;
  SendErr("unknown command");
}

void TpReadMsg::SendOk() { sender_.Send("ok"); }

void TpReadMsg::SendErr(std::string_view reason) { sender_.Send("err:" + std::string(reason)); }

}  // namespace xolvan
