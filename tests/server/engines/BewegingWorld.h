#pragma once
// A railway world for tests of the train engine: a server on an area written as definition lines,
// stepped by its core step and train engine only, with a recorder in place of the conversation
// engine that keeps every call a driver makes.
//
// Rolling stock: the units of TreinTestTrack.h, plus
//   L  power-limited locomotive  20 m, 100 t, 1000 kW, 200 kN, brakes 300 kN, 120 km/h, cw 0.5
//   Z  unit without mass, R  unit without brakes (otherwise like L).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "server/TpServer.h"
#include "server/engines/TreinTestTrack.h"
#include "server/engines/xolpHalte.h"
#include "server/world/WorldFixture.h"

namespace xolvan::test {

inline const char* kExtraStock =
    "L 20 100 1000 200 300 120 0.5 n j j\n"
    "Z 20 0 1000 200 300 120 0.5 n j j\n"
    "R 20 100 1000 200 0 120 0.5 n j j\n";

struct RecordedCall {
  const TpTrein* beller = nullptr;
  bool direct = false;
  std::string bericht;
  std::uint8_t soort = 0;
  bool aandringen = false;
  std::uint8_t kenmerk = 0;
  bool open = true;
};

// Keeps every call made; a call stays open until the train ends it or a test hangs it up.
class RecordingCalls : public DriverCalls {
 public:
  std::vector<RecordedCall> calls;
  // Trains that leave keep a conversation that still has to end, and stay in the list.
  bool keepLeavingTrains = false;

  bool ZoekGesprek(const TpTrein& beller) const override {
    for (const RecordedCall& c : calls) {
      if (c.open && c.beller == &beller) return true;
    }
    return false;
  }
  bool ZoekGesprekMetKenmerk(const TpTrein& beller, std::uint8_t kenmerk) const override {
    for (const RecordedCall& c : calls) {
      if (c.open && c.beller == &beller && c.kenmerk == kenmerk) return true;
    }
    return false;
  }
  void NieuwGesprek(TpTrein& beller, bool direct, const std::string& bericht,
                    std::uint8_t berichtSoort, bool aandringen, std::uint8_t kenmerk) override {
    calls.push_back({&beller, direct, bericht, berichtSoort, aandringen, kenmerk, true});
  }
  void Afbreken(const TpTrein& beller, std::uint8_t kenmerk) override {
    for (RecordedCall& c : calls) {
      if (c.open && c.beller == &beller && c.kenmerk == kenmerk) {
        c.open = false;
        return;
      }
    }
  }
  bool GesprekkenBeeindigen(TpTrein& beller) override {
    for (RecordedCall& c : calls) {
      if (c.beller == &beller) c.open = false;
    }
    return keepLeavingTrains;
  }
  void AllesWissen() override { calls.clear(); }

  // The signaller has finished every call.
  void HangUpAll() {
    for (RecordedCall& c : calls) c.open = false;
  }
};

class TrainWorld {
 public:
  TStringComm comm{"unused-log.txt"};
  TpServer server{comm};
  TpSendMsg& send = server.Sender();
  TpCore& core = server.Core();
  TpCoreStap& stap = server.CoreStap();
  TpTreinPhysics& physics = server.TreinPhysics();
  TrainTraffic& traffic = server.Traffic();
  RecordingCalls calls;
  std::vector<std::string> sent;

  explicit TrainWorld(const std::vector<std::string>& lines) {
    comm.OnClientReceive = [this](const std::string& m) { sent.push_back(m); };
    // The drivers' calls go to the recorder instead of the conversations.
    physics.SetGesprekken(&calls);
    SetSimClock(MakeClock(8, 0, 0));
    LoadLines(core, lines);
    core.MaterieelFiles.push_front(MaterieelfileLezen("extra", kExtraStock));
    core.MaterieelFiles.push_front(MaterieelfileLezen("test", kTestStock));
    // Failures only where a test asks for them.
    core.ZonderStoringen = true;
  }

  void Start() {
    stap.Opstarten();
    sent.clear();
  }

  // One whole step: the world, then the trains.
  void Step() {
    stap.Stap();
    physics.Stap();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  TpRail* Rail(const char* naam) { return core.ZoekRail(naam); }
  TpSein& Sein(const char* naam) { return *core.ZoekSein(naam); }

  // A train of the named units, front first, running or standing with its front at the place.
  TpTrein& Train(std::initializer_list<const char*> units, const char* rail, double position,
                 std::uint8_t direction = 0) {
    TpTrein& t = core.AddTrain();
    for (const char* unit : units) {
      TpWagon* wagon = core.ZoekWagon(unit);
      EXPECT_NE(wagon, nullptr) << unit;
      if (wagon != nullptr) t.Wagons.push_back({wagon, false});
    }
    t.Rail = Rail(rail);
    EXPECT_NE(t.Rail, nullptr) << rail;
    t.Positie = position;
    t.Richting = direction;
    t.Toestand = TrainState::Running;
    t.Herberekenen();
    return t;
  }

  void AddService(const std::string& number, std::vector<TpRijplanPunt> points) {
    TpTreindienst& dienst = core.Treindiensten.emplace_back();
    dienst.Naam = number;
    for (TpRijplanPunt& p : points) dienst.Punten.push_back(std::move(p));
  }

  // Distance from a train's front to the end of its rail ahead.
  static double ToEndOfRail(const TpTrein& t) {
    return t.Richting == 0 ? t.Rail->Lengte - t.Positie : t.Positie;
  }
};

// A timetable point at a station: a stop with arrival, departure and platform.
inline TpRijplanPunt Halte(const std::string& station, const std::string& spoor,
                           ClockValue aankomst, ClockValue vertrek, std::int32_t wachttijd = -1) {
  TpRijplanPunt p;
  p.Station = station;
  p.Spoor = spoor;
  p.Aankomst = aankomst;
  p.Vertrek = vertrek;
  p.Wachttijd = wachttijd;
  p.Stop = true;
  return p;
}

}  // namespace xolvan::test
