/*
 * Runs the technician through a repair job. OpdrachtGeven accepts a job only when he is free and
 * sets a travel deadline. Stap turns each expired deadline into the next phase: on arrival he
 * blocks the point's section and gets a work deadline; when done he lifts the block, makes a point
 * that needs him curable by one more throw, and phones back. Herstellen replays the arrival after
 * a load. MonteurGewond frees him when he is hurt.
 */
#include "server/engines/TpMonteurPhysics.h"

#include <string>

#include "base/xolpTijd.h"
#include "server/world/TpCore.h"

namespace xolvan {
namespace {

// The technician phones the signaller at once with a message to acknowledge.
void Bellen(TpCore& core, std::string tekst, bool aandringen) {
  TpTelefoongesprek& gesprek = core.NieuwGesprek(&core.Monteur, false, true);
  gesprek.Bericht = std::move(tekst);
  gesprek.BerichtSoort = kKindAcknowledge;
  gesprek.Aandringen = aandringen;
}

// The section a working technician blocks, unless the scenario already blocks it for good.
TpMeetpunt* BlockableSection(const TpWissel& wissel) {
  TpMeetpunt* meetpunt = wissel.Meetpunt;
  // A section with VastBezet set is skipped both on arrival and when he finishes, so his work
  // never sets or lifts its blockade.
  return meetpunt != nullptr && !meetpunt->VastBezet ? meetpunt : nullptr;
}

}  // namespace

TpMonteurPhysics::TpMonteurPhysics(TpCore& core) : core_(core) {
  // The callback lives in the core it names, so it can never outlive it.
  core_.onTechnicianHurt = [world = &core_](TpWissel&) { MonteurGewond(*world); };
}

bool TpMonteurPhysics::OpdrachtGeven(TpMonteur& monteur, const TpMonteurOpdracht& opdracht) {
  if (monteur.Toestand != TpMonteur::kFree) return false;
  monteur.Toestand = TpMonteur::kTravelling;
  // The point is looked up only on arrival, so a wrong name is noticed after the travel time has
  // passed.
  monteur.Tijd = RandomClockFromNow(core_.Toeval, 10, 20);
  monteur.Opdracht = opdracht;
  return true;
}

void TpMonteurPhysics::Stap(TpMonteur& monteur) {
  // One deadline in Tijd serves both phases: travel first, then work.
  if (monteur.Toestand == TpMonteur::kFree || !ClockReached(monteur.Tijd)) return;
  if (monteur.Toestand == TpMonteur::kTravelling) {
    monteur.Toestand = TpMonteur::kWorking;
    Aankomen(monteur, false);
  } else {
    monteur.Toestand = TpMonteur::kFree;
    Klaar(monteur);
  }
}

void TpMonteurPhysics::Herstellen(TpMonteur& monteur) {
  // A travelling technician needs nothing restored; he keeps his deadline and arrives through
  // Stap.
  if (monteur.Toestand == TpMonteur::kWorking) Aankomen(monteur, true);
}

void TpMonteurPhysics::Aankomen(TpMonteur& monteur, bool herstel) {
  if (monteur.Opdracht.Soort != kRepairPoint) return;
  TpCore& core = core_;
  TpWissel* wissel = core.ZoekWissel(monteur.Opdracht.Naam);
  if (wissel == nullptr) {
    // An unknown point frees him at once, but he phones about it only on a live arrival, not on a
    // restore.
    if (!herstel) {
      Bellen(core, "Het gevraagde wissel " + monteur.Opdracht.Naam + " kan ik niet vinden!", false);
    }
    monteur.Toestand = TpMonteur::kFree;
    return;
  }
  if (TpMeetpunt* meetpunt = BlockableSection(*wissel)) {
    meetpunt->Blokkade = true;
    meetpunt->Gewijzigd = true;
  }
  wissel->Monteur = &monteur;
  // On restore the stored end time stays, so loading does not lengthen the job.
  if (!herstel) monteur.Tijd = RandomClockFromNow(core_.Toeval, 3, 10);
}

void TpMonteurPhysics::Klaar(TpMonteur& monteur) {
  if (monteur.Opdracht.Soort != kRepairPoint) return;
  TpCore& core = core_;
  TpWissel* wissel = core.ZoekWissel(monteur.Opdracht.Naam);
  // Stap has already made him free, so an unknown point ends the job without a call.
  if (wissel == nullptr) return;
  if (TpMeetpunt* meetpunt = BlockableSection(*wissel)) {
    meetpunt->Blokkade = false;
    meetpunt->Gewijzigd = true;
  }
  std::string tekst;
  if (wissel->Defect == PointFault::NeedsTechnician) {
    // Only curable by the next throw, so the signaller must throw it once more.
    wissel->Defect = PointFault::CuredByThrowing;
    tekst = "Wissel " + monteur.Opdracht.Naam + " zou nu weer moeten werken!";
  } else {
    tekst = "In wissel " + monteur.Opdracht.Naam + " kan ik geen defect ontdekken!";
  }
  Bellen(core, std::move(tekst), false);
  wissel->Monteur = nullptr;
}

void MonteurGewond(TpCore& core) {
  Bellen(core, "Auw, dat waren mijn vingers!", true);
  core.Monteur.Toestand = TpMonteur::kFree;
}

}  // namespace xolvan
