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

#include "server/world/TpMeldingen.h"

namespace xolvan {

class TStringComm;

class TpSendMsg final : public TpMeldingen {
 public:
  explicit TpSendMsg(TStringComm& comm) : comm_(comm) {}
  TpSendMsg(const TpSendMsg&) = delete;
  TpSendMsg& operator=(const TpSendMsg&) = delete;

  void Send(const std::string& message);

  // The reports, formatted here and nowhere else.
  void MeldWissel(const TpWissel& wissel) override;
  void MeldMeetpunt(const TpMeetpunt& meetpunt) override;
  void MeldErlaubnisBezet(const TpErlaubnis& erlaubnis) override;
  void MeldErlaubnis(const TpErlaubnis& erlaubnis) override;
  void MeldSein(const TpSein& sein) override;
  void MeldOverweg(const TpOverweg& overweg) override;
  void MeldTreinInfo(const TpTreinInfo& info) override;
  void MeldSeinDefect(const TpSein& sein, int lamp) override;
  void MeldBellen(const TpBeller& beller) override;
  void MeldOpnemen(const TpBeller& beller) override;
  void MeldBericht(const TpBeller& beller, std::uint8_t soort, std::string_view tekst) override;
  void MeldOphangen(const TpBeller& beller) override;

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
