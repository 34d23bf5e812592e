/*
 * Checks how the client's message reader turns each server report into a model change and a
 * handler event. Each case builds a fresh model and reader wired to a string channel, replays some
 * scene-setting messages, then feeds one message and compares the logged event lines. When a
 * message should be ignored, a snapshot of every reported state must stay the same. Further tests
 * pin the numeric message-kind codes, the score counters, readers without handlers or without a
 * model, and a handler that sends a command whose reply comes back while it is still running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/TStringComm.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"

namespace xolvan {
namespace {

// Puts the party kind and train number together with a slash, so a party without a number, such as
// "r", reads "r/".
std::string Who(const TvMessageWie& wie) {
  return wie.Soort + "/" + wie.Treinnummer;
}

// A small model with every kind of element the server reports on, and a reader whose handlers
// write one line per event. Each line shows the element as the handler sees it, so it also tells
// whether the model was updated before the event.
struct ClientReader {
  // Handlers capture this, so a copied or moved ClientReader would still log into the original
  // object.
  ClientReader() {
    // Stands in for the server: a command is first passed to the optional onCommand hook and then
    // answered with "ok". Because OnClientReceive feeds every reply back into read.ReadMsg, a
    // command sent from inside a handler is answered, and read, before that handler returns.
    comm.OnServerReceive = [this](const std::string& m) {
      if (onCommand) onCommand(m);
      comm.SendToClient("ok");
    };
    comm.OnClientReceive = [this](const std::string& m) { read.ReadMsg(m); };
    core.CreateSection("101");
    core.CreateSection("102");
    core.CreateDirectionField("E1");
    core.CreateDirectionField("E2");  // has no section of the same name
    // Only E1 also gets a section of its own name, so an occupation report for "E1" reaches a
    // section and one for "E2" is ignored.
    core.CreateSection("E1");
    core.CreateCrossing("OW1");
    core.CreatePoint("W1", "101", false, "G1");
    core.CreatePoint("W2", "102", true, "G1");
    // Signal names are looked up exactly as written, so "S14" misses "s14". Lamp defect reports
    // find "s12" as S12 all the same.
    core.CreateSignal("S12", "r12");
    core.CreateSignal("s14", "r14");
    // Without this pointer the reader drops every event, as the test with a null Core expects.
    read.Core = &core;
    BindAll();
  }

  void BindAll() {
    // Logging the position from the element itself shows the stored value, for example "a" gives
    // 1, "r" gives 0 and "u" gives 2.
    read.OnWissel = [this](TvWissel& w) { Log("wissel " + w.Naam + " " + Num(w.Stand)); };
    read.OnSein = [this](TvSein& s) { Log("sein " + s.Naam + " " + s.Beeld); };
    // The previous occupation and number come in as arguments, so the line reads "now ... was
    // ...". For example "m:101,b,1234" on a free section logs "1/1234 was 0/".
    read.OnMeetpunt = [this](TvMeetpunt& m, bool vorigBezet, const std::string& vorigNummer) {
      Log("meetpunt " + m.Naam + " " + Num(m.Bezet) + "/" + m.Treinnummer + " was " +
          Num(vorigBezet) + "/" + vorigNummer);
    };
    read.OnErlaubnis = [this](TvErlaubnis& e) {
      Log("erlaubnis " + e.Naam + " " + Num(e.Richting) + " " + Num(e.Vastgelegd));
    };
    read.OnOverweg = [this](TvOverweg& o) {
      Log("overweg " + o.Naam + " " + Num(o.Gesloten) + " " + Num(o.SluitenGevraagd));
    };
    // The kind is logged as its integer: "st" gives 0 and "ex" gives 1.
    read.OnTreinInfo = [this](const TvTreinInfo& i) {
      Log("treininfo " + i.Treinnummer + " " + Num(static_cast<int>(i.Soort)) + " " +
          std::to_string(i.Vertraging) + " " + i.Post);
    };
    read.OnStatusRegel = [this](const std::string& t) { Log("status " + t); };
    read.OnBel = [this](const TvMessageWie& w) { Log("bel " + Who(w)); };
    read.OnOpnemen = [this](const TvMessageWie& w) { Log("opnemen " + Who(w)); };
    read.OnOphangen = [this](const TvMessageWie& w) { Log("ophangen " + Who(w)); };
    // The kind is logged as its integer code, for example "km" gives 5 and "mact" gives 4.
    read.OnBericht = [this](const TvMessageWie& w, MessageKind kind, const std::string& t) {
      Log("bericht " + Who(w) + " " + Num(static_cast<int>(kind)) + " " + t);
    };
    read.OnScoreKlaar = [this] { Log("scoreklaar"); };
    // The lamp is logged as a number: "g" gives 0 and "gl" gives 1.
    read.OnSeinDefect = [this](TvSein& s, std::uint8_t lamp) {
      Log("defect " + s.Naam + " " + Num(lamp));
    };
  }

  // Takes an int, so bools and enum values converted by the callers print as digits, for example
  // true as "1".
  static std::string Num(int value) { return std::to_string(value); }
  void Log(const std::string& line) { events.push_back(line); }

  // Every state the server reports, in one line, to see that an ignored message changes nothing.
  std::string Snapshot() const {
    std::string s;
    for (const TvWissel& w : core.AlleWissels()) s += w.Naam + "=" + Num(w.Stand) + " ";
    for (const TvMeetpunt& m : core.Meetpunten()) {
      s += m.Naam + "=" + Num(m.Bezet) + "/" + m.Treinnummer + " ";
    }
    for (const TvSein& sein : core.Seinen()) s += sein.Naam + "=" + sein.Beeld + " ";
    for (const TvErlaubnis& e : core.Erlaubnissen()) {
      s += e.Naam + "=" + Num(e.Richting) + "/" + Num(e.Vastgelegd) + " ";
    }
    for (const TvOverweg& o : core.Overwegen()) s += o.Naam + "=" + Num(o.Gesloten) + " ";
    for (int v : {core.ScorePunct0, core.ScorePunct3, core.ScorePunctN, core.ScoreDelayAd,
                  core.ScoreDelayRm, core.ScorePlatfJ, core.ScorePlatfN}) {
      s += Num(v) + " ";
    }
    return s + Num(static_cast<int>(core.Gesprekken().size()));
  }

  // Members are built in declaration order, so pump and comm exist before send binds to them, and
  // send exists before read. core is only handed to read as a pointer in the constructor body.
  HeadlessPump pump;
  TStringComm comm;
  TvSendMsg send{comm, pump};
  TvReadMsg read{send};
  TvCore core;
  // Empty unless a test sets it, so by default commands are answered only with "ok".
  std::function<void(const std::string&)> onCommand;
  std::vector<std::string> events;
};

struct EventCase {
  // Shown through SCOPED_TRACE, so a failing expectation names its case.
  const char* name;
  std::vector<std::string> before;  // messages that set the scene; their events are not checked
  std::string message;
  std::vector<std::string> expected;  // empty: ignored, and the model must not change
};

// Each case gets its own ClientReader, so no state carries over between cases.
void RunCases(const std::vector<EventCase>& cases) {
  for (const EventCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ClientReader r;
    for (const std::string& m : tc.before) r.read.ReadMsg(m);
    // Events raised by the setup messages are dropped, so only the checked message's events are
    // compared.
    r.events.clear();
    // Taken after setup, so an ignored message must leave exactly the scene that the "before"
    // messages built.
    const std::string before = r.Snapshot();
    r.read.ReadMsg(tc.message);
    EXPECT_EQ(r.events, tc.expected);
    if (tc.expected.empty()) {
      EXPECT_EQ(r.Snapshot(), before);
    }
  }
}

TEST(ClientEvents, ElementReportsUpdateTheModelThenRaiseTheirEvent) {
  // Names match case-sensitively, so "w1" and "e1" are ignored. For a direction, only the leading
  // digits count and the value keeps its low byte: "258" gives 258 - 256 = 2, "1x" gives 1, "-1"
  // gives 0, and the 20-digit value gives 255. Only a lowercase "j" marks the direction as held,
  // so "J" gives 0. An unknown point or crossing state keeps the old value and still raises the
  // event.
  RunCases({
      {"point diverging", {}, "w:W1,a", {"wissel W1 1"}},
      {"point straight", {"w:W2,a"}, "w:W2,r", {"wissel W2 0"}},
      {"point without end position", {"w:W1,a"}, "w:W1,u", {"wissel W1 2"}},
      {"point with unknown position keeps it", {"w:W1,a"}, "w:W1,x", {"wissel W1 1"}},
      {"point name in other letter case", {}, "w:w1,a", {}},
      {"unknown point", {}, "w:W9,a", {}},
      {"section occupied with number", {}, "m:101,b,1234", {"meetpunt 101 1/1234 was 0/"}},
      {"section freed keeps its number",
       {"m:101,b,1234"},
       "m:101,v,1234",
       {"meetpunt 101 0/1234 was 1/1234"}},
      {"section number cleared", {"m:101,b,1234"}, "m:101,b,", {"meetpunt 101 1/ was 1/1234"}},
      {"section state other than b is free",
       {"m:101,b,1"},
       "m:101,B,1",
       {"meetpunt 101 0/1 was 1/1"}},
      {"direction field occupation reaches the section of that name",
       {"m:E1,b,88"},
       "m:E1,b",
       {"meetpunt E1 1/ was 1/88"}},
      {"direction field occupation without such a section", {}, "m:E2,b", {}},
      {"section name in other letter case", {}, "m:e1,b", {}},
      {"signal proceed", {}, "s:S12,g", {"sein S12 g"}},
      {"signal stop", {"s:S12,g"}, "s:S12,r", {"sein S12 r"}},
      {"signal aspect stored as received", {}, "s:S12,gk,x", {"sein S12 gk,x"}},
      {"signal name must match exactly", {}, "s:S14,g", {}},
      {"signal in small letters", {}, "s:s14,g", {"sein s14 g"}},
      {"direction held", {}, "e:E1,2,j", {"erlaubnis E1 2 1"}},
      {"direction released", {"e:E1,2,j"}, "e:E1,0,n", {"erlaubnis E1 0 0"}},
      {"direction conflicting", {}, "e:E2,4,n", {"erlaubnis E2 4 0"}},
      {"direction keeps the low byte", {}, "e:E1,258,j", {"erlaubnis E1 2 1"}},
      {"direction of many digits", {}, "e:E1,99999999999999999999,J", {"erlaubnis E1 255 0"}},
      {"direction from leading digits", {}, "e:E1,1x,j", {"erlaubnis E1 1 1"}},
      {"direction without digits", {"e:E1,2,j"}, "e:E1,-1,j", {"erlaubnis E1 0 1"}},
      {"direction field in other letter case", {}, "e:e1,1,j", {}},
      // A crossing reported closed was asked to close: so a loaded game tells the client.
      {"crossing closed", {}, "o:OW1,s", {"overweg OW1 1 1"}},
      {"crossing open", {"o:OW1,s"}, "o:OW1,o", {"overweg OW1 0 1"}},
      {"crossing with unknown state keeps it", {"o:OW1,s"}, "o:OW1,x", {"overweg OW1 1 1"}},
      {"unknown crossing", {}, "o:OW2,s", {}},
  });
}

TEST(ClientEvents, TrainInfoStatusAndLampReportsRaiseTheirEvents) {
  // A post may contain commas because it is the rest of the line. The delay must be a whole number
  // within bounds: "3m", a missing delay, 2147483647 and -86400001 are all rejected, while
  // 86400000 is accepted. A status line is kept whole after "smsg:". A defect is read only for
  // kind "s" with colours "g" or "gl".
  RunCases({
      {"estimated delay", {}, "ti:1234,st,-90,Zwolle", {"treininfo 1234 0 -90 Zwolle"}},
      {"measured delay, post with comma",
       {},
       "ti:1234,ex,300,Post, oost",
       {"treininfo 1234 1 300 Post, oost"}},
      {"delay of unknown kind", {}, "ti:1234,xx,300,Zwolle", {}},
      {"delay that is no number", {}, "ti:1234,st,3m,Zwolle", {}},
      {"delay missing", {}, "ti:1234,st", {}},
      {"delay that would overflow a set time", {}, "ti:1234,ex,2147483647,Zwolle", {}},
      {"early beyond any stored delay", {}, "ti:1234,st,-86400001,Zwolle", {}},
      {"latest stored delay",
       {},
       "ti:1234,ex,86400000,Zwolle",
       {"treininfo 1234 1 86400000 Zwolle"}},
      {"status line with comma and colon",
       {},
       "smsg:TREIN 1234 (80 km/u, STS): (+3)",
       {"status TREIN 1234 (80 km/u, STS): (+3)"}},
      {"status end line", {}, "smsg:--", {"status --"}},
      {"green lamp", {}, "defect:s,S12,g", {"defect S12 0"}},
      {"yellow lamp, name in other letter case", {}, "defect:s,s12,gl", {"defect S12 1"}},
      {"lamp of unknown colour", {}, "defect:s,S12,r", {}},
      {"lamp defect of something else", {}, "defect:w,S12,g", {}},
      {"lamp defect of unknown signal", {}, "defect:s,S99,g", {}},
  });
}

TEST(ClientEvents, TelephoneMessagesNameTheirParty) {
  // A "t" party carries a train number and an "r" party carries none. Message text is everything
  // after the kind keyword, commas included. Kind keywords are accepted in lowercase only.
  RunCases({
      {"train rings", {}, "comm_bel:t,1234", {"bel t/1234"}},
      {"repair service rings", {}, "comm_bel:r", {"bel r/"}},
      {"train answers", {}, "comm_opn:t,1234", {"opnemen t/1234"}},
      {"repair service answers", {}, "comm_opn:r", {"opnemen r/"}},
      {"train hangs up", {}, "comm_oph:t,1234", {"ophangen t/1234"}},
      {"repair service hangs up", {}, "comm_oph:r", {"ophangen r/"}},
      {"train message with comma in text",
       {},
       "comm_msg:t,1234,km,Klaar, over.",
       {"bericht t/1234 5 Klaar, over."}},
      {"repair service message",
       {},
       "comm_msg:r,mact,Met de storingsdienst. Over.",
       {"bericht r/ 4 Met de storingsdienst. Over."}},
      {"message of unknown kind", {}, "comm_msg:t,1234,x,Hallo", {}},
      {"message kind in capitals", {}, "comm_msg:t,1234,KM,Hallo", {}},
  });
}

TEST(ClientEvents, MessageKeywordsMapToTheClientsKindCodes) {
  // Kept in the same order as codes, so entry i must convert to codes[i].
  const std::pair<const char*, MessageKind> kinds[] = {
      {"r", MessageKind::WaitingAtSignal},
      {"sts", MessageKind::PassedSignalAtStop},
      {"tact", MessageKind::AwaitingInstruction},
      {"ok", MessageKind::Acknowledge},
      {"mact", MessageKind::AwaitingJob},
      {"km", MessageKind::ReadyToDepart},
      {"i", MessageKind::Information},
  };
  const int codes[] = {0, 1, 2, 3, 4, 5, 6};
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(kinds[i].first);
    EXPECT_EQ(static_cast<int>(kinds[i].second), codes[i]);
    ClientReader r;
    std::vector<MessageKind> seen;
    // Replaces the logging handler so the enum value itself is compared, not its printed number.
    r.read.OnBericht = [&](const TvMessageWie&, MessageKind kind, const std::string&) {
      seen.push_back(kind);
    };
    // Builds, for example, "comm_msg:t,1234,km,tekst" for each keyword.
    r.read.ReadMsg(std::string("comm_msg:t,1234,") + kinds[i].first + ",tekst");
    EXPECT_EQ(seen, std::vector<MessageKind>{kinds[i].second});
  }
}

TEST(ClientEvents, ScoreLinesFillTheCountersAndDoneRaisesTheEvent) {
  ClientReader r;
  bool doneSeenWithCounters = false;
  // Reads the counters at the moment the event fires, so it proves they were filled before
  // "score:done" was handled.
  r.read.OnScoreKlaar = [&] {
    doneSeenWithCounters = r.core.ScorePunct0 == 12 && r.core.ScorePlatfN == 7;
  };
  for (const char* line :
       {"score:start", "score:punct0,12", "score:punct3,3", "score:punctn,-1", "score:delayad,40",
        "score:delayrm,5", "score:platfj,9", "score:platfn,7"}) {
    r.read.ReadMsg(line);
  }
  EXPECT_EQ(r.core.ScorePunct0, 12);
  EXPECT_EQ(r.core.ScorePunct3, 3);
  EXPECT_EQ(r.core.ScorePunctN, -1);
  EXPECT_EQ(r.core.ScoreDelayAd, 40);
  EXPECT_EQ(r.core.ScoreDelayRm, 5);
  EXPECT_EQ(r.core.ScorePlatfJ, 9);
  EXPECT_EQ(r.core.ScorePlatfN, 7);
  // Still false because the counter lines alone never call OnScoreKlaar.
  EXPECT_FALSE(doneSeenWithCounters);
  r.read.ReadMsg("score:done");
  EXPECT_TRUE(doneSeenWithCounters);

  // Unknown keys and unreadable values change nothing.
  const std::string before = r.Snapshot();
  // Keys are case-sensitive. A value with trailing characters, an empty value or a value too large
  // for the counter is rejected, and a line without a colon is ignored. The unchanged snapshot
  // also shows that "score:start" does not reset the counters.
  for (const char* line : {"score:start", "score:Punct0,5", "score:punct0,5x", "score:punct3,",
                           "score:platfj,99999999999", "score"}) {
    r.read.ReadMsg(line);
  }
  EXPECT_EQ(r.Snapshot(), before);
}

TEST(ClientEvents, UnknownKeywordsAreIgnored) {
  // Keywords are matched case-sensitively and in full. An empty line or a keyword without a colon
  // is dropped.
  RunCases({
      {"point keyword in capitals", {}, "W:W1,a", {}},
      {"unknown keyword", {}, "wissel:W1,a", {}},
      {"empty message", {}, "", {}},
      {"keyword only", {}, "m", {}},
      {"status keyword in capitals", {}, "SMSG:tekst", {}},
  });
}

TEST(ClientEvents, UnboundHandlersAreSkippedAfterTheModelIsUpdated) {
  ClientReader r;
  // Shares the send channel and the model but has no handlers bound, so only the model updates are
  // visible.
  TvReadMsg unbound(r.send);
  unbound.Core = &r.core;
  for (const char* m : {"w:W1,a", "m:101,b,1234", "s:S12,g", "e:E1,1,j", "o:OW1,s", "ti:1,st,1,P",
                        "smsg:x", "comm_bel:r", "comm_opn:r", "comm_oph:r", "comm_msg:r,ok,x",
                        "defect:s,S12,g", "score:punct0,4", "score:done"}) {
    unbound.ReadMsg(m);
  }
  // The expected state lists W1 diverging, section 101 occupied by 1234, S12 proceed, s14 with an
  // empty aspect, E1 held in direction 1, OW1 closed and the first counter at 4. The conversation
  // count stays 0 after the telephone messages.
  EXPECT_EQ(r.Snapshot(),
            "W1=1 W2=2 101=1/1234 102=0/ E1=0/ S12=g s14= E1=1/1 E2=0/0 OW1=1 "
            "4 0 0 0 0 0 0 0");
}

TEST(ClientEvents, WithoutAModelEventsAreDroppedButRepliesStillArrive) {
  ClientReader r;
  // With no model, even reports that touch no element, such as status and telephone lines, raise
  // no event.
  r.read.Core = nullptr;
  for (const char* m :
       {"w:W1,a", "m:101,b,1234", "s:S12,g", "e:E1,1,j", "o:OW1,s", "ti:1,st,1,P", "smsg:x",
        "comm_bel:r", "comm_msg:r,ok,x", "defect:s,S12,g", "score:punct0,4", "score:done", "x"}) {
    r.read.ReadMsg(m);
  }
  EXPECT_TRUE(r.events.empty());
  // The "ok" reply still passes through a reader that has no model without throwing.
  EXPECT_NO_THROW(r.send.SendBroadcast());
}

// A section handler that commands something whose events come back inside it: the outer handler's
// arguments must still describe the outer report.
TEST(ClientEvents, NestedReportsInsideAHandlerDoNotDisturbItsArguments) {
  ClientReader r;
  r.onCommand = [&](const std::string& m) {
    // Answers the train-number command with a section report, which reaches the client before the
    // "ok".
    if (m == "m:101,5678") r.comm.SendToClient("m:101,b,5678");
  };
  std::vector<std::string> seen;
  r.read.OnMeetpunt = [&](TvMeetpunt& m, bool vorigBezet, const std::string& vorigNummer) {
    // Captured before the nested command, to be compared with the same arguments afterwards.
    const std::string before = std::to_string(vorigBezet) + "/" + vorigNummer;
    // Only the outer report has 1234, so the inner event renames nothing and the recursion stops
    // after one level. The inner handler logs first, showing 1/1234 as its previous state. The
    // outer one logs next, and its arguments still show the original 0/ although the section now
    // holds 5678.
    if (m.Treinnummer == "1234") r.send.SendTreinnummer(m, "5678");
    seen.push_back(before + " -> " + std::to_string(vorigBezet) + "/" + vorigNummer + " now " +
                   m.Treinnummer);
  };
  r.read.ReadMsg("m:101,b,1234");
  EXPECT_EQ(seen, (std::vector<std::string>{"1/1234 -> 1/1234 now 5678", "0/ -> 0/ now 5678"}));
}

}  // namespace
}  // namespace xolvan
