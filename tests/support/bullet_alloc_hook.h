#pragma once
// Routes Bullet's allocations through the allocation counter (support/alloc_counter.h).
#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

#include "support/alloc_counter.h"

namespace testsupport {

namespace detail {
// Out of line so the compiler cannot pair a new it sees with a free it sees.
[[gnu::noinline]] inline void* bulletAlloc(std::size_t size) {
    countAllocation();
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] inline void bulletFree(void* p) {
    std::free(p);
}
}  // namespace detail

/// Bullet's aligned allocator sits on top of this one, so hooking it sees all of Bullet. True,
/// so that a file can hook once at start-up: `const bool hooked = countBulletAllocations();`.
inline bool countBulletAllocations() {
    btAlignedAllocSetCustom(&detail::bulletAlloc, &detail::bulletFree);
    return true;
}

}  // namespace testsupport
