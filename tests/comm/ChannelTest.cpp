/*
 * Tests the channel between the client's TvSendMsg/TvReadMsg and the server's TpSendMsg/TpReadMsg,
 * joined by one TStringComm. A command with a scripted answer gets those raw lines sent back
 * through the server sender. Any other command goes to the real server reader. The tests check how
 * replies become acceptance or EVCommandRefused and that events arrive before Send returns. They
 * also check that a send nested inside another's wait gets its own reply and that a missing reply
 * raises an error. The rest cover the message log's line format, that logging stops after a failed
 * write and that the failure is told once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/MsgFields.h"
#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"
#include "server/comm/TpReadMsg.h"
#include "server/comm/TpSendMsg.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

// An event loop whose pending events are test callbacks, run one per ProcessOneEvent.
class ScriptedPump : public EventPump {
 public:
  std::vector<std::function<void()>> pending;
  int wakeUps = 0;

  // Runs the oldest queued callback; returning false when the queue is empty tells the caller that
  // no event was processed.
  bool ProcessOneEvent() override {
    if (pending.empty()) return false;
    auto event = std::move(pending.front());
    pending.erase(pending.begin());
    event();
    return true;
  }
  // Wake-ups are only counted, so a test can check how many the sends posted.
  void PostWakeUp() override { ++wakeUps; }
};

// Both halves joined by a channel; the server side answers from a script of raw lines per command.
struct Channel {
  // The default log path is relative, so the log test moves the current directory into a temporary
  // one first.
  explicit Channel(std::string logPath = "log.txt")
      : comm(std::move(logPath)), send(comm, pump), read(send), tpSend(comm), tpRead(tpSend) {
    comm.OnServerReceive = [this](const std::string& m) {
      received.push_back(m);
      if (auto it = answers.find(m); it != answers.end()) {
        for (const auto& line : it->second) tpSend.Send(line);
      } else {
        // Unscripted commands reach the real server reader, which refuses ones it does not know
        // with "unknown command".
        tpRead.ReadMsg(m);
      }
    };
    comm.OnClientReceive = [this](const std::string& m) { read.ReadMsg(m); };
    // Section "5" and point "12" exist so that the "w:12,a" and "m:5,b," reports find objects to
    // apply to.
    core.CreateSection("5");
    core.CreatePoint("12", "5", false, "g12");
    read.Core = &core;
    read.OnWissel = [this](TvWissel& w) { events.push_back("wissel " + w.Naam); };
    read.OnMeetpunt = [this](TvMeetpunt& m, bool, const std::string&) {
      events.push_back("sectie " + m.Naam);
    };
  }

  ScriptedPump pump;
  TvCore core;
  TStringComm comm;
  TvSendMsg send;
  TvReadMsg read;
  TpSendMsg tpSend;
  TpReadMsg tpRead;
  std::map<std::string, std::vector<std::string>> answers;
  std::vector<std::string> received;
  std::vector<std::string> events;
};

TEST(Channel, RepliesAreParsedIntoAcceptedAndRefused) {
  Channel c;
  c.answers["a"] = {"ok"};
  // Both "ok:" and "ok:12,x" count as acceptance, so text after "ok:" does not turn a reply into a
  // refusal.
  c.answers["b"] = {"ok:"};
  c.answers["c"] = {"ok:12,x"};
  // The text after "err:" becomes the message of EVCommandRefused, as the catch below checks.
  c.answers["d"] = {"err:direction can only be released by owner."};
  EXPECT_NO_THROW(c.send.Send("a"));
  EXPECT_NO_THROW(c.send.Send("b"));
  EXPECT_NO_THROW(c.send.Send("c"));
  try {
    c.send.Send("d");
    FAIL() << "refusal not raised";
  } catch (const EVCommandRefused& e) {
    EXPECT_STREQ(e.what(), "direction can only be released by owner.");
  }
}

TEST(Channel, UnknownCommandsAreRefusedByTheServer) {
  Channel c;
  EXPECT_THROW(c.send.Send("zz:1,2"), EVCommandRefused);
  try {
    c.send.Send("nothing");
  } catch (const EVCommandRefused& e) {
    EXPECT_STREQ(e.what(), "unknown command");
  }
}

TEST(Channel, EventsOfACommandAreAppliedBeforeSendReturns) {
  Channel c;
  // The script sends two events before "ok"; the events list must already hold both when Send
  // returns.
  c.answers["w:12,a"] = {"w:12,a", "m:5,b,", "ok"};
  c.send.Send("w:12,a");
  EXPECT_EQ(c.events, (std::vector<std::string>{"wissel 12", "sectie 5"}));
}

TEST(Channel, NestedSendsPairTheirRepliesLastInFirstOut) {
  Channel c;
  c.answers["outer"] = {"ok"};
  c.answers["inner"] = {"err:inner refused"};
  std::string innerResult;
  // A timer fires while the outer command waits and sends a command of its own.
  c.pump.pending.push_back([&] {
    try {
      c.send.Send("inner");
      innerResult = "accepted";
    } catch (const EVCommandRefused& e) {
      innerResult = e.what();
    }
  });
  EXPECT_NO_THROW(c.send.Send("outer"));
  EXPECT_EQ(innerResult, "inner refused");
  EXPECT_EQ(c.received, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_EQ(c.pump.wakeUps, 2);
}

TEST(Channel, MissingReplyIsReportedInsteadOfWaitingForever) {
  Channel c;
  // An empty script means no reply ever arrives and the pump has no events, so Send must raise
  // EXolvanError instead of looping.
  c.answers["silent"] = {};
  EXPECT_THROW(c.send.Send("silent"), EXolvanError);
}

TEST(Channel, LogWritesOneLinePerMessageWithTheSimulatedTime) {
  test::TempDir dir;
  test::ScopedCurrentDir cwd(dir.Path());
  {
    Channel quiet;
    quiet.answers["w:1,a"] = {"ok"};
    quiet.send.Send("w:1,a");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("log.txt")));

  {
    Channel c;
    c.answers["w:12,a"] = {"wissel:12,a", "ok"};
    c.comm.SetLog(true);
    // The simulated clock is what each log line is stamped with: MakeClock(7, 2, 15) prints as
    // "07:02:15", and kNoTime as "--:--:--". ">" marks a command to the server and "<" a message
    // to the client.
    SetSimClock(MakeClock(7, 2, 15));
    c.send.Send("w:12,a");
    SetSimClock(kNoTime);
    c.tpSend.Send("klok");
    SetSimClock(0);
  }
  std::ifstream in(dir.File("log.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"07:02:15: >w:12,a", "07:02:15: <wissel:12,a",
                                             "07:02:15: <ok", "--:--:--: <klok"}));
}

TEST(Channel, AFailedLogWriteIsToldOnceAndEveryMessageIsStillDelivered) {
  // Every write to this device fails for want of space.
  Channel c("/dev/full");
  std::vector<std::string> failures;
  c.comm.OnLogFailure = [&failures](const std::string& text) { failures.push_back(text); };
  c.answers["w:12,a"] = {"w:12,a", "ok"};
  c.answers["w:12,p"] = {"w:12,p", "ok"};
  c.comm.SetLog(true);

  EXPECT_NO_THROW(c.send.Send("w:12,a"));
  EXPECT_NO_THROW(c.send.Send("w:12,p"));
  EXPECT_EQ(c.received, (std::vector<std::string>{"w:12,a", "w:12,p"}));
  EXPECT_EQ(c.events, (std::vector<std::string>{"wissel 12", "wissel 12"}));
  // After the first failed write logging is switched off, so the second command neither writes nor
  // reports again.
  EXPECT_FALSE(c.comm.Logging());
  EXPECT_EQ(failures, (std::vector<std::string>{
                          "Fout bij schrijven naar het berichtenlogboek /dev/full; er wordt niet "
                          "meer gelogd."}));
}

TEST(Channel, AFailedLogWriteIsToldOnceAlsoWhenTheDeliveryThrows) {
  // Member pointers select the send function and its matching receiver, so the same check runs in
  // both directions.
  struct Case {
    const char* name;
    void (TStringComm::*send)(const std::string&);
    TStringComm::Handler TStringComm::*receiver;
  };
  const Case cases[] = {
      {"command to the server", &TStringComm::SendToServer, &TStringComm::OnServerReceive},
      {"report to the client", &TStringComm::SendToClient, &TStringComm::OnClientReceive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringComm comm("/dev/full");
    std::vector<std::string> failures;
    comm.OnLogFailure = [&failures](const std::string& text) { failures.push_back(text); };
    // The receiver throws on every delivery, so each send fails on top of the failed log write;
    // the failure must still be told once and logging turned off.
    comm.*c.receiver = [](const std::string&) { throw EXolvanError("geweigerd"); };
    comm.SetLog(true);

    EXPECT_THROW((comm.*c.send)("w:12,a"), EXolvanError);
    EXPECT_THROW((comm.*c.send)("w:12,p"), EXolvanError);
    EXPECT_FALSE(comm.Logging());
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "Fout bij schrijven naar het berichtenlogboek /dev/full; er wordt "
                            "niet meer gelogd."}));
  }
}

}  // namespace
}  // namespace xolvan
