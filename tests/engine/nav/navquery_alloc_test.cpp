// Counts heap allocations made by path queries: global operator new for our code, Detour's
// custom allocator hook for Detour's own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/nav/navmesh.h"
#include "support/alloc_counter.h"
#include "support/detour_alloc_hook.h"

using namespace eng;

TEST(NavMesh, path_and_nearest_point_queries_allocate_nothing) {
    // Must come before the build, so that Detour's allocations for the mesh already go through the
    // counter.
    testsupport::countDetourAllocations();
    NavGeometry g;
    addBox(g, {0, -0.1f, 0}, {30, 0.2f, 30});
    // Nine pillars in a 3 by 3 grid 8 m apart, so i = 5 stands at x 8, z 0. They give the long
    // query something to search around.
    for (int i = 0; i < 9; ++i)
        addBox(
            g,
            {-8.0f + 8.0f * static_cast<float>(i % 3), 1, -8.0f + 8.0f * static_cast<float>(i / 3)},
            {2.5f, 2, 2.5f});
    addBox(g, {20, -0.1f, 0}, {4, 0.2f, 4});  // an island, for partial paths
    const long beforeBuild = testsupport::heapAllocations();
    auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    ASSERT_GT(testsupport::heapAllocations(), beforeBuild) << "the counting hooks are not in place";
    NavPath path;
    Vec3 p;

    // The mesh and path exist by now, so only the queries are counted.
    const long before = testsupport::heapAllocations();
    // A braced list is evaluated in order: one query for each outcome, all reusing the same path.
    NavPathStatus seen[3] = {mesh->findPath({-13, 0, -13}, {13, 0, 13}, path),
                             mesh->findPath({-13, 0, 0}, {20, 0, 0}, path),
                             mesh->findPath({-13, 0, 0}, {90, 0, 0}, path)};
    mesh->nearestPoint({1, 1, 1}, p);
    // Read before the expectations, whose own work could allocate.
    const long during = testsupport::heapAllocations() - before;
    dtAllocSetCustom(nullptr, nullptr);

    EXPECT_EQ(seen[0], NavPathStatus::Complete);
    EXPECT_EQ(seen[1], NavPathStatus::Partial);
    EXPECT_EQ(seen[2], NavPathStatus::NotFound);
    EXPECT_EQ(during, 0);
}
