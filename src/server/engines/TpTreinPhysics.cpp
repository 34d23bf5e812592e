#include "server/engines/TpTreinPhysics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/xolpTijd.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {

using namespace motion;

namespace {

// Crossings of rail ends in one step before the front is held at the end it reached: only rails
// without length can make a front cross ends without covering distance.
constexpr int kMaxCrossingsPerStep = 64;

// -1 (no limit) counts as no limit when lowering a speed.
std::int32_t LowerLimit(std::int32_t a, std::int32_t b) {
  if (a == -1) return b;
  if (b == -1) return a;
  return std::min(a, b);
}

bool IsControlledOrAutomatic(const TpSein& sein) {
  return sein.Bediend || sein.Autosein;
}

// The train has a driving cab at its front.
bool CabAtFront(const TpTrein& trein) {
  if (trein.Wagons.empty()) return false;
  const TpTreinWagon& first = trein.Wagons.front();
  if (!first.Wagon->StuurstandVoor) return false;
  return !first.Omgekeerd || first.Wagon->StuurstandAchter;
}

}  // namespace

// ---- The step ----

void TpTreinPhysics::Stap() {
  // One pass derives each train's quantities and takes it into the index while it is at hand.
  index_.BeginBijwerken();
  toRemove_ = 0;
  for (auto it = core_.Treinen.begin(); it != core_.Treinen.end(); ++it) {
    FetchNextTrain(it, core_.Treinen.end());
    TpTrein& trein = *it;
    if (trein.Verwijderd) {
      ++toRemove_;
    } else {
      trein.Herberekenen();
    }
    index_.BijwerkenTrein(trein);
  }
  index_.EindeBijwerken();
#ifndef NDEBUG
  // A change the index missed shows here, long before it shows as a different run.
  TrainIndex fresh;
  fresh.Rebuild(core_);
  assert(index_.SameAs(fresh));
#endif
  stepping_ = true;
  // Trains split off during the step go first in the list and wait for the next step.
  for (auto it = core_.Treinen.begin(); it != core_.Treinen.end(); ++it) {
    FetchNextTrain(it, core_.Treinen.end());
    if (!it->Verwijderd) TreinStap(*it);
  }
  stepping_ = false;
  if (toRemove_ == 0) {
    assert(std::none_of(core_.Treinen.begin(), core_.Treinen.end(),
                        [](const TpTrein& trein) { return trein.Verwijderd; }));
    return;
  }
  for (auto it = core_.Treinen.begin(); it != core_.Treinen.end();) {
    TpTrein& trein = *it++;
    if (trein.Verwijderd) TreinVerwijderen(trein);
  }
}

void TpTreinPhysics::TreinStap(TpTrein& trein) {
  switch (trein.Toestand) {
    case TrainState::Standing:
      if (trein.HuidigPunt) {
        if (!trein.HuidigPunt->Verwerkt) {
          AankomstVerwerken(trein);
          if (trein.HuidigPunt) trein.HuidigPunt->Verwerkt = true;
        }
        // A new service without a point at this station leaves nothing to depart from.
        if (trein.HuidigPunt) VertrekControleren(trein);
      }
      break;
    case TrainState::Running:
      PuntenOverslaan(trein);
      Rijden(trein);
      AankomstControleren(trein);
      break;
    case TrainState::OutOfService:
      break;
  }
  StilstandControleren(trein);
}

void TpTreinPhysics::TreinVerwijderen(TpTrein& trein) {
  index_.Remove(trein);
  if (gesprekken_ != nullptr && gesprekken_->GesprekkenBeeindigen(trein)) return;
  core_.RemoveTrain(trein);
}

TrainAhead TpTreinPhysics::VoorliggendeTrein(const TpTrein& trein, double maxAfstand) const {
  if (stepping_) return index_.VoorliggendeTrein(trein, maxAfstand);
  return xolvan::VoorliggendeTrein(core_, trein, maxAfstand);
}

void TpTreinPhysics::TrainChanged(TpTrein& trein) {
  trein.Herberekenen();
  if (stepping_) index_.Update(trein);
}

void TpTreinPhysics::Crash(TpTrein& trein) {
  trein.Toestand = TrainState::OutOfService;
}

// ---- Motion ----

