#pragma once
// The client's end for commands: builds a command line, sends it to the server and waits for the
// one reply that belongs to it. The server executes a command inside the send, so its reply is
// normally on the reply stack when the wait begins; the wait still processes one event of the user
// interface per round, which lets timers fire and may start nested sends. The stack pairs every
// reply with the innermost waiting command.

#include <string>
#include <vector>

#include "base/Errors.h"

namespace xolvan {

class TStringComm;

// The server refused a command; the message is the server's reason unchanged.
class EVCommandRefused : public EXolvanError {
 public:
  using EXolvanError::EXolvanError;
};

// A train status was asked for a number the server does not know.
class EVTrainNotFound : public EXolvanError {
 public:
  explicit EVTrainNotFound(const std::string& number)
      : EXolvanError("Er is geen trein onder nummer " + number + ".") {}
};

// One step of the user interface's event loop, as seen from a waiting command.
class EventPump {
 public:
  virtual ~EventPump() = default;
  // Processes exactly one pending event, waiting for one when none is pending. Returns false when
  // no event can ever come (headless), so the caller does not wait forever.
  virtual bool ProcessOneEvent() = 0;
  // Makes a waiting ProcessOneEvent return (the wake-up after a reply).
  virtual void PostWakeUp() = 0;
};

class HeadlessPump : public EventPump {
 public:
  bool ProcessOneEvent() override { return false; }
  void PostWakeUp() override {}
};

struct TvReturned {
  enum : std::uint8_t { kAccepted = 1, kRefused = 2 };
  std::uint8_t Kind = kAccepted;
  std::string Text;
};

class TvSendMsg {
 public:
  TvSendMsg(TStringComm& comm, EventPump& pump) : comm_(comm), pump_(pump) {}

  // Sends one command and returns when it was accepted; raises EVCommandRefused otherwise.
  void Send(const std::string& command);

  // Called by the client's reader for every reply.
  void Returned(bool accepted, std::string text);

 private:
  void PushReturned(TvReturned r) { returned_.push_back(std::move(r)); }
  bool PopReturned(TvReturned& r);

  TStringComm& comm_;
  EventPump& pump_;
  std::vector<TvReturned> returned_;  // top of the stack at the back
};

}  // namespace xolvan
