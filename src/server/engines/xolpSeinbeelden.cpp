/*
 * Works out the aspect of every signal incrementally and keeps a bitset of which signals need it.
 * For each signal it builds a set of walks once: the next main signal, for a combined signal the
 * next main or distant signal, its range of speed restrictions, the lowest rail speed and the
 * sections up to the next main signal. Reader indexes map each signal, section and direction field
 * to the signals that read it. A change marks those readers through Mark, and AlleSeinenBijwerken
 * updates only the marked signals. The walks are rebuilt when the signal, point or restriction
 * lists change or a point moves.
 */
#include "server/engines/xolpSeinbeelden.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <functional>

#include "base/xolpTijd.h"
#include "server/world/TpMeldingen.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {

namespace {

// A signal counts as main when it is controlled by the signaller or automatic; any other signal
// can only be a distant signal.
bool IsMain(const TpSein& sein) {
  return sein.Bediend || sein.Autosein;
}

// A missing section reads as direction 0, the value the code treats as no direction.
std::uint8_t SectionDirection(const TpMeetpunt* meetpunt) {
  return meetpunt == nullptr ? 0 : meetpunt->Richting;
}

// Orders restrictions by their signal, and finds those of one signal.
struct BySignal {
  // Heterogeneous comparators so that std::equal_range can look up a TpSein* among restrictions
  // sorted by their signal; all three must order by the same pointer comparison.
  bool operator()(const TpSnelheidsbeperking* a, const TpSnelheidsbeperking* b) const {
    return std::less<const TpSein*>{}(a->Sein, b->Sein);
  }
  bool operator()(const TpSnelheidsbeperking* b, const TpSein* s) const {
    return std::less<const TpSein*>{}(b->Sein, s);
  }
  bool operator()(const TpSein* s, const TpSnelheidsbeperking* b) const {
    return std::less<const TpSein*>{}(s, b->Sein);
  }
};

// Star numbers are placeholder train numbers; an empty string is not a star number.
bool IsStarNumber(const std::string& nummer) {
  return !nummer.empty() && nummer[0] == '*';
}

// Field order is Veilig, Onbeperkt, Snelheid, so the result always shows proceed.
TpBeeld Proceed(bool onbeperkt, std::int32_t snelheid) {
  return TpBeeld{true, onbeperkt, snelheid};
}

// Whether the direction field lets an automatic signal clear.
bool RichtingGoed(const TpSein& sein, const TpMeetpunt* volgendMeetpunt) {
  const TpErlaubnis* veld = sein.Erlaubnis;
  // No direction field, or a field already set to this signal's direction, never holds the signal.
  if (veld == nullptr || veld->Richting == sein.ErlaubnisStand) return true;
  // A field with a default direction that points the other way holds the signal outright.
  if (veld->StandaardRichting != 0) return false;
  // A field without default direction is run per section.
  if (veld->Richting == 0) return true;
  // Per section, both the signal's own section and the next signal's section, if any, must already
  // point the signal's way.
  if (SectionDirection(sein.Meetpunt) != sein.ErlaubnisStand) return false;
  return volgendMeetpunt == nullptr || volgendMeetpunt->Richting == sein.ErlaubnisStand;
}

}  // namespace

// Lamp state: 0 green, 1 yellow, 2 red. A combined signal shows red when its main part is at stop,
// otherwise green or yellow from its distant part; a signal that is neither main nor distant
// always reads 2.
std::uint8_t LampToestand(const TpSein& sein) {
  const bool isMain = IsMain(sein);
  if (isMain && !sein.Voorsein) return sein.Beeld.Veilig ? 0 : 2;
  if (!isMain && sein.Voorsein) return sein.VoorBeeld.Veilig ? 0 : 1;
  if (isMain && sein.Voorsein) {
    if (!sein.Beeld.Veilig) return 2;
    return sein.VoorBeeld.Veilig ? 0 : 1;
  }
  return 2;
}

// Registers itself as the core's signal inputs, so changes to sections, fields and commands reach
// this object.
SignalAspects::SignalAspects(TpCore& core) : core_(core) {
  core_.SetSignalInputs(this);
}

// Only unregisters when no other object has replaced it meanwhile.
SignalAspects::~SignalAspects() {
  if (core_.GetSignalInputs() == this) core_.SetSignalInputs(nullptr);
}

