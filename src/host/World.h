#pragma once
// What one simulation file makes: the server core with its step and the three engines, and the
// client's interlocking model. The engines reach the core through the world's own cell, so a new
// world can be built completely while the previous one still runs.

#include "interlocking/TvCore.h"
#include "trains/TpCommPhysics.h"
#include "trains/TpMonteurPhysics.h"
#include "trains/TpTreinPhysics.h"
#include "trains/xolpVerschijnen.h"
#include "world/TpCore.h"
#include "world/TpCoreStap.h"

namespace xolvan {

struct World {
  // `sendCell` is the host's cell of the server sender.
  World(TpSendMsg& sender, TpSendMsg* const& sendCell)
      : core(&sender), comm(coreCell, sendCell), monteur(coreCell) {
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
};

}  // namespace xolvan
