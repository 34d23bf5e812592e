#pragma once
// The server's end for replies and events: every message of the server towards the client goes
// through Send. The Meld operations are the one place where the events are formatted: the element
// reports of the core step's report pass (the caller clears the change flag), the lamp failures,
// and the telephone traffic of the drivers and the technician.
//
// Reports are built in a buffer that keeps its capacity, so the report pass allocates nothing;
// a report sent while another one is still being delivered (a step nested inside the client's
// handling of a message) is built apart, leaving the buffer the client reads intact.

#include <cstdint>
#include <string>
#include <string_view>

#include "trains/TpTelefoongesprek.h"

namespace xolvan {

class TStringComm;
struct TpWissel;
struct TpSein;
class TpMeetpunt;
struct TpErlaubnis;
struct TpOverweg;
struct TpTreinInfo;

class TpSendMsg {
 public:
  explicit TpSendMsg(TStringComm& comm) : comm_(comm) {}
  TpSendMsg(const TpSendMsg&) = delete;
  TpSendMsg& operator=(const TpSendMsg&) = delete;

  void Send(const std::string& message);

  // "w": name, "r" straight, "a" diverging, "u" failed or moving.
  void MeldWissel(const TpWissel& wissel);
  // "m": name, "b" occupied or "v" free, train number.
  void MeldMeetpunt(const TpMeetpunt& meetpunt);
  // "m": a direction field's name, "b" or "v", and no train number.
  void MeldErlaubnisBezet(const TpErlaubnis& erlaubnis);
  // "e": name, direction, "j" held or "n".
  void MeldErlaubnis(const TpErlaubnis& erlaubnis);
  // "s": name, "g" proceed or "r" stop; only main signals, the only ones the client knows.
  void MeldSein(const TpSein& sein);
  // "o": name, "o" open or "s" closed; nothing while the barriers are on their way down.
  void MeldOverweg(const TpOverweg& overweg);
  // "ti": number, "st" estimate or "ex" set by the signaller, delay in seconds, post.
  void MeldTreinInfo(const TpTreinInfo& info);
  // "defect": "s", the signal's name, "g" for the green lamp (0), "gl" for the yellow one (1).
  void MeldSeinDefect(const TpSein& sein, int lamp);

  // Telephone traffic; party "t" and the number for a train, "r" for the technician. A train's
  // message is not sent while its front rail lies outside every detector section, and a kind the
  // party never speaks sends nothing.
  void MeldBellen(const TpBeller& beller);
  void MeldOpnemen(const TpBeller& beller);
  void MeldBericht(const TpBeller& beller, std::uint8_t soort, std::string_view tekst);
  void MeldOphangen(const TpBeller& beller);

 private:
  // Builds a message with `build` (false: nothing to send) and sends it.
  template <typename Build>
  void Report(Build&& build);
  void Call(std::string_view keyword, const TpBeller& beller);

  TStringComm& comm_;
  std::string buffer_;
  bool delivering_ = false;
};

}  // namespace xolvan
