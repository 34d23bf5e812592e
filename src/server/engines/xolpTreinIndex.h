#pragma once
// Which trains stand on which rail, so that the train engine's look-ahead for other trains and
// its collision check cost time in the trains near a train, not in all trains of the area.
//
// The engine brings the index up to date once per step, each train right after its occupied
// rails have been derived: only what changed since the step before is filed again. During the
// step it tells the index when a train moved, changed its units or place (joining, uncoupling,
// reversing), came into being or is to be removed. Fronts are filed under their rail as the train
// moves; tails are computed again after every move; occupied rails follow the train's
// BezetteRails. Once its tables have grown to the size of the area and its traffic the index
// allocates nothing.
//
// Where two trains ahead lie within half a metre of each other the look-ahead's answer depends on
// the order in which it meets them. That order is kept as a rebuild would give it: the trains
// filed during this step first, the last filed first, then the others from the end of the train
// list, each tail before its front.

#include <cstdint>
#include <vector>

#include "server/engines/PointerTable.h"
#include "server/world/TpTrein.h"
#include "server/world/xolpZoeken.h"

namespace xolvan {

class TpCore;

class TrainIndex {
 public:
  // Forgets everything and takes in every train of core.Treinen that is not Verwijderd.
  void Rebuild(TpCore& core);
  // The same index as Rebuild gives, from the one of the step before: trains that left the list
  // or are Verwijderd go, new ones come in, and a train's ends and occupied rails are filed again
  // only where they changed. Every train's occupied rails (and so its BerekendeStaart) must have
  // been derived since it last moved.
  void Bijwerken(TpCore& core);
  // Bijwerken in parts, so that the engine can take each train in while it is at hand:
  // BeginBijwerken, BijwerkenTrein for every train of the list in list order, EindeBijwerken.
  void BeginBijwerken();
  void BijwerkenTrein(TpTrein& trein);
  void EindeBijwerken();
  // True when this index answers every question as `fresh` does (a check for debug builds).
  bool SameAs(const TrainIndex& fresh) const;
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
    std::uint32_t step = 0;       // filed during this step when it equals step_
    std::uint32_t filed = 0;      // order of filing within that step
    std::uint8_t flags = 0;
  };
  struct Slot {
    TpTrein* trein = nullptr;
    std::int32_t front = -1;
    std::int32_t tail = -1;
    std::int32_t occupied = -1;
    std::int32_t order = 0;  // place in the train list when the step began
    std::uint32_t seen = 0;  // the step whose Bijwerken found the train in the list
    TrainEnd staart;
  };
  // A front or tail the look-ahead found ahead, waiting to be weighed in filing order.
  struct Candidate {
    std::uint64_t rank;
    double afstand;
    TpTrein* trein;
    bool tegemoet;
  };

  // Entries filed from now on are this step's.
  void StartStep();
  std::int32_t AddSlot(TpTrein& trein);
  void Fill(std::int32_t slot);
  void FillOccupied(std::int32_t slot);
  void Empty(std::int32_t slot);
  void EmptyOccupied(std::int32_t slot);
  void RemoveSlot(std::int32_t slot);
  bool OccupiedUnchanged(const Slot& slot) const;
  std::int32_t NewEntry(std::int32_t slot, std::uint8_t flags);
  void Link(PointerTable& table, std::int32_t e, const TpRail* rail);
  void Unlink(PointerTable& table, std::int32_t e);
  void Release(PointerTable& table, std::int32_t e);
  void Refile(PointerTable& table, std::int32_t e, const TpRail* rail);
  void RefileEnd(std::int32_t& end, std::int32_t slot, std::uint8_t flag, const TpRail* rail);
  std::int32_t SlotOf(const TpTrein& trein) const;
  // Later in the look-ahead's order comes first: filed this step, then by place in the list.
  std::uint64_t Rank(const Entry& entry) const;
  // The rails of a slot's occupied entries, from front to tail.
  std::vector<const TpRail*> OccupiedRails(const Slot& slot) const;

  std::vector<Entry> entries_;
  std::vector<std::int32_t> free_;
  std::vector<Slot> slots_;
  std::vector<std::int32_t> freeSlots_;
  PointerTable ends_;      // rail -> first front or tail entry on it
  PointerTable occupied_;  // rail -> first occupied-rail entry on it
  PointerTable trains_;    // train -> slot
  // Entries filed while step_ runs carry it; Rebuild and Bijwerken file with 0, as if filed
  // before every entry of the step.
  std::uint32_t step_ = 1;
  std::uint32_t fileStep_ = 1;
  std::uint32_t filed_ = 0;
  std::int32_t order_ = 0;  // place in the list of the next train BijwerkenTrein takes in
  mutable std::vector<Candidate> candidates_;
};

}  // namespace xolvan
