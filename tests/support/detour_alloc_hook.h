#pragma once
// Routes Detour's allocations through the allocation counter (support/alloc_counter.h).
#include <recastnavigation/DetourAlloc.h>

#include <cstdlib>

#include "support/alloc_counter.h"

namespace testsupport {

namespace detail {
inline void* detourAlloc(std::size_t n, dtAllocHint) {
    countAllocation();
    return std::malloc(n);
}
inline void detourFree(void* p) {
    std::free(p);
}
}  // namespace detail

inline void countDetourAllocations() {
    dtAllocSetCustom(&detail::detourAlloc, &detail::detourFree);
}

}  // namespace testsupport
