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

#include "server/engines/PointerTable.h"
#include "server/world/TpCore.h"
#include "server/world/xolpSporen.h"

namespace xolvan {

// Which lamp a signal has lit: 0 green, 1 yellow, 2 red or none.
std::uint8_t LampToestand(const TpSein& sein);

// Works out the aspects of the signals of one core. What the track walks from each signal find
// depends only on the layout and on where the points lie, so it is kept and walked again only
// after a point has moved. The buffers are kept between calls, so a step allocates nothing once
// they have grown to the size of the area.
//
// A signal worked out once shows the same when worked out again from the same inputs, draws no
// random number and changes nothing else. So a pass works out only the signals whose inputs
// changed since they were last worked out: the aspect of the next (main or distant) signal, the
// occupation of the sections of its block, for an automatic signal the claimed directions of its
// own and the next section and of its direction field, the signaller's command, and after a point
// moved all of them. A signal with a failed lamp is worked out every time, as the repair comes
// with the clock. The signals are worked out in Seinen order, each reading the others as they
// stand at that moment, as a pass over all of them would.
class SignalAspects : public SignalInputs {
 public:
  explicit SignalAspects(TpCore& core);
  ~SignalAspects() override;
  SignalAspects(const SignalAspects&) = delete;
  SignalAspects& operator=(const SignalAspects&) = delete;

  // Every signal in Seinen order; a signal reads the aspects of the earlier ones as updated now.
  // Signals that are neither controlled, automatic nor distant signal, or that stand at no rail
  // end, are left alone.
  void AlleSeinenBijwerken();

  // Drops what the walks found, for a layout loaded or started anew: every signal is worked out
  // in the next pass.
  void Vergeten();

  void SectionChanged(const TpMeetpunt& meetpunt) override;
  void FieldChanged(const TpErlaubnis& erlaubnis) override;
  void CommandChanged(const TpSein& sein) override;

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

  // For each record (signal, section or direction field), the signals that read it, by place in
  // Seinen.
  class Readers {
   public:
    void Clear();
    void Add(const void* record, std::int32_t signal);
    // After the last Add.
    void Index();
    template <typename F>
    void ForEach(const void* record, F f) const {
      const std::int32_t* first = first_.Find(record);
      if (first == nullptr) return;
      for (std::size_t i = static_cast<std::size_t>(*first);
           i < pairs_.size() && pairs_[i].first == record; ++i) {
        f(pairs_[i].second);
      }
    }

   private:
    std::vector<std::pair<const void*, std::int32_t>> pairs_;
    PointerTable first_;
  };

  // True while the number of signals and the points' positions are those the walks were made
  // with.
  bool WalksValid() const;
  void DropWalks();
  void Walk(TpSein& sein);
  void SeinBijwerken(TpSein& sein, const Walks& walks, ClockValue now);
  // The signal at this place in Seinen is worked out in this pass when the pass has not yet
  // reached it, else in the next.
  void Mark(std::int32_t signal);
  void MarkAll();
  // A signal writes the claimed direction of a section.
  void SetRichting(TpMeetpunt& meetpunt, std::uint8_t richting);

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
  std::vector<TpSein*> signals_;  // Seinen as the walks were made
  std::vector<Walks> walks_;      // in Seinen order
  std::vector<const TpMeetpunt*> sections_;
  std::vector<std::pair<const TpWissel*, PointPosition>> points_;  // in Wissels order
  std::vector<TpRail*> rails_;
  std::string number_;
  // The restrictions sorted by their signal, built again when the list has grown or the layout
  // was started anew.
  std::vector<const TpSnelheidsbeperking*> restrictions_;
  bool restrictionsIndexed_ = false;
  std::size_t restrictionCount_ = 0;

  Readers aspectReaders_;   // by the signal whose aspect they read
  Readers sectionReaders_;  // by the section whose occupation or direction they read
  Readers fieldReaders_;    // by their direction field
  PointerTable places_;     // signal -> place in Seinen
  // Signals to work out, one bit per place in Seinen: in this pass, and in the next one.
  std::vector<std::uint64_t> dirty_;
  std::vector<std::uint64_t> nextDirty_;
  std::int32_t passAt_ = -1;  // the place being worked out; -1 outside a pass

#ifndef NDEBUG
  // What each signal read and showed when it was last worked out: a signal left out of a pass
  // must find the same, or a change went untold.
  struct Seen {
    TpBeeld beeld, voorBeeld, volgend, volgendOfVoorsein;
    SignalCommand bediening = SignalCommand::Stop;
    bool groenDefect = false, geelDefect = false, eigenBezet = false;
    std::uint8_t eigenRichting = 0, volgendRichting = 0, veldRichting = 0;
  };
  Seen Look(std::size_t signal) const;
  static bool Same(const Seen& a, const Seen& b);
  void Remember(std::size_t signal);
  void CheckUntold() const;
  std::vector<Seen> seen_;
  std::vector<std::uint8_t> seenBezet_;  // as sections_
#endif
};

}  // namespace xolvan
