#pragma once
// The server half of one loaded simulation: the railway world (TpCore), its step, the train
// engine with the trains' share of the step (TrainTraffic), the drivers' conversations, the
// technician, and both ends of the server on the channel it is given: the sender of replies and
// reports and the reader of command lines. A server wires itself on construction and owns every
// engine it steps, so a new one can be built and loaded beside the running one and take its place
// only when its simulation loaded whole.

#include <string>

#include "server/comm/TpReadMsg.h"
#include "server/comm/TpSendMsg.h"
#include "server/engines/TpCommPhysics.h"
#include "server/engines/TpCoreStap.h"
#include "server/engines/TpMonteurPhysics.h"
#include "server/engines/TpTreinPhysics.h"
#include "server/engines/xolpVerschijnen.h"
#include "server/world/TpCore.h"

namespace xolvan {

class TStringComm;

// What a run has come to so far, as a summary of a headless run reports it.
struct RunCounts {
  int entered = 0;  // appearance items whose train came into the area
  int present = 0;  // trains in the area and in service
  int crashed = 0;  // trains in the area, out of service after a collision
  int left = 0;     // trains that left at an exit point
  int passedAtStop = 0;
  int passedAtStopWithLeave = 0;
};

class TpServer {
 public:
  explicit TpServer(TStringComm& channel);
  TpServer(const TpServer&) = delete;
  TpServer& operator=(const TpServer&) = delete;

  // One command line that arrived at the server's end of the channel.
  void ReadMsg(const std::string& message) { read_.ReadMsg(message); }
  // One simulation step of 0.1 s: the core step, the trains, the conversations, the technician.
  void Stap();

  TpCore& Core() { return core_; }
  const TpCore& Core() const { return core_; }
  TpCoreStap& CoreStap() { return stap_; }
  TpTreinPhysics& TreinPhysics() { return trein_; }
  TrainTraffic& Traffic() { return traffic_; }
  TpCommPhysics& CommPhysics() { return comm_; }
  TpMonteurPhysics& MonteurPhysics() { return monteur_; }
  TpSendMsg& Sender() { return send_; }

  RunCounts Counts() const;

 private:
  TpSendMsg send_;
  TpCore core_;
  TpCoreStap stap_{core_};
  TpCommPhysics comm_;
  TpTreinPhysics trein_{core_};
  TrainTraffic traffic_{core_, stap_, trein_};
  TpMonteurPhysics monteur_;
  TpReadMsg read_;
};

}  // namespace xolvan
