#include "server/engines/TpCoreStap.h"

#include "base/xolpTijd.h"
#include "server/world/TpMeldingen.h"

namespace xolvan {

// ---- Level crossings ----

void OverwegSluiten(TpOverweg& overweg) {
  if (overweg.Toestand == CrossingState::Open) {
    overweg.Toestand = CrossingState::Closing;
    overweg.Tijd = SimClock() + 12;
  } else if (overweg.Toestand == CrossingState::Opening) {
    overweg.Toestand = CrossingState::BarriersLowering;
    overweg.Tijd = SimClock() + 10;
  }
}

void OverwegOpenen(TpOverweg& overweg) {
  switch (overweg.Toestand) {
    case CrossingState::Closing:
      overweg.Toestand = CrossingState::Open;
      overweg.Tijd = kNoTime;
      break;
    case CrossingState::BarriersLowering:
      overweg.Toestand = CrossingState::Opening;
      overweg.Tijd = SimClock() + 10;
      break;
    case CrossingState::Closed:
      // The barriers start to rise at once, and the road is reported open from that moment.
      overweg.Toestand = CrossingState::Opening;
      overweg.Tijd = SimClock() + 10;
      overweg.Gewijzigd = true;
      break;
    case CrossingState::Open:
    case CrossingState::Opening:
      break;
  }
}

// ---- The step ----

void TpCoreStap::Stap() {
  // The trains mark the rails they occupy as they are looked at for leaving.
  if (trains_ != nullptr) {
    trains_->AppearAndDisappear();
  } else {
    core_.BeginTrainOccupation();
  }
  WisselsBijwerken();
  for (TpMeetpunt& meetpunt : core_.Meetpunten) core_.BezetBepalen(meetpunt);
  ErlaubnissenBijwerken();
  seinbeelden_.AlleSeinenBijwerken();

  MeldErlaubnissen();
  MeldMeetpunten();
  MeldWissels();
  MeldSeinen();
  if (trains_ != nullptr) trains_->ReportTrainInfos();

  OverwegenBijwerken();
  KlokBijwerken();
}

void TpCoreStap::Opstarten() {
  core_.BuildSections();
  seinbeelden_.Vergeten();
  if (trains_ != nullptr) trains_->StartUp();

  BezettingBepalen();
  ErlaubnissenBijwerken();
  seinbeelden_.AlleSeinenBijwerken();
  WisselsBijwerken();

  // At start-up the signals are reported before the points.
  MeldErlaubnissen();
  MeldMeetpunten();
  MeldSeinen();
  MeldWissels();
  // Both sides begin a game with every crossing open; only one a saved game closed is told.
  for (const TpOverweg& overweg : core_.Overwegen) {
    if (overweg.Toestand == CrossingState::Closed && core_.SendMsg != nullptr) {
      core_.SendMsg->MeldOverweg(overweg);
    }
  }

  core_.TickTeller = 0;
}

void TpCoreStap::Leegmaken() {
  for (TpMeetpunt& meetpunt : core_.Meetpunten) meetpunt.ResetState();
  for (TpErlaubnis& erlaubnis : core_.Erlaubnissen) {
    erlaubnis.ResetState();
    // The next game starts in the default direction, as after loading: without it the automatic
    // signals that need that direction would stay at stop until a train had passed the field.
    erlaubnis.Richting = erlaubnis.StandaardRichting;
  }
  for (TpSein& sein : core_.Seinen) sein.ResetState();
  for (TpWissel& wissel : core_.Wissels) wissel.ResetState();
  for (TpOverweg& overweg : core_.Overwegen) overweg.ResetState();
  if (trains_ != nullptr) trains_->Clear();
  core_.ResetParameters();
  seinbeelden_.Vergeten();
}

void TpCoreStap::BezettingEnSeinenBijwerken() {
  BezettingBepalen();
  seinbeelden_.AlleSeinenBijwerken();
}

void TpCoreStap::WisselsBijwerken() {
  const ClockValue now = SimClock();
  for (TpWissel& wissel : core_.Wissels) {
    // A failed point never finishes its movement.
    if (wissel.Defect == PointFault::None && wissel.Stand != wissel.DoelStand &&
        now >= wissel.KlaarTijd) {
      wissel.Stand = wissel.DoelStand;
      wissel.Gewijzigd = true;
    }
  }
}

void TpCoreStap::BezettingBepalen() {
  core_.BeginTrainOccupation();
  if (trains_ != nullptr) trains_->MarkOccupiedRails(core_);
  for (TpMeetpunt& meetpunt : core_.Meetpunten) core_.BezetBepalen(meetpunt);
}

void TpCoreStap::ErlaubnissenBijwerken() {
  for (TpErlaubnis& veld : core_.Erlaubnissen) {
    if (!veld.Herberekenen) continue;
    const bool vrij = TpCore::ErlaubnisVrij(veld);
    const std::uint8_t richting = veld.Richting;

    if (veld.Vergrendeld && vrij && !veld.Geclaimd) {
      veld.Richting = veld.StandaardRichting;
      veld.Vergrendeld = false;
      veld.RichtingGewijzigd = true;
    }
    if (!vrij && !veld.Vergrendeld) {
      veld.Vergrendeld = true;
      veld.RichtingGewijzigd = true;
    }
    if (veld.StandaardRichting == 0) {
      // The field's direction is the one its sections agree on; 4 when they disagree.
      std::uint8_t combined = 0;
      for (const TpMeetpunt* meetpunt : veld.Meetpunten) {
        if (meetpunt->Richting == 0) continue;
        if (combined == 0) {
          combined = meetpunt->Richting;
        } else if (combined != meetpunt->Richting) {
          combined = 4;
        }
      }
      // A claimed field keeps its direction unless the sections agree on another one. Only an
      // actual change is reported: the re-evaluation runs every step.
      if ((combined != veld.Richting && combined != 0) || !veld.Geclaimd) {
        if (veld.Richting != combined) veld.RichtingGewijzigd = true;
        veld.Richting = combined;
      }
    }
    if (veld.Bezet == vrij) {
      veld.Bezet = !vrij;
      veld.BezetGewijzigd = true;
    }
    if (veld.Richting != richting) seinbeelden_.FieldChanged(veld);
  }
}

void TpCoreStap::OverwegenBijwerken() {
  const ClockValue now = SimClock();
  for (TpOverweg& overweg : core_.Overwegen) {
    const bool inTransition = overweg.Toestand == CrossingState::Closing ||
                              overweg.Toestand == CrossingState::BarriersLowering ||
                              overweg.Toestand == CrossingState::Opening;
    if (inTransition && now > overweg.Tijd) {
      switch (overweg.Toestand) {
        case CrossingState::Closing:
          overweg.Toestand = CrossingState::BarriersLowering;
          overweg.Tijd = now + 10;
          break;
        case CrossingState::BarriersLowering:
          overweg.Toestand = CrossingState::Closed;
          overweg.Tijd = kNoTime;
          overweg.Gewijzigd = true;
          break;
        default:
          overweg.Toestand = CrossingState::Open;
          overweg.Tijd = kNoTime;
          break;
      }
    }
    if (!overweg.Gewijzigd) continue;
    overweg.Gewijzigd = false;
    // While lights flash and barriers move the road is neither open nor closed: nothing is said.
    if (core_.SendMsg != nullptr) core_.SendMsg->MeldOverweg(overweg);
  }
}

void TpCoreStap::KlokBijwerken() {
  if (core_.TickTeller == 9) {
    core_.TickTeller = 0;
    SetSimClock(SimClock() + 1);
  } else {
    ++core_.TickTeller;
  }
}

// ---- Reports ----

void TpCoreStap::MeldErlaubnissen() {
  for (TpErlaubnis& veld : core_.Erlaubnissen) {
    if (veld.RichtingGewijzigd) {
      veld.RichtingGewijzigd = false;
      if (core_.SendMsg != nullptr) core_.SendMsg->MeldErlaubnis(veld);
    }
    if (veld.BezetGewijzigd) {
      veld.BezetGewijzigd = false;
      if (core_.SendMsg != nullptr) core_.SendMsg->MeldErlaubnisBezet(veld);
    }
  }
}

void TpCoreStap::MeldMeetpunten() {
  for (TpMeetpunt& meetpunt : core_.Meetpunten) {
    if (!meetpunt.Gewijzigd) continue;
    meetpunt.Gewijzigd = false;
    if (core_.SendMsg != nullptr) core_.SendMsg->MeldMeetpunt(meetpunt);
  }
}

void TpCoreStap::MeldWissels() {
  for (TpWissel& wissel : core_.Wissels) {
    if (!wissel.Gewijzigd) continue;
    wissel.Gewijzigd = false;
    if (core_.SendMsg != nullptr) core_.SendMsg->MeldWissel(wissel);
  }
}

void TpCoreStap::MeldSeinen() {
  for (TpSein& sein : core_.Seinen) {
    if (!sein.Gewijzigd) continue;
    sein.Gewijzigd = false;
    // Only main signals are reported; the client knows no others.
    if (core_.SendMsg != nullptr) core_.SendMsg->MeldSein(sein);
  }
}

}  // namespace xolvan
