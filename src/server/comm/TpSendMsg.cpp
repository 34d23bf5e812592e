/*
 * Formats each event of the server as one text line of the form "keyword:fields" and sends it over
 * the string connection. Every Meld operation hands a build lambda to Report, which fills the
 * shared buffer, or a string of its own while another report is being delivered; a lambda that
 * returns false means nothing is sent. The telephone events share AppendParty and KindKeyword, so
 * a train's message is dropped while its front is outside every detector section.
 */
#include "server/comm/TpSendMsg.h"

#include <charconv>

#include "base/TStringComm.h"
#include "server/world/TpTrein.h"
#include "server/world/xolpDienst.h"
#include "server/world/xolpSporen.h"

namespace xolvan {
namespace {

void AppendNumber(std::string& s, std::int64_t value) {
  char digits[24];
  // 24 characters hold any 64-bit value in decimal (at most 19 digits and a sign), so the
  // conversion cannot run out of room and its error code is ignored; -42 appends "-42".
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  s.append(digits, end);
}

// Appends the party, "t,<number>" or "r"; false for a train whose front is outside every
// detector section, which cannot be heard.
bool AppendParty(std::string& s, const TpBeller& beller) {
  // The party is either a train or, in every other case, the repair service.
  if (const auto* trein = std::get_if<const TpTrein*>(&beller)) {
    const TpRail* rail = (*trein)->Rail;
    // A train whose front is on no rail, or on a rail without a detector section, is silent.
    if (rail == nullptr || rail->Meetpunt == nullptr) return false;
    s.append("t,").append((*trein)->Treinnummer);
  } else {
    s.append("r");
  }
  return true;
}

// The wire keyword of a message kind as spoken by a train or the repair service; nullptr for a
// kind that party never speaks.
const char* KindKeyword(std::uint8_t soort, bool trein) {
  // "ok" and "i" are the only keywords both parties use; "mact" is the repair service's only own
  // keyword, the others are spoken only by a train.
  switch (soort) {
    case kKindSignalAtStop:
      return trein ? "r" : nullptr;
    case kKindPassedAtStop:
      return trein ? "sts" : nullptr;
    case kKindAcknowledge:
      return "ok";
    case kKindInstruction:
      return trein ? "tact" : nullptr;
    case kKindJob:
      return trein ? nullptr : "mact";
    case kKindInformation:
      return "i";
    case kKindReadyReport:
      return trein ? "km" : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

void TpSendMsg::Send(const std::string& message) {
  comm_.SendToClient(message);
}

template <typename Build>
void TpSendMsg::Report(Build&& build) {
  // While delivering_ is set, buffer_ is the text being sent, so a nested report must not
  // overwrite it.
  if (delivering_) {
    std::string own;
    if (build(own)) Send(own);
    return;
  }
  // Clearing keeps the buffer's capacity for the next report.
  buffer_.clear();
  if (!build(buffer_)) return;
  delivering_ = true;
  // The destructor clears the flag even when Send throws, so a failed delivery does not route
  // every later report into its own string.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{delivering_};
  Send(buffer_);
}

void TpSendMsg::MeldWissel(const TpWissel& wissel) {
  Report([&](std::string& s) {
    // Undetermined unless a point without a fault lies straight or diverging; a sound point lying
    // straight gives "w:<name>,r".
    const char* stand = ",u";
    // A failed point is reported undetermined whatever it lies in.
    if (wissel.Defect == PointFault::None && wissel.Stand == PointPosition::Straight) stand = ",r";
    if (wissel.Defect == PointFault::None && wissel.Stand == PointPosition::Diverging) stand = ",a";
    s.append("w:").append(wissel.Naam).append(stand);
    return true;
  });
}

void TpSendMsg::MeldMeetpunt(const TpMeetpunt& meetpunt) {
  Report([&](std::string& s) {
    // The train number follows the state either way, giving "m:<name>,b,<number>" or
    // "m:<name>,v,<number>".
    s.append("m:").append(meetpunt.Naam).append(meetpunt.Bezet ? ",b," : ",v,");
    s.append(meetpunt.Treinnummer);
    return true;
  });
}

void TpSendMsg::MeldErlaubnisBezet(const TpErlaubnis& erlaubnis) {
  Report([&](std::string& s) {
    // A field's occupancy uses the detector section's "m:" keyword, but without a train number
    // field.
    s.append("m:").append(erlaubnis.Naam).append(erlaubnis.Bezet ? ",b" : ",v");
    return true;
  });
}

void TpSendMsg::MeldErlaubnis(const TpErlaubnis& erlaubnis) {
  Report([&](std::string& s) {
    s.append("e:").append(erlaubnis.Naam).append(",");
    // A locked field in direction 2 gives "e:<name>,2,j".
    AppendNumber(s, erlaubnis.Richting);
    s.append(erlaubnis.Vergrendeld ? ",j" : ",n");
    return true;
  });
}

void TpSendMsg::MeldSein(const TpSein& sein) {
  Report([&](std::string& s) {
    // A signal that is neither operated nor automatic is never reported.
    if (!sein.Bediend && !sein.Autosein) return false;
    s.append("s:").append(sein.Naam).append(sein.Beeld.Veilig ? ",g" : ",r");
    return true;
  });
}

void TpSendMsg::MeldOverweg(const TpOverweg& overweg) {
  Report([&](std::string& s) {
    // While the crossing closes or its barriers come down nothing is reported; Opening already
    // counts as open, ",o".
    if (overweg.Toestand == CrossingState::Closing ||
        overweg.Toestand == CrossingState::BarriersLowering) {
      return false;
    }
    s.append("o:")
        .append(overweg.Naam)
        .append(overweg.Toestand == CrossingState::Closed ? ",s" : ",o");
    return true;
  });
}

void TpSendMsg::MeldTreinInfo(const TpTreinInfo& info) {
  Report([&](std::string& s) {
    const char* soort = nullptr;
    // Only measured and estimated delays have a keyword; any other kind leaves soort null and
    // sends nothing. A measured delay of 3 at post P gives "ti:<number>,ex,3,P".
    switch (info.Soort) {
      case DelayKind::Measured:
        soort = ",ex,";
        break;
      case DelayKind::Estimated:
        soort = ",st,";
        break;
    }
    if (!soort) return false;
    s.append("ti:").append(info.Treinnummer).append(soort);
    AppendNumber(s, info.Vertraging);
    s.append(",").append(info.Post);
    return true;
  });
}

void TpSendMsg::MeldSeinDefect(const TpSein& sein, int lamp) {
  Report([&](std::string& s) {
    // Lamp 0 gives ",g"; every other lamp number gives ",gl".
    s.append("defect:s,").append(sein.Naam).append(lamp == 0 ? ",g" : ",gl");
    return true;
  });
}

void TpSendMsg::Call(std::string_view keyword, const TpBeller& beller) {
  Report([&](std::string& s) {
    s.append(keyword).append(":");
    // A silent train sends no call event at all.
    return AppendParty(s, beller);
  });
}

void TpSendMsg::MeldBellen(const TpBeller& beller) {
  Call("comm_bel", beller);
}

void TpSendMsg::MeldOpnemen(const TpBeller& beller) {
  Call("comm_opn", beller);
}

void TpSendMsg::MeldOphangen(const TpBeller& beller) {
  Call("comm_oph", beller);
}

void TpSendMsg::MeldBericht(const TpBeller& beller, std::uint8_t soort, std::string_view tekst) {
  Report([&](std::string& s) {
    // The keyword is checked first, so a kind the party never speaks is dropped before any text is
    // built.
    const char* keyword = KindKeyword(soort, std::holds_alternative<const TpTrein*>(beller));
    if (keyword == nullptr) return false;
    s.append("comm_msg:");
    if (!AppendParty(s, beller)) return false;
    s.append(",").append(keyword).append(",").append(tekst);
    return true;
  });
}

}  // namespace xolvan
