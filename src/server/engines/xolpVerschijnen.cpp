#include "server/engines/xolpVerschijnen.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "base/xolpTijd.h"
#include "server/world/TpMeldingen.h"
#include "server/world/xolpFouten.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {

namespace {

// Steps in which a train is held back at a delayable entry point with probability
// 1 - Punctualiteit, at most: three simulated minutes.
constexpr double kPunctualitySteps = 1800;

void MarkRails(TpCore& core, const TpTrein& trein) {
  for (TpRail* rail : trein.BezetteRails) core.MarkOccupiedByTrain(*rail);
}

}  // namespace

void TrainTraffic::AppearAndDisappear() {
  Verschijnen();
  // One pass over the trains: a train whose tail reached an exit leaves, the others mark their
  // rails for the step's occupation.
  core_.BeginTrainOccupation();
  for (auto it = core_.Treinen.begin(); it != core_.Treinen.end(); ++it) {
    FetchNextTrain(it, core_.Treinen.end());
    TpTrein& trein = *it;
    // A train that has left is not seen leaving again while its conversations end.
    if (trein.Verwijderd) continue;
    if (!core_.VerdwijnPunten.empty()) LeaveAtExit(trein);
    if (!trein.Verwijderd) MarkRails(core_, trein);
  }
}

void TrainTraffic::Verschijnen() {
  const ClockValue now = SimClock();
  for (TpVerschijnItem& item : core_.VerschijnItems) {
    // Only items still to come, in time order.
    if (item.Verschenen || item.VerschijnPunt == nullptr || item.Wagons.empty()) continue;
    if (now < item.Tijd) break;

    // An entry point on a rail that does not exist lets nothing enter.
    const TpVerschijnPunt& punt = *item.VerschijnPunt;
    if (punt.Rail == nullptr) {
      item.Verschenen = true;
      throw EFysiekeWarning("Rail van verschijnpunt " + punt.Naam + " bestaat niet. Trein " +
                            item.Treinnummer + " is daarom niet verschenen.");
    }

    // The predecessor has left long enough ago.
    if (item.Voorganger != "-" && item.VoorgangerWeg &&
        now < item.VoorgangerWegTijd + item.Wachttijd) {
      continue;
    }

    // Punctuality: per step the train goes with a chance that leaves it held back after three
    // minutes with probability 1 - Punctualiteit.
    if (punt.Vertraagbaar && !core_.ZonderStoringen &&
        core_.Toeval.Draw() < std::pow(1 - core_.Punctualiteit, 1 / kPunctualitySteps)) {
      continue;
    }

    // Only onto free track, in a direction its field allows.
    if (!TrackFree(punt)) continue;
    Enter(item);
  }
}

bool TrainTraffic::TrackFree(const TpVerschijnPunt& punt) {
  try {
    SporenTotHoofdsein(*punt.Rail, punt.Richting, rails_);
  } catch (const EFysiekeError&) {
    // A moving or failed point before the first main signal: the train waits until it lies.
    return false;
  }
  for (const TpRail* rail : rails_) {
    if (rail->Meetpunt == nullptr || rail->Meetpunt->Bezet) return false;
  }
  const TpErlaubnis* veld = punt.Erlaubnis;
  return veld == nullptr || veld->Richting == punt.ErlaubnisRichting || !veld->Vergrendeld;
}

