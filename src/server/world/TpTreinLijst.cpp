// The list of trains in the core: adding, finding and removing trains, the delay score of a
// train at a stop, and the trains' section of a saved game.

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/RecordFields.h"
#include "base/SavedGameVersion.h"
#include "base/StoredEnum.h"
#include "base/StoredRange.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"

namespace xolvan {
namespace {

// A train as the saved game holds it. The authority to pass a signal at stop is stored without
// its signal, so it is not taken back: the signaller gives it again.
struct StoredTrain {
  std::vector<TimetableWagon> wagons;
  std::string treinnummer;
  std::vector<TimetablePoint> rijplan;
  bool heeftHuidigPunt = false;
  TimetablePoint huidigPunt;
  std::int32_t vroegsteVertrek = kNoTime;
  bool klaarGemeld = false;
  bool defect = false;
  std::int32_t defectTot = 0;
  bool stsGepasseerd = false;
  bool stsAanwijzing = false;
  bool rijdenOpZicht = false;
  std::int32_t gereserveerd = -1;
  double snelheid = 0;
  std::string rail;
  double positie = 0;
  bool richting = false;
  std::uint8_t toestand = 0;
  std::int32_t vorigeVertraging = 0;
  std::int32_t vertraging = 0;
  std::int32_t baanSnelheid = -1;
  std::int32_t seinLimiet = -1;
  std::int32_t vorigeSeinLimiet = -1;
  std::int32_t vorigeBaanSnelheid = -1;
  double afstandSeinLimiet = 0;
  double afstandBaanSnelheid = 0;
  std::int32_t voorseinSnelheid = -1;
  std::int32_t aankondigingSnelheid = -1;
  std::int32_t stationSnelheid = -1;
  bool opZicht = false;
};

template <class Io, class T>
void TrainFields(Io& io, T& t) {
  WagonListFields(io, t.wagons);
  io(t.treinnummer);
  io.List(t.rijplan, [&](auto& p) { PlanPointFields(io, p, true); });
  io(t.heeftHuidigPunt);
  if (t.heeftHuidigPunt) PlanPointFields(io, t.huidigPunt, true);
  io(t.vroegsteVertrek);
  io.Since(15, t.klaarGemeld);  // the ready report came with version 15
  io(t.defect);
  io(t.defectTot);
  io(t.stsGepasseerd);
  io(t.stsAanwijzing);
  io(t.rijdenOpZicht);
  io(t.gereserveerd);
  io(t.snelheid);
  io(t.rail);
  io(t.positie);
  io(t.richting);
  io(t.toestand);
  io(t.vorigeVertraging);
  io(t.vertraging);
  io(t.baanSnelheid);
  io(t.seinLimiet);
  io(t.vorigeSeinLimiet);
  io(t.vorigeBaanSnelheid);
  io(t.afstandSeinLimiet);
  io(t.afstandBaanSnelheid);
  io(t.voorseinSnelheid);
  io(t.aankondigingSnelheid);
  io(t.stationSnelheid);
  io(t.opZicht);
}

template <class Io, class Seq>
void TrainListFields(Io& io, Seq& trains) {
  io.List(trains, [&](auto& t) { TrainFields(io, t); });
}

StoredTrain TrainRecord(const TpTrein& t) {
  StoredTrain r;
  r.wagons = WagonListRecord(t.Wagons);
  r.treinnummer = t.Treinnummer;
  for (const TpRijplanPunt& punt : t.Rijplan) r.rijplan.push_back(PlanPointRecord(punt));
  r.heeftHuidigPunt = t.HuidigPunt.has_value();
  if (t.HuidigPunt) r.huidigPunt = PlanPointRecord(*t.HuidigPunt);
  r.vroegsteVertrek = t.VroegsteVertrek;
  r.klaarGemeld = t.KlaarGemeld;
  r.defect = t.Defect;
  r.defectTot = t.DefectTot;
  r.stsGepasseerd = t.StsGepasseerd;
  r.stsAanwijzing = t.StsAanwijzing;
  r.rijdenOpZicht = t.RijdenOpZicht;
  r.gereserveerd = t.Gereserveerd;
  r.snelheid = t.Snelheid;
  r.rail = t.Rail ? t.Rail->Naam : std::string();
  r.positie = t.Positie;
  r.richting = t.Richting != 0;
  r.toestand = static_cast<std::uint8_t>(t.Toestand);
  r.vorigeVertraging = t.VorigeVertraging;
  r.vertraging = t.Vertraging;
  r.baanSnelheid = t.BaanSnelheid;
  r.seinLimiet = t.SeinLimiet;
  r.vorigeSeinLimiet = t.VorigeSeinLimiet;
  r.vorigeBaanSnelheid = t.VorigeBaanSnelheid;
  r.afstandSeinLimiet = t.AfstandSeinLimiet;
  r.afstandBaanSnelheid = t.AfstandBaanSnelheid;
  r.voorseinSnelheid = t.VoorseinSnelheid;
  r.aankondigingSnelheid = t.AankondigingSnelheid;
  r.stationSnelheid = t.StationSnelheid;
  r.opZicht = t.OpZicht;
  return r;
}

[[noreturn]] void Refuse(std::int32_t number, const char* what, const StoredTrain& t) {
  throw EInOutError("Fout in opgeslagen spel: ongeldige " + std::string(what) + " " +
                    std::to_string(number) + " van trein " + t.treinnummer + ".");
}

void CheckClock(std::int32_t number, const char* what, const StoredTrain& t) {
  if (!StoredClockValid(number)) Refuse(number, what, t);
}

void CheckDelay(std::int32_t number, const StoredTrain& t) {
  if (!StoredDelayValid(number)) Refuse(number, "vertraging", t);
}

// How far past a rail's end the program itself may leave a train: one step of a crash at a rail
// that ends in itself, at any speed a train reaches.
constexpr double kPositionSlack = 100;

[[noreturn]] void RefuseReal(double number, const char* what, const StoredTrain& t) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << number;
  throw EInOutError("Fout in opgeslagen spel: ongeldige " + std::string(what) + " " + text.str() +
                    " van trein " + t.treinnummer + ".");
}

// Speeds and distances feed the motion sums of every step; a value that is not a number, or no
// finite one, would spread through them.
void CheckReal(double number, const char* what, const StoredTrain& t) {
  if (!std::isfinite(number)) RefuseReal(number, what, t);
}

void CheckPlanPoint(const TimetablePoint& punt, const StoredTrain& t) {
  if (const std::optional<OutOfRange> bad = PlanPointOutOfRange(punt)) {
    Refuse(bad->value, bad->what, t);
  }
}

// Refuses the first value in file order that the program could not run with. A record cut short
// by the end of the file still has the values it got before the end; the others stand at valid
// ones.
void CheckTrain(const StoredTrain& t, const TpCore& core) {
  for (const TimetablePoint& punt : t.rijplan) CheckPlanPoint(punt, t);
  if (t.heeftHuidigPunt) CheckPlanPoint(t.huidigPunt, t);
  CheckClock(t.vroegsteVertrek, "vertrektijd", t);
  CheckClock(t.defectTot, "hersteltijd", t);
  CheckReal(t.snelheid, "snelheid", t);
  if (t.snelheid < 0) RefuseReal(t.snelheid, "snelheid", t);
  CheckReal(t.positie, "positie", t);
  const TpRail* rail = core.ZoekRail(t.rail);
  if (rail && (t.positie < -kPositionSlack || t.positie > rail->Lengte + kPositionSlack)) {
    RefuseReal(t.positie, "positie", t);
  }
  if (!EnumFromNumber(t.toestand, TrainState::OutOfService)) Refuse(t.toestand, "toestand", t);
  CheckDelay(t.vorigeVertraging, t);
  CheckDelay(t.vertraging, t);
  CheckReal(t.afstandSeinLimiet, "afstand sinds seinlimiet", t);
  CheckReal(t.afstandBaanSnelheid, "afstand sinds baansnelheid", t);
}

void CheckTrains(const std::vector<StoredTrain>& trains, const TpCore& core) {
  for (const StoredTrain& t : trains) CheckTrain(t, core);
}

// The units of the types the loaded files hold; the names of the others are added to
// `missingTypes`.
TpWagonLijst WagonsFromRecord(const StoredTrain& r, const TpCore& core, std::string& missingTypes) {
  TpWagonLijst wagons;
  try {
    WagonListFromRecord(r.wagons, core.MaterieelFiles, wagons);
  } catch (const ETreinWarning& w) {
    constexpr std::string_view kPrefix = "Kon wagontype niet vinden: ";
    if (!missingTypes.empty()) missingTypes += ", ";
    missingTypes += std::string_view(w.what()).substr(kPrefix.size());
  }
  return wagons;
}

// Fills `t`, all but its units, from a checked record.
void TrainFromRecord(const StoredTrain& r, const TpCore& core, TpTrein& t) {
  t.Treinnummer = r.treinnummer;
  for (const TimetablePoint& punt : r.rijplan) t.Rijplan.push_back(PlanPointFromRecord(punt));
  if (r.heeftHuidigPunt) t.HuidigPunt = PlanPointFromRecord(r.huidigPunt);
  t.VroegsteVertrek = r.vroegsteVertrek;
  t.KlaarGemeld = r.klaarGemeld;
  t.Defect = r.defect;
  t.DefectTot = r.defectTot;
  t.StsGepasseerd = r.stsGepasseerd;
  t.RijdenOpZicht = r.rijdenOpZicht;
  t.Gereserveerd = r.gereserveerd;
  t.Snelheid = r.snelheid;
  t.Rail = core.ZoekRail(r.rail);
  t.Positie = r.positie;
  t.Richting = r.richting ? 1 : 0;
  t.Toestand = static_cast<TrainState>(r.toestand);
  t.VorigeVertraging = r.vorigeVertraging;
  t.Vertraging = r.vertraging;
  t.BaanSnelheid = r.baanSnelheid;
  t.SeinLimiet = r.seinLimiet;
  t.VorigeSeinLimiet = r.vorigeSeinLimiet;
  t.VorigeBaanSnelheid = r.vorigeBaanSnelheid;
  t.AfstandSeinLimiet = r.afstandSeinLimiet;
  t.AfstandBaanSnelheid = r.afstandBaanSnelheid;
  t.VoorseinSnelheid = r.voorseinSnelheid;
  t.AankondigingSnelheid = r.aankondigingSnelheid;
  t.StationSnelheid = r.stationSnelheid;
  t.OpZicht = r.opZicht;
}

}  // namespace

