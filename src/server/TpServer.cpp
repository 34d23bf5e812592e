#include "server/TpServer.h"

namespace xolvan {

TpServer::TpServer(TStringComm& channel)
    : send_(channel),
      core_(&send_),
      comm_(core_, send_),
      monteur_(core_),
      read_(core_, monteur_, comm_, send_) {
  stap_.SetTrainHooks(&traffic_);
  trein_.SetGesprekken(&comm_);
}

void TpServer::Stap() {
  stap_.Stap();
  trein_.Stap();
  comm_.Stap();
  monteur_.Stap(core_.Monteur);
}

RunCounts TpServer::Counts() const {
  RunCounts counts;
  for (const TpVerschijnItem& item : core_.VerschijnItems) counts.entered += item.Verschenen;
  for (const TpTrein& trein : core_.Treinen) {
    // A train that left or was joined to another is gone; a crashed one stays where it is.
    if (trein.Verwijderd) continue;
    ++(trein.Toestand == TrainState::OutOfService ? counts.crashed : counts.present);
  }
  counts.left = core_.TrainsLeft;
  counts.passedAtStop = core_.StopPassages;
  counts.passedAtStopWithLeave = core_.AuthorisedStopPassages;
  return counts;
}

}  // namespace xolvan
