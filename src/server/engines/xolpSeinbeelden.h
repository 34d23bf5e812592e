#pragma once
// Signal aspects. Every step each controlled, automatic and distant signal works out what it shows:
// a controlled signal follows the signaller's command (Bediening), an automatic block signal clears
// by itself when the block up to the next main signal is free and its direction field allows it,
// a distant signal repeats the next main signal. Conditional speed restrictions then lower the
// aspect, and failed lamps make it more restrictive. Trains read Beeld and VoorBeeld; a changed
// main aspect sets Gewijzigd for the report pass of the step, a lamp failure is reported at once.
//
// When a train passes an automatic signal, the signal hands the train number of its own section
// on to the next section, giving a star number (*00001, *00002, ...) to a train without one.

#include <cstdint>
#include <string>
#include <vector>

#include "server/world/TpCore.h"
#include "server/world/xolpSporen.h"

namespace xolvan {

// Numbers the star numbers over the whole program run: it starts at 1 and is never reset, so
// star numbers stay unique across simulations.
extern std::int32_t SterTeller;

// "*" and SterTeller padded with "0" to five digits; SterTeller is then increased.
std::string SterNummer();

// Which lamp a signal has lit: 0 green, 1 yellow, 2 red or none.
std::uint8_t LampToestand(const TpSein& sein);

// Works out the aspects of the signals of one core. Keeps its search buffers between calls, so a
// step allocates nothing once they have grown to the size of the area.
class SignalAspects {
 public:
  explicit SignalAspects(TpCore& core) : core_(core) {}
  SignalAspects(const SignalAspects&) = delete;
  SignalAspects& operator=(const SignalAspects&) = delete;

  // Every signal in Seinen order; a signal reads the aspects of the earlier ones as updated now.
  void AlleSeinenBijwerken();

  // The update of one signal. Does nothing for an object that is neither controlled, automatic
  // nor distant signal, or that stands at no rail end.
  void SeinBijwerken(TpSein& sein);

  // The lowest speed of the restrictions from this signal that apply while the given next main
  // signal shows what it shows now; -1 when none applies.
  std::int32_t BeperkingOpzoeken(const TpSein& sein, const TpSein* volgendHoofdsein);

 private:
  // What lies beyond a signal up to the next main signal.
  struct Ahead {
    TpSein* volgend = nullptr;              // next main signal
    TpMeetpunt* volgendMeetpunt = nullptr;  // the section it stands in
    bool onbeperkt = true;                  // no rail of the block has a speed limit
    std::int32_t snelheid = -1;             // lowest limit of the block otherwise
    bool blokBezet = false;                 // a section of the block other than the own is occupied
  };

  void DistantPart(TpSein& sein, bool isMain, const Ahead& ahead);
  void LookAtBlock(const TpSein& sein, Ahead& ahead);
  void Automatic(TpSein& sein, const Ahead& ahead);
  void Controlled(TpSein& sein, const Ahead& ahead);
  void ApplyRestriction(TpSein& sein, const Ahead& ahead);
  void LampsFail(TpSein& sein, bool isMain, std::uint8_t previousLamp);
  void TreinnummerDoorgeven(const TpSein& sein, TpMeetpunt& eigen, const Ahead& ahead);
  void IndexRestrictions();

  TpCore& core_;
  std::vector<TpRail*> rails_;
  std::string number_;
  // The restrictions sorted by their signal, built again when the list has grown.
  std::vector<const TpSnelheidsbeperking*> restrictions_;
  std::size_t restrictionsIndexed_ = 0;
};

}  // namespace xolvan
