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
#include <utility>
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

// Works out the aspects of the signals of one core. What the track walks from each signal find
// depends only on the layout and on where the points lie, so it is kept and walked again only
// after a point has moved: a step then costs a look at the sections of each block. The buffers
// are kept between calls, so a step allocates nothing once they have grown to the size of the
// area.
class SignalAspects {
 public:
  explicit SignalAspects(TpCore& core) : core_(core) {}
  SignalAspects(const SignalAspects&) = delete;
  SignalAspects& operator=(const SignalAspects&) = delete;

  // Every signal in Seinen order; a signal reads the aspects of the earlier ones as updated now.
  // Signals that are neither controlled, automatic nor distant signal, or that stand at no rail
  // end, are left alone.
  void AlleSeinenBijwerken();

  // Drops what the walks found, for a layout loaded or started anew.
  void Vergeten();

  // The lowest speed of the restrictions from this signal that apply while the given next main
  // signal shows what it shows now; -1 when none applies.
  std::int32_t BeperkingOpzoeken(const TpSein& sein, const TpSein* volgendHoofdsein);

 private:
  // What the walks from one signal found while the points lay as in points_.
  struct Walks {
    TpSein* volgend = nullptr;                  // next main signal
    const TpSein* volgendOfVoorsein = nullptr;  // next main or distant signal
    bool onbeperkt = true;                      // no rail up to a main signal or sign has a limit
    std::int32_t snelheid = -1;                 // lowest limit of those rails otherwise
    // The sections of the block other than the signal's own: [eersteSectie, eindeSecties) of
    // sections_.
    std::uint32_t eersteSectie = 0;
    std::uint32_t eindeSecties = 0;
    // The restrictions from this signal: [eersteBeperking, eindeBeperkingen) of restrictions_.
    std::uint32_t eersteBeperking = 0;
    std::uint32_t eindeBeperkingen = 0;
  };

  // True while the number of signals and the points' positions are those the walks were made
  // with.
  bool WalksValid() const;
  void DropWalks();
  void Walk(TpSein& sein);
  void SeinBijwerken(TpSein& sein, const Walks& walks, ClockValue now);

  // What lies beyond a signal up to the next main signal.
  struct Ahead {
    TpSein* volgend = nullptr;              // next main signal
    TpMeetpunt* volgendMeetpunt = nullptr;  // the section it stands in
    bool onbeperkt = true;                  // no rail of the block has a speed limit
    std::int32_t snelheid = -1;             // lowest limit of the block otherwise
    bool blokBezet = false;                 // a section of the block other than the own is occupied
  };

  void DistantPart(TpSein& sein, bool isMain, const Ahead& ahead, const Walks& walks);
  void LookAtBlock(const Walks& walks, Ahead& ahead) const;
  void Automatic(TpSein& sein, const Ahead& ahead);
  void Controlled(TpSein& sein, const Ahead& ahead);
  void ApplyRestriction(TpSein& sein, const Ahead& ahead, const Walks& walks);
  // The lowest speed of the restrictions [first, last) of restrictions_ that apply; -1 none.
  std::int32_t Lowest(std::size_t first, std::size_t last, const TpSein* volgendHoofdsein) const;
  void LampsFail(TpSein& sein, bool isMain, std::uint8_t previousLamp, ClockValue now);
  void TreinnummerDoorgeven(const TpSein& sein, TpMeetpunt& eigen, const Ahead& ahead);
  void IndexRestrictions();

  TpCore& core_;
  std::vector<Walks> walks_;  // in Seinen order
  std::vector<const TpMeetpunt*> sections_;
  std::vector<std::pair<const TpWissel*, PointPosition>> points_;  // in Wissels order
  std::vector<TpRail*> rails_;
  std::string number_;
  // The restrictions sorted by their signal, built again when the list has grown or the layout
  // was started anew.
  std::vector<const TpSnelheidsbeperking*> restrictions_;
  bool restrictionsIndexed_ = false;
  std::size_t restrictionCount_ = 0;
};

}  // namespace xolvan
