#pragma once
// What one simulation file makes: the server core with its step and the three engines, and the
// client's interlocking model. The engines reach the core through the world's own cell, so a new
// world can be built completely while the previous one still runs.

#include "client/model/TvCore.h"
#include "server/engines/TpCommPhysics.h"
#include "server/engines/TpMonteurPhysics.h"
#include "server/engines/TpTreinPhysics.h"
#include "server/engines/xolpVerschijnen.h"
#include "server/world/TpCore.h"
#include "server/engines/TpCoreStap.h"

namespace xolvan {

// What a run has come to so far, as a summary of a headless run reports it.
struct RunCounts {
  int entered = 0;  // appearance items whose train came into the area
  int present = 0;  // trains in the area and in service
  int crashed = 0;  // trains in the area, out of service after a collision
  int left = 0;     // trains that left at an exit point
  int passedAtStop = 0;
  int passedAtStopWithLeave = 0;
};

struct World {
  explicit World(TpSendMsg& sender)
      : core(&sender), comm(coreCell, sender), monteur(coreCell) {
    stap.SetTrainHooks(&traffic);
    trein.SetGesprekken(&comm);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  TpCore core;
  TpCore* const coreCell = &core;
  TpCoreStap stap{core};
  TpCommPhysics comm;
  TpTreinPhysics trein{core};
  TrainTraffic traffic{core, stap, trein};
  TpMonteurPhysics monteur;
  TvCore model;

  RunCounts Counts() const {
    RunCounts counts;
    for (const TpVerschijnItem& item : core.VerschijnItems) counts.entered += item.Verschenen;
    for (const TpTrein& trein : core.Treinen) {
      // A train that left or was joined to another is gone; a crashed one stays where it is.
      if (trein.Verwijderd) continue;
      ++(trein.Toestand == TrainState::OutOfService ? counts.crashed : counts.present);
    }
    counts.left = core.TrainsLeft;
    counts.passedAtStop = core.StopPassages;
    counts.passedAtStopWithLeave = core.AuthorisedStopPassages;
    return counts;
  }
};

}  // namespace xolvan