void SignalAspects::AlleSeinenBijwerken() {
  if (!WalksValid()) {
    // Signals update no points, so walking all of them first finds what walking each one in
    // its turn would.
    DropWalks();
    IndexRestrictions();
    for (TpSein& sein : core_.Seinen) Walk(sein);
    for (const TpWissel& wissel : core_.Wissels) points_.emplace_back(&wissel, wissel.Stand);
    // Reader indexes must be built only after every Walk has added its pairs.
    aspectReaders_.Index();
    sectionReaders_.Index();
    fieldReaders_.Index();
    // Fresh walks say nothing about earlier aspects, so every signal is worked out on this pass.
    MarkAll();
  }
#ifndef NDEBUG
  CheckUntold();
#endif
  const ClockValue now = SimClock();
  for (std::size_t word = 0; word < dirty_.size(); ++word) {
    // Bits set while the word is being worked through lie further on: they are found here too.
    while (dirty_[word] != 0) {
      // Takes the lowest set bit, then clears it, so signals are handled in increasing place
      // order.
      const int bit = std::countr_zero(dirty_[word]);
      dirty_[word] &= dirty_[word] - 1;
      // For example word 1, bit 6 gives place 70.
      const auto place = static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(bit));
      // passAt_ tells Mark which places this pass has already gone past.
      passAt_ = place;
      TpSein& sein = *signals_[static_cast<std::size_t>(place)];
      const TpBeeld before = sein.Beeld;
      SeinBijwerken(sein, walks_[static_cast<std::size_t>(place)], now);
      const TpBeeld& after = sein.Beeld;
      if (after.Veilig != before.Veilig || after.Onbeperkt != before.Onbeperkt ||
          after.Snelheid != before.Snelheid) {
        // Only a changed main aspect (proceed, unrestricted, speed) is passed on; a signal whose
        // aspect stays the same wakes no readers.
        aspectReaders_.ForEach(&sein, [this](std::int32_t reader) { Mark(reader); });
      }
      // A failed lamp is repaired when its time has come.
      if (sein.GroenDefect || sein.GeelDefect) Mark(place);
#ifndef NDEBUG
      Remember(static_cast<std::size_t>(place));
#endif
    }
  }
  // Between passes every mark goes to dirty_, as no place is below -1.
  passAt_ = -1;
  // Marks made for places already passed become the next pass's work; the words left behind are
  // all zero and collect the marks for the pass after that.
  dirty_.swap(nextDirty_);
}

// Forces both the walks and the restriction index to be rebuilt on the next update.
void SignalAspects::Vergeten() {
  DropWalks();
  restrictionsIndexed_ = false;
}

// Called when a section's occupancy or direction changes; every signal that reads the section is
// marked.
void SignalAspects::SectionChanged(const TpMeetpunt& meetpunt) {
  sectionReaders_.ForEach(&meetpunt, [this](std::int32_t reader) { Mark(reader); });
}

void SignalAspects::FieldChanged(const TpErlaubnis& erlaubnis) {
  fieldReaders_.ForEach(&erlaubnis, [this](std::int32_t reader) { Mark(reader); });
}

// A command for a signal that has no place yet is dropped; a rebuild marks all signals anyway.
void SignalAspects::CommandChanged(const TpSein& sein) {
  if (const std::int32_t* place = places_.Find(&sein)) Mark(*place);
}

void SignalAspects::Mark(std::int32_t signal) {
  const auto word = static_cast<std::size_t>(signal) / 64;
  const std::uint64_t bit = std::uint64_t{1} << (static_cast<std::size_t>(signal) % 64);
  // A place at or before the current one has already been passed this time, so it is kept for the
  // next pass; later places are still reached in this one. Example: signal 70 goes to word 1, bit
  // 6.
  if (signal <= passAt_) {
    nextDirty_[word] |= bit;
  } else {
    dirty_[word] |= bit;
  }
}

// One bit per signal, rounded up to whole 64-bit words: 65 signals take 2 words.
void SignalAspects::MarkAll() {
  const std::size_t words = (signals_.size() + 63) / 64;
  dirty_.assign(words, 0);
  nextDirty_.assign(words, 0);
  for (std::size_t i = 0; i < signals_.size(); ++i) Mark(static_cast<std::int32_t>(i));
}