TpTrein& TpCore::AddTrain() {
  return Treinen.emplace_front();
}

void TpCore::RemoveTrain(TpTrein& trein) {
  for (auto it = Treinen.begin(); it != Treinen.end(); ++it) {
    if (&*it == &trein) {
      Treinen.erase(it);
      return;
    }
  }
}

TpTrein* TpCore::ZoekTrein(std::string_view treinnummer) const {
  // Newest first: the last match appeared first.
  for (auto it = Treinen.rbegin(); it != Treinen.rend(); ++it) {
    if (it->Treinnummer == treinnummer) return const_cast<TpTrein*>(&*it);
  }
  return nullptr;
}

void TpCore::VertragingMelden(TpTrein& trein, std::int32_t vertraging) {
  if (trein.Vertraging <= 0) {
    ++Punct0;
  } else if (trein.Vertraging <= 2) {
    ++Punct3;
  } else {
    ++PunctN;
  }
  const std::int64_t change = std::int64_t{vertraging} - trein.VorigeVertraging;
  if (change > 0) DelayAd += static_cast<std::int32_t>(change);
  if (change < 0) DelayRm += static_cast<std::int32_t>(-change);
  trein.VorigeVertraging = vertraging;
}

void TpCore::ClearTimetableAndTrains() {
  Treinen.clear();
  VerschijnItems.clear();
  Treindiensten.clear();
  TreinInfos.clear();
  MaterieelFiles.clear();
}

