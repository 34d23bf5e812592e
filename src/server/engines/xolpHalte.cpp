// Stops, departures and the drivers' calls: the timetable side of the train engine.

#include "server/engines/xolpHalte.h"

#include <array>
#include <iterator>

#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "server/engines/TpTreinPhysics.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {

using namespace motion;

namespace {

constexpr std::array<const char*, 5> kFaultReasons = {
    "hij doet het niet.", "de HC is koffie aan het halen.", "de HC moet naar de WC.",
    "er is een storing met de deuren.", "er moet een schoolklas mee."};

// Whole minutes from `since` until now, truncated towards zero.
std::int32_t MinutesSince(ClockValue since) {
  return (SimClock() - since) / 60;
}

bool AnyPlatform(const std::string& spoor) {
  return spoor == "-" || spoor == "0";
}

bool IsMainSignal(const TpSein& sein) {
  return sein.Bediend || sein.Autosein || sein.MaxSnelheid == 0;
}

}  // namespace

// ---- Driver calls ----

const std::string& TpTreinPhysics::DriverText(const TpTrein& trein, std::string_view text) {
  message_.assign("Hallo, met de machinist van trein ");
  message_.append(SpellOut(trein.Treinnummer)).append(". ").append(text);
  return message_;
}

void TpTreinPhysics::Call(TpTrein& trein, bool direct, std::uint8_t soort, bool aandringen,
                          std::uint8_t kenmerk) {
  if (gesprekken_ != nullptr) {
    gesprekken_->NieuwGesprek(trein, direct, message_, soort, aandringen, kenmerk);
  }
}

bool TpTreinPhysics::HasCall(const TpTrein& trein) const {
  return gesprekken_ != nullptr && gesprekken_->ZoekGesprek(trein);
}

bool TpTreinPhysics::HasCall(const TpTrein& trein, std::uint8_t kenmerk) const {
  return gesprekken_ != nullptr && gesprekken_->ZoekGesprekMetKenmerk(trein, kenmerk);
}

void TpTreinPhysics::EndCall(const TpTrein& trein, std::uint8_t kenmerk) {
  if (gesprekken_ != nullptr) gesprekken_->Afbreken(trein, kenmerk);
}

// ---- Running trains ----

void TpTreinPhysics::PuntenOverslaan(TpTrein& trein) {
  while (!trein.Rijplan.empty() && trein.Rijplan.front().Stop &&
         trein.Rijplan.front().Aankomst == kNoTime) {
    trein.Rijplan.pop_front();
  }
}

void TpTreinPhysics::AankomstControleren(TpTrein& trein) {
  if (trein.Snelheid != 0 || trein.Rijplan.empty() || !trein.Rijplan.front().Stop) return;

  // The platform stop board right in front.
  TrackPlace place{trein.Rail, trein.Richting, trein.Positie};
  const SignalAhead found = VolgendSeinOpAfstand(place, 20);
  if (trein.Toestand == TrainState::Running && found.sein != nullptr &&
      MoetStoppenBij(trein, *found.sein)) {
    const TpRijplanPunt& punt = trein.Rijplan.front();
    // A point that accepts any platform is served at whichever it is.
    core_.PerronTellen(punt.Spoor.empty() || AnyPlatform(punt.Spoor) ||
                       punt.Spoor == found.sein->Perron);
    if (!found.sein->Perron.empty()) {
      Aankomen(trein);
    } else {
      trein.Vertraging = MinutesSince(punt.Aankomst);
      trein.Rijplan.pop_front();
    }
  }

  // A train to couple to stands right ahead.
  if (trein.Toestand == TrainState::Running && !trein.Rijplan.empty() &&
      trein.Rijplan.front().Koppelen && KoppelKandidaat(trein, trein.Rijplan.front())) {
    Aankomen(trein);
  }
}

void TpTreinPhysics::Aankomen(TpTrein& trein) {
  trein.Toestand = TrainState::Standing;
  const std::int32_t delay = MinutesSince(trein.Rijplan.front().Aankomst);
  core_.VertragingMelden(trein, delay);
  trein.Vertraging = delay;
  trein.HuidigPunt = trein.VolgendPunt();
}

// ---- At the stop ----