void TpTreinPhysics::Rijden(TpTrein& trein) {
  // A train without units, mass or brakes has no defined motion: it stays where it is.
  if (trein.Rail == nullptr || trein.AantalWagons == 0 || trein.Massa <= 0 ||
      trein.Remkracht <= 0) {
    trein.Snelheid = 0;
    return;
  }
  const double massa = trein.Massa;
  const double v = trein.Snelheid / kKmhPerMs;

  // Resistance, service braking, emergency deceleration, traction.
  const double rolling = massa * kGravity * kRollingResistance;
  const double resistance = rolling + 0.5 * kAirDensity * kFrontalArea * trein.Cw * v * v;
  const double service = std::max(0.0, std::trunc(massa * kServiceBrake - rolling));
  const double anood = trein.Remkracht / massa;
  double force = trein.Trekkracht;
  if (v > 0 && trein.Vermogen < force * v) {
    force = static_cast<double>(RoundHalfEven(trein.Vermogen / v));
  }

  // Target speed.
  std::int32_t doel = trein.MaxSnelheid;
  doel = LowerLimit(doel, trein.VoorseinSnelheid);
  doel = LowerLimit(doel, trein.AankondigingSnelheid);
  doel = LowerLimit(doel, trein.StationSnelheid);

  // Speed control.
  if (trein.MaxSnelheid != -1 && trein.Snelheid > trein.MaxSnelheid + kOverspeed) {
    force = -trein.Remkracht;
  } else if (doel != -1 && trein.Snelheid > doel + kSpeedBand) {
    force = -service;
  } else if (doel != -1 && trein.Snelheid >= doel - kSpeedBand) {
    force = static_cast<double>(RoundHalfEven(resistance));
  }

  // What lies ahead.
  Drive drive{force, v, service};
  LookAtSignals(trein, drive);
  LookAtPoints(trein, drive);
  LookAtTrains(trein, drive, anood);

  // Nobody can drive from the front.
  if (!CabAtFront(trein)) drive.force = -trein.Remkracht;

  // Integration.
  const double a = (drive.force - resistance) / massa;
  const double newV = std::max(0.0, v + a * kStep);
  trein.Snelheid = newV * kKmhPerMs;
  if (trein.Snelheid <= kStandstill) trein.Snelheid = 0;

  // Position.
  const double step = trein.Snelheid == 0 ? 0 : newV * kStep;
  trein.Positie += trein.Richting == 0 ? step : -step;
  trein.AfstandSeinLimiet += step;
  trein.AfstandBaanSnelheid += step;

  // Rail ends.
  CrossRailEnds(trein);
  if (stepping_) index_.Moved(trein);
}

void TpTreinPhysics::LookAtSignals(TpTrein& trein, Drive& drive) {
  auto brakeFor = [&](std::int32_t b, double d) {
    if (b != 0 && b >= trein.Snelheid) return;
    const double target = b / kKmhPerMs;
    const double dr = (drive.v * drive.v - target * target) / 2;
    if (dr + kMarginBeforeObject > d) drive.force = std::min(drive.force, -drive.service);
  };
  TrackPlace place{trein.Rail, trein.Richting, trein.Positie};
  double covered = 0;
  WalkProgress progress;
  while (place.rail != nullptr) {
    const SignalAhead found = VolgendSeinOpAfstand(place, kLookAhead - covered);
    if (found.sein == nullptr || !progress.Gained(found.afstand)) break;
    const double d = covered + found.afstand;
    covered = d;
    TpSein& sein = *found.sein;

    // What the object says to this train.
    bool stop = false;
    std::int32_t speed = -1;
    if (IsControlledOrAutomatic(sein)) {
      stop = !sein.Beeld.Veilig;
      if (!stop && !sein.Beeld.Onbeperkt) speed = sein.Beeld.Snelheid;
      if (stop && trein.StsAanwijzing) {
        if (trein.StsAanwijzingSein == &sein) {
          stop = false;
          speed = kOnSightSpeed;
        } else {
          // The authority was for another signal: it does not carry over to this one.
          trein.StsAanwijzing = false;
        }
      }
    }
    if (MoetStoppenBij(trein, sein)) stop = true;

    // Brake when the object comes within the braking distance plus margin.
    if (stop) {
      brakeFor(0, d);
    } else if (speed != -1) {
      brakeFor(speed, d);
    }
    if (sein.MaxSnelheid >= 0) brakeFor(sein.MaxSnelheid, d);
  }
}