void WriteTrainList(RecordWriter& f, const TpCore& core) {
  std::vector<StoredTrain> trains;
  for (const TpTrein& t : core.Treinen) {
    if (!t.Verwijderd) trains.push_back(TrainRecord(t));
  }
  FieldWriter io(f, kSavedGameVersion);
  TrainListFields(io, std::as_const(trains));
}

void ReadTrainList(RecordReader& f, TpCore& core, int versie) {
  std::vector<StoredTrain> trains;
  FieldReader io(f, versie);
  try {
    TrainListFields(io, trains);
  } catch (const EInOutError&) {
    CheckTrains(trains, core);
    throw;
  }
  CheckTrains(trains, core);

  std::string missingTypes;
  std::string dropped;
  for (const StoredTrain& stored : trains) {
    TpWagonLijst wagons = WagonsFromRecord(stored, core, missingTypes);
    if (!core.ZoekRail(stored.rail)) {
      // The train engine cannot move a train that stands nowhere.
      dropped += "Trein " + stored.treinnummer + " is weggelaten, want spoor " + stored.rail +
                 " bestaat niet.\r\n";
      continue;
    }
    TpTrein& t = core.Treinen.emplace_back();
    t.Wagons = std::move(wagons);
    TrainFromRecord(stored, core, t);
  }
  if (missingTypes.empty() && dropped.empty()) return;
  std::string message;
  if (!missingTypes.empty()) message = "Kon wagontype niet vinden: " + missingTypes;
  if (!dropped.empty()) {
    if (!message.empty()) message += "\r\n";
    message += dropped.substr(0, dropped.size() - 2);
  }
  throw ETreinWarning(message);
}

}  // namespace xolvan
