#pragma once
// The server half wired to a message channel, driven only by command lines: the client end records
// every reply and event. A small area:
//
//   r1 (1A, field E1 default 1) -S1-> r2 (2A) -S2-> r3 (3A, field E2 no default) -> r5
//   point P1 at r2's far end (section 2A) diverges to r4 (4A); point P2 at r3's far end (no
//   section) diverges to r4's far end.
//   r5 and r9: rails outside every detector section; level crossing OW1; signal B is a speed sign.
//
// Random waits are forced with ScriptedRandom(core.Toeval, Draws({...})): the given draws first,
// then mid-range ones, so that the core step's own draws never strike a failure.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "server/TpServer.h"

namespace xolvan::test {

using Lines = std::vector<std::string>;

inline const Lines& SmallArea() {
  static const Lines lines = {
      "r r1 500 - j",
      "r r2 300 - j",
      "r r3 200 - j",
      "r r4 200 - j",
      "r r9 100 - j",
      "r r5 100 - j",
      "c r1 e r2 b n j",
      "c r2 e r3 b n j",
      "e E1 1",
      "e E2",
      "m r1 1A E1",
      "m r2 2A",
      "m r3 3A E2",
      "m r4 4A",
      "c r2 e r4 b j n P1 2A",
      "s r1 e r2 b S1 j",
      "s r2 e r3 b S2 a",
      "s r2 b r1 e B n - - 60",
      "c r3 e r5 b n j",
      "c r3 e r4 e j n P2",
      "o OW1",
  };
  return lines;
}

class ServerWorld {
 public:
  TStringComm comm{"unused-log.txt"};
  TpServer server{comm};
  TpSendMsg& sendMsg = server.Sender();
  TpCore& core = server.Core();
  TpCommPhysics& commPhysics = server.CommPhysics();
  TpMonteurPhysics& monteurPhysics = server.MonteurPhysics();
  TpCoreStap& stap = server.CoreStap();
  Lines received;

  ServerWorld() {
    // The trains of these tests stand still as parties to calls: the step runs without traffic.
    stap.SetTrainHooks(nullptr);
    comm.OnServerReceive = [this](const std::string& m) { server.ReadMsg(m); };
    comm.OnClientReceive = [this](const std::string& m) { received.push_back(m); };
    SetSimClock(MakeClock(8, 0, 0));
    for (const std::string& line : SmallArea()) {
      EXPECT_TRUE(core.RegelVerwerken(line)) << line << ": " << core.Foutmelding;
    }
    core.SeinStoringKans = 0;
    stap.Opstarten();
    received.clear();
  }

  // Sends a command and returns what the client received meanwhile: the reply and any events.
  Lines Command(const std::string& command) {
    received.clear();
    comm.SendToServer(command);
    return received;
  }

  // The steps of the host's main loop, without trains: core, conversations, technician.
  void Step() {
    stap.Stap();
    commPhysics.Stap();
    monteurPhysics.Stap(core.Monteur);
  }

  // Steps for whole seconds and returns what the client received meanwhile.
  Lines Run(int seconds) {
    received.clear();
    for (int i = 0; i < seconds * 10; ++i) Step();
    return received;
  }

  // Steps until something reaches the client (at most `seconds`); the time it took in seconds.
  int RunUntilMessage(int seconds) {
    received.clear();
    const ClockValue start = SimClock();
    for (int i = 0; i < seconds * 10 && received.empty(); ++i) Step();
    return SimClock() - start;
  }

  TpTrein& Train(const std::string& number, const char* rail, TrainState state) {
    TpTrein& t = core.AddTrain();
    t.Treinnummer = number;
    t.Rail = core.ZoekRail(rail);
    t.Positie = 50;
    t.Toestand = state;
    return t;
  }
};

// Forces the next random draws, then keeps drawing 0.5.
inline std::vector<double> Draws(std::initializer_list<double> first) {
  std::vector<double> draws(first);
  draws.insert(draws.end(), 500, 0.5);
  return draws;
}

}  // namespace xolvan::test
