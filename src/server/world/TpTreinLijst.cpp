// The list of trains in the core: adding, finding and removing trains, the delay score of a
// train at a stop, and the trains' section of a saved game.

#include <cmath>
#include <locale>
#include <sstream>

#include "base/StoredEnum.h"
#include "base/StoredRange.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"

namespace xolvan {
namespace {

// Format version of saved games from which trains store KlaarGemeld.
constexpr int kVersionWithReadyReport = 15;

void WriteTrain(RecordWriter& f, const TpTrein& t) {
  WriteWagonList(f, t.Wagons);
  WriteString(f, t.Treinnummer);
  WritePlan(f, t.Rijplan, true);
  WriteBoolean(f, t.HuidigPunt.has_value());
  if (t.HuidigPunt) WritePlanPoint(f, *t.HuidigPunt, true);
  WriteInteger(f, t.VroegsteVertrek);
  WriteBoolean(f, t.KlaarGemeld);
  WriteBoolean(f, t.Defect);
  WriteInteger(f, t.DefectTot);
  WriteBoolean(f, t.StsGepasseerd);
  WriteBoolean(f, t.StsAanwijzing);
  WriteBoolean(f, t.RijdenOpZicht);
  WriteInteger(f, t.Gereserveerd);
  WriteReal(f, t.Snelheid);
  WriteString(f, t.Rail ? t.Rail->Naam : std::string());
  WriteReal(f, t.Positie);
  WriteBoolean(f, t.Richting != 0);
  WriteByte(f, static_cast<std::uint8_t>(t.Toestand));
  WriteInteger(f, t.VorigeVertraging);
  WriteInteger(f, t.Vertraging);
  WriteInteger(f, t.BaanSnelheid);
  WriteInteger(f, t.SeinLimiet);
  WriteInteger(f, t.VorigeSeinLimiet);
  WriteInteger(f, t.VorigeBaanSnelheid);
  WriteReal(f, t.AfstandSeinLimiet);
  WriteReal(f, t.AfstandBaanSnelheid);
  WriteInteger(f, t.VoorseinSnelheid);
  WriteInteger(f, t.AankondigingSnelheid);
  WriteInteger(f, t.StationSnelheid);
  WriteBoolean(f, t.OpZicht);
}

[[noreturn]] void Refuse(std::int32_t number, const char* what, const TpTrein& t) {
  throw EInOutError("Fout in opgeslagen spel: ongeldige " + std::string(what) + " " +
                    std::to_string(number) + " van trein " + t.Treinnummer + ".");
}

ClockValue StoredClock(std::int32_t number, const char* what, const TpTrein& t) {
  if (!StoredClockValid(number)) Refuse(number, what, t);
  return number;
}

std::int32_t StoredDelay(std::int32_t number, const TpTrein& t) {
  if (!StoredDelayValid(number)) Refuse(number, "vertraging", t);
  return number;
}

// How far past a rail's end the program itself may leave a train: one step of a crash at a rail
// that ends in itself, at any speed a train reaches.
constexpr double kPositionSlack = 100;

[[noreturn]] void RefuseReal(double number, const char* what, const TpTrein& t) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << number;
  throw EInOutError("Fout in opgeslagen spel: ongeldige " + std::string(what) + " " + text.str() +
                    " van trein " + t.Treinnummer + ".");
}

// Speeds and distances feed the motion sums of every step; a value that is not a number, or no
// finite one, would spread through them.
double StoredReal(double number, const char* what, const TpTrein& t) {
  if (!std::isfinite(number)) RefuseReal(number, what, t);
  return number;
}

void CheckPlanPoint(const TpRijplanPunt& punt, const TpTrein& t) {
  if (const std::optional<OutOfRange> bad = PlanPointOutOfRange(PlanPointRecord(punt))) {
    Refuse(bad->value, bad->what, t);
  }
}

// Reads one train record into `t`; returns the stored rail name. Missing wagon types are added to
// `missingTypes`.
std::string ReadTrain(RecordReader& f, const TpCore& core, int versie, TpTrein& t,
                      std::string& missingTypes) {
  try {
    ReadWagonList(f, core.MaterieelFiles, t.Wagons);
  } catch (const ETreinWarning& w) {
    constexpr std::string_view kPrefix = "Kon wagontype niet vinden: ";
    if (!missingTypes.empty()) missingTypes += ", ";
    missingTypes += std::string_view(w.what()).substr(kPrefix.size());
  }
  t.Treinnummer = ReadString(f);
  ReadPlan(f, true, t.Rijplan);
  if (ReadBoolean(f)) t.HuidigPunt = ReadPlanPoint(f, true);
  for (const TpRijplanPunt& punt : t.Rijplan) CheckPlanPoint(punt, t);
  if (t.HuidigPunt) CheckPlanPoint(*t.HuidigPunt, t);
  t.VroegsteVertrek = StoredClock(ReadInteger(f), "vertrektijd", t);
  if (versie >= kVersionWithReadyReport) t.KlaarGemeld = ReadBoolean(f);
  t.Defect = ReadBoolean(f);
  t.DefectTot = StoredClock(ReadInteger(f), "hersteltijd", t);
  t.StsGepasseerd = ReadBoolean(f);
  // An authority names its signal, which the record does not hold; the signaller gives it again.
  ReadBoolean(f);
  t.RijdenOpZicht = ReadBoolean(f);
  t.Gereserveerd = ReadInteger(f);
  t.Snelheid = StoredReal(ReadReal(f), "snelheid", t);
  if (t.Snelheid < 0) RefuseReal(t.Snelheid, "snelheid", t);
  std::string railName = ReadString(f);
  t.Rail = core.ZoekRail(railName);
  t.Positie = StoredReal(ReadReal(f), "positie", t);
  if (t.Rail && (t.Positie < -kPositionSlack || t.Positie > t.Rail->Lengte + kPositionSlack)) {
    RefuseReal(t.Positie, "positie", t);
  }
  t.Richting = ReadBoolean(f) ? 1 : 0;
  const std::uint8_t toestand = ReadByte(f);
  if (const std::optional<TrainState> state = EnumFromNumber(toestand, TrainState::OutOfService)) {
    t.Toestand = *state;
  } else {
    Refuse(toestand, "toestand", t);
  }
  t.VorigeVertraging = StoredDelay(ReadInteger(f), t);
  t.Vertraging = StoredDelay(ReadInteger(f), t);
  t.BaanSnelheid = ReadInteger(f);
  t.SeinLimiet = ReadInteger(f);
  t.VorigeSeinLimiet = ReadInteger(f);
  t.VorigeBaanSnelheid = ReadInteger(f);
  t.AfstandSeinLimiet = StoredReal(ReadReal(f), "afstand sinds seinlimiet", t);
  t.AfstandBaanSnelheid = StoredReal(ReadReal(f), "afstand sinds baansnelheid", t);
  t.VoorseinSnelheid = ReadInteger(f);
  t.AankondigingSnelheid = ReadInteger(f);
  t.StationSnelheid = ReadInteger(f);
  t.OpZicht = ReadBoolean(f);
  return railName;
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
  std::int32_t count = 0;
  for (const TpTrein& t : core.Treinen) count += t.Verwijderd ? 0 : 1;
  WriteInteger(f, count);
  for (const TpTrein& t : core.Treinen) {
    if (!t.Verwijderd) WriteTrain(f, t);
  }
}

void ReadTrainList(RecordReader& f, TpCore& core, int versie) {
  const std::size_t before = core.Treinen.size();
  std::string missingTypes;
  std::string dropped;
  try {
    const std::int32_t count = ReadInteger(f);
    for (std::int32_t i = 0; i < count; ++i) {
      TpTrein& t = core.Treinen.emplace_back();
      const std::string railName = ReadTrain(f, core, versie, t, missingTypes);
      if (t.Rail == nullptr) {
        // The train engine cannot move a train that stands nowhere.
        dropped += "Trein " + t.Treinnummer + " is weggelaten, want spoor " + railName +
                   " bestaat niet.\r\n";
        core.Treinen.pop_back();
      }
    }
  } catch (...) {
    // No half-read train is left behind.
    core.Treinen.resize(before);
    throw;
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
