#pragma once
// The train engine: moves every train once per step of 0.1 simulated second, right after the
// world's core step. For a running train it chooses a driving force from the traction, the speed
// limits and what lies ahead (signals, speed signs, platform stop boards, moving points, other
// trains), integrates speed and position, carries the front across rail ends and sees what the
// train passes and whether it crashes. Standing trains, arrivals, departures and the drivers'
// calls are the timetable side of the engine (xolpHalte.h), called at fixed places of each
// train's step.
//
// Data flow per step: every train's derived quantities (Herberekenen) first, then the train index
// is brought up to date, then each train in list order takes its step and keeps the index up to
// date, and last the trains marked Verwijderd leave the list. All state lives in the trains and the
// world; the engine only keeps buffers and the index, which stop allocating once grown.

#include <cstdint>
#include <string>
#include <string_view>

#include "server/engines/xolpHalte.h"
#include "server/engines/xolpTreinIndex.h"
#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"

namespace xolvan {

// Constants of the movement model.
namespace motion {
inline constexpr double kStep = 0.1;  // s
inline constexpr double kKmhPerMs = 3.6;
inline constexpr double kGravity = 9.8;  // m/s², for rolling resistance
inline constexpr double kRollingResistance = 0.0015;
inline constexpr double kAirDensity = 1.293;       // kg/m³
inline constexpr double kFrontalArea = 9;          // m²
inline constexpr double kServiceBrake = 1.0;       // m/s²
inline constexpr double kLookAhead = 250;          // m
inline constexpr double kMarginBeforeObject = 10;  // m: signals, signs, boards, points
inline constexpr double kMarginBehindTrain = 3;    // m
inline constexpr double kSpeedBand = 0.025;        // km/h around the target speed
inline constexpr double kOverspeed = 5;            // km/h above MaxSnelheid: full braking
inline constexpr double kStandstill = 0.05;        // km/h
inline constexpr std::int32_t kOnSightSpeed = 40;  // km/h past a signal at stop, with leave
inline constexpr double kPlatformSearch = 750;     // m
}  // namespace motion

class TpTreinPhysics {
 public:
  explicit TpTreinPhysics(TpCore& core) : core_(core) {}
  TpTreinPhysics(const TpTreinPhysics&) = delete;
  TpTreinPhysics& operator=(const TpTreinPhysics&) = delete;

  // The communication engine hands over its conversations here; nullptr: drivers never call.
  void SetGesprekken(DriverCalls* gesprekken) { gesprekken_ = gesprekken; }
  DriverCalls* Gesprekken() const { return gesprekken_; }

  // One step for all trains.
  void Stap();

  // Movement (TpTreinPhysics.cpp).
  void TreinStap(TpTrein& trein);
  void Rijden(TpTrein& trein);
  void ObjectPasseren(TpTrein& trein, TpSein& sein);
  bool MoetStoppenBij(const TpTrein& trein, const TpSein& bord) const;
  void BotsingControleren(TpTrein& trein);
  // A train that left or was joined into another goes, unless it still has conversations; it is
  // then offered again at the end of the next step.
  void TreinVerwijderen(TpTrein& trein);

  // Stops, departures and driver calls (xolpHalte.cpp).
  void AankomstVerwerken(TpTrein& trein);
  void VertrekControleren(TpTrein& trein);
  void PuntenOverslaan(TpTrein& trein);
  void AankomstControleren(TpTrein& trein);
  void Aankomen(TpTrein& trein);
  void StilstandControleren(TpTrein& trein);
  bool KoppelKandidaat(const TpTrein& trein, const TpRijplanPunt& punt) const;
  void TreinenKoppelen(TpTrein& trein);
  void WagonsLoskoppelen(TpTrein& trein, bool keren);

  // The nearest other train ahead; the train index answers while a step runs.
  TrainAhead VoorliggendeTrein(const TpTrein& trein, double maxAfstand) const;

 private:
  // The force chosen so far, lowered when what lies ahead asks for braking.
  struct Drive {
    double force;
    double v;        // m/s
    double service;  // service braking force, N
  };
  void LookAtSignals(TpTrein& trein, Drive& drive);
  void LookAtPoints(const TpTrein& trein, Drive& drive) const;
  void LookAtTrains(TpTrein& trein, Drive& drive, double anood);
  void CrossRailEnds(TpTrein& trein);
  void Crash(TpTrein& trein);
  // The wagon list or the place of a train changed outside Rijden.
  void TrainChanged(TpTrein& trein);

  // The driver's greeting followed by `text`, in message_.
  const std::string& DriverText(const TpTrein& trein, std::string_view text);
  void Call(TpTrein& trein, bool direct, std::uint8_t soort, bool aandringen, std::uint8_t kenmerk);
  bool HasCall(const TpTrein& trein) const;
  bool HasCall(const TpTrein& trein, std::uint8_t kenmerk) const;
  void EndCall(const TpTrein& trein, std::uint8_t kenmerk);

  TpCore& core_;
  DriverCalls* gesprekken_ = nullptr;
  TrainIndex index_;
  bool stepping_ = false;  // the index is up to date
  // Trains of the list marked Verwijderd since the step began: the list is walked for them at
  // its end only when there are any.
  std::int32_t toRemove_ = 0;
  std::string message_;
};

}  // namespace xolvan