// Changing a section's direction only through here keeps its readers told; an equal value marks
// nobody.
void SignalAspects::SetRichting(TpMeetpunt& meetpunt, std::uint8_t richting) {
  // A signal without direction field writes 0 over 0: that changes nothing for its readers.
  if (meetpunt.Richting == richting) return;
  meetpunt.Richting = richting;
  SectionChanged(meetpunt);
}

// Empties every list that holds places or pointers of the old walks, including the dirty bitsets,
// so no mark lands until the walks are rebuilt.
void SignalAspects::DropWalks() {
  signals_.clear();
  walks_.clear();
  sections_.clear();
  points_.clear();
  aspectReaders_.Clear();
  sectionReaders_.Clear();
  fieldReaders_.Clear();
  places_.Clear();
  // Nothing is known to be worked out: every signal waits for the walks.
  dirty_.clear();
  nextDirty_.clear();
}

// Walks depend on the signal list, the points and their positions, and the restriction index; any
// difference means rebuilding.
bool SignalAspects::WalksValid() const {
  if (walks_.size() != core_.Seinen.size() || points_.size() != core_.Wissels.size() ||
      !restrictionsIndexed_ || restrictionCount_ != core_.Snelheidsbeperkingen.size()) {
    return false;
  }
  // Signals are only added while an area loads, before Opstarten forgets the walks.
  auto point = points_.begin();
  for (const TpWissel& wissel : core_.Wissels) {
    // Points are compared by address and position in list order, so a moved point or a reordered
    // list invalidates every walk.
    if (point->first != &wissel || point->second != wissel.Stand) return false;
    ++point;
  }
  return true;
}

// ---- Readers ----

void SignalAspects::Readers::Clear() {
  pairs_.clear();
  first_.Clear();
}

// Null records are skipped, so a signal with no next signal, section or field adds nothing.
void SignalAspects::Readers::Add(const void* record, std::int32_t signal) {
  if (record != nullptr) pairs_.emplace_back(record, signal);
}

// Sorting by record, then signal, puts all readers of one record together; duplicates are removed
// so a signal is marked once per record.
void SignalAspects::Readers::Index() {
  std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return std::less<const void*>{}(a.first, b.first);
    return a.second < b.second;
  });
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
  // Walking backwards leaves first_ holding the lowest index of each record's run.
  for (std::size_t i = pairs_.size(); i-- > 0;) {
    first_.At(pairs_[i].first) = static_cast<std::int32_t>(i);
  }
}

// The signal's place is its index in signals_ and walks_, and also its bit in the dirty sets.
void SignalAspects::Walk(TpSein& sein) {
  const auto place = static_cast<std::int32_t>(signals_.size());
  signals_.push_back(&sein);
  places_.At(&sein) = place;
  Walks& walks = walks_.emplace_back();
  const auto [first, last] =
      std::equal_range(restrictions_.begin(), restrictions_.end(), &sein, BySignal{});
  // Requires restrictions_ already sorted by IndexRestrictions; the range holds this signal's own
  // restrictions.
  walks.eersteBeperking = static_cast<std::uint32_t>(first - restrictions_.begin());
  walks.eindeBeperkingen = static_cast<std::uint32_t>(last - restrictions_.begin());
  const bool isMain = IsMain(sein);
  // Signals that are neither main nor distant, or have no rail end, keep empty walks and are never
  // updated.
  if ((!isMain && !sein.Voorsein) || sein.Aansluiting == nullptr) return;
  walks.volgend = VolgendSein(*sein.Aansluiting, kMainSignal, false);
  // A combined signal also looks at a distant signal in between.
  if (isMain && sein.Voorsein) {
    walks.volgendOfVoorsein = VolgendSein(*sein.Aansluiting, kMainSignal | kDistantSignal, false);
  }
  aspectReaders_.Add(walks.volgend, place);
  aspectReaders_.Add(walks.volgendOfVoorsein, place);
  // Only an automatic signal reads its own section, the next signal's section and its direction
  // field.
  if (sein.Autosein) {
    sectionReaders_.Add(sein.Meetpunt, place);
    if (walks.volgend != nullptr) sectionReaders_.Add(walks.volgend->Meetpunt, place);
    fieldReaders_.Add(sein.Erlaubnis, place);
  }
  if (!isMain) return;
  // The speed of the block runs up to the next main signal or speed sign, whichever comes first.
  SporenTotSein(*sein.Aansluiting, kMainSignal | kSpeedSign, rails_);
  for (const TpRail* rail : rails_) {
    // A negative MaxSnelheid sets no limit on that rail. Example: rails at -1, 80 and 60 give a
    // restricted speed of 60.
    if (rail->MaxSnelheid < 0) continue;
    if (walks.onbeperkt || rail->MaxSnelheid < walks.snelheid) walks.snelheid = rail->MaxSnelheid;
    walks.onbeperkt = false;
  }
  // Occupancy is read up to the next main signal; rails_ is reused as a buffer and overwritten
  // here.
  SporenTotSein(*sein.Aansluiting, kMainSignal, rails_);
  walks.eersteSectie = static_cast<std::uint32_t>(sections_.size());
  for (const TpRail* rail : rails_) {
    const TpMeetpunt* meetpunt = rail->Meetpunt;
    // The signal's own section is left out of the block.
    if (meetpunt == nullptr || meetpunt == sein.Meetpunt) continue;
    // Rails of one section lie together: each section is looked at once.
    if (sections_.size() > walks.eersteSectie && sections_.back() == meetpunt) continue;
    sections_.push_back(meetpunt);
    sectionReaders_.Add(meetpunt, place);
  }
  walks.eindeSecties = static_cast<std::uint32_t>(sections_.size());
}

