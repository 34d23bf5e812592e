/*
 * Keeps, for each indexed train, a slot with a front entry, a tail entry and one entry per
 * occupied rail. Entries live in one vector and are chained in doubly linked lists per rail, whose
 * heads sit in ends_ and occupied_, while trains_ maps a train to its slot. Freed entries and
 * slots go on free lists and are reused. Rebuild and Bijwerken file entries with step 0, so they
 * rank by list order, while entries filed between steps carry step_ and a filing count.
 * VoorliggendeTrein reads the chains in that rank order.
 */
#include "server/engines/xolpTreinIndex.h"

#include <algorithm>
#include <cmath>

#include "base/xolpTijd.h"
#include "server/world/TpCore.h"

namespace xolvan {

namespace {

// Direction 1 runs toward position 0 and direction 0 toward Lengte: on a 100 m rail at 30,
// direction 0 has 70 m left and direction 1 has 30 m.
double DistanceToEndAhead(const TpRail& rail, std::uint8_t direction, double position) {
  return direction == 1 ? position : rail.Lengte - position;
}

// A position on the rail lies ahead of ours, or level with it, in our direction.
bool LiesAhead(double position, double ours, std::uint8_t direction) {
  // With ours at 30 and direction 0, an end at 30 counts and one at 20 does not.
  return direction == 0 ? position >= ours : position <= ours;
}

// Rails without length in a row before a walk gives up: it covers no distance on them.
constexpr int kMaxEmptyRails = 16;

}  // namespace

// fileStep_ is 0 while filing, so every entry ranks by order. Order counts only trains that are
// not Verwijderd, as order_ does in BijwerkenTrein.
void TrainIndex::Rebuild(TpCore& core) {
  entries_.clear();
  free_.clear();
  slots_.clear();
  freeSlots_.clear();
  ends_.Clear();
  occupied_.Clear();
  trains_.Clear();
  fileStep_ = 0;
  std::int32_t order = 0;
  for (TpTrein& trein : core.Treinen) {
    if (!trein.Verwijderd) slots_[AddSlot(trein)].order = order++;
  }
  StartStep();
}

void TrainIndex::Bijwerken(TpCore& core) {
  BeginBijwerken();
  for (TpTrein& trein : core.Treinen) BijwerkenTrein(trein);
  EindeBijwerken();
}

// Refiled entries get step 0 and so rank by list order, as after Rebuild.
void TrainIndex::BeginBijwerken() {
  fileStep_ = 0;
  order_ = 0;
}

// A known train's ends are only unlinked and linked again when their rail changed, and its
// occupied chain is rebuilt only when BezetteRails differs. Unchanged entries keep their filing
// stamp.
void TrainIndex::BijwerkenTrein(TpTrein& trein) {
  std::int32_t s = SlotOf(trein);
  if (trein.Verwijderd) {
    if (s >= 0) RemoveSlot(s);
    return;
  }
  if (s < 0) {
    s = AddSlot(trein);
  } else {
    // Also a new train in the place of a freed one: its slot is then filled anew here.
    Slot& slot = slots_[s];
    slot.trein = &trein;
    slot.staart = trein.BerekendeStaart;
    RefileEnd(slot.front, s, kFront, trein.Rail);
    RefileEnd(slot.tail, s, kTail, slot.staart.rail);
    if (!OccupiedUnchanged(slot)) {
      EmptyOccupied(s);
      FillOccupied(s);
    }
  }
  // step_ does not advance until EindeBijwerken, so seen marks the trains taken in during this
  // round.
  slots_[s].order = order_++;
  slots_[s].seen = step_;
}

void TrainIndex::EindeBijwerken() {
  // Trains freed while no step ran (a new game, a loaded one) are no longer in the list.
  for (std::size_t s = 0; s < slots_.size(); ++s) {
    // A slot that BijwerkenTrein did not reach this round belongs to a train that left the list.
    if (slots_[s].trein != nullptr && slots_[s].seen != step_) {
      RemoveSlot(static_cast<std::int32_t>(s));
    }
  }
  StartStep();
}

void TrainIndex::StartStep() {
  if (++step_ == 0) {
    // The step counter wrapped: no entry or slot may look as if it were of the new steps.
    for (Entry& entry : entries_) entry.step = 0;
    for (Slot& slot : slots_) slot.seen = 0;
    // Step 0 is kept for entries filed by Rebuild and Bijwerken.
    step_ = 1;
  }
  fileStep_ = step_;
  filed_ = 0;
}

// Counts live slots, then checks each train of fresh against its own slot. It compares order,
// tail, the rails of both ends and the occupied rails, and requires that no end carries this
// step's stamp, because fresh ranks only by order.
bool TrainIndex::SameAs(const TrainIndex& fresh) const {
  auto live = [](const TrainIndex& index) {
    std::size_t count = 0;
    for (const Slot& slot : index.slots_) count += slot.trein != nullptr ? 1 : 0;
    return count;
  };
  auto railOf = [](const TrainIndex& index, std::int32_t e) {
    return e < 0 ? nullptr : index.entries_[e].rail;
  };
  if (live(*this) != live(fresh)) return false;
  for (const Slot& expected : fresh.slots_) {
    if (expected.trein == nullptr) continue;
    const std::int32_t s = SlotOf(*expected.trein);
    if (s < 0) return false;
    const Slot& slot = slots_[s];
    // Ends filed in an earlier step rank by place in the list, as after a rebuild.
    for (const std::int32_t end : {slot.front, slot.tail}) {
      if (end >= 0 && entries_[end].step == step_) return false;
    }
    if (slot.order != expected.order || slot.staart.rail != expected.staart.rail ||
        slot.staart.position != expected.staart.position ||
        slot.staart.direction != expected.staart.direction ||
        railOf(*this, slot.front) != railOf(fresh, expected.front) ||
        railOf(*this, slot.tail) != railOf(fresh, expected.tail) ||
        OccupiedRails(slot) != fresh.OccupiedRails(expected)) {
      return false;
    }
  }
  return true;
}

// Empty then Fill files every entry anew with the current fileStep_. Between steps the train then
// ranks as filed last.
void TrainIndex::Update(TpTrein& trein) {
  const std::int32_t slot = SlotOf(trein);
  if (slot < 0) {
    AddSlot(trein);
    return;
  }
  Empty(slot);
  Fill(slot);
}

// Only existing front and tail entries are refiled here: an end that had no rail gets its entry in
// Fill or BijwerkenTrein.
void TrainIndex::Moved(TpTrein& trein) {
  const std::int32_t s = SlotOf(trein);
  if (s < 0) return;
  Slot& slot = slots_[s];
  slot.staart = trein.Staart();
  if (slot.front >= 0) Refile(ends_, slot.front, trein.Rail);
  if (slot.tail >= 0) Refile(ends_, slot.tail, slot.staart.rail);
}

void TrainIndex::Remove(const TpTrein& trein) {
  const std::int32_t s = SlotOf(trein);
  if (s >= 0) RemoveSlot(s);
}

void TrainIndex::RemoveSlot(std::int32_t s) {
  Empty(s);
  // Only the address: the train may already be freed.
  trains_.Erase(slots_[s].trein);
  slots_[s].trein = nullptr;
  // The slot index is reused by the next AddSlot.
  freeSlots_.push_back(s);
}

const TrainEnd& TrainIndex::Staart(const TpTrein& trein) const {
  // The train must be indexed, since SlotOf gives -1 otherwise.
  return slots_[SlotOf(trein)].staart;
}

TrainAhead TrainIndex::VoorliggendeTrein(const TpTrein& trein, double maxAfstand) const {
  TrainAhead result;
  if (trein.Rail == nullptr) return result;
  auto consider = [&](double g, TpTrein* other, bool tegemoet) {
    // Only a strictly smaller unrounded distance replaces the answer, compared with the rounded
    // one kept. If the first candidate is at 9.8 (kept as 10), a later one at 10.4 loses. If the
    // first is at 10.4 (kept as 10), a later one at 9.8 wins. The order of consideration decides
    // such ties.
    if ((result.afstand == -1 || g < result.afstand) && g < maxAfstand) {
      result.afstand = static_cast<std::int32_t>(RoundHalfEven(g));
      result.trein = other;
      result.tegemoet = tegemoet;
    }
  };
  const TpRail* rail = trein.Rail;
  std::uint8_t direction = trein.Richting;
  double position = trein.Positie;
  double afgelegd = 0;
  int emptyRails = 0;
  for (;;) {
    candidates_.clear();
    const std::int32_t* head = ends_.Find(rail);
    for (std::int32_t e = head == nullptr ? -1 : *head; e >= 0; e = entries_[e].next) {
      const Entry& entry = entries_[e];
      TpTrein* other = slots_[entry.slot].trein;
      if (other == &trein) continue;
      if ((entry.flags & kFront) != 0) {
        // A front counts only when its train faces against our direction, that is, when it comes
        // toward us.
        if (other->Richting != direction && LiesAhead(other->Positie, position, direction)) {
          candidates_.push_back(
              {Rank(entry), std::abs(other->Positie - position) + afgelegd, other, true});
        }
      } else {
        // The tail's direction points away from its train: opposite to the way it travels there.
        const TrainEnd& tail = slots_[entry.slot].staart;
        if (tail.direction != direction && LiesAhead(tail.position, position, direction)) {
          candidates_.push_back(
              {Rank(entry), std::abs(tail.position - position) + afgelegd, other, false});
        }
      }
    }
    if (candidates_.size() > 1) {
      // Highest rank first: this step's entries, newest first, then later list places. Of one
      // train the tail (odd rank) comes before the front.
      std::sort(candidates_.begin(), candidates_.end(),
                [](const Candidate& a, const Candidate& b) { return a.rank > b.rank; });
    }
    for (const Candidate& c : candidates_) consider(c.afstand, c.trein, c.tegemoet);
    // afgelegd becomes the distance from the train's front to the entry end of the next rail.
    // Positions there are measured from that end, which is set below.
    afgelegd += DistanceToEndAhead(*rail, direction, position);
    if (afgelegd > maxAfstand) return result;
    const RailDirection next = TpCore::Volgende(*TpCore::VerreAansluiting(*rail, direction));
    // A moving point or a dead end ends the search; so does coming round to where it started.
    if (next.rail == nullptr || next.rail == rail) return result;
    if (next.rail == trein.Rail && next.direction == trein.Richting) return result;
    // Counts rails of zero length in a row: after 17 such rails the walk stops.
    emptyRails = next.rail->Lengte > 0 ? 0 : emptyRails + 1;
    if (emptyRails > kMaxEmptyRails) return result;
    rail = next.rail;
    direction = next.direction;
    position = direction == 1 ? rail->Lengte : 0;
  }
}

std::int32_t TrainIndex::AddSlot(TpTrein& trein) {
  std::int32_t s;
  if (freeSlots_.empty()) {
    s = static_cast<std::int32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    s = freeSlots_.back();
    freeSlots_.pop_back();
    // A reused slot is reset so that no end or chain of its earlier train remains.
    slots_[s] = Slot{};
  }
  slots_[s].trein = &trein;
  trains_.At(&trein) = s;
  Fill(s);
  return s;
}

void TrainIndex::Fill(std::int32_t s) {
  TpTrein& trein = *slots_[s].trein;
  // The tail is recomputed from the train. A front or tail whose rail is null gets no entry.
  slots_[s].staart = trein.Staart();
  RefileEnd(slots_[s].front, s, kFront, trein.Rail);
  RefileEnd(slots_[s].tail, s, kTail, slots_[s].staart.rail);
  FillOccupied(s);
}

void TrainIndex::FillOccupied(std::int32_t s) {
  const std::vector<TpRail*>& rails = slots_[s].trein->BezetteRails;
  const std::size_t count = rails.size();
  // Each entry is pushed onto the head of the slot's chain. For rails r0, r1 and r2 the chain runs
  // r2, r1, r0, with r0 flagged kFirst and r2 flagged kLast.
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t flags = 0;
    if (i == 0) flags |= kFirst;
    if (i + 1 == count) flags |= kLast;
    const std::int32_t e = NewEntry(s, flags);
    Link(occupied_, e, rails[i]);
    entries_[e].sameTrain = slots_[s].occupied;
    slots_[s].occupied = e;
  }
}

