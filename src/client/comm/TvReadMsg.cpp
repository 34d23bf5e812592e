#include "client/comm/TvReadMsg.h"

#include <charconv>
#include <optional>
#include <utility>

#include "base/MsgFields.h"
#include "base/StoredRange.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"

namespace xolvan {

namespace {

// A direction as the server writes it: the leading digits count (none is 0) and only the low
// byte of the number is kept. Summing modulo 256 gives that byte for any length of digits.
std::uint8_t LowByteOfLeadingDigits(std::string_view text) {
  std::uint8_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') break;
    value = static_cast<std::uint8_t>(value * 10 + (ch - '0'));
  }
  return value;
}

// A whole field in decimal, with an optional minus sign; nothing when it is not one number.
std::optional<std::int32_t> WholeDecimal(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<MessageKind> KindOfKeyword(std::string_view keyword) {
  static constexpr std::pair<std::string_view, MessageKind> kKinds[] = {
      {"r", MessageKind::WaitingAtSignal},
      {"sts", MessageKind::PassedSignalAtStop},
      {"tact", MessageKind::AwaitingInstruction},
      {"ok", MessageKind::Acknowledge},
      {"mact", MessageKind::AwaitingJob},
      {"km", MessageKind::ReadyToDepart},
      {"i", MessageKind::Information},
  };
  for (const auto& [text, kind] : kKinds) {
    if (text == keyword) return kind;
  }
  return std::nullopt;
}

// The party of a ringing, answering or hanging-up message: its kind, then the rest as number.
TvMessageWie PartyOf(std::string_view args) {
  TvMessageWie wie;
  wie.Soort = NextField(args);
  wie.Treinnummer = args;
  return wie;
}

template <typename Handler, typename... Args>
void Raise(const Handler& handler, Args&&... args) {
  if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace

void TvReadMsg::ReadMsg(const std::string& message) {
  const MsgParts parts = SplitMessage(message);
  if (parts.keyword == "ok") {
    sender_.Returned(true, std::string(parts.args));
  } else if (parts.keyword == "err") {
    sender_.Returned(false, std::string(parts.args));
  } else if (Core) {
    ReadEvent(*Core, parts.keyword, parts.args);
  }
}

void TvReadMsg::ReadEvent(TvCore& core, std::string_view keyword, std::string_view args) {
  if (keyword == "w") {
    ReadWissel(core, args);
  } else if (keyword == "m") {
    ReadMeetpunt(core, args);
  } else if (keyword == "s") {
    ReadSein(core, args);
  } else if (keyword == "e") {
    ReadErlaubnis(core, args);
  } else if (keyword == "o") {
    ReadOverweg(core, args);
  } else if (keyword == "ti") {
    ReadTreinInfo(args);
  } else if (keyword == "defect") {
    ReadSeinDefect(core, args);
  } else if (keyword == "smsg") {
    Raise(OnStatusRegel, std::string(args));
  } else if (keyword == "comm_bel") {
    Raise(OnBel, PartyOf(args));
  } else if (keyword == "comm_opn") {
    Raise(OnOpnemen, PartyOf(args));
  } else if (keyword == "comm_oph") {
    Raise(OnOphangen, PartyOf(args));
  } else if (keyword == "comm_msg") {
    ReadBericht(args);
  } else if (keyword == "score") {
    ReadScore(core, args);
  }
}

void TvReadMsg::ReadWissel(TvCore& core, std::string_view args) {
  const std::string_view naam = NextField(args);
  TvWissel* wissel = core.FindPointExact(naam);
  if (!wissel) return;
  if (args == "r") {
    wissel->Stand = kStraight;
  } else if (args == "a") {
    wissel->Stand = kDiverging;
  } else if (args == "u") {
    wissel->Stand = kUndetermined;
  }
  ++wissel->PositionReports;
  Raise(OnWissel, *wissel);
}

// A direction field's occupation arrives here too, without a number; it applies to a section of
// the same name when there is one.
void TvReadMsg::ReadMeetpunt(TvCore& core, std::string_view args) {
  const std::string_view naam = NextField(args);
  TvMeetpunt* meetpunt = core.FindSection(naam);
  if (!meetpunt) return;
  const std::string_view bezet = NextField(args);
  const bool vorigBezet = meetpunt->Bezet;
  std::string vorigTreinnummer = std::move(meetpunt->Treinnummer);
  meetpunt->Bezet = bezet == "b";
  meetpunt->Treinnummer.assign(args);
  Raise(OnMeetpunt, *meetpunt, vorigBezet, vorigTreinnummer);
}

void TvReadMsg::ReadSein(TvCore& core, std::string_view args) {
  const std::string_view naam = NextField(args);
  TvSein* sein = core.FindSignalExact(naam);
  if (!sein) return;
  sein->Beeld.assign(args);
  Raise(OnSein, *sein);
}

void TvReadMsg::ReadErlaubnis(TvCore& core, std::string_view args) {
  const std::string_view naam = NextField(args);
  TvErlaubnis* erlaubnis = core.FindDirectionField(naam);
  if (!erlaubnis) return;
  erlaubnis->Richting = LowByteOfLeadingDigits(NextField(args));
  erlaubnis->Vastgelegd = args == "j";
  Raise(OnErlaubnis, *erlaubnis);
}

void TvReadMsg::ReadOverweg(TvCore& core, std::string_view args) {
  const std::string_view naam = NextField(args);
  TvOverweg* overweg = core.FindCrossing(naam);
  if (!overweg) return;
  if (args == "o") {
    overweg->Gesloten = false;
  } else if (args == "s") {
    // The server closes a crossing only on request: a loaded game tells the client so.
    overweg->Gesloten = true;
    overweg->SluitenGevraagd = true;
  }
  Raise(OnOverweg, *overweg);
}

// The record lives only for the event. A kind or delay the reader cannot read gives no event:
// the process plans would otherwise take a made-up delay for the train. They add the delay to set
// times, so one beyond any stored delay is not read either.
void TvReadMsg::ReadTreinInfo(std::string_view args) {
  TvTreinInfo info;
  info.Treinnummer = NextField(args);
  const std::string_view soort = NextField(args);
  if (soort == "st") {
    info.Soort = DelaySource::Estimated;
  } else if (soort == "ex") {
    info.Soort = DelaySource::Measured;
  } else {
    return;
  }
  const std::optional<std::int32_t> vertraging = WholeDecimal(NextField(args));
  if (!vertraging || !StoredDelayValid(*vertraging)) return;
  info.Vertraging = *vertraging;
  info.Post = args;
  Raise(OnTreinInfo, info);
}

void TvReadMsg::ReadSeinDefect(TvCore& core, std::string_view args) {
  if (NextField(args) != "s") return;
  TvSein* sein = core.FindSignal(NextField(args));
  if (!sein) return;
  if (args == "g") {
    Raise(OnSeinDefect, *sein, std::uint8_t{0});
  } else if (args == "gl") {
    Raise(OnSeinDefect, *sein, std::uint8_t{1});
  }
}

void TvReadMsg::ReadBericht(std::string_view args) {
  TvMessageWie wie;
  wie.Soort = NextField(args);
  if (wie.Soort == "t") wie.Treinnummer = NextField(args);
  const std::optional<MessageKind> kind = KindOfKeyword(NextField(args));
  if (!kind) return;
  Raise(OnBericht, wie, *kind, std::string(args));
}

// "start" and any other key change nothing; an unreadable value leaves the counter as it was.
void TvReadMsg::ReadScore(TvCore& core, std::string_view args) {
  const std::string_view key = NextField(args);
  if (key == "done") {
    Raise(OnScoreKlaar);
    return;
  }
  std::int32_t* counter = key == "punct0"    ? &core.ScorePunct0
                          : key == "punct3"  ? &core.ScorePunct3
                          : key == "punctn"  ? &core.ScorePunctN
                          : key == "delayad" ? &core.ScoreDelayAd
                          : key == "delayrm" ? &core.ScoreDelayRm
                          : key == "platfj"  ? &core.ScorePlatfJ
                          : key == "platfn"  ? &core.ScorePlatfN
                                             : nullptr;
  if (!counter) return;
  if (const std::optional<std::int32_t> value = WholeDecimal(args)) *counter = *value;
}

}  // namespace xolvan
