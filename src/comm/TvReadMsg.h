#pragma once
// The client's end for everything the server sends: replies go to the sender's reply stack, every
// other message is an event for the interlocking model.

#include <functional>
#include <string>
#include <string_view>

namespace xolvan {

class TvSendMsg;

class TvReadMsg {
 public:
  using EventHandler = std::function<void(std::string_view keyword, std::string_view args)>;

  explicit TvReadMsg(TvSendMsg& sender) : sender_(sender) {}

  void ReadMsg(const std::string& message);

  // Receives every message that is not a reply.
  EventHandler OnEvent;

 private:
  TvSendMsg& sender_;
};

}  // namespace xolvan
