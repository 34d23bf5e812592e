#pragma once
// The client's end for everything the server sends. Replies ("ok", "err") go to the sender's reply
// stack; every other message is an event: the reader writes the reported state into the
// interlocking model first and then raises the matching handler, which the host binds to the route
// logic, the process plans, the diagram and the windows. Handlers may send commands of their own,
// so events can nest inside events; the reader keeps nothing of one message while a handler runs.
//
// Names from the server are matched exactly; a report for a name the model does not hold, an
// unknown keyword or a field the reader cannot use is dropped without an event. Without a model
// (no simulation loaded) every event is dropped.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "client/model/xolvTreinComm.h"
#include "client/model/xolvTreinInfo.h"

namespace xolvan {

class TvCore;
class TvSendMsg;
struct TvErlaubnis;
struct TvMeetpunt;
struct TvOverweg;
struct TvSein;
struct TvWissel;

// What the other party of a conversation expects from the signaller; selects the answers the
// conversation window offers.
enum class MessageKind : std::uint8_t {
  WaitingAtSignal = 0,      // "r": a driver at a signal at stop asks what to do
  PassedSignalAtStop = 1,   // "sts"
  AwaitingInstruction = 2,  // "tact": the train answered the signaller's call
  Acknowledge = 3,          // "ok"
  AwaitingJob = 4,          // "mact": the repair service answered the signaller's call
  ReadyToDepart = 5,        // "km"
  Information = 6,          // "i": closing remarks, no answer expected
};

class TvReadMsg {
 public:
  explicit TvReadMsg(TvSendMsg& sender) : sender_(sender) {}

  void ReadMsg(const std::string& message);

  // The model the events are applied to; set by the host for each loaded simulation.
  TvCore* Core = nullptr;

  // Raised after the model holds the reported state; a handler that is not bound is skipped.
  std::function<void(TvWissel&)> OnWissel;
  std::function<void(TvSein&)> OnSein;
  // The section with its state before the report.
  std::function<void(TvMeetpunt&, bool vorigBezet, const std::string& vorigTreinnummer)> OnMeetpunt;
  std::function<void(TvErlaubnis&)> OnErlaubnis;
  std::function<void(TvOverweg&)> OnOverweg;
  std::function<void(const TvTreinInfo&)> OnTreinInfo;
  std::function<void(const std::string&)> OnStatusRegel;
  std::function<void(const TvMessageWie&)> OnBel;
  std::function<void(const TvMessageWie&)> OnOpnemen;
  std::function<void(const TvMessageWie&, MessageKind, const std::string&)> OnBericht;
  std::function<void(const TvMessageWie&)> OnOphangen;
  std::function<void()> OnScoreKlaar;
  // Lamp 0 is the green lamp, 1 the yellow one.
  std::function<void(TvSein&, std::uint8_t lamp)> OnSeinDefect;

 private:
  void ReadEvent(TvCore& core, std::string_view keyword, std::string_view args);
  void ReadWissel(TvCore& core, std::string_view args);
  void ReadMeetpunt(TvCore& core, std::string_view args);
  void ReadSein(TvCore& core, std::string_view args);
  void ReadErlaubnis(TvCore& core, std::string_view args);
  void ReadOverweg(TvCore& core, std::string_view args);
  void ReadTreinInfo(std::string_view args);
  void ReadSeinDefect(TvCore& core, std::string_view args);
  void ReadBericht(std::string_view args);
  void ReadScore(TvCore& core, std::string_view args);

  TvSendMsg& sender_;
};

}  // namespace xolvan
