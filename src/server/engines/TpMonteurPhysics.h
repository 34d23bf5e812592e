#pragma once
// The technician engine. The signaller phones the service and names a point (command "comm_msg"
// with "w"); the reader hands the job to OpdrachtGeven. A free technician travels there (10 to 20
// minutes), blocks the point's section and works (3 to 10 minutes), then makes a point that only
// he can repair curable by one more throw and phones back. Stap advances him once per simulation
// step; his calls are conversations in TpCore::Telefoongesprekken, which the communication engine
// speaks.

#include "server/world/TpMonteur.h"

namespace xolvan {

class TpCore;

class TpMonteurPhysics {
 public:
  // The engine also tells the core how to hurt the technician (MonteurGewond) when the signaller
  // throws the point he works at.
  explicit TpMonteurPhysics(TpCore& core);
  TpMonteurPhysics(const TpMonteurPhysics&) = delete;
  TpMonteurPhysics& operator=(const TpMonteurPhysics&) = delete;

  // False when he is not free; a job is never queued.
  bool OpdrachtGeven(TpMonteur& monteur, const TpMonteurOpdracht& opdracht);
  // Once per simulation step.
  void Stap(TpMonteur& monteur);
  // After a saved game was loaded: a working technician is put back at his point (its section's
  // blockade and the point's reference to him), keeping his stored end time.
  void Herstellen(TpMonteur& monteur);

 private:
  void Aankomen(TpMonteur& monteur, bool herstel);
  void Klaar(TpMonteur& monteur);

  TpCore& core_;
};

// The signaller threw the point the technician works at, and the point has just failed for good:
// he phones "Auw, dat waren mijn vingers!", calling back when hung up on too early, and is free
// again. His reference on the point and its section's blockade stay until he finishes a job there.
void MonteurGewond(TpCore& core);

}  // namespace xolvan
