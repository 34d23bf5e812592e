#pragma once
// The client's end for commands. Each Send... operation turns client records into one command
// line, does the client-side bookkeeping that belongs to it (the commanded point position, the
// signal's last command, the crossing's close request) and sends it; Send then waits for the one
// reply that belongs to the command. The server executes a command inside the send, so its reply
// is normally on the reply stack when the wait begins; the wait still processes one event of the
// user interface per round, which lets timers fire and may start nested sends. The stack pairs
// every reply with the innermost waiting command.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Errors.h"

namespace xolvan {

class TStringComm;
struct TvErlaubnis;
struct TvMeetpunt;
struct TvMessageWie;
struct TvOverweg;
struct TvSein;
struct TvTreinInfo;
struct TvWissel;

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

// What SendErlaubnis asks of a direction field; the numbers are those the route logic passes.
enum class DirectionAction : std::uint8_t { Claim = 0, Release = 1 };

class TvSendMsg {
 public:
  TvSendMsg(TStringComm& comm, EventPump& pump) : comm_(comm), pump_(pump) {}

  // Sends one command and returns when it was accepted; raises EVCommandRefused otherwise.
  void Send(const std::string& command);
  // A command is waiting for its reply: whatever runs now runs inside that wait, with the user
  // interface live, and must not take away the world the waiting command works on.
  bool Waiting() const { return wachtend_ > 0; }

  // Called by the client's reader for every reply.
  void Returned(bool accepted, std::string text);

  // Throws the point. Sends nothing when that position is already the commanded one.
  void SendWissel(TvWissel& wissel, bool afbuigend);
  // "g", "gk" or "r"; remembered as the signal's last command.
  void SendSein(TvSein& sein, const std::string& opdracht);
  void SendOverweg(TvOverweg& overweg, bool sluiten);
  // Sends nothing for an action other than claim or release.
  void SendErlaubnis(TvErlaubnis& erlaubnis, std::uint8_t richting, DirectionAction actie);
  // An empty number clears the section's number.
  void SendTreinnummer(const TvMeetpunt& meetpunt, const std::string& nummer);
  // Sends nothing for a kind other than estimate (0) or measured (1).
  void SendTreinInfo(const TvTreinInfo& info);
  // The telephone commands send nothing for a party other than a train or the repair service.
  void SendBel(const TvMessageWie& wie);
  void SendOpnemen(const TvMessageWie& wie);
  void SendBericht(const TvMessageWie& wie, const std::string& instructie);
  void SendOphangen(const TvMessageWie& wie);
  // Sends nothing for an empty number; raises EVTrainNotFound when the server knows no such train.
  void SendTreinStatus(const std::string& nummer);
  void SendBroadcast();
  void SendScore();

 private:
  void PushReturned(TvReturned r) { returned_.push_back(std::move(r)); }
  bool PopReturned(TvReturned& r);

  TStringComm& comm_;
  EventPump& pump_;
  std::vector<TvReturned> returned_;  // top of the stack at the back
  int wachtend_ = 0;
};

}  // namespace xolvan
