#pragma once
// The server's end for replies and events: every message of the server towards the client goes
// through Send.

#include <string>

namespace xolvan {

class TStringComm;

class TpSendMsg {
 public:
  explicit TpSendMsg(TStringComm& comm) : comm_(comm) {}
  void Send(const std::string& message);

 private:
  TStringComm& comm_;
};

}  // namespace xolvan
