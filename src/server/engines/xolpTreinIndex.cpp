#include "server/engines/xolpTreinIndex.h"

#include <cmath>

#include "base/xolpTijd.h"
#include "server/world/TpCore.h"

namespace xolvan {

// ---- PointerTable ----

std::size_t PointerTable::Probe(const void* key) const {
  // Fibonacci hashing of the address; the low bits of an address carry no information.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key) >> 4);
  const std::size_t mask = buckets_.size() - 1;
  std::size_t i = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask;
  while (buckets_[i].stamp == stamp_ && buckets_[i].key != key) i = (i + 1) & mask;
  return i;
}

void PointerTable::Grow() {
  std::vector<Bucket> old;
  old.swap(buckets_);
  buckets_.assign(old.empty() ? 64 : old.size() * 2, Bucket{});
  const std::uint32_t oldStamp = stamp_;
  stamp_ = 1;
  used_ = 0;
  for (const Bucket& b : old) {
    if (b.stamp == oldStamp) At(b.key) = b.value;
  }
}

std::int32_t& PointerTable::At(const void* key) {
  if ((used_ + 1) * 2 > buckets_.size()) Grow();
  Bucket& b = buckets_[Probe(key)];
  if (b.stamp != stamp_) {
    b.key = key;
    b.value = -1;
    b.stamp = stamp_;
    ++used_;
  }
  return b.value;
}

std::int32_t* PointerTable::Find(const void* key) {
  if (buckets_.empty()) return nullptr;
  Bucket& b = buckets_[Probe(key)];
  return b.stamp == stamp_ ? &b.value : nullptr;
}

const std::int32_t* PointerTable::Find(const void* key) const {
  return const_cast<PointerTable*>(this)->Find(key);
}

void PointerTable::Clear() {
  used_ = 0;
  if (++stamp_ == 0) {
    // The stamp wrapped: no old bucket may look as if it were in use.
    for (Bucket& b : buckets_) b.stamp = 0;
    stamp_ = 1;
  }
}

// ---- TrainIndex ----

namespace {

double DistanceToEndAhead(const TpRail& rail, std::uint8_t direction, double position) {
  return direction == 1 ? position : rail.Lengte - position;
}

// A position on the rail lies ahead of ours, or level with it, in our direction.
bool LiesAhead(double position, double ours, std::uint8_t direction) {
  return direction == 0 ? position >= ours : position <= ours;
}

// Rails without length in a row before a walk gives up: it covers no distance on them.
constexpr int kMaxEmptyRails = 16;

}  // namespace

void TrainIndex::Rebuild(TpCore& core) {
  entries_.clear();
  free_.clear();
  slots_.clear();
  ends_.Clear();
  occupied_.Clear();
  trains_.Clear();
  for (TpTrein& trein : core.Treinen) {
    if (!trein.Verwijderd) AddSlot(trein);
  }
}

void TrainIndex::Update(TpTrein& trein) {
  const std::int32_t slot = SlotOf(trein);
  if (slot < 0) {
    AddSlot(trein);
    return;
  }
  Empty(slot);
  Fill(slot);
}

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
  if (s < 0) return;
  Empty(s);
  slots_[s].trein = nullptr;
  *trains_.Find(&trein) = -1;
}

const TrainEnd& TrainIndex::Staart(const TpTrein& trein) const {
  return slots_[SlotOf(trein)].staart;
}

TrainAhead TrainIndex::VoorliggendeTrein(const TpTrein& trein, double maxAfstand) const {
  TrainAhead result;
  if (trein.Rail == nullptr) return result;
  auto consider = [&](double g, TpTrein* other, bool tegemoet) {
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
    const std::int32_t* head = ends_.Find(rail);
    for (std::int32_t e = head == nullptr ? -1 : *head; e >= 0; e = entries_[e].next) {
      const Entry& entry = entries_[e];
      TpTrein* other = slots_[entry.slot].trein;
      if (other == &trein) continue;
      if ((entry.flags & kFront) != 0) {
        if (other->Richting != direction && LiesAhead(other->Positie, position, direction)) {
          consider(std::abs(other->Positie - position) + afgelegd, other, true);
        }
      } else {
        // The tail's direction points away from its train: opposite to the way it travels there.
        const TrainEnd& tail = slots_[entry.slot].staart;
        if (tail.direction != direction && LiesAhead(tail.position, position, direction)) {
          consider(std::abs(tail.position - position) + afgelegd, other, false);
        }
      }
    }
    afgelegd += DistanceToEndAhead(*rail, direction, position);
    if (afgelegd > maxAfstand) return result;
    const RailDirection next = TpCore::Volgende(*TpCore::VerreAansluiting(*rail, direction));
    // A moving point or a dead end ends the search; so does coming round to where it started.
    if (next.rail == nullptr || next.rail == rail) return result;
    if (next.rail == trein.Rail && next.direction == trein.Richting) return result;
    emptyRails = next.rail->Lengte > 0 ? 0 : emptyRails + 1;
    if (emptyRails > kMaxEmptyRails) return result;
    rail = next.rail;
    direction = next.direction;
    position = direction == 1 ? rail->Lengte : 0;
  }
}

std::int32_t TrainIndex::AddSlot(TpTrein& trein) {
  const auto s = static_cast<std::int32_t>(slots_.size());
  slots_.emplace_back();
  slots_.back().trein = &trein;
  trains_.At(&trein) = s;
  Fill(s);
  return s;
}

void TrainIndex::Fill(std::int32_t s) {
  TpTrein& trein = *slots_[s].trein;
  const TrainEnd staart = trein.Staart();
  slots_[s].staart = staart;
  if (trein.Rail != nullptr) {
    const std::int32_t front = NewEntry(s, kFront);
    Link(ends_, front, trein.Rail);
    slots_[s].front = front;
  }
  if (staart.rail != nullptr) {
    const std::int32_t tail = NewEntry(s, kTail);
    Link(ends_, tail, staart.rail);
    slots_[s].tail = tail;
  }
  const std::size_t count = trein.BezetteRails.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t flags = 0;
    if (i == 0) flags |= kFirst;
    if (i + 1 == count) flags |= kLast;
    const std::int32_t e = NewEntry(s, flags);
    Link(occupied_, e, trein.BezetteRails[i]);
    entries_[e].sameTrain = slots_[s].occupied;
    slots_[s].occupied = e;
  }
}

void TrainIndex::Empty(std::int32_t s) {
  Slot& slot = slots_[s];
  if (slot.front >= 0) Release(ends_, slot.front);
  if (slot.tail >= 0) Release(ends_, slot.tail);
  for (std::int32_t e = slot.occupied; e >= 0;) {
    const std::int32_t next = entries_[e].sameTrain;
    Release(occupied_, e);
    e = next;
  }
  slot.front = slot.tail = slot.occupied = -1;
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
  entry.prev = -1;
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

void TrainIndex::Refile(PointerTable& table, std::int32_t e, const TpRail* rail) {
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
