#pragma once
// Counts heap allocations for tests and benchmarks that hold code to allocating nothing.
// Linking tests/support/alloc_counter.cpp into an executable replaces its global operator new;
// code read the count before and after the work and compare.

namespace testsupport {

/// Allocations made through operator new (and through countAllocation) since start-up.
long heapAllocations();
/// The same, made by the calling thread only (work on other threads does not count).
long threadHeapAllocations();
/// Counts one allocation made elsewhere (a library's own allocator hook).
void countAllocation();

}  // namespace testsupport
