#include "server/engines/PointerTable.h"

namespace xolvan {

std::size_t PointerTable::Home(const void* key) const {
  // Fibonacci hashing of the address; the low bits of an address carry no information.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key) >> 4);
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & (buckets_.size() - 1);
}

std::size_t PointerTable::Probe(const void* key) const {
  const std::size_t mask = buckets_.size() - 1;
  std::size_t i = Home(key);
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

void PointerTable::Erase(const void* key) {
  if (buckets_.empty()) return;
  std::size_t hole = Probe(key);
  if (buckets_[hole].stamp != stamp_) return;
  // Keys further on in the run move back into the hole when their probe would pass it, so that
  // every key stays reachable from its home bucket.
  const std::size_t mask = buckets_.size() - 1;
  for (std::size_t j = (hole + 1) & mask; buckets_[j].stamp == stamp_; j = (j + 1) & mask) {
    const std::size_t home = Home(buckets_[j].key);
    const bool passesHole = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
    if (passesHole) {
      buckets_[hole] = buckets_[j];
      hole = j;
    }
  }
  buckets_[hole].stamp = 0;
  --used_;
}

void PointerTable::Clear() {
  used_ = 0;
  if (++stamp_ == 0) {
    // The stamp wrapped: no old bucket may look as if it were in use.
    for (Bucket& b : buckets_) b.stamp = 0;
    stamp_ = 1;
  }
}

}  // namespace xolvan