void SignalAspects::SeinBijwerken(TpSein& sein, const Walks& walks, ClockValue now) {
  const bool isMain = IsMain(sein);
  if (!isMain && !sein.Voorsein) return;
  // A signal placed at no rail end has no track to look at and keeps showing stop.
  if (sein.Aansluiting == nullptr) return;

  const TpBeeld previousBeeld = sein.Beeld;
  const std::uint8_t previousLamp = LampToestand(sein);

  Ahead ahead;
  ahead.volgend = walks.volgend;
  if (ahead.volgend != nullptr) ahead.volgendMeetpunt = ahead.volgend->Meetpunt;

  // Order matters: block and speed first, then automatic or commanded aspect, then restrictions
  // and lamp faults, each able to lower what the previous step set.
  if (sein.Voorsein) DistantPart(sein, isMain, ahead, walks);
  if (isMain) LookAtBlock(walks, ahead);
  if (sein.Autosein) Automatic(sein, ahead);
  if (sein.Bediend) Controlled(sein, ahead);
  ApplyRestriction(sein, ahead, walks);
  LampsFail(sein, isMain, previousLamp, now);

  // Gewijzigd is only raised, never cleared here, and only for main signals.
  if (isMain && !(sein.Beeld == previousBeeld)) sein.Gewijzigd = true;
}

void SignalAspects::DistantPart(TpSein& sein, bool isMain, const Ahead& ahead, const Walks& walks) {
  if (!isMain) {
    if (ahead.volgend != nullptr) {
      // A distant-only signal repeats the next main aspect, speed included; with none ahead it
      // announces stop.
      sein.VoorBeeld = ahead.volgend->Beeld;
    } else {
      sein.VoorBeeld.Veilig = false;
    }
    return;
  }
  // A combined signal also looks at a distant signal in between: it then shows proceed, as the
  // distant signal itself will announce what follows.
  const TpSein* next = walks.volgendOfVoorsein;
  if (next == nullptr) {
    sein.VoorBeeld.Veilig = false;
  } else if (next->IsHoofdsein()) {
    sein.VoorBeeld = next->Beeld;
  } else {
    sein.VoorBeeld.Veilig = true;
    sein.VoorBeeld.Onbeperkt = true;
  }
}

// Copies the walked speed and stops at the first occupied section of the block.
void SignalAspects::LookAtBlock(const Walks& walks, Ahead& ahead) const {
  ahead.onbeperkt = walks.onbeperkt;
  ahead.snelheid = walks.snelheid;
  for (std::uint32_t i = walks.eersteSectie; i < walks.eindeSecties; ++i) {
    if (sections_[i]->Bezet) {
      ahead.blokBezet = true;
      return;
    }
  }
}