void TrainTraffic::Enter(TpVerschijnItem& item) {
  const ClockValue now = SimClock();
  const TpVerschijnPunt& punt = *item.VerschijnPunt;

  // The item is spent; the first signal ahead tells the driver how fast to enter.
  item.Verschenen = true;
  const TpSein* ahead = VolgendSein(*TpCore::VerreAansluiting(*punt.Rail, punt.Richting),
                                    kMainSignal | kDistantSignal, true);

  // The new train.
  TpTrein& trein = core_.AddTrain();
  trein.Treinnummer = item.Treinnummer;
  trein.Vertraging = trein.VorigeVertraging = (now - item.Tijd) / 60;
  trein.Rijplan = core_.RijplanVanaf(item.Treinnummer, item.StartStation);
  trein.Rail = punt.Rail;
  trein.Positie = punt.Afstand;
  trein.Richting = punt.Richting;
  if (punt.Modus == EntryMode::Standing) {
    trein.Toestand = TrainState::Standing;
    trein.HuidigPunt = trein.VolgendPunt();
  } else {
    trein.Toestand = TrainState::Running;
  }
  trein.BaanSnelheid = punt.Baanvaksnelheid;
  trein.Snelheid = punt.Startsnelheid;
  trein.Wagons = WagonsKopie(item.Wagons);
  trein.BezetteRailsBepalen();

  // The driver has seen the first main signal's aspect coming.
  if (ahead != nullptr && ahead->IsHoofdsein()) {
    if (!ahead->Beeld.Veilig) {
      trein.VoorseinSnelheid = 40;
    } else {
      trein.VoorseinSnelheid = ahead->Beeld.Onbeperkt ? -1 : ahead->Beeld.Snelheid;
    }
    if (trein.VoorseinSnelheid >= 0 && trein.VoorseinSnelheid < trein.Snelheid) {
      trein.Snelheid = trein.VoorseinSnelheid;
    }
  }

  // The train holds its direction field.
  if (punt.Erlaubnis != nullptr) core_.RichtingZetten(*punt.Erlaubnis, punt.ErlaubnisRichting);

  // The train describer and the announced delays know the train; a train without number
  // has nothing to announce.
  if (!trein.Treinnummer.empty()) {
    const TpSein* sein =
        VolgendSein(*TpCore::VerreAansluiting(*trein.Rail, trein.Richting), kMainSignal, true);
    TpMeetpunt* meetpunt = sein != nullptr ? sein->Aansluiting->Rail->Meetpunt : nullptr;
    if (meetpunt != nullptr) {
      meetpunt->Treinnummer = trein.Treinnummer;
      meetpunt->Gewijzigd = true;
    }
    core_.TreinVertragingZetten(trein.Treinnummer, now - item.Tijd, DelayKind::Estimated, "");
  }
  for (TpVerschijnItem& earlier : core_.VerschijnItems) {
    if (&earlier == &item) break;
    if (earlier.Verschenen || earlier.Treinnummer.empty()) continue;
    core_.TreinVertragingZetten(earlier.Treinnummer, 60 + now - earlier.Tijd, DelayKind::Estimated,
                                "");
  }

  // The next entry of this step must see this train.
  stap_.BezettingEnSeinenBijwerken();
}

void TrainTraffic::LeaveAtExit(TpTrein& trein) {
  const TrainEnd tail = trein.Staart();
  // The tail's direction points away from the train.
  const std::uint8_t travel = static_cast<std::uint8_t>(1 - tail.direction);
  for (const TpVerdwijnPunt& exit : core_.VerdwijnPunten) {
    if (tail.rail != exit.Rail || travel != exit.Richting) continue;
    for (TpVerschijnItem& item : core_.VerschijnItems) {
      if (item.Voorganger == trein.Treinnummer) {
        item.VoorgangerWeg = true;
        item.VoorgangerWegTijd = SimClock();
      }
    }
    core_.VerwijderTreinInfo(trein.Treinnummer);
    trein.Verwijderd = true;
    trein.Toestand = TrainState::OutOfService;
    ++core_.TrainsLeft;
    return;
  }
}

void TrainTraffic::MarkOccupiedRails(TpCore& core) {
  for (auto it = core.Treinen.begin(); it != core.Treinen.end(); ++it) {
    FetchNextTrain(it, core.Treinen.end());
    if (!it->Verwijderd) MarkRails(core, *it);
  }
}

void TrainTraffic::ReportTrainInfos() {
  // Most steps change no delay; then the list is not walked.
  if (!core_.TreinInfosGewijzigd) {
    assert(std::none_of(core_.TreinInfos.begin(), core_.TreinInfos.end(),
                        [](const TpTreinInfo& info) { return info.Gewijzigd; }));
    return;
  }
  core_.TreinInfosGewijzigd = false;
  for (TpTreinInfo& info : core_.TreinInfos) {
    if (!info.Gewijzigd) continue;
    info.Gewijzigd = false;
    if (core_.SendMsg != nullptr) core_.SendMsg->MeldTreinInfo(info);
  }
}

void TrainTraffic::StartUp() {
  for (TpTrein& trein : core_.Treinen) trein.BezetteRailsBepalen();
  for (TpVerschijnItem& item : core_.VerschijnItems) {
    if (item.Tijd < core_.StartTijd && item.VerschijnPunt != nullptr) item.Verschenen = true;
  }
}

void TrainTraffic::Clear() {
  // Conversations refer to trains: they go first.
  if (physics_.Gesprekken() != nullptr) physics_.Gesprekken()->AllesWissen();
  core_.ClearTimetableAndTrains();
}

}  // namespace xolvan
