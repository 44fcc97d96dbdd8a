/*
 * Replaces the global allocation operators so that a request through them raises two counters
 * before it goes to malloc or aligned_alloc. One counter is atomic and covers the whole process;
 * the other is thread-local and needs no synchronisation. The totals only grow, so callers compare
 * two readings. Each form of delete ends in std::free, which accepts memory from both allocators.
 */
#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
thread_local long t_allocations = 0;

void* allocate(std::size_t n) {
    // Relaxed order is enough because no other data is published through the counter.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    // Null is passed on: the throwing operators turn it into bad_alloc, the nothrow ones return
    // it. The request has been counted either way.
    return std::malloc(n ? n : 1);
}
void* allocateAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    const auto align = static_cast<std::size_t>(a);
    // Rounds the size up to a multiple of the alignment: 20 bytes at alignment 32 give 51 / 32 *
    // 32 = 32.
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
}  // namespace

namespace testsupport {
long heapAllocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
long threadHeapAllocations() {
    return t_allocations;
}
void countAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
}
}  // namespace testsupport

void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