void SignalAspects::Automatic(TpSein& sein, const Ahead& ahead) {
  TpMeetpunt* eigen = sein.Meetpunt;
  TpMeetpunt* volgendMeetpunt = ahead.volgendMeetpunt;
  // Whether the own section already points this signal's way; used both to extend the claim and to
  // set an unclaimed next section.
  const bool eigenRichtingGoed = SectionDirection(eigen) == sein.ErlaubnisStand;

  // Proceeds only when the direction allows and the block is free.
  if (RichtingGoed(sein, volgendMeetpunt) && !ahead.blokBezet) {
    sein.Beeld = Proceed(ahead.onbeperkt, ahead.snelheid);
    // The claim of the own section runs on into the next section of the same field.
    if (sein.Erlaubnis != nullptr && volgendMeetpunt != nullptr && eigenRichtingGoed &&
        volgendMeetpunt->Erlaubnis == sein.Erlaubnis &&
        volgendMeetpunt->Richting != SectionDirection(eigen)) {
      SetRichting(*volgendMeetpunt, SectionDirection(eigen));
    }
  } else if (sein.Beeld.Veilig) {
    sein.Beeld.Veilig = false;
    // Dropping to stop because the block became occupied means a train has just passed.
    if (ahead.blokBezet && eigen != nullptr && eigen->Bezet) {
      TreinnummerDoorgeven(sein, *eigen, ahead);
    }
  }

  // An unclaimed next section takes the signal's direction even while the signal stays at stop.
  if (eigenRichtingGoed && volgendMeetpunt != nullptr && volgendMeetpunt->Richting == 0) {
    SetRichting(*volgendMeetpunt, sein.ErlaubnisStand);
  }
}

void SignalAspects::TreinnummerDoorgeven(const TpSein& sein, TpMeetpunt& eigen,
                                         const Ahead& ahead) {
  // The number is copied into the reused buffer before the own section is cleared.
  number_.assign(eigen.Treinnummer);
  eigen.Treinnummer.clear();
  eigen.Gewijzigd = true;

  TpMeetpunt* next = ahead.volgendMeetpunt;
  if (next == nullptr) return;
  bool written = false;
  // A real number always overwrites the next section's number.
  if (!number_.empty() && !IsStarNumber(number_)) {
    next->Treinnummer.assign(number_);
    written = true;
  } else if (!number_.empty()) {
    // A star number never overwrites a real train number.
    if (next->Treinnummer.empty() || IsStarNumber(next->Treinnummer)) {
      next->Treinnummer.assign(number_);
      written = true;
    }
  } else if (next->Treinnummer.empty() || IsStarNumber(next->Treinnummer)) {
    // When the passing train carried no number, the next section gets a new star number unless it
    // already holds a real one.
    next->Treinnummer = core_.SterNummer();
    written = true;
  }
  if (written) next->Gewijzigd = true;

  // An unclaimed next section is only claimed when the signal after it is absent, not automatic,
  // or already at proceed.
  if (next->Richting == 0) {
    const TpSein* daarna = VolgendSein(*ahead.volgend->Aansluiting, kMainSignal, false);
    if (daarna == nullptr || !daarna->Autosein || daarna->Beeld.Veilig) {
      SetRichting(*next, sein.ErlaubnisStand);
    }
  }
}

void SignalAspects::Controlled(TpSein& sein, const Ahead& ahead) {
  switch (sein.Bediening) {
    case SignalCommand::Stop:
      sein.Beeld.Veilig = false;
      break;
    case SignalCommand::Proceed:
      // With the block occupied the aspect stays; the signaller's side withdraws the command
      // once the train has passed.
      if (!ahead.blokBezet) sein.Beeld = Proceed(ahead.onbeperkt, ahead.snelheid);
      break;
    case SignalCommand::ProceedOntoOccupiedTrack:
      // Proceed onto occupied track ignores occupancy and caps speed at 40: ahead unrestricted or
      // 80 gives 40, ahead 30 gives 30.
      if (ahead.onbeperkt || ahead.snelheid > 40) {
        sein.Beeld = Proceed(false, 40);
      } else {
        sein.Beeld = Proceed(false, ahead.snelheid);
      }
      break;
  }
}

