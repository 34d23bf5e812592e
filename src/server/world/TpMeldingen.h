#pragma once
// The reports the railway makes towards the signal box, as the step, the engines and the command
// reader raise them. The server's sender (server/comm/TpSendMsg) formats and sends them; the world
// reaches it through TpCore::SendMsg, so nothing below the channel knows its messages.

#include <cstdint>
#include <string_view>

#include "server/world/TpTelefoongesprek.h"

namespace xolvan {

struct TpWissel;
struct TpSein;
class TpMeetpunt;
struct TpErlaubnis;
struct TpOverweg;
struct TpTreinInfo;

class TpMeldingen {
 public:
  // "w": name, "r" straight, "a" diverging, "u" failed or moving.
  virtual void MeldWissel(const TpWissel& wissel) = 0;
  // "m": name, "b" occupied or "v" free, train number.
  virtual void MeldMeetpunt(const TpMeetpunt& meetpunt) = 0;
  // "m": a direction field's name, "b" or "v", and no train number.
  virtual void MeldErlaubnisBezet(const TpErlaubnis& erlaubnis) = 0;
  // "e": name, direction, "j" held or "n".
  virtual void MeldErlaubnis(const TpErlaubnis& erlaubnis) = 0;
  // "s": name, "g" proceed or "r" stop; only main signals, the only ones the client knows.
  virtual void MeldSein(const TpSein& sein) = 0;
  // "o": name, "o" open or "s" closed; nothing while the barriers are on their way down.
  virtual void MeldOverweg(const TpOverweg& overweg) = 0;
  // "ti": number, "st" estimate or "ex" set by the signaller, delay in seconds, post.
  virtual void MeldTreinInfo(const TpTreinInfo& info) = 0;
  // "defect": "s", the signal's name, "g" for the green lamp (0), "gl" for the yellow one (1).
  virtual void MeldSeinDefect(const TpSein& sein, int lamp) = 0;

  // Telephone traffic; party "t" and the number for a train, "r" for the technician. A train's
  // message is not sent while its front rail lies outside every detector section, and a kind the
  // party never speaks sends nothing.
  virtual void MeldBellen(const TpBeller& beller) = 0;
  virtual void MeldOpnemen(const TpBeller& beller) = 0;
  virtual void MeldBericht(const TpBeller& beller, std::uint8_t soort, std::string_view tekst) = 0;
  virtual void MeldOphangen(const TpBeller& beller) = 0;

 protected:
  ~TpMeldingen() = default;
};

}  // namespace xolvan
