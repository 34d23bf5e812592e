// Counts every allocation through the global operator new. Kept in its own file so that no call
// site sees the replaced operators inlined.

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace xolvan::bench {

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

long AllocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace xolvan::bench

void* operator new(std::size_t size) {
  xolvan::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