void TrainIndex::Empty(std::int32_t s) {
  Slot& slot = slots_[s];
  if (slot.front >= 0) Release(ends_, slot.front);
  if (slot.tail >= 0) Release(ends_, slot.tail);
  slot.front = slot.tail = -1;
  EmptyOccupied(s);
}

void TrainIndex::EmptyOccupied(std::int32_t s) {
  Slot& slot = slots_[s];
  for (std::int32_t e = slot.occupied; e >= 0;) {
    const std::int32_t next = entries_[e].sameTrain;
    Release(occupied_, e);
    e = next;
  }
  slot.occupied = -1;
}

bool TrainIndex::OccupiedUnchanged(const Slot& slot) const {
  // The entries run from the tail back to the front.
  const std::vector<TpRail*>& rails = slot.trein->BezetteRails;
  std::size_t i = rails.size();
  for (std::int32_t e = slot.occupied; e >= 0; e = entries_[e].sameTrain) {
    // Walks the chain from the last rail back, so BezetteRails is compared from its end. A length
    // mismatch on either side gives false.
    if (i == 0 || entries_[e].rail != rails[--i]) return false;
  }
  return i == 0;
}

std::vector<const TpRail*> TrainIndex::OccupiedRails(const Slot& slot) const {
  std::vector<const TpRail*> rails;
  for (std::int32_t e = slot.occupied; e >= 0; e = entries_[e].sameTrain) {
    // Inserting at the front undoes the chain's reverse order.
    rails.insert(rails.begin(), entries_[e].rail);
  }
  return rails;
}

