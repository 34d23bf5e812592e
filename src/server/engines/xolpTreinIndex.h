#pragma once
// Which trains stand on which rail, so that the train engine's look-ahead for other trains and
// its collision check cost time in the trains near a train, not in all trains of the area.
//
// The engine rebuilds the index once per step, after every train's occupied rails have been
// derived, and tells it when a train moved, changed its units or place (joining, uncoupling,
// reversing), came into being or is to be removed. Fronts are filed under their rail as the train
// moves; tails are computed again after every move; occupied rails follow the train's
// BezetteRails. Once its tables have grown to the size of the area the index allocates nothing.

#include <cstdint>
#include <vector>

#include "server/world/TpTrein.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {

class TpCore;

// An open-addressing table from a pointer to a number. Clearing costs nothing; the table grows
// (and allocates) only when it holds more keys than ever before.
class PointerTable {
 public:
  // The value of the key, inserted as -1 when absent.
  std::int32_t& At(const void* key);
  // nullptr when the key is absent.
  std::int32_t* Find(const void* key);
  const std::int32_t* Find(const void* key) const;
  void Clear();

 private:
  struct Bucket {
    const void* key = nullptr;
    std::int32_t value = -1;
    std::uint32_t stamp = 0;  // the bucket is in use when it equals the table's stamp
  };
  std::size_t Probe(const void* key) const;
  void Grow();

  std::vector<Bucket> buckets_;
  std::uint32_t stamp_ = 1;
  std::size_t used_ = 0;
};

class TrainIndex {
 public:
  // Forgets everything and takes in every train of core.Treinen that is not Verwijderd.
  void Rebuild(TpCore& core);
  // Takes in a train anew (or for the first time) after its units, place or occupied rails
  // changed.
  void Update(TpTrein& trein);
  // After the train's front moved: files the front and the recomputed tail again.
  void Moved(TpTrein& trein);
  // The train is no longer looked at.
  void Remove(const TpTrein& trein);

  // The nearest other train in front of `trein`, closer than maxAfstand metres: a train coming
  // the other way by its front, one going our way by its tail. Distances and ends of the walk as
  // VoorliggendeTrein of the track searches.
  TrainAhead VoorliggendeTrein(const TpTrein& trein, double maxAfstand) const;

  // The tail of an indexed train as of its last move.
  const TrainEnd& Staart(const TpTrein& trein) const;

  // What an occupied rail is in the list of the train that occupies it.
  struct Occupation {
    TpTrein* trein;
    bool first;  // the train's front rail
    bool last;   // the rail of its tail
  };
  // Calls f(Occupation) for every indexed train whose occupied rails include this rail.
  template <typename F>
  void ForEachOccupying(const TpRail& rail, F f) const {
    const std::int32_t* head = occupied_.Find(&rail);
    for (std::int32_t e = head == nullptr ? -1 : *head; e >= 0; e = entries_[e].next) {
      const Entry& entry = entries_[e];
      f(Occupation{slots_[entry.slot].trein, (entry.flags & kFirst) != 0,
                   (entry.flags & kLast) != 0});
    }
  }

 private:
  enum : std::uint8_t { kFront = 1, kTail = 2, kFirst = 4, kLast = 8 };
  struct Entry {
    const TpRail* rail = nullptr;
    std::int32_t slot = -1;
    std::int32_t next = -1;  // in the chain of its rail
    std::int32_t prev = -1;
    std::int32_t sameTrain = -1;  // next occupied-rail entry of the same train
    std::uint8_t flags = 0;
  };
  struct Slot {
    TpTrein* trein = nullptr;
    std::int32_t front = -1;
    std::int32_t tail = -1;
    std::int32_t occupied = -1;
    TrainEnd staart;
  };

  std::int32_t AddSlot(TpTrein& trein);
  void Fill(std::int32_t slot);
  void Empty(std::int32_t slot);
  std::int32_t NewEntry(std::int32_t slot, std::uint8_t flags);
  void Link(PointerTable& table, std::int32_t e, const TpRail* rail);
  void Unlink(PointerTable& table, std::int32_t e);
  void Release(PointerTable& table, std::int32_t e);
  void Refile(PointerTable& table, std::int32_t e, const TpRail* rail);
  std::int32_t SlotOf(const TpTrein& trein) const;

  std::vector<Entry> entries_;
  std::vector<std::int32_t> free_;
  std::vector<Slot> slots_;
  PointerTable ends_;      // rail -> first front or tail entry on it
  PointerTable occupied_;  // rail -> first occupied-rail entry on it
  PointerTable trains_;    // train -> slot
};

}  // namespace xolvan
