/*
 * Serves the command lines a client sends: ReadMsg picks a handler by the line's first word. Each
 * handler reads its fields and acts on the railway world, the telephone engine or the technician.
 * It answers "ok", or "err:" with a reason, through the sender. Reports (tsr, score) send "ok"
 * first and then their lines. "comm_bel" starts a call. "comm_opn", "comm_oph" and "comm_msg" find
 * the existing conversation through PartyConversation.
 */
#include "server/comm/TpReadMsg.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/MsgFields.h"
#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "server/comm/TpSendMsg.h"
#include "server/engines/TpCommPhysics.h"
#include "server/engines/TpCoreStap.h"
#include "server/engines/TpMonteurPhysics.h"
#include "server/world/TpCore.h"
#include "server/world/TpTelefoongesprek.h"
#include "server/world/TpTrein.h"

namespace xolvan {
namespace {

// A whole decimal number, optionally signed, and nothing else.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  // from_chars takes no leading '+', so one is removed first. An empty text, anything left after
  // the digits, or a number outside 64 bits gives nothing: "12a" and "+" are refused, while "-7"
  // and "+7" are read.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A missing number stays missing, so Int32(WholeNumber(field)) refuses unreadable and too-large
// fields in one test.
std::optional<std::int32_t> Int32(std::optional<std::int64_t> value) {
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

// The low byte of the number the text begins with; text without leading digits counts as 0.
std::uint8_t LeadingDigitsLowByte(std::string_view text) {
  // Digits past a byte wrap rather than fail. "300" goes 3, 30, 300 and keeps 300 mod 256 = 44.
  // "12x" gives 12.
  std::uint8_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = static_cast<std::uint8_t>(value * 10 + (c - '0'));
  }
  return value;
}

// Any other field, whatever it holds, reads as false; none is refused.
bool Flag(std::string_view field) {
  return field == "j" || field == "J";
}

// "-", or hours ":" minutes.
std::optional<ClockValue> PlanTime(std::string_view field) {
  // The result counts seconds: "7:30" gives 7*3600 + 30*60 = 27000. Minutes are taken as given, so
  // "7:90" gives 30600.
  if (field == "-") return kNoTime;
  const auto colon = field.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto hours = WholeNumber(field.substr(0, colon));
  const auto minutes = WholeNumber(field.substr(colon + 1));
  if (!hours || !minutes) return std::nullopt;
  return Int32(*hours * 3600 + *minutes * 60);
}

std::string TextOrNone(std::string_view field) {
  return field == "-" ? std::string() : std::string(field);
}

// A plan point as the signaller's "nr" instruction gives it: eleven fields. A point with fewer or
// more fields, or with a field that cannot be read, is refused.
std::optional<TpRijplanPunt> ReadNewPlanPoint(std::string_view text) {
  // The loop stops once text is empty and refuses a twelfth field. Only arrival, departure and
  // field 7 can make a complete point unreadable; the flags and texts are always accepted.
  constexpr int kFields = 11;
  std::string_view fields[kFields];
  int count = 0;
  while (!text.empty()) {
    if (count == kFields) return std::nullopt;
    fields[count++] = NextField(text);
  }
  if (count < kFields) return std::nullopt;

  TpRijplanPunt punt;
  const auto aankomst = PlanTime(fields[0]);
  const auto vertrek = PlanTime(fields[1]);
  const auto loskoppelAantal = Int32(WholeNumber(fields[7]));
  if (!aankomst || !vertrek || !loskoppelAantal) return std::nullopt;
  punt.Aankomst = *aankomst;
  punt.Vertrek = *vertrek;
  punt.Station = TextOrNone(fields[2]);
  punt.Spoor = TextOrNone(fields[3]);
  punt.Stop = Flag(fields[4]);
  punt.Koppelen = Flag(fields[5]);
  punt.Keren = Flag(fields[6]);
  punt.LoskoppelAantal = *loskoppelAantal;
  punt.LoskoppelKeren = Flag(fields[8]);
  punt.LoskoppelNummer = TextOrNone(fields[9]);
  punt.NieuwNummer = TextOrNone(fields[10]);
  punt.HeeftNieuwNummer = !punt.NieuwNummer.empty();
  // Half a minute for the stop, and time for what the train does there.
  punt.Wachttijd = 30;
  // Example: a stop that couples and reverses waits 30 + 60 + 240 = 330 s; uncoupling as well
  // makes 450.
  if (punt.Koppelen) punt.Wachttijd += 60;
  if (punt.Keren) punt.Wachttijd += 4 * 60;
  if (punt.LoskoppelAantal != 0) punt.Wachttijd += 2 * 60;
  return punt;
}

// The first point of the plan at that station, or the plan's end.
TpRijplan::iterator FindStation(TpRijplan& plan, std::string_view station) {
  auto it = plan.begin();
  while (it != plan.end() && it->Station != station) ++it;
  return it;
}

std::string NotPassing(std::string_view station) {
  return "Sorry, maar ik kom niet langs station " + std::string(station) + ". Over en sluiten.";
}

}  // namespace

void TpReadMsg::ReadMsg(const std::string& message) {
  using Handler = void (TpReadMsg::*)(std::string_view);
  // A keyword must equal the line's first word exactly, and its handler gets the rest of the line.
  static constexpr std::pair<std::string_view, Handler> kCommands[] = {
      {"w", &TpReadMsg::Wissel},          {"s", &TpReadMsg::Sein},
      {"m", &TpReadMsg::Meetpunt},        {"e", &TpReadMsg::Erlaubnis},
      {"o", &TpReadMsg::Overweg},         {"tsr", &TpReadMsg::TreinStatus},
      {"comm_bel", &TpReadMsg::Bellen},   {"comm_opn", &TpReadMsg::Opnemen},
      {"comm_oph", &TpReadMsg::Ophangen}, {"comm_msg", &TpReadMsg::Bericht},
      {"bc", &TpReadMsg::Broadcast},      {"ti", &TpReadMsg::TreinInfo},
      {"score", &TpReadMsg::Score},
  };
  const MsgParts parts = SplitMessage(message);
  for (const auto& [keyword, handler] : kCommands) {
    if (keyword != parts.keyword) continue;
    // These pointers are checked only after a keyword matched, so an unknown word is reported as
    // unknown even with nothing loaded.
    if (core_ == nullptr || commPhysics_ == nullptr || monteurPhysics_ == nullptr) {
      return SendErr("no simulation loaded");
    }
    return (this->*handler)(parts.args);
  }
  SendErr("unknown command");
}

void TpReadMsg::SendOk() {
  Send("ok");
}

void TpReadMsg::SendErr(std::string_view reason) {
  Send("err:" + std::string(reason));
}

void TpReadMsg::Send(const std::string& message) {
  sendMsg_.Send(message);
}

// ---- Infrastructure ----

void TpReadMsg::Wissel(std::string_view args) {
  // After the point's name, the rest of the line must be exactly "r" (straight) or "a"
  // (diverging). If the core will not move the point, only the error is sent.
  TpWissel* wissel = core_->ZoekWissel(NextField(args));
  if (wissel == nullptr) return SendErr("unknown point");
  PointPosition stand;
  if (args == "r") {
    stand = PointPosition::Straight;
  } else if (args == "a") {
    stand = PointPosition::Diverging;
  } else {
    return SendErr("unknown direction");
  }
  if (!core_->WisselOmzetten(*wissel, stand)) return SendErr("could not change point");
  SendOk();
}

void TpReadMsg::Sein(std::string_view args) {
  TpSein* sein = core_->ZoekSein(NextField(args));
  if (sein == nullptr) return SendErr("unknown signal");
  // The whole rest of the line must be "g" (proceed), "gk" (proceed onto an occupied track) or "r"
  // (stop).
  if (args == "g") {
    core_->SeinBedienen(*sein, SignalCommand::Proceed);
  } else if (args == "gk") {
    core_->SeinBedienen(*sein, SignalCommand::ProceedOntoOccupiedTrack);
  } else if (args == "r") {
    core_->SeinBedienen(*sein, SignalCommand::Stop);
  } else {
    return SendErr("unknown signal message");
  }
  SendOk();
}

void TpReadMsg::Meetpunt(std::string_view args) {
  TpMeetpunt* meetpunt = core_->ZoekMeetpunt(NextField(args));
  if (meetpunt == nullptr) return SendErr("unknown detector");
  // The rest of the line, even when empty, becomes the detector's train number.
  meetpunt->Treinnummer = std::string(args);
  meetpunt->Gewijzigd = true;
  SendOk();
}

void TpReadMsg::Erlaubnis(std::string_view args) {
  TpErlaubnis* erlaubnis = core_->ZoekErlaubnis(NextField(args));
  if (erlaubnis == nullptr) return SendErr("unknown direction");
  const std::string_view action = NextField(args);
  // The text after the action gives the direction as one byte.
  const std::uint8_t richting = LeadingDigitsLowByte(args);
  if (action == "c") {
    // A claim succeeds when the direction is already the one asked for, or when it is free and
    // unclaimed; it then stays claimed.
    const bool allowed = erlaubnis->Richting == richting ||
                         (TpCore::ErlaubnisVrij(*erlaubnis) && !erlaubnis->Geclaimd);
    if (!allowed) return SendErr("direction can not be changed like this now.");
    core_->RichtingZetten(*erlaubnis, richting);
    erlaubnis->Geclaimd = true;
    return SendOk();
  }
  if (action == "r") {
    // A release succeeds only when the digits given equal the current Richting.
    if (erlaubnis->Richting != richting) return SendErr("direction can only be released by owner.");
    core_->RichtingVrijgeven(*erlaubnis);
    return SendOk();
  }
  SendErr("unknown action for direction.");
}

void TpReadMsg::Overweg(std::string_view args) {
  TpOverweg* overweg = core_->ZoekOverweg(NextField(args));
  if (overweg == nullptr) return SendErr("unknown level crossing");
  if (args == "s") {
    OverwegSluiten(*overweg);
  } else if (args == "o") {
    OverwegOpenen(*overweg);
  } else {
    return SendErr("unknown level crossing message");
  }
  SendOk();
}

// ---- Reports ----

void TpReadMsg::TreinStatus(std::string_view args) {
  // The whole rest of the line is the train number. Every line after "ok" is prefixed "smsg:", and
  // "--" ends the report.
  const TpTrein* trein = core_->ZoekTrein(args);
  if (trein == nullptr) return SendErr("unknown train");
  SendOk();

  auto line = [this](const std::string& text) { Send("smsg:" + text); };
  const TpTrein& t = *trein;
  // Example: train 1234 at 80 km/u with Vertraging 3 gives "TREIN 1234 (80 km/u) (+3)". A negative
  // delay keeps its own minus sign.
  std::string summary =
      "TREIN " + t.Treinnummer + " (" + std::to_string(RoundHalfEven(t.Snelheid)) + " km/u";
  if (t.SeinLimiet == 0) summary += " - STS gepasseerd";
  if (t.StsAanwijzing) {
    summary += " - bezit aanwijzing STS-passage voor sein ";
    if (t.StsAanwijzingSein != nullptr) summary += t.StsAanwijzingSein->Naam;
  }
  summary += ")";
  if (t.Vertraging == 0) {
    summary += " (op tijd)";
  } else if (t.Vertraging > 0) {
    summary += " (+" + std::to_string(t.Vertraging) + ")";
  } else {
    summary += " (" + std::to_string(t.Vertraging) + ")";
  }
  line(summary);

  const std::string heading = "STATION        SPOOR AANKOMST VERTREK KOPPELEN KEREN BIJZONDERHEDEN";
  auto points = [&](std::size_t most) {
    for (std::size_t i = 0; i < t.Rijplan.size() && i < most; ++i) {
      line(PuntRegel(t.Rijplan[i], true));
    }
  };
  switch (t.Toestand) {
    case TrainState::Running:
      if (t.Rijplan.empty()) {
        line("Rijden zonder rijplan.");
      } else {
        line(heading);
        line("Op weg naar:");
        points(4);
      }
      break;
    case TrainState::OutOfService:
      line("Trein is gecrasht");
      break;
    // A standing train shows its current point, then up to three more from the plan.
    case TrainState::Standing:
      if (t.HuidigPunt) {
        line(heading);
        line(PuntRegel(*t.HuidigPunt, true));
        line("Daarna verder naar:");
        points(3);
      } else {
        line("Stilstaan zonder rijplan.");
      }
      break;
  }
  line("--");
}

// The arguments are ignored. The seven counters follow "ok" between "score:start" and
// "score:done", each written as "score:key,value".
void TpReadMsg::Score(std::string_view) {
  SendOk();
  const TpCore& core = *core_;
  const std::pair<const char*, std::int32_t> counters[] = {
      {"punct0", core.Punct0},   {"punct3", core.Punct3},   {"punctn", core.PunctN},
      {"delayad", core.DelayAd}, {"delayrm", core.DelayRm}, {"platfj", core.PlatfJ},
      {"platfn", core.PlatfN}};
  Send("score:start");
  for (const auto& [key, value] : counters) {
    Send("score:" + std::string(key) + "," + std::to_string(value));
  }
  Send("score:done");
}

// Expects a number, "v", "st" or "ex", then the minutes. "st" sets an estimated delay and "ex" a
// measured one. Whatever follows the minutes goes to the core unread, and the train number is not
// looked up here.
void TpReadMsg::TreinInfo(std::string_view args) {
  const std::string_view nummer = NextField(args);
  if (NextField(args) != "v") return SendErr("invalid type of train information.");
  const std::string_view soort = NextField(args);
  if (soort != "st" && soort != "ex") return SendErr("invalid delay type.");
  const auto vertraging = Int32(WholeNumber(NextField(args)));
  if (!vertraging) return SendErr("delay is invalid number.");
  core_->TreinVertragingZetten(nummer, *vertraging,
                               soort == "st" ? DelayKind::Estimated : DelayKind::Measured, args);
  SendOk();
}

// ---- Telephone ----

void TpReadMsg::Bellen(std::string_view args) {
  // With "t", the whole rest of the line is the train number. With "r", the conversation belongs
  // to the technician. Either way it opens with the called side's greeting.
  const std::string_view party = NextField(args);
  if (party == "t") {
    TpTrein* trein = core_->ZoekTrein(args);
    if (trein == nullptr) return SendErr("unknown train");
    TpTelefoongesprek& gesprek = core_->NieuwGesprek(trein, true, false);
    gesprek.Bericht = "Hier trein " + SpellOut(trein->Treinnummer) + ". Zegt u het maar. Over.";
    gesprek.BerichtSoort = kKindInstruction;
    return SendOk();
  }
  if (party == "r") {
    TpTelefoongesprek& gesprek = core_->NieuwGesprek(&core_->Monteur, true, false);
    gesprek.Bericht = "Met de storingsdienst. Waarmee kan ik u van dienst zijn? Over.";
    gesprek.BerichtSoort = kKindJob;
    return SendOk();
  }
  SendErr("unknown telephone nr");
}

// Takes the party, and for a train its number, off the front of args, so the caller reads what
// follows. Only a train sets trein, which is how callers tell the two sides apart. Every failure
// has already sent its error, so callers only return on nullptr.
TpTelefoongesprek* TpReadMsg::PartyConversation(std::string_view& args,
                                                std::string_view unknownParty, TpTrein*& trein) {
  const std::string_view party = NextField(args);
  TpTelefoongesprek* gesprek = nullptr;
  if (party == "t") {
    trein = core_->ZoekTrein(NextField(args));
    if (trein == nullptr) {
      SendErr("unknown train");
      return nullptr;
    }
    gesprek = core_->ZoekGesprek(trein);
  } else if (party == "r") {
    gesprek = core_->ZoekGesprek(&core_->Monteur);
  } else {
    SendErr(unknownParty);
    return nullptr;
  }
  if (gesprek == nullptr) SendErr("unknown conversation.");
  return gesprek;
}

void TpReadMsg::Opnemen(std::string_view args) {
  TpTrein* trein = nullptr;
  TpTelefoongesprek* gesprek = PartyConversation(args, "unknown telephone nr", trein);
  if (gesprek == nullptr) return;
  // The client hears a train answer after the "ok", the repair service before it.
  if (trein != nullptr) {
    SendOk();
    commPhysics_->Opnemen(*gesprek);
  } else {
    commPhysics_->Opnemen(*gesprek);
    SendOk();
  }
}

void TpReadMsg::Ophangen(std::string_view args) {
  TpTrein* trein = nullptr;
  TpTelefoongesprek* gesprek =
      PartyConversation(args, "unknown actor to hang up conversation.", trein);
  if (gesprek == nullptr) return;
  // "ok" goes out first, so it comes before any line Ophangen may send.
  SendOk();
  commPhysics_->Ophangen(*gesprek);
}

void TpReadMsg::Bericht(std::string_view args) {
  TpTrein* trein = nullptr;
  TpTelefoongesprek* gesprek = PartyConversation(args, "unknown telephone nr", trein);
  if (gesprek == nullptr) return;
  // The first field after the party is the instruction; the rest are its arguments.
  if (gesprek->Toestand != CallState::AwaitingAnswer) {
    return SendErr("answer cannot be heard now.");
  }
  const std::string_view instruction = NextField(args);
  if (trein != nullptr) return TrainAnswer(*gesprek, *trein, instruction, args);
  RepairServiceAnswer(*gesprek, instruction, args);
}

void TpReadMsg::RepairServiceAnswer(TpTelefoongesprek& gesprek, std::string_view instruction,
                                    std::string_view args) {
  TpCommPhysics& comm = *commPhysics_;
  if (instruction == "ok") {
    if (gesprek.BerichtSoort != kKindAcknowledge) return SendErr("wrong kind of answer.");
    SendOk();
    return comm.AntwoordOntvangen(gesprek);
  }
  if (instruction != "w") return SendErr("unknown repair thing");
  SendOk();
  comm.AntwoordOntvangen(gesprek);
  TpMonteurOpdracht opdracht;
  opdracht.Soort = kRepairPoint;
  opdracht.Naam = std::string(args);
  // When the technician cannot take the point's repair, the conversation's closing line says there
  // is no time.
  if (!monteurPhysics_->OpdrachtGeven(core_->Monteur, opdracht)) {
    gesprek.Afsluiting = "Sorry, maar ik heb nu geen tijd. Over en sluiten.";
  }
  comm.AntwoordOntvangen(gesprek);
}

void TpReadMsg::TrainAnswer(TpTelefoongesprek& gesprek, TpTrein& trein,
                            std::string_view instruction, std::string_view args) {
  TpCommPhysics& comm = *commPhysics_;
  if (instruction == "ok" && gesprek.BerichtSoort != kKindAcknowledge) {
    return SendErr("wrong kind of answer.");
  }
  if (instruction == "wtt") {
    // "wtt" sets a call-back after the given minutes: at SimClock() 27000, "5" gives 27000 + 300 =
    // 27300. The sum is made in 64 bits and then narrowed, so a time beyond 32 bits is refused.
    const auto minutes = Int32(WholeNumber(args));
    const auto terugbelTijd =
        minutes ? Int32(std::int64_t{SimClock()} + std::int64_t{*minutes} * 60) : std::nullopt;
    if (!terugbelTijd) return SendErr("wrong number of minutes");
    gesprek.TerugbelTijd = *terugbelTijd;
    gesprek.Terugbellen = true;
    comm.AntwoordOntvangen(gesprek);
    return SendOk();
  }
  // Unknown instructions are refused before "ok", so they change nothing. After the "ok", a
  // problem with an argument sets the conversation's Afsluiting instead of sending an error.
  static constexpr std::string_view kInstructions[] = {"ok",     "rl",  "stsp", "stspa",
                                                       "vnstsp", "kmb", "ra",   "nr"};
  bool known = false;
  for (std::string_view k : kInstructions) known = known || k == instruction;
  if (!known) return SendErr("unknown train command");
  SendOk();
  comm.AntwoordOntvangen(gesprek);

  if (instruction == "rl") {
    // The first field is the new train number; the core builds the new plan from that number and
    // the rest of the line.
    const std::string nummer(NextField(args));
    trein.Treinnummer = nummer;
    trein.RijplanWissen();
    trein.Rijplan = core_->RijplanVanaf(nummer, args);
    // A standing train without a current stop waits for a service: it now serves the new plan's
    // first point where it stands.
    if (trein.HuidigPunt || trein.Toestand == TrainState::Standing)
      trein.HuidigPunt = trein.VolgendPunt();
  } else if (instruction == "stsp") {
    TpSein* sein = core_->ZoekSein(args);
    if (sein == nullptr) {
      gesprek.Afsluiting = "Sorry, maar volgens mij bestaat sein " + std::string(args) + " niet.";
    } else {
      trein.StsAanwijzing = true;
      trein.StsAanwijzingSein = sein;
    }
  } else if (instruction == "stspa") {
    trein.StsAanwijzing = false;
  } else if (instruction == "vnstsp") {
    trein.RijdenOpZicht = true;
  } else if (instruction == "kmb") {
    trein.KlaarGemeld = false;
  } else if (instruction == "ra") {
    // With no station, the plan's first point is removed; otherwise the first point at that
    // station.
    auto it = args.empty() ? trein.Rijplan.begin() : FindStation(trein.Rijplan, args);
    if (it == trein.Rijplan.end()) {
      gesprek.Afsluiting = NotPassing(args);
    } else {
      trein.Rijplan.erase(it);
    }
  } else if (instruction == "nr") {
    // "-" puts the new point at the front; a station name puts it just after that station's first
    // point. With plan A, B, C, "nr B ..." gives A, B, new, C.
    const std::string_view naStation = NextField(args);
    auto where = trein.Rijplan.begin();
    if (naStation != "-") {
      where = FindStation(trein.Rijplan, naStation);
      if (where == trein.Rijplan.end()) {
        gesprek.Afsluiting = NotPassing(naStation);
        return;
      }
      ++where;
    }
    std::optional<TpRijplanPunt> punt = ReadNewPlanPoint(args);
    if (!punt) {
      gesprek.Afsluiting = "Sorry, maar dat snap ik niet! Over en sluiten.";
      return;
    }
    trein.Rijplan.insert(where, std::move(*punt));
  }
}

// ---- Broadcast ----

void TpReadMsg::Broadcast(std::string_view) {
  // The arguments are ignored and "ok" is sent first. Each train whose Rail is one of a detector's
  // rails, and that has no conversation yet, calls in to report itself.
  SendOk();
  TpCore& core = *core_;
  for (const TpMeetpunt& meetpunt : core.Meetpunten) {
    for (const TpRail* rail : meetpunt.Rails) {
      for (TpTrein& trein : core.Treinen) {
        if (trein.Rail != rail || core.ZoekGesprek(&trein) != nullptr) continue;
        TpTelefoongesprek& gesprek = core.NieuwGesprek(&trein, false, true);
        gesprek.Bericht = "Trein " + SpellOut(trein.Treinnummer) + " meldt zich! Over.";
        gesprek.BerichtSoort = kKindInformation;
      }
    }
  }
}

}  // namespace xolvan
