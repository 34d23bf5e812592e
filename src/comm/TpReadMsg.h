#pragma once
// The server's end for commands: parses one command line, executes it and answers it with exactly
// one reply, "ok" or "err:" and an English reason, on every path.

#include <string>
#include <string_view>

namespace xolvan {

class TpSendMsg;

class TpReadMsg {
 public:
  explicit TpReadMsg(TpSendMsg& sender) : sender_(sender) {}

  void ReadMsg(const std::string& message);

  void SendOk();
  void SendErr(std::string_view reason);

 private:
  TpSendMsg& sender_;
};

}  // namespace xolvan
