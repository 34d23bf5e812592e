// A driver's call made by the real train engine, carried by the communication engine and answered
// with the signaller's command lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Random.h"
#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "server/TpServer.h"

namespace xolvan::test {
namespace {

using Lines = std::vector<std::string>;

// c1 (1C) -S12-> c3 (3C); the host's whole step with trains.
class LiveWorld {
 public:
  TStringComm comm{"unused-log.txt"};
  TpServer server{comm};
  TpCore& core = server.Core();
  Lines received;

  LiveWorld() {
    // Commands sent from the client end go straight into the server, so a reply is already in
    // `received` by the time SendToServer returns.
    comm.OnServerReceive = [this](const std::string& m) { server.ReadMsg(m); };
    comm.OnClientReceive = [this](const std::string& m) { received.push_back(m); };
    SetSimClock(MakeClock(8, 0, 0));
    // Each definition line builds part of the layout in the class comment, and the core must
    // accept every one of them.
    for (const char* line : {"r c1 1000 - j", "r c3 300 - j", "c c1 e c3 b n j", "m c1 1C",
                             "m c3 3C", "s c1 e c3 b S12 j"}) {
      EXPECT_TRUE(core.RegelVerwerken(line)) << line;
    }
    // The only stock is unit E, which is the unit the test looks up when it builds its train.
    core.MaterieelFiles.push_front(
        MaterieelfileLezen("test", "E 20 80 4000 300 200 140 0.8 j j j\n"));
    // With failures off, the only random draws are the ones the test scripts.
    core.ZonderStoringen = true;
    server.CoreStap().Opstarten();
  }

  void Step() { server.Stap(); }

  Lines Command(const std::string& command) {
    // Clearing first means the returned lines are only the replies to this one command.
    received.clear();
    comm.SendToServer(command);
    return received;
  }

  // Steps until a telephone message reaches the client, at most `seconds`.
  void UntilCall(int seconds) {
    received.clear();
    // The loop takes ten steps for each second, so at most `seconds` of simulated time pass.
    for (int i = 0; i < seconds * 10; ++i) {
      Step();
      for (const std::string& m : received) {
        // This is a prefix test. On the first step that carries a telephone message it stops, and
        // `received` then holds every message of that step.
        if (m.rfind("comm_", 0) == 0) return;
      }
      // Only the latest step's messages are kept, so if no call comes, `received` ends up empty.
      received.clear();
    }
  }
};

TEST(GesprekMetTrein, DriverHeldAtASignalIsToldToWaitAndRingsAgainFiveMinutesLater) {
  LiveWorld w;
  TpTrein& t = w.core.AddTrain();
  t.Treinnummer = "123";
  t.Wagons.push_back({w.core.ZoekWagon("E"), false});
  t.Rail = w.core.ZoekRail("c1");
  // The train's front is 8 m short of the end of the 1000 m rail c1. The train is therefore held
  // at S12, which the driver names in his call.
  t.Positie = 992;
  t.Toestand = TrainState::Running;
  t.Herberekenen();

  // He waits 2 to 4 minutes before he calls (draw 0.5: 3 minutes).
  ScriptedRandom draws(w.core.Toeval, std::vector<double>(500, 0.5));
  const ClockValue start = SimClock();
  w.UntilCall(5 * 60);
  EXPECT_EQ(w.received, Lines{"comm_bel:t,123"});
  EXPECT_EQ(SimClock() - start, 3 * 60);

  EXPECT_EQ(w.Command("comm_opn:t,123"), Lines{"ok"});
  w.UntilCall(5);
  const std::string asks =
      "comm_msg:t,123,r,Hallo, met de machinist van trein één twee drie. Ik sta al even voor "
      "stoptonend sein Sierra één twee. Vergeet u mij niet? Over.";
  EXPECT_EQ(w.received, Lines{asks});

  // The driver is told to wait five minutes. He acknowledges and hangs up, and then stays silent
  // until exactly five minutes later.
  EXPECT_EQ(w.Command("comm_msg:t,123,wtt,5"), Lines{"ok"});
  const ClockValue toldToWait = SimClock();
  w.UntilCall(15);
  EXPECT_EQ(w.received, (Lines{"comm_msg:t,123,i,Begrepen! Over en sluiten.", "comm_oph:t,123"}));

  w.UntilCall(10 * 60);
  EXPECT_EQ(w.received, Lines{"comm_bel:t,123"}) << "no second call meanwhile";
  EXPECT_EQ(SimClock(), toldToWait + 5 * 60);
  EXPECT_EQ(w.Command("comm_opn:t,123"), Lines{"ok"});
  w.UntilCall(5);
  EXPECT_EQ(w.received, Lines{asks});
}

}  // namespace
}  // namespace xolvan::test