void TpTreinPhysics::AankomstVerwerken(TpTrein& trein) {
  const TpRijplanPunt& punt = *trein.HuidigPunt;

  // The dwell lasts between one and one and a half times the minimum.
  if (punt.Wachttijd >= 0) {
    const double u = core_.Toeval.Draw();
    trein.VertrekNietVoor(static_cast<std::int32_t>(RoundHalfEven((u / 2 + 1) * punt.Wachttijd)));
  }
  // At the stop its announcement no longer limits the speed.
  trein.StationSnelheid = -1;
  // Coupling, reversing and uncoupling, in that order.
  if (punt.Koppelen && KoppelKandidaat(trein, punt)) TreinenKoppelen(trein);
  const bool keren = trein.HuidigPunt->Keren;
  if (keren) {
    trein.Keren(true);
    TrainChanged(trein);
  }
  if (trein.HuidigPunt->LoskoppelAantal != 0) WagonsLoskoppelen(trein, keren);

  // The train goes on as another service from this station.
  if (trein.HuidigPunt->HeeftNieuwNummer) {
    trein.Treinnummer = trein.HuidigPunt->NieuwNummer;
    trein.RijplanWissen();
    trein.Rijplan = core_.RijplanVanaf(trein.Treinnummer, trein.HuidigPunt->Station);
    trein.HuidigPunt = trein.VolgendPunt();
  }
}

bool TpTreinPhysics::KoppelKandidaat(const TpTrein& trein, const TpRijplanPunt& punt) const {
  const TrainAhead ahead = VoorliggendeTrein(trein, 10);
  if (ahead.trein == nullptr || ahead.afstand > 10) return false;
  const TpTrein& other = *ahead.trein;
  return other.Toestand == TrainState::Standing && other.HuidigPunt &&
         other.HuidigPunt->Station == punt.Station;
}

void TpTreinPhysics::TreinenKoppelen(TpTrein& trein) {
  const TrainAhead ahead = VoorliggendeTrein(trein, 10);
  if (ahead.trein == nullptr) return;
  TpTrein& other = *ahead.trein;

  // The train ahead heads the same way first.
  if (ahead.tegemoet) other.Keren(false);

  // One train from the front of the other, its units first.
  trein.Rail = other.Rail;
  trein.Positie = other.Positie;
  trein.Richting = other.Richting;
  trein.Wagons.splice(trein.Wagons.begin(), other.Wagons);
  TrainChanged(trein);

  // The joined train carries the lower number and that number's timetable.
  if (NummerGroter(trein.Treinnummer, other.Treinnummer)) {
    trein.Treinnummer = other.Treinnummer;
    std::swap(trein.Rijplan, other.Rijplan);
    if (other.HuidigPunt && trein.HuidigPunt) trein.HuidigPunt->Vertrek = other.HuidigPunt->Vertrek;
  }

  // The other train is empty and leaves at the end of the step.
  other.Verwijderd = true;
  ++toRemove_;
  other.Herberekenen();
  if (stepping_) index_.Remove(other);
}

void TpTreinPhysics::WagonsLoskoppelen(TpTrein& trein, bool keren) {
  const TpRijplanPunt& punt = *trein.HuidigPunt;
  // A negative count keeps that many units at the front.
  const std::int32_t n = trein.AantalWagons;
  std::int32_t a = punt.LoskoppelAantal;
  if (a < 0) a = n + a;
  const std::int32_t keep = n - a;
  if (keep <= 0 || keep >= n) return;

  // The rear units become a new train, first in the list.
  const double lengthBefore = trein.Lengte;
  TpTrein& rear = core_.AddTrain();
  rear.Wagons.splice(rear.Wagons.begin(), trein.Wagons, std::next(trein.Wagons.begin(), keep),
                     trein.Wagons.end());

  // Its front is at the tail of the front part, facing the way the train travels.
  const TrainEnd tail = trein.Staart();
  rear.Rail = tail.rail;
  rear.Positie = tail.position;
  rear.Richting = static_cast<std::uint8_t>(1 - tail.direction);
  rear.Toestand = TrainState::Standing;

  // Its own service from this station.
  rear.Treinnummer = punt.LoskoppelNummer;
  rear.Rijplan = core_.RijplanVanaf(rear.Treinnummer, punt.Station);
  rear.HuidigPunt = rear.VolgendPunt();
  rear.VroegsteVertrek = trein.VroegsteVertrek;

  // It keeps the limits the train had.
  rear.Herberekenen();
  rear.BaanSnelheid = trein.BaanSnelheid;
  rear.SeinLimiet = trein.SeinLimiet;
  rear.VoorseinSnelheid = trein.VoorseinSnelheid;
  rear.AankondigingSnelheid = trein.AankondigingSnelheid;
  rear.VorigeSeinLimiet = trein.VorigeSeinLimiet;
  rear.VorigeBaanSnelheid = trein.VorigeBaanSnelheid;
  rear.AfstandSeinLimiet = trein.AfstandSeinLimiet - lengthBefore + rear.Lengte;
  rear.AfstandBaanSnelheid = trein.AfstandBaanSnelheid - lengthBefore + rear.Lengte;

  // The rear part turns back when the timetable says so.
  if (punt.LoskoppelKeren) rear.Keren(!keren);
  TrainChanged(rear);
  TrainChanged(trein);
}

