#pragma once
// The core step of the railway world. The host calls Stap ten times per simulated second; each
// step, in this order: lets trains enter and leave (through the trains' share below), completes
// point movements, recomputes section occupation, re-evaluates direction fields, updates the
// signal aspects, reports every changed element to the client and clears its change flag, times
// the level crossings and reports them, and advances the clock by one second on every tenth step.
//
// Opstarten prepares a loaded world for its first step and reports its initial state; Leegmaken
// returns it to its freshly loaded state. The trains, the timetable and the technician live with
// their own subsystems: the step reaches them only through TrainStepHooks.

#include <string>

#include "server/engines/xolpSeinbeelden.h"
#include "server/world/TpCore.h"
#include "server/world/xolpSporen.h"

namespace xolvan {

// The trains' share of the core step, implemented by the train engine. Without hooks the world
// steps as an area in which no train runs.
class TrainStepHooks {
 public:
  virtual ~TrainStepHooks() = default;

  // First in every step: trains due on the appearance list enter the area, trains at an exit
  // point leave it. After each train that entered, call TpCoreStap::BezettingEnSeinenBijwerken
  // so that the next entry of the same step sees it. Last, begin the step's occupation pass
  // (TpCore::BeginTrainOccupation) and mark the rails of the trains that stay, as
  // MarkOccupiedRails does: the step's sections are worked out from those marks. An
  // EFysiekeWarning thrown here ends the step; the host shows it and steps on.
  virtual void AppearAndDisappear() = 0;

  // Every occupation pass starts with TpCore::BeginTrainOccupation and then calls this: mark
  // every rail some train occupies with TpCore::MarkOccupiedByTrain.
  virtual void MarkOccupiedRails(TpCore& core) = 0;

  // Last in the report pass: report each changed TpTreinInfo ("ti") and clear its flag.
  virtual void ReportTrainInfos() = 0;

  // Start-up, before the first occupation pass: recompute every train's occupied rails, and mark
  // the appearance items due before StartTijd that have an entry point as handled.
  virtual void StartUp() = 0;

  // Reset: free conversations, rolling-stock files, train services, appearance items, trains and
  // train information, and replace the technician by a new one.
  virtual void Clear() = 0;
};

// The level-crossing commands of the signaller; both are always acknowledged.
void OverwegSluiten(TpOverweg& overweg);
void OverwegOpenen(TpOverweg& overweg);

class TpCoreStap {
 public:
  explicit TpCoreStap(TpCore& core) : core_(core), seinbeelden_(core) {}
  TpCoreStap(const TpCoreStap&) = delete;
  TpCoreStap& operator=(const TpCoreStap&) = delete;

  // The train engine hands over its share here; nullptr steps without trains.
  void SetTrainHooks(TrainStepHooks* hooks) { trains_ = hooks; }

  // One step of 0.1 simulated second.
  void Stap();
  // Once per simulation start, before the first step.
  void Opstarten();
  // Back to the freshly loaded world; the section rails computed at start are kept.
  void Leegmaken();

  // Occupation of every section and the aspect of every signal, at once.
  void BezettingEnSeinenBijwerken();

  SignalAspects& Seinbeelden() { return seinbeelden_; }

 private:
  void WisselsBijwerken();
  void BezettingBepalen();
  void ErlaubnissenBijwerken();
  void OverwegenBijwerken();
  void KlokBijwerken();

  void MeldErlaubnissen();
  void MeldMeetpunten();
  void MeldWissels();
  void MeldSeinen();

  TpCore& core_;
  SignalAspects seinbeelden_;
  TrainStepHooks* trains_ = nullptr;
};

}  // namespace xolvan