void TpTreinPhysics::LookAtPoints(const TpTrein& trein, Drive& drive) const {
  TrackPlace place{trein.Rail, trein.Richting, trein.Positie};
  double covered = 0;
  WalkProgress progress;
  while (place.rail != nullptr) {
    const PointAhead found = VolgendWisselOpAfstand(place, kLookAhead - covered);
    if (found.wissel == nullptr || !progress.Gained(found.afstand)) break;
    const double d = covered + found.afstand;
    covered = d;
    if (found.wissel->Stand == PointPosition::Moving &&
        drive.v * drive.v / 2 + kMarginBeforeObject > d) {
      drive.force = std::min(drive.force, -drive.service);
    }
  }
}

void TpTreinPhysics::LookAtTrains(TpTrein& trein, Drive& drive, double anood) {
  const TrainAhead ahead = VoorliggendeTrein(trein, kLookAhead);
  if (ahead.trein == nullptr) return;
  const double d = ahead.afstand;
  const double v2 = drive.v * drive.v;
  if (v2 / 2 + kMarginBehindTrain > d) drive.force = std::min(drive.force, -drive.service);
  const double emergency = static_cast<double>(RoundHalfEven(v2 / anood / 2));
  if (emergency + kMarginBehindTrain > d) drive.force = -trein.Remkracht;
  // Too close to stop even with the emergency brake.
  if (d < emergency) {
    Crash(trein);
    Crash(*ahead.trein);
  }
}

void TpTreinPhysics::CrossRailEnds(TpTrein& trein) {
  for (int crossings = 0; trein.Positie < 0 || trein.Positie > trein.Rail->Lengte; ++crossings) {
    TpRail& rail = *trein.Rail;
    // Which end, and how far beyond it.
    const bool atBegin = trein.Positie < 0;
    TpAansluiting& end = atBegin ? *rail.BeginAansluiting : *rail.EindAansluiting;
    const double overshoot = atBegin ? -trein.Positie : trein.Positie - rail.Lengte;
    const double endPosition = atBegin ? 0 : rail.Lengte;
    if (crossings == kMaxCrossingsPerStep) {
      trein.Positie = endPosition;
      return;
    }

    // The technician at the point, a trailing point run through.
    if (TpCore::MonteurGeraakt(end)) Crash(trein);
    TpCore::Opengereden(end);

    // On to the next rail; a moving point or a dead end stops the train for good.
    const RailDirection next = TpCore::Volgende(end);
    if (next.rail == nullptr) {
      Crash(trein);
      trein.Positie = endPosition;
      return;
    }
    trein.Rail = next.rail;
    trein.Richting = next.direction;
    trein.Positie = next.direction == 1 ? next.rail->Lengte - overshoot : overshoot;
    if (next.rail == &rail) {
      Crash(trein);
      trein.Richting = static_cast<std::uint8_t>(1 - trein.Richting);
      return;
    }

    // Into a section the technician or a scenario has blocked.
    TpMeetpunt* section = next.rail->Meetpunt;
    if (section != nullptr && section->Blokkade) {
      Crash(trein);
      return;
    }

    // What the front meets at the end it crossed.
    BotsingControleren(trein);
    if (end.Sein != nullptr) ObjectPasseren(trein, *end.Sein);
    if (end.Grens) core_.SectieBinnengaan(section);
    if (end.IsWissel && end.Wissel != nullptr) {
      core_.WisselDefectTrekken(*end.Wissel, false);
      TpAansluiting* far = TpCore::Overkant(end);
      if (far != nullptr && far->IsWissel && far->Wissel != nullptr) {
        core_.WisselDefectTrekken(*far->Wissel, false);
      }
    }
  }
}