// ---- Departure ----

void TpTreinPhysics::VertrekControleren(TpTrein& trein) {
  const ClockValue now = SimClock();
  const ClockValue vertrek = trein.HuidigPunt->Vertrek;
  const bool mayDepart = vertrek != kNoTime && now >= vertrek &&
                         (trein.VroegsteVertrek == kNoTime || now >= trein.VroegsteVertrek);

  // The fault is over.
  if (trein.Defect && now >= trein.DefectTot) {
    trein.Defect = false;
    if (HasCall(trein, kDepartureFault)) {
      EndCall(trein, kDepartureFault);
    } else {
      trein.KlaarGemeld = true;
    }
  }
  if (!mayDepart || trein.Defect) return;

  // After a fault the driver reports ready and waits for the acknowledgement.
  if (trein.KlaarGemeld) {
    if (!HasCall(trein, kReadyReport)) {
      message_.assign("We kunnen nu vertrekken! Over.");
      Call(trein, true, kReadyToDepart, false, kReadyReport);
    }
    return;
  }

  // The first main signal and the nearest train ahead.
  TrackPlace place{trein.Rail, trein.Richting, trein.Positie};
  double covered = 0;
  WalkProgress progress;
  const TpSein* signal = nullptr;
  while (place.rail != nullptr) {
    const SignalAhead found = VolgendSeinOpAfstand(place, kLookAhead - covered);
    if (found.sein == nullptr || !progress.Gained(found.afstand)) break;
    covered += found.afstand;
    if (IsMainSignal(*found.sein)) {
      signal = found.sein;
      break;
    }
  }
  const double s = signal != nullptr ? covered : kLookAhead;
  const TrainAhead ahead = VoorliggendeTrein(trein, kLookAhead);

  // Why the way is blocked, if it is.
  StandstillReason reason = StandstillReason::None;
  const bool mainSignal = signal != nullptr && (signal->Bediend || signal->Autosein);
  const bool signalAtStop =
      signal != nullptr && ((mainSignal && !signal->Beeld.Veilig) || signal->MaxSnelheid == 0);
  if (signalAtStop && !(trein.StsAanwijzing && trein.StsAanwijzingSein == signal)) {
    reason = StandstillReason::SignalAtStop;
  }
  if (ahead.trein != nullptr && ahead.afstand < s) reason = StandstillReason::TrainAhead;

  // The way is free: a fault may strike, else the train departs.
  if (reason == StandstillReason::None) {
    EndCall(trein, kDepartureBlocked);
    if (core_.Trekking(core_.TreinDefectKans)) {
      trein.Defect = true;
      trein.DefectTot =
          now + 5 * 60 + static_cast<ClockValue>(RoundHalfEven(core_.Toeval.Draw() * 10 * 60));
      const std::string& spoor = trein.HuidigPunt->Spoor;
      const char* why = kFaultReasons[0];
      if (!spoor.empty() && spoor != "0")
        why = kFaultReasons[core_.Toeval.DrawInt(static_cast<int>(kFaultReasons.size()))];
      DriverText(trein, "Sorry, we kunnen nog niet weg, want ");
      message_.append(why).append(" Over.");
      Call(trein, true, kAcknowledge, false, kDepartureFault);
      return;
    }
    trein.Toestand = TrainState::Running;
    trein.Vertraging = MinutesSince(vertrek);
    trein.VroegsteVertrek = kNoTime;
    trein.HuidigPunt.reset();
    return;
  }

  // The way is blocked: the driver calls, once while a train ahead holds it.
  if (HasCall(trein) || (reason == StandstillReason::TrainAhead &&
                         trein.LaatsteMeldReden == StandstillReason::TrainAhead)) {
    return;
  }
  if (reason == StandstillReason::SignalAtStop) {
    DriverText(trein, "We kunnen vertrekken maar sein ");
    message_.append(SpellOut(signal->Naam)).append(" toont nog steeds stop. Over.");
    Call(trein, true, kAskSignal, true, kDepartureBlocked);
  } else {
    DriverText(trein, "We kunnen vertrekken maar er staat nog een trein voor ons. Over.");
    Call(trein, true, kAcknowledge, true, kDepartureBlocked);
  }
  trein.LaatsteMeldReden = reason;
}

