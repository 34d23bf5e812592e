#pragma once
// A train in the server: a string of rolling-stock units, a number, the rest of its timetable, a
// place on the rails, a speed and the state the train engine and the drivers need from step to
// step.
//
// The appearance of trains (core step), uncoupling and saved games create trains in
// TpCore::Treinen. Every step the train engine calls Herberekenen, which derives the train's
// quantities (mass, forces, length, maximum speed, traction) from its units and the rails it
// occupies, then moves the train; passing signs and signals feeds the speed-limit bookkeeping
// (BordPasseren, SeinPasseren, VoorseinPasseren), which Herberekenen turns into MaxSnelheid.
// Nothing here allocates once a train's occupied-rail list has reached its working size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/xolpTijd.h"
#include "base/xolvMisc.h"
#include "server/world/xolpDienst.h"
#include "server/world/xolpMaterieel.h"
#include "server/world/xolpSporen.h"

namespace xolvan {

class TpCore;

// Stored in saved games as a byte: keep the numbers.
enum class TrainState : std::uint8_t {
  Standing = 0,  // at a stop, or waiting to depart
  Running = 1,
  OutOfService = 2,  // crashed, or left the area
};

// Why a train stands where its driver would rather go on: the reason behind a driver's call at
// departure or after standing still, kept so that the same call is not made again and again.
enum class StandstillReason : std::uint8_t {
  None = 0,
  SignalAtStop = 1,
  TrainAhead = 2,
  NoPower = 3,  // an electric train off the wire
  PassedSignalAtStop = 4,
  PointNotSet = 5,  // a moving point ahead
  NoCab = 6,        // nobody drives from this end, so nobody calls
  NoCallMade = 7,
};

// A place at one end of a train; `direction` points away from the train.
struct TrainEnd {
  TpRail* rail = nullptr;
  double position = 0;
  std::uint8_t direction = 0;
};

class TpTrein {
 public:
  TpTrein();
  TpTrein(const TpTrein&) = delete;
  TpTrein& operator=(const TpTrein&) = delete;

  // The fields every step reads or derives for every train come first, so that the passes over
  // all trains touch as few cache lines per train as possible.
  bool Verwijderd = false;  // joined into another train, to be removed
  TrainState Toestand = TrainState::Standing;
  std::uint8_t Richting = 0;          // direction of travel on Rail
  TpRail* Rail = nullptr;             // rail of the front
  double Positie = 0;                 // front, metres from the begin end of Rail
  double Snelheid = 0;                // km/h
  TpWagonLijst Wagons;                // front first
  std::vector<TpRail*> BezetteRails;  // from front to tail (derived)
  // The tail where BezetteRailsBepalen's walk ended: what Staart() gives until the train moves
  // or its units or place change.
  TrainEnd BerekendeStaart;

  // Derived by Herberekenen.
  bool HeeftStuurstand = false;
  bool HeeftElektrisch = false;
  bool Tractie = false;
  std::int32_t AantalWagons = 0;
  double Lengte = 0;
  std::int32_t Massa = 0;
  std::int32_t Vermogen = 0;
  std::int32_t Trekkracht = 0;  // usable here: electric units give none off the wire
  std::int32_t Remkracht = 0;
  double Cw = 0;
  std::int32_t MaxWagonSnelheid = -1;
  std::int32_t MaxSnelheid = -1;  // from units, signals and signs; -1 no limit

  // Speed-limit bookkeeping; speeds in km/h, -1 none.
  std::int32_t BaanSnelheid = -1;  // last speed sign
  std::int32_t SeinLimiet = -1;    // last main signal or sign, not above BaanSnelheid; 0 stop
  std::int32_t VorigeBaanSnelheid = -1;
  std::int32_t VorigeSeinLimiet = -1;
  double AfstandBaanSnelheid = 0;  // metres run since BaanSnelheid changed
  double AfstandSeinLimiet = 0;
  std::int32_t VoorseinSnelheid = -1;
  std::int32_t AankondigingSnelheid = -1;
  std::int32_t StationSnelheid = -1;
  bool OpZicht = false;        // running on sight: speed signs do not raise its limits
  bool StsGepasseerd = false;  // passed a main signal at stop without authority
  bool RijdenOpZicht = false;  // may go on on sight after an unauthorised passage
  bool StsAanwijzing = false;  // the signaller authorised passing StsAanwijzingSein at stop
  // How many calls of TpCore::Telefoongesprekken this train is the party of, kept by the core's
  // call functions so that asking whether a train is on the phone walks no list of calls.
  mutable std::int32_t AantalGesprekken = 0;
  TpRijplan Rijplan;  // points still to come

  std::string Treinnummer;
  std::optional<TpRijplanPunt> HuidigPunt;  // the stop being served while standing at it
  ClockValue VroegsteVertrek = kNoTime;     // end of the minimum dwell
  bool KlaarGemeld = false;                 // ready report made, waiting for acknowledgement
  bool Defect = false;
  ClockValue DefectTot = 0;
  // The signal passed at stop without authority (StsGepasseerd). Not stored in saved games: none
  // for a train loaded from one.
  TpSein* StsGepasseerdSein = nullptr;
  TpSein* StsAanwijzingSein = nullptr;
  StandstillReason LaatsteMeldReden = StandstillReason::NoCallMade;
  std::int32_t Gereserveerd = -1;     // kept for saved games only
  std::int32_t VorigeVertraging = 0;  // minutes, last counted in the score
  std::int32_t Vertraging = 0;        // minutes; negative is early

  void RijplanWissen();
  // Takes the first point off the plan; none when the plan is empty.
  std::optional<TpRijplanPunt> VolgendPunt();
  void VertrekNietVoor(std::int32_t seconden);

  // Every derived field, BezetteRails last.
  void Herberekenen();
  void BezetteRailsBepalen();
  TrainEnd Staart() const;
  // The train heads the other way from its old tail; with `limietenWissen` it starts with a
  // 40 km/h limit and forgets announced speeds.
  void Keren(bool limietenWissen);

  void BordPasseren(std::int32_t snelheid);
  void SeinPasseren(std::int32_t limiet);
  void VoorseinPasseren(const TpSein& sein);
};

// Asks the processor to start fetching the fields every step reads of the train after `it` (the
// first four cache lines of it), while the caller works on this one: a list's next node may lie
// anywhere in memory, so the processor cannot guess it.
template <typename Iterator>
void FetchNextTrain(Iterator it, Iterator end) {
  if (++it == end) return;
  const char* train = reinterpret_cast<const char*>(&*it);
  for (int offset = 0; offset < 256; offset += 64) __builtin_prefetch(train + offset);
}

// True when train number a sorts after b: by value when both are whole decimal numbers, else by
// character codes.
bool NummerGroter(std::string_view a, std::string_view b);

// The saved-game train list: the count, then every train of core.Treinen not marked Verwijderd,
// in list order.
void WriteTrainList(RecordWriter& f, const TpCore& core);
// Appends the stored trains to core.Treinen in stored order; `versie` is the saved game's format
// version (12 to 15). Derived fields and occupied rails are left for the start of the simulation.
// Every train is read, then ETreinWarning reports wagon types no loaded file holds (the units found
// stay) and trains left out because their rail does not exist.
void ReadTrainList(RecordReader& f, TpCore& core, int versie);

}  // namespace xolvan