void SignalAspects::ApplyRestriction(TpSein& sein, const Ahead& ahead, const Walks& walks) {
  const std::int32_t beperking =
      Lowest(walks.eersteBeperking, walks.eindeBeperkingen, ahead.volgend);
  // A restriction of 0 forces stop; -1 means none applies and the aspect is left as is.
  if (beperking == 0) {
    sein.Beeld.Veilig = false;
  } else if (beperking > 0) {
    // A positive restriction turns an unrestricted aspect into that speed and only lowers a
    // restricted one: 60 over 80 gives 60, 60 over 40 stays 40.
    if (sein.Beeld.Onbeperkt) {
      sein.Beeld.Onbeperkt = false;
      sein.Beeld.Snelheid = beperking;
    } else if (beperking < sein.Beeld.Snelheid) {
      sein.Beeld.Snelheid = beperking;
    }
  }
}

void SignalAspects::LampsFail(TpSein& sein, bool isMain, std::uint8_t previousLamp,
                              ClockValue now) {
  // A failure ends once the clock has passed its end time; the repair itself is reached because a
  // failed signal marks itself every pass.
  if (sein.GroenDefect && now > sein.GroenDefectTot) sein.GroenDefect = false;
  if (sein.GeelDefect && now > sein.GeelDefectTot) sein.GeelDefect = false;

  // Main only loses proceed without green; distant only loses proceed without green, showing
  // yellow.
  if (isMain && !sein.Voorsein) {
    if (sein.GroenDefect) sein.Beeld.Veilig = false;
  } else if (!isMain) {
    if (sein.GroenDefect) sein.VoorBeeld.Veilig = false;
  } else {
    // Without green the combined signal shows yellow; without yellow as well, red.
    if (sein.GroenDefect && sein.VoorBeeld.Veilig) sein.VoorBeeld.Veilig = false;
    if (sein.GeelDefect && !sein.VoorBeeld.Veilig) sein.Beeld.Veilig = false;
  }

  // A lamp can only fail at the moment it is switched on. Every switch takes a draw, also to red
  // (no red lamp fails), so a run takes the same random numbers whatever the lamps do.
  const std::uint8_t lamp = LampToestand(sein);
  // The draw is taken before the red test, so only an unchanged lamp skips the draw.
  if (lamp == previousLamp || !core_.Trekking(core_.SeinStoringKans) || lamp == 2) return;
  // The failure lasts 600 plus Draw() times 600, rounded half to even, clock units from now; a
  // draw of 0.5 gives now plus 900.
  const ClockValue tot =
      now + 600 + static_cast<ClockValue>(RoundHalfEven(core_.Toeval.Draw() * 10 * 60));
  if (lamp == 0) {
    sein.GroenDefect = true;
    sein.GroenDefectTot = tot;
  } else {
    sein.GeelDefect = true;
    sein.GeelDefectTot = tot;
  }
  // Only main signals report a failed lamp, and only when a message sender is set.
  if (isMain && core_.SendMsg != nullptr) {
    core_.SendMsg->MeldSeinDefect(sein, lamp);
  }
}

// Looks up the restriction for any signal against a given next main signal; it may rebuild the
// restriction index, which drops the walks.
std::int32_t SignalAspects::BeperkingOpzoeken(const TpSein& sein, const TpSein* volgendHoofdsein) {
  if (volgendHoofdsein == nullptr) return -1;
  IndexRestrictions();
  const auto [first, last] =
      std::equal_range(restrictions_.begin(), restrictions_.end(), &sein, BySignal{});
  return Lowest(static_cast<std::size_t>(first - restrictions_.begin()),
                static_cast<std::size_t>(last - restrictions_.begin()), volgendHoofdsein);
}

std::int32_t SignalAspects::Lowest(std::size_t first, std::size_t last,
                                   const TpSein* volgendHoofdsein) const {
  if (volgendHoofdsein == nullptr) return -1;
  const TpBeeld& doel = volgendHoofdsein->Beeld;
  std::int32_t laagste = -1;
  for (std::size_t i = first; i < last; ++i) {
    const TpSnelheidsbeperking& b = *restrictions_[i];
    if (b.Doelsein != volgendHoofdsein) continue;
    // A restriction applies when the target main signal shows stop, or a restricted speed at or
    // below its trigger speed; an unrestricted target never triggers it. Example: target at 40
    // with trigger 60 applies.
    const bool geldt = !doel.Veilig || (!doel.Onbeperkt && doel.Snelheid <= b.Triggersnelheid);
    // Of all that apply the lowest speed wins; -1 means none did.
    if (geldt && (laagste == -1 || b.Snelheid < laagste)) laagste = b.Snelheid;
  }
  return laagste;
}

#ifndef NDEBUG

