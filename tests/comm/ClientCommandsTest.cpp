/*
 * Tests the client's command sender against a channel whose fake server records each command and
 * answers "ok" or a scripted reply. A table checks the exact text each operation sends, including
 * the operations that send nothing for an unknown kind, party or a command already given. Further
 * tests check that bookkeeping on the point, signal and crossing is done before the command
 * reaches the server. They also check that a point reads as undetermined from its throw until a
 * report arrives, and how a refusal rolls that back. The last test checks that only the exact
 * "unknown train" refusal of a status request becomes EVTrainNotFound.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/TStringComm.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"

namespace xolvan {
namespace {

// An event loop whose pending events are test callbacks, run one per ProcessOneEvent: what the
// user interface does while a command waits for its reply.
class QueuedPump : public EventPump {
 public:
  std::vector<std::function<void()>> pending;

  // Runs one queued callback per call, standing for what the user interface does while a command
  // waits; returning false means nothing was pending.
  bool ProcessOneEvent() override {
    if (pending.empty()) return false;
    auto event = std::move(pending.front());
    pending.erase(pending.begin());
    event();
    return true;
  }
  void PostWakeUp() override {}
};

// The client's sender and reader on a channel whose server records every command and answers "ok"
// unless a command has its own answer.
struct ClientEnd {
  ClientEnd() {
    // onCommand is called before the answer is sent, so a hook sees the client's state at the
    // moment the command arrives.
    comm.OnServerReceive = [this](const std::string& m) {
      received.push_back(m);
      if (onCommand) onCommand(m);
      auto it = answers.find(m);
      comm.SendToClient(it == answers.end() ? "ok" : it->second);
    };
    comm.OnClientReceive = [this](const std::string& m) { read.ReadMsg(m); };
    // The section, direction field, crossing, point in section "101" and signal are created once
    // per ClientEnd; the pointers below refer to objects held by core.
    meetpunt = core.CreateSection("101");
    erlaubnis = core.CreateDirectionField("E1");
    overweg = core.CreateCrossing("OW1");
    wissel = core.CreatePoint("W1", "101", false, "G1");
    sein = &core.CreateSignal("S12", "r12");
  }

  QueuedPump pump;
  TStringComm comm;
  // pump and comm are declared before send and read, so they are built before the objects that
  // take them.
  TvSendMsg send{comm, pump};
  TvReadMsg read{send};
  // read.Core is not set here; tests that feed reports through read set it themselves.
  TvCore core;
  TvMeetpunt* meetpunt;
  TvErlaubnis* erlaubnis;
  TvOverweg* overweg;
  TvWissel* wissel;
  TvSein* sein;
  std::map<std::string, std::string> answers;
  std::function<void(const std::string&)> onCommand;
  std::vector<std::string> received;
};

// Builds a call party from a kind and an optional number; kind "r" is used without a number and
// "t" with a train number.
TvMessageWie Party(std::string soort, std::string nummer = "") {
  return TvMessageWie{std::move(soort), std::move(nummer)};
}

TvTreinInfo Info(std::string nummer, DelaySource soort, std::int32_t vertraging, std::string post) {
  TvTreinInfo info;
  info.Treinnummer = std::move(nummer);
  info.Soort = soort;
  info.Vertraging = vertraging;
  info.Post = std::move(post);
  return info;
}

struct CommandCase {
  const char* name;
  std::function<void(ClientEnd&)> send;
  const char* expected;  // nullptr: nothing reaches the server
};

TEST(ClientCommands, EachOperationSendsItsExactTextOrNothing) {
  const CommandCase cases[] = {
      {"point diverging", [](ClientEnd& c) { c.send.SendWissel(*c.wissel, true); }, "w:W1,a"},
      {"point straight", [](ClientEnd& c) { c.send.SendWissel(*c.wissel, false); }, "w:W1,r"},
      {"point already commanded straight",
       [](ClientEnd& c) {
         c.wissel->GevraagdeStand = kStraight;
         c.send.SendWissel(*c.wissel, false);
       },
       nullptr},
      {"point already commanded diverging",
       [](ClientEnd& c) {
         c.wissel->GevraagdeStand = kDiverging;
         c.send.SendWissel(*c.wissel, true);
       },
       nullptr},
      {"signal clear", [](ClientEnd& c) { c.send.SendSein(*c.sein, "g"); }, "s:S12,g"},
      {"signal on sight", [](ClientEnd& c) { c.send.SendSein(*c.sein, "gk"); }, "s:S12,gk"},
      {"signal stop", [](ClientEnd& c) { c.send.SendSein(*c.sein, "r"); }, "s:S12,r"},
      {"crossing close", [](ClientEnd& c) { c.send.SendOverweg(*c.overweg, true); }, "o:OW1,s"},
      {"crossing open", [](ClientEnd& c) { c.send.SendOverweg(*c.overweg, false); }, "o:OW1,o"},
      {"direction claim",
       [](ClientEnd& c) { c.send.SendErlaubnis(*c.erlaubnis, 2, DirectionAction::Claim); },
       "e:E1,c,2"},
      {"direction release of a high byte",
       [](ClientEnd& c) { c.send.SendErlaubnis(*c.erlaubnis, 255, DirectionAction::Release); },
       "e:E1,r,255"},
      {"direction unknown action",
       [](ClientEnd& c) { c.send.SendErlaubnis(*c.erlaubnis, 1, static_cast<DirectionAction>(2)); },
       nullptr},
      {"train number", [](ClientEnd& c) { c.send.SendTreinnummer(*c.meetpunt, "1234"); },
       "m:101,1234"},
      {"train number cleared", [](ClientEnd& c) { c.send.SendTreinnummer(*c.meetpunt, ""); },
       "m:101,"},
      {"estimated delay, early",
       [](ClientEnd& c) {
         // The delay keeps its sign and is written after "st" for an estimated delay, giving
         // "ti:1234,v,st,-90,Zwolle".
         c.send.SendTreinInfo(Info("1234", DelaySource::Estimated, -90, "Zwolle"));
       },
       "ti:1234,v,st,-90,Zwolle"},
      {"measured delay, post with comma",
       [](ClientEnd& c) {
         // The post is written as is, comma included, as the last field after "ex" for a measured
         // delay.
         c.send.SendTreinInfo(Info("1234", DelaySource::Measured, 300, "Post, oost"));
       },
       "ti:1234,v,ex,300,Post, oost"},
      {"delay of unknown kind",
       [](ClientEnd& c) {
         // A kind outside the enum sends nothing, like the unknown direction action above.
         c.send.SendTreinInfo(Info("1234", static_cast<DelaySource>(2), 300, "Zwolle"));
       },
       nullptr},
      {"call repair service", [](ClientEnd& c) { c.send.SendBel(Party("r")); }, "comm_bel:r"},
      {"call train", [](ClientEnd& c) { c.send.SendBel(Party("t", "1234")); }, "comm_bel:t,1234"},
      {"call unknown party", [](ClientEnd& c) { c.send.SendBel(Party("x", "1234")); }, nullptr},
      {"call empty party", [](ClientEnd& c) { c.send.SendBel(Party("")); }, nullptr},
      {"answer repair service", [](ClientEnd& c) { c.send.SendOpnemen(Party("r")); }, "comm_opn:r"},
      {"answer train", [](ClientEnd& c) { c.send.SendOpnemen(Party("t", "1234")); },
       "comm_opn:t,1234"},
      {"answer party in capitals", [](ClientEnd& c) { c.send.SendOpnemen(Party("T", "1234")); },
       nullptr},
      {"instruct repair service", [](ClientEnd& c) { c.send.SendBericht(Party("r"), "w,W1"); },
       "comm_msg:r,w,W1"},
      {"instruct train",
       [](ClientEnd& c) { c.send.SendBericht(Party("t", "1234"), "rl,5678,Zwolle"); },
       "comm_msg:t,1234,rl,5678,Zwolle"},
      {"instruct unknown party", [](ClientEnd& c) { c.send.SendBericht(Party("x"), "ok"); },
       nullptr},
      {"hang up repair service", [](ClientEnd& c) { c.send.SendOphangen(Party("r")); },
       "comm_oph:r"},
      {"hang up train", [](ClientEnd& c) { c.send.SendOphangen(Party("t", "1234")); },
       "comm_oph:t,1234"},
      {"hang up unknown party", [](ClientEnd& c) { c.send.SendOphangen(Party("x")); }, nullptr},
      {"train status", [](ClientEnd& c) { c.send.SendTreinStatus("1234"); }, "tsr:1234"},
      {"train status without number", [](ClientEnd& c) { c.send.SendTreinStatus(""); }, nullptr},
      {"broadcast", [](ClientEnd& c) { c.send.SendBroadcast(); }, "bc"},
      {"score", [](ClientEnd& c) { c.send.SendScore(); }, "score"},
  };
  // Each case gets a fresh ClientEnd, so a commanded position set by one case cannot suppress
  // another's command.
  for (const CommandCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    ClientEnd c;
    tc.send(c);
    // A null expectation means the server must have received nothing at all.
    const std::vector<std::string> expected =
        tc.expected ? std::vector<std::string>{tc.expected} : std::vector<std::string>{};
    EXPECT_EQ(c.received, expected);
  }
}

TEST(ClientCommands, BookkeepingIsDoneBeforeTheCommandLeaves) {
  ClientEnd c;
  std::vector<std::string> seen;
  c.onCommand = [&](const std::string& m) {
    // The hook records, at arrival, the commanded point position, the signal's stored command and
    // the crossing's close request, showing each was updated before the command left.
    seen.push_back(m + " " + std::to_string(c.wissel->GevraagdeStand) + " " + c.sein->Opdracht +
                   " " + std::to_string(c.overweg->SluitenGevraagd));
  };
  c.send.SendWissel(*c.wissel, true);
  c.send.SendSein(*c.sein, "gk");
  c.send.SendOverweg(*c.overweg, true);
  c.send.SendOverweg(*c.overweg, false);
  // Traced: the signal's command is empty at the point throw and "gk" afterwards; the close
  // request reads 1 for "o:OW1,s" and is back to 0 at "o:OW1,o".
  EXPECT_EQ(seen, (std::vector<std::string>{"w:W1,a 1  0", "s:S12,gk 1 gk 0", "o:OW1,s 1 gk 1",
                                            "o:OW1,o 1 gk 0"}));

  // The commanded position is remembered: the same throw again sends nothing, the other does.
  c.send.SendWissel(*c.wissel, true);
  c.send.SendWissel(*c.wissel, false);
  EXPECT_EQ(c.received.back(), "w:W1,r");
  EXPECT_EQ(c.received.size(), 5u);
  EXPECT_EQ(c.wissel->GevraagdeStand, kStraight);
}

TEST(ClientCommands, AcceptedPointThrowMakesThePointUndeterminedUntilReported) {
  ClientEnd c;
  c.read.Core = &c.core;
  // The point first reports straight, then is marked as commanded diverging without sending, so
  // the straight throw below is not skipped as a repeat.
  c.read.ReadMsg("w:W1,r");
  c.wissel->GevraagdeStand = kDiverging;
  // Thrown back to the position it still reports: a route must not lock over it until the
  // server reports the movement over.
  c.send.SendWissel(*c.wissel, false);
  // Although the point already reports straight, the throw makes it undetermined until the next
  // report.
  EXPECT_EQ(c.wissel->Stand, kUndetermined);
  c.read.ReadMsg("w:W1,r");
  EXPECT_EQ(c.wissel->Stand, kStraight);
}

TEST(ClientCommands, PointIsUndeterminedFromTheThrowUntilItsReportEvenInsideTheWait) {
  struct Case {
    const char* name;
    const char* answer;                  // the server's reply to "w:W1,a"
    std::vector<std::string> inTheWait;  // reports that arrive while the command waits
    std::uint8_t stand;
  };
  // Each case queues one event during the wait that feeds its reports; the reply decides whether
  // the point ends diverging, stays undetermined or is put back to straight after a refusal.
  const Case cases[] = {
      {"the throw ends inside the wait", "ok", {"w:W1,u", "w:W1,a"}, kDiverging},
      {"the throw is still under way", "ok", {"w:W1,u"}, kUndetermined},
      {"the throw is refused", "err:could not change point", {}, kStraight},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    ClientEnd c;
    c.read.Core = &c.core;
    c.read.ReadMsg("w:W1,r");
    c.answers["w:W1,a"] = tc.answer;
    std::uint8_t leaving = kStraight;
    c.onCommand = [&](const std::string&) {
      // Stand is read as the command arrives; it must already be undetermined in every case.
      leaving = c.wissel->Stand;
      // One timer event inside the wait runs the steps that report the point.
      c.pump.pending.push_back([&c, &tc] {
        for (const std::string& report : tc.inTheWait) c.read.ReadMsg(report);
      });
    };
    try {
      c.send.SendWissel(*c.wissel, true);
    } catch (const EVCommandRefused&) {
      // Only the refused case throws, and it expects straight, so a refusal elsewhere fails here.
      EXPECT_EQ(tc.stand, kStraight) << "refused only where expected";
    }
    EXPECT_EQ(leaving, kUndetermined);
    EXPECT_EQ(c.wissel->Stand, tc.stand);
  }
}

TEST(ClientCommands, RefusedPointThrowLeavesThePointAsCommandedBefore) {
  ClientEnd c;
  // Nothing has been reported yet, so Stand starts undetermined.
  c.wissel->GevraagdeStand = kStraight;
  c.answers["w:W1,a"] = "err:could not change point";
  try {
    c.send.SendWissel(*c.wissel, true);
    FAIL() << "refusal not raised";
  } catch (const EVCommandRefused& e) {
    EXPECT_STREQ(e.what(), "could not change point");
  }
  // The refusal puts the commanded position back to straight, so the same diverging throw is not
  // skipped as a repeat.
  EXPECT_EQ(c.wissel->GevraagdeStand, kStraight);
  EXPECT_EQ(c.wissel->Stand, kUndetermined);  // as it was: nothing reported yet

  // Once the section is free the same throw is sent again.
  c.answers.clear();
  // With the scripted refusal removed, the server answers "ok" and the commanded position becomes
  // diverging.
  c.send.SendWissel(*c.wissel, true);
  EXPECT_EQ(c.received, (std::vector<std::string>{"w:W1,a", "w:W1,a"}));
  EXPECT_EQ(c.wissel->GevraagdeStand, kDiverging);
}

TEST(ClientCommands, RefusalsOfOtherCommandsPassThroughUnchanged) {
  ClientEnd c;
  c.answers["s:S12,g"] = "err:unknown signal";
  c.answers["e:E1,c,1"] = "err:direction can not be changed like this now.";
  EXPECT_THROW(c.send.SendSein(*c.sein, "g"), EVCommandRefused);
  // Unlike a refused point throw, a refused signal command keeps the stored command.
  EXPECT_EQ(c.sein->Opdracht, "g");  // the command was given; the server just does not know it
  try {
    c.send.SendErlaubnis(*c.erlaubnis, 1, DirectionAction::Claim);
    FAIL() << "refusal not raised";
  } catch (const EVCommandRefused& e) {
    EXPECT_STREQ(e.what(), "direction can not be changed like this now.");
  }
}

TEST(ClientCommands, TrainStatusTurnsOnlyUnknownTrainIntoTrainNotFound) {
  struct Case {
    const char* reply;
    const char* notFound;  // message of EVTrainNotFound, or nullptr
    const char* refused;   // message of EVCommandRefused, or nullptr
  };
  // Only the exact text "unknown train" becomes EVTrainNotFound, with a message naming the number;
  // a trailing period or a capital stays a plain refusal, and "ok" raises nothing.
  const Case cases[] = {
      {"err:unknown train", "Er is geen trein onder nummer 123.", nullptr},
      {"err:unknown train.", nullptr, "unknown train."},
      {"err:Unknown train", nullptr, "Unknown train"},
      {"err:unknown command", nullptr, "unknown command"},
      {"ok", nullptr, nullptr},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.reply);
    ClientEnd c;
    c.answers["tsr:123"] = tc.reply;
    std::string notFound;
    std::string refused;
    try {
      c.send.SendTreinStatus("123");
    } catch (const EVTrainNotFound& e) {
      notFound = e.what();
    } catch (const EVCommandRefused& e) {
      refused = e.what();
    }
    // An empty string stands for "not raised", so each case also checks that the other exception
    // did not occur.
    EXPECT_EQ(notFound, tc.notFound ? tc.notFound : "");
    EXPECT_EQ(refused, tc.refused ? tc.refused : "");
  }
}

}  // namespace
}  // namespace xolvan
