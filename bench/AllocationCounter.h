#pragma once
// Allocations through the global operator new since the program started (AllocationCounter.cpp
// replaces the operator), so a benchmark can show that a step allocates nothing.

namespace xolvan::bench {

long AllocationCount();

}  // namespace xolvan::bench
