#pragma once
// The timetable side of the train engine and the drivers' calls. A running train recognises the
// platform stop board where it must stop and arrives; at the stop it waits its dwell time, couples,
// reverses, uncouples and takes a new number; then it departs, unless a fault, a signal at stop or
// a train ahead holds it. A driver whose train cannot go on phones the signaller.
//
// The operations are members of TpTreinPhysics (xolpHalte.cpp); the engine calls them at fixed
// places of each train's step. The calls themselves are conversations of the communication
// engine: the train engine only creates them, asks whether a train has one and ends them when
// their reason is gone, all through the DriverCalls port below.

#include <cstdint>
#include <string>

namespace xolvan {

class TpTrein;

// Tags of the calls a driver makes, so that the train engine can find its own calls again.
enum DriverCallTag : std::uint8_t {
  kStandstillCall = 1,    // the running train has come to a stop
  kDepartureBlocked = 2,  // ready to go, but a signal or a train is in the way
  kDepartureFault = 3,    // technical fault at departure
  kReadyReport = 4,       // "We kunnen nu vertrekken! Over."
};

// Message kinds of a driver's opening message (what the driver expects from the signaller).
enum DriverMessageKind : std::uint8_t {
  kAskSignal = 0,           // a decision about a signal at stop
  kPassedSignalAtStop = 1,  // permission to go on after passing a signal at stop
  kAcknowledge = 2,         // only an acknowledgement
  kReadyToDepart = 6,       // acknowledgement of the ready report
};

// The conversations of the trains, as the train engine needs them. The communication engine
// implements it on its list of conversations; without one no driver ever calls.
class DriverCalls {
 public:
  virtual ~DriverCalls() = default;

  // ZoekGesprek: the train has a conversation of any kind.
  virtual bool ZoekGesprek(const TpTrein& beller) const = 0;
  // ZoekGesprekMetKenmerk: the train has a conversation with this tag.
  virtual bool ZoekGesprekMetKenmerk(const TpTrein& beller, std::uint8_t kenmerk) const = 0;
  // NieuwGesprek for the train, not started by the signaller: it rings at once when `direct`,
  // else after 2 to 4 minutes; then it carries this opening message, kind, insistence (the driver
  // calls back when hung up too early) and tag.
  virtual void NieuwGesprek(TpTrein& beller, bool direct, const std::string& bericht,
                            std::uint8_t berichtSoort, bool aandringen, std::uint8_t kenmerk) = 0;
  // Afbreken of the train's first conversation with this tag, if it has one.
  virtual void Afbreken(const TpTrein& beller, std::uint8_t kenmerk) = 0;
  // The train leaves the world: every conversation it has is brought to its end. True while it
  // still has conversations; the train is then kept and offered again on a later step.
  virtual bool GesprekkenBeeindigen(TpTrein& beller) = 0;
  // Reset of the world: every conversation is freed, before the trains are.
  virtual void AllesWissen() = 0;
};

}  // namespace xolvan
