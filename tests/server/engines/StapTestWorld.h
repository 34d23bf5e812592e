#pragma once
// A server on a message channel whose client end records every report; its core step runs with a
// stand-in for the trains' share of the step that occupies chosen rails.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "server/TpServer.h"
#include "server/world/WorldFixture.h"

namespace xolvan::test {

class FakeTrains : public TrainStepHooks {
 public:
  FakeTrains(TpSendMsg& send, TpCore& core) : send_(send), core_(core) {}

  std::vector<TpRail*> occupied;   // rails a train stands on
  std::vector<std::string> calls;  // which hooks ran, in order
  std::string trainInfoReport;     // sent by ReportTrainInfos when not empty

  std::function<void()> onAppear;  // what the trains do first in a step

  void AppearAndDisappear() override {
    calls.push_back("appear");
    if (onAppear) onAppear();
    // The step's occupation pass begins here, as the train engine's does.
    core_.BeginTrainOccupation();
    MarkOccupiedRails(core_);
  }
  void MarkOccupiedRails(TpCore& core) override {
    for (TpRail* rail : occupied) core.MarkOccupiedByTrain(*rail);
  }
  void ReportTrainInfos() override {
    if (!trainInfoReport.empty()) send_.Send(trainInfoReport);
    trainInfoReport.clear();
  }
  void StartUp() override { calls.push_back("startup"); }
  void Clear() override { calls.push_back("clear"); }

 private:
  TpSendMsg& send_;
  TpCore& core_;
};

class TickWorld {
 public:
  TStringComm comm{"unused-log.txt"};
  TpServer server{comm};
  TpSendMsg& send = server.Sender();
  TpCore& core = server.Core();
  TpCoreStap& stap = server.CoreStap();
  FakeTrains trains{send, core};
  std::vector<std::string> sent;

  explicit TickWorld(const std::vector<std::string>& lines) {
    comm.OnClientReceive = [this](const std::string& m) { sent.push_back(m); };
    stap.SetTrainHooks(&trains);
    SetSimClock(MakeClock(8, 0, 0));
    LoadLines(core, lines);
    // Lamp failures only where a test asks for them.
    core.SeinStoringKans = 0;
  }

  // Starts the world and forgets its start-up reports.
  void Start() {
    stap.Opstarten();
    sent.clear();
  }

  // Runs steps and returns what they reported.
  std::vector<std::string> Steps(int n) {
    sent.clear();
    for (int i = 0; i < n; ++i) stap.Stap();
    return sent;
  }

  // Steps until the clock shows the given second (the first step of that second not yet run).
  void RunUntil(ClockValue t) {
    while (SimClock() < t) stap.Stap();
  }

  TpRail& Rail(const char* naam) { return *core.ZoekRail(naam); }
  TpSein& Sein(const char* naam) { return *core.ZoekSein(naam); }
  TpMeetpunt& Meetpunt(const char* naam) { return *core.ZoekMeetpunt(naam); }
};

}  // namespace xolvan::test