// ---- Standstill calls ----

void TpTreinPhysics::StilstandControleren(TpTrein& trein) {
  if (trein.Toestand != TrainState::Running) return;

  // Moving again: a call that has not rung yet goes unheard.
  if (trein.Snelheid != 0) {
    EndCall(trein, kStandstillCall);
    trein.LaatsteMeldReden = StandstillReason::NoCallMade;
    return;
  }

  // Why the train stands, from what lies within 250 m of its front.
  StandstillReason reason = StandstillReason::None;
  double best = 0;
  const TpSein* signal = nullptr;
  TrackPlace place{trein.Rail, trein.Richting, trein.Positie};
  double covered = 0;
  WalkProgress progress;
  while (place.rail != nullptr) {
    const SignalAhead found = VolgendSeinOpAfstand(place, kLookAhead - covered);
    if (found.sein == nullptr || !progress.Gained(found.afstand)) break;
    covered += found.afstand;
    const TpSein& sein = *found.sein;
    if (((sein.Bediend || sein.Autosein) && !sein.Beeld.Veilig) || sein.MaxSnelheid == 0) {
      signal = &sein;
      reason = StandstillReason::SignalAtStop;
      best = covered;
      break;
    }
  }
  const TrainAhead ahead = VoorliggendeTrein(trein, kLookAhead);
  if (ahead.trein != nullptr && (signal == nullptr || ahead.afstand < best)) {
    reason = StandstillReason::TrainAhead;
    best = ahead.afstand;
  }
  const TpWissel* point = nullptr;
  place = TrackPlace{trein.Rail, trein.Richting, trein.Positie};
  covered = 0;
  WalkProgress pointProgress;
  while (place.rail != nullptr) {
    const PointAhead found = VolgendWisselOpAfstand(place, kLookAhead - covered);
    if (found.wissel == nullptr || !pointProgress.Gained(found.afstand)) break;
    covered += found.afstand;
    if (found.wissel->Stand == PointPosition::Moving) {
      if (reason == StandstillReason::None || covered < best) {
        point = found.wissel;
        reason = StandstillReason::PointNotSet;
      }
      break;
    }
  }
  if (!trein.Tractie) reason = StandstillReason::NoPower;
  if (!trein.HeeftStuurstand) reason = StandstillReason::NoCab;
  if (trein.StsGepasseerd && !trein.RijdenOpZicht) reason = StandstillReason::PassedSignalAtStop;

  // The call, unless there is nothing to say or it has been said.
  const bool repeatedOnce =
      reason == trein.LaatsteMeldReden &&
      (reason == StandstillReason::TrainAhead || reason == StandstillReason::NoPower ||
       reason == StandstillReason::PointNotSet);
  if (reason != StandstillReason::None && reason != StandstillReason::NoCab && !HasCall(trein) &&
      !repeatedOnce) {
    const bool direct = reason == StandstillReason::NoPower ||
                        reason == StandstillReason::PassedSignalAtStop ||
                        reason == StandstillReason::PointNotSet;
    const bool aandringen =
        reason == StandstillReason::SignalAtStop || reason == StandstillReason::PassedSignalAtStop;
    std::uint8_t soort = kAcknowledge;
    switch (reason) {
      case StandstillReason::SignalAtStop:
        DriverText(trein, "Ik sta al even voor stoptonend sein ");
        message_.append(SpellOut(signal->Naam)).append(". Vergeet u mij niet? Over.");
        soort = kAskSignal;
        break;
      case StandstillReason::TrainAhead:
        DriverText(trein, "Er staat al even een trein voor mij. Vergeet u die niet? Over.");
        break;
      case StandstillReason::NoPower:
        DriverText(trein, "Ik sta hier met een elektrische trein zonder stroom! Over.");
        break;
      case StandstillReason::PassedSignalAtStop:
        // A train loaded from a saved game does not know which signal it passed.
        DriverText(trein, "Ik ben door rood sein ");
        if (trein.StsGepasseerdSein != nullptr) {
          message_.append(SpellOut(trein.StsGepasseerdSein->Naam)).append(" ");
        }
        message_.append("gereden! Over.");
        soort = kPassedSignalAtStop;
        break;
      default:  // PointNotSet, the last reason that makes the driver call
        DriverText(trein, "Ik sta hier bij wissel ");
        message_.append(SpellOut(point->Naam)).append(" dat niet in een veilige stand ligt. Over.");
        break;
    }
    Call(trein, direct, soort, aandringen, kStandstillCall);
  }

  trein.LaatsteMeldReden = reason;
}

}  // namespace xolvan
