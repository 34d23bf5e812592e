#pragma once
// The trains' share of the world's core step: trains due on the appearance list enter the area at
// their entry point, trains whose tail reached an exit point leave it, the rails under the trains
// are marked for the section occupation, changed train information is reported, and start-up and
// reset reach the trains and the timetable.
//
// TrainTraffic is handed to TpCoreStap::SetTrainHooks. An entering train is put first in
// TpCore::Treinen and the world's occupation and aspects are brought up to date at once, so that
// the next entry of the same step sees it; a leaving train is marked Verwijderd and taken away by
// the train engine at the end of its step.

#include <string>
#include <vector>

#include "server/engines/TpCoreStap.h"
#include "server/engines/TpTreinPhysics.h"
#include "server/world/TpCore.h"

namespace xolvan {

class TrainTraffic : public TrainStepHooks {
 public:
  TrainTraffic(TpCore& core, TpCoreStap& stap, TpTreinPhysics& physics)
      : core_(core), stap_(stap), physics_(physics) {}

  void AppearAndDisappear() override;
  void MarkOccupiedRails(TpCore& core) override;
  void ReportTrainInfos() override;
  void StartUp() override;
  void Clear() override;

  // The appearance step on its own: raises EFysiekeWarning for an entry point without rail.
  void Verschijnen();

 private:
  // The free-track condition of an entry point.
  bool TrackFree(const TpVerschijnPunt& punt);
  void Enter(TpVerschijnItem& item);
  // Takes the train out when its tail reached an exit point.
  void LeaveAtExit(TpTrein& trein);

  TpCore& core_;
  TpCoreStap& stap_;
  TpTreinPhysics& physics_;
  std::vector<TpRail*> rails_;
};

}  // namespace xolvan