std::uint64_t TrainIndex::Rank(const Entry& entry) const {
  // Bit 63 puts every entry of this step above any list rank, and a later filing ranks higher.
  // Otherwise, for order 3 the front ranks 6 and the tail 7.
  if (entry.step == step_) return (std::uint64_t{1} << 63) | entry.filed;
  return static_cast<std::uint64_t>(slots_[entry.slot].order) * 2 +
         ((entry.flags & kTail) != 0 ? 1 : 0);
}

std::int32_t TrainIndex::NewEntry(std::int32_t slot, std::uint8_t flags) {
  std::int32_t e;
  if (free_.empty()) {
    e = static_cast<std::int32_t>(entries_.size());
    entries_.emplace_back();
  } else {
    e = free_.back();
    free_.pop_back();
  }
  entries_[e] = Entry{};
  entries_[e].slot = slot;
  entries_[e].flags = flags;
  return e;
}

void TrainIndex::Link(PointerTable& table, std::int32_t e, const TpRail* rail) {
  std::int32_t& head = table.At(rail);
  Entry& entry = entries_[e];
  entry.rail = rail;
  // The stamp is what Rank and SameAs read. fileStep_ is 0 during Rebuild and Bijwerken.
  entry.step = fileStep_;
  entry.filed = ++filed_;
  entry.prev = -1;
  // New entries go at the head of the rail's chain.
  entry.next = head;
  if (head >= 0) entries_[head].prev = e;
  head = e;
}

