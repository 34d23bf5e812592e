/*
 * Hands every server message to the connection's client side.
 */
#include "comm/TpSendMsg.h"

#include "comm/TStringComm.h"

namespace xolvan {

void TpSendMsg::Send(const std::string& message) { comm_.SendToClient(message); }

}  // namespace xolvan