void TpTreinPhysics::BotsingControleren(TpTrein& trein) {
  // The front has just entered trein.Rail; `first` and `last` say where that rail lies in the
  // other train's occupied rails.
  auto check = [&](TpTrein& other, bool first, bool last) {
    if (&other == &trein) return;
    // A train on a single rail is left to the look-ahead for trains.
    if (first && last) return;
    bool hit = !first && !last;
    if (first) hit = other.Richting == trein.Richting;
    if (last) {
      const TrainEnd tail = stepping_ ? index_.Staart(other) : other.Staart();
      hit = trein.Richting == tail.direction;
    }
    if (hit) {
      Crash(trein);
      Crash(other);
    }
  };
  if (stepping_) {
    index_.ForEachOccupying(
        *trein.Rail, [&](const TrainIndex::Occupation& o) { check(*o.trein, o.first, o.last); });
    return;
  }
  for (TpTrein& other : core_.Treinen) {
    const std::vector<TpRail*>& rails = other.BezetteRails;
    const auto at = std::find(rails.begin(), rails.end(), trein.Rail);
    if (at != rails.end()) check(other, at == rails.begin(), at + 1 == rails.end());
  }
}

void TpTreinPhysics::ObjectPasseren(TpTrein& trein, TpSein& sein) {
  // Speed sign.
  if (sein.MaxSnelheid >= 0) {
    if (!trein.OpZicht) trein.BordPasseren(sein.MaxSnelheid);
    trein.AankondigingSnelheid = -1;
  }

  // Main signal.
  if (IsControlledOrAutomatic(sein)) {
    if (sein.Beeld.Veilig) {
      trein.SeinPasseren(sein.Beeld.Onbeperkt ? -1 : sein.Beeld.Snelheid);
      trein.StsGepasseerd = false;
      trein.OpZicht = sein.Bediend && sein.Bediening == SignalCommand::ProceedOntoOccupiedTrack;
    } else {
      trein.SeinPasseren(0);
      trein.OpZicht = true;
      if (trein.StsAanwijzing && trein.StsAanwijzingSein == &sein) {
        trein.SeinLimiet = kOnSightSpeed;
        ++core_.AuthorisedStopPassages;
      } else {
        // Passed at stop without leave: the train brakes to a stop.
        ++core_.StopPassages;
        trein.StsGepasseerd = true;
        trein.StsGepasseerdSein = &sein;
      }
    }
    trein.StsAanwijzing = false;
    trein.RijdenOpZicht = false;
    trein.VoorseinSnelheid = -1;
  }

  // Distant signal and speed announcement.
  trein.VoorseinPasseren(sein);

  if (trein.Rijplan.empty()) return;
  TpRijplanPunt& punt = trein.Rijplan.front();
  if (sein.Station != punt.Station) return;

  // The platform of a station the train passes through.
  if (sein.Perronbord && !punt.Stop) {
    // A passing point without time has no delay to measure.
    if (punt.Aankomst != kNoTime) trein.Vertraging = (SimClock() - punt.Aankomst) / 60;
    trein.Rijplan.pop_front();
    return;
  }

  // Announcement of the station where the train stops.
  if (sein.Stationsaankondiging && punt.Stop) trein.StationSnelheid = kOnSightSpeed;
}

bool TpTreinPhysics::MoetStoppenBij(const TpTrein& trein, const TpSein& bord) const {
  // Only the platform board of the station of the next stop.
  if (trein.Rijplan.empty()) return false;
  const TpRijplanPunt& punt = trein.Rijplan.front();
  if (!punt.Stop || !bord.Perronbord || bord.Station != punt.Station) return false;

  // Any platform will do, or this is the planned one.
  if (punt.Spoor == "-" || punt.Spoor == "0" || punt.Spoor == bord.Perron) return true;

  // Run on when the planned platform's board follows before a signal at stop.
  TrackPlace place{trein.Rail, trein.Richting, trein.Positie};
  double covered = 0;
  WalkProgress progress;
  while (place.rail != nullptr) {
    const SignalAhead found = VolgendSeinOpAfstand(place, kPlatformSearch - covered);
    if (found.sein == nullptr || !progress.Gained(found.afstand)) break;
    covered += found.afstand;
    const TpSein& sein = *found.sein;
    if (sein.Perronbord && sein.Station == punt.Station && sein.Perron == punt.Spoor) {
      return false;
    }
    const bool mainAtStop =
        (IsControlledOrAutomatic(sein) && !sein.Beeld.Veilig) || sein.MaxSnelheid == 0;
    if (mainAtStop) break;
  }
  return true;
}

}  // namespace xolvan