void TrainIndex::Unlink(PointerTable& table, std::int32_t e) {
  Entry& entry = entries_[e];
  if (entry.prev >= 0) {
    entries_[entry.prev].next = entry.next;
  } else {
    *table.Find(entry.rail) = entry.next;
  }
  if (entry.next >= 0) entries_[entry.next].prev = entry.prev;
  entry.next = entry.prev = -1;
}

void TrainIndex::Release(PointerTable& table, std::int32_t e) {
  Unlink(table, e);
  free_.push_back(e);
}

void TrainIndex::RefileEnd(std::int32_t& end, std::int32_t slot, std::uint8_t flag,
                           const TpRail* rail) {
  if (end >= 0) {
    Refile(ends_, end, rail);
  } else if (rail != nullptr) {
    end = NewEntry(slot, flag);
    Link(ends_, end, rail);
  }
}

void TrainIndex::Refile(PointerTable& table, std::int32_t e, const TpRail* rail) {
  // An end staying on its rail keeps its stamp, and so its rank.
  if (entries_[e].rail == rail) return;
  if (entries_[e].rail != nullptr) Unlink(table, e);
  // A front or tail without rail stays out of every chain until it has one again.
  entries_[e].rail = rail;
  if (rail != nullptr) Link(table, e, rail);
}

std::int32_t TrainIndex::SlotOf(const TpTrein& trein) const {
  const std::int32_t* s = trains_.Find(&trein);
  return s == nullptr ? -1 : *s;
}

}  // namespace xolvan