// Collects every input and output the update of this signal depends on except block occupancy,
// which Remember keeps per section.
SignalAspects::Seen SignalAspects::Look(std::size_t signal) const {
  const TpSein& sein = *signals_[signal];
  const Walks& walks = walks_[signal];
  Seen seen;
  seen.beeld = sein.Beeld;
  seen.voorBeeld = sein.VoorBeeld;
  if (walks.volgend != nullptr) seen.volgend = walks.volgend->Beeld;
  if (walks.volgendOfVoorsein != nullptr) seen.volgendOfVoorsein = walks.volgendOfVoorsein->Beeld;
  seen.bediening = sein.Bediening;
  seen.groenDefect = sein.GroenDefect;
  seen.geelDefect = sein.GeelDefect;
  // Only an automatic signal reads its own section and the directions.
  if (!sein.Autosein) return seen;
  // Fields for non-automatic signals keep their default values, so they compare equal.
  seen.eigenBezet = sein.Meetpunt != nullptr && sein.Meetpunt->Bezet;
  seen.eigenRichting = SectionDirection(sein.Meetpunt);
  if (walks.volgend != nullptr) seen.volgendRichting = SectionDirection(walks.volgend->Meetpunt);
  if (sein.Erlaubnis != nullptr) seen.veldRichting = sein.Erlaubnis->Richting;
  return seen;
}

bool SignalAspects::Same(const Seen& a, const Seen& b) {
  auto same = [](const TpBeeld& x, const TpBeeld& y) {
    return x.Veilig == y.Veilig && x.Onbeperkt == y.Onbeperkt && x.Snelheid == y.Snelheid;
  };
  return same(a.beeld, b.beeld) && same(a.voorBeeld, b.voorBeeld) && same(a.volgend, b.volgend) &&
         same(a.volgendOfVoorsein, b.volgendOfVoorsein) && a.bediening == b.bediening &&
         a.groenDefect == b.groenDefect && a.geelDefect == b.geelDefect &&
         a.eigenBezet == b.eigenBezet && a.eigenRichting == b.eigenRichting &&
         a.volgendRichting == b.volgendRichting && a.veldRichting == b.veldRichting;
}

void SignalAspects::Remember(std::size_t signal) {
  // Grows the records to the current walk sizes before storing this signal's inputs.
  seen_.resize(signals_.size());
  seenBezet_.resize(sections_.size());
  seen_[signal] = Look(signal);
  const Walks& walks = walks_[signal];
  for (std::uint32_t i = walks.eersteSectie; i < walks.eindeSecties; ++i) {
    seenBezet_[i] = sections_[i]->Bezet ? 1 : 0;
  }
}

// For every signal that is not marked and has been remembered, asserts that none of its inputs
// changed since its last update, meaning every change was told through Mark.
void SignalAspects::CheckUntold() const {
  for (std::size_t signal = 0; signal < signals_.size(); ++signal) {
    if ((dirty_[signal / 64] >> (signal % 64) & 1) != 0 || signal >= seen_.size()) continue;
    const TpSein& sein = *signals_[signal];
    // Signals with empty walks are never updated, so there is nothing to compare.
    if ((!IsMain(sein) && !sein.Voorsein) || sein.Aansluiting == nullptr) continue;
    assert(Same(seen_[signal], Look(signal)));
    const Walks& walks = walks_[signal];
    for (std::uint32_t i = walks.eersteSectie; i < walks.eindeSecties; ++i) {
      assert(seenBezet_[i] == (sections_[i]->Bezet ? 1 : 0));
    }
  }
}

#endif

void SignalAspects::IndexRestrictions() {
  // The index is reused while the restriction count is unchanged.
  if (restrictionsIndexed_ && restrictionCount_ == core_.Snelheidsbeperkingen.size()) return;
  restrictions_.clear();
  // The index keeps pointers into core_.Snelheidsbeperkingen, so that list must not move its
  // elements while it is in use.
  for (const TpSnelheidsbeperking& b : core_.Snelheidsbeperkingen) restrictions_.push_back(&b);
  std::sort(restrictions_.begin(), restrictions_.end(), BySignal{});
  restrictionsIndexed_ = true;
  restrictionCount_ = core_.Snelheidsbeperkingen.size();
  // The walks keep places in the old index.
  DropWalks();
}

}  // namespace xolvan
