// Counts heap allocations made by path queries: global operator new for our code, Detour's
// custom allocator hook for Detour's own.
#include <gtest/gtest.h>
#include <recastnavigation/DetourAlloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/nav/navmesh.h"

namespace {
// One tally is bumped by the replaced global operator new and by the hook handed to Detour, and
// the test reads it on both sides of a few queries. Building the mesh has to move the tally first,
// so that a zero for the queries means something. The counter is atomic but relaxed, since the
// total matters and it orders no other memory.
std::atomic<long> g_allocations{0};

void* counted(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new must not do, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Reports failure by returning null, as Detour's C-style hook expects, where operator new has to
// throw.
void* detourAlloc(std::size_t n, dtAllocHint) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void detourFree(void* p) {
    std::free(p);
}
}  // namespace

// Replaces the operator for the whole test program, so the test framework's own allocations are
// counted too.
void* operator new(std::size_t n) {
    return counted(n);
}
void* operator new[](std::size_t n) {
    return counted(n);
}
// All the delete forms go to std::free because the new forms take their memory from malloc.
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

using namespace eng;

TEST(NavMesh, path_and_nearest_point_queries_allocate_nothing) {
    dtAllocSetCustom(detourAlloc, detourFree);
    NavGeometry g;
    addBox(g, {0, -0.1f, 0}, {30, 0.2f, 30});
    // Nine pillars stand on a 3 by 3 grid 8 apart: i = 5 gives x = 8 and z = 0.
    for (int i = 0; i < 9; ++i)
        addBox(
            g,
            {-8.0f + 8.0f * static_cast<float>(i % 3), 1, -8.0f + 8.0f * static_cast<float>(i / 3)},
            {2.5f, 2, 2.5f});
    addBox(g, {20, -0.1f, 0}, {4, 0.2f, 4});  // an island, for partial paths
    const long beforeBuild = g_allocations.load();
    auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    ASSERT_GT(g_allocations.load(), beforeBuild) << "the counting hooks are not in place";
    NavPath path;
    Vec3 p;

    const long before = g_allocations.load();
    // The statuses go into a plain array and are checked after the count is taken, so that neither
    // storage nor an assertion adds allocations to the measured stretch.
    NavPathStatus seen[3] = {mesh->findPath({-13, 0, -13}, {13, 0, 13}, path),
                             mesh->findPath({-13, 0, 0}, {20, 0, 0}, path),
                             mesh->findPath({-13, 0, 0}, {90, 0, 0}, path)};
    mesh->nearestPoint({1, 1, 1}, p);
    const long during = g_allocations.load() - before;
    // Null arguments restore Detour's default allocator, which also uses malloc and free, so the
    // mesh can still be released after the switch.
    dtAllocSetCustom(nullptr, nullptr);

    EXPECT_EQ(seen[0], NavPathStatus::Complete);
    EXPECT_EQ(seen[1], NavPathStatus::Partial);
    EXPECT_EQ(seen[2], NavPathStatus::NotFound);
    EXPECT_EQ(during, 0);
}
