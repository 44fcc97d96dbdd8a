/*
 * Builds small meshes from boxes and checks what path and nearest-point queries say about them.
 * addBox fills a NavGeometry, NavMesh::build bakes it, and findPath snaps both ends to the mesh,
 * fills a NavPath and returns its status. Complete means the target was reached, Partial that the
 * path stops short because the target is cut off or the path is out of room, and NotFound that an
 * end has no mesh within the search extents. The last group feeds build faulty input and expects
 * null with a message.
 */
#include "engine/nav/navmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "support/case_name.h"

using namespace eng;

namespace {

// size holds full edge lengths, not half extents, and center is the middle of the box, so a box
// standing on the floor has center.y at half its height.
struct Box {
    Vec3 center, size;
};

// A floor whose top is at y = 0, plus boxes standing on it.
NavGeometry floorWith(std::vector<Box> boxes, Vec3 floorSize = {20, 0.2f, 20}) {
    NavGeometry g;
    addBox(g, {0, -floorSize.y * 0.5f, 0}, floorSize);
    for (const Box& b : boxes) addBox(g, b.center, b.size);
    return g;
}

// Looks from above and ignores height. A positive margin widens the box on each side, so a point
// just outside it counts as inside.
bool insideFootprint(Vec3 p, const Box& b, float margin = 0) {
    return std::fabs(p.x - b.center.x) < b.size.x * 0.5f + margin &&
           std::fabs(p.z - b.center.z) < b.size.z * 0.5f + margin;
}

struct DetourCase {
    const char* name;
    std::vector<Box> obstacles;
    Vec3 start, end;
};

class PathAroundObstacle : public ::testing::TestWithParam<DetourCase> {};

TEST_P(PathAroundObstacle, goes_around_every_obstacle_and_is_complete) {
    const DetourCase& c = GetParam();
    auto mesh = NavMesh::build(floorWith(c.obstacles));
    ASSERT_TRUE(mesh);
    NavPath path;
    ASSERT_EQ(mesh->findPath(c.start, c.end, path), NavPathStatus::Complete);
    auto corners = path.corners();
    ASSERT_GE(corners.size(), 3u) << "a straight line would cut through the obstacle";
    EXPECT_LT(distance(corners.front(), c.start), 0.5f);
    EXPECT_LT(distance(corners.back(), c.end), 0.5f);
    // Guards against a path that has extra corners but still runs straight: a real detour must be
    // measurably longer than the direct line.
    EXPECT_GT(path.length(), distance(c.start, c.end) + 0.1f);

    // Not only the corners: every point along every segment keeps clear of the boxes.
    for (std::size_t i = 1; i < corners.size(); ++i) {
        // Steps of 0.02 put samples at most 0.24 m apart on a 12 m segment, much finer than the
        // thinnest obstacle, which is 1 m.
        for (float t = 0; t <= 1; t += 0.02f) {
            Vec3 p = lerp(corners[i - 1], corners[i], t);
            for (const Box& b : c.obstacles)
                ASSERT_FALSE(insideFootprint(p, b, 0.1f))
                    << "segment " << i << " at t=" << t << " enters the obstacle at " << p.x << ","
                    << p.z;
        }
    }
}

// The long wall spans z -9 to 5 on a floor that reaches from -10 to 10, so the wide opening is at
// the +z end. The two boxes are staggered, covering z -1 to 2 and -2 to 1, with 2 m of floor
// between them.
INSTANTIATE_TEST_SUITE_P(
    NavMesh, PathAroundObstacle,
    ::testing::Values(DetourCase{"single_box", {{{0, 1, 0}, {2, 2, 2}}}, {-6, 0, 0}, {6, 0, 0}},
                      DetourCase{"long_wall", {{{0, 1, -2}, {1, 2, 14}}}, {-5, 0, 0}, {5, 0, 0}},
                      DetourCase{"two_boxes_in_a_row",
                                 {{{-2, 1, 0.5f}, {2, 2, 3}}, {{2, 1, -0.5f}, {2, 2, 3}}},
                                 {-7, 0, 0},
                                 {7, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(NavMesh, unreachable_target_gives_partial_path_ending_at_closest_reachable_point) {
    NavGeometry g;
    addBox(g, {-5, -0.1f, 0}, {10, 0.2f, 10});  // mainland, x in [-10, 0]
    addBox(g, {6, -0.1f, 0}, {4, 0.2f, 4});     // island, x in [4, 8], a 4 m gap away
    auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);

    NavPath path;
    // Both ends snap to the mesh, so this is not NotFound; it is the missing connection between
    // the two pieces that makes the path Partial.
    ASSERT_EQ(mesh->findPath({-8, 0, 0}, {6, 0, 0}, path), NavPathStatus::Partial);
    ASSERT_GE(path.corners().size(), 2u);
    Vec3 last = path.corners().back();
    // The mainland's edge facing the island, shrunk by the agent radius and a cell or two.
    EXPECT_GT(last.x, -1.2f);
    EXPECT_LT(last.x, 0.0f);
    EXPECT_NEAR(last.z, 0, 0.3f);

    // The island itself is on the mesh: a path within it is complete.
    EXPECT_EQ(mesh->findPath({5, 0, -1}, {7, 0, 1}, path), NavPathStatus::Complete);
}

TEST(NavMesh, path_crosses_every_area_type) {
    NavGeometry g;
    addBox(g, {-5, -0.1f, 0}, {10, 0.2f, 10}, 0);
    addBox(g, {5, -0.1f, 0}, {10, 0.2f, 10}, 7);
    auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    NavPath path;
    EXPECT_EQ(mesh->findPath({-8, 0, 0}, {8, 0, 0}, path), NavPathStatus::Complete);
    // The boxes meet at x = 0, so the direct way from -8 to 8 is 16 m. A longer result would mean
    // that the seam or the change of area bends the path.
    EXPECT_NEAR(path.length(), 16, 0.1f);
}

TEST(NavMesh, points_far_from_the_mesh_give_not_found_and_clear_the_path) {
    auto mesh = NavMesh::build(floorWith({}));
    ASSERT_TRUE(mesh);
    NavPath path;
    // Fills the path first, so that the failing query that follows has old corners to clear.
    ASSERT_EQ(mesh->findPath({-5, 0, 0}, {5, 0, 0}, path), NavPathStatus::Complete);

    // The cases miss the floor sideways at either end, then by 20 m in height, then with a
    // coordinate that is not a number, which must be refused like any other point off the mesh.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<Vec3, Vec3> cases[] = {
        {{-5, 0, 0}, {100, 0, 100}},
        {{100, 0, 100}, {5, 0, 0}},
        {{-5, 0, 0}, {5, -20, 0}},
        {{-5, 0, 0}, {nan, 0, 0}},
    };
    for (auto [start, end] : cases) {
        EXPECT_EQ(mesh->findPath(start, end, path), NavPathStatus::NotFound)
            << end.x << "," << end.y << "," << end.z;
        EXPECT_EQ(path.status(), NavPathStatus::NotFound);
        EXPECT_TRUE(path.corners().empty());
    }
}

TEST(NavMesh, search_extents_decide_how_far_an_end_may_snap) {
    auto mesh = NavMesh::build(floorWith({}));
    ASSERT_TRUE(mesh);
    NavPath path;
    Vec3 above{5, 3, 0};  // 3 m over the floor
    EXPECT_EQ(mesh->findPath({-5, 0, 0}, above, path), NavPathStatus::Complete);
    EXPECT_NEAR(path.corners().back().y, 0, 0.2f);
    // Changes the reach of later queries on this mesh without a rebuild: the floor 3 m below was
    // found with the default extents and is now too far.
    mesh->setSearchExtents({1, 1, 1});
    EXPECT_EQ(mesh->findPath({-5, 0, 0}, above, path), NavPathStatus::NotFound);
}

TEST(NavMesh, too_small_a_path_is_partial_and_holds_what_fits) {
    auto mesh = NavMesh::build(floorWith({{{0, 1, -2}, {1, 2, 14}}}));
    ASSERT_TRUE(mesh);
    // small has room for two corners. The check below shows that it keeps the first corners of the
    // full path, so its last one is the first bend and not the target.
    NavPath full, small(2);
    ASSERT_EQ(mesh->findPath({-5, 0, 0}, {5, 0, 0}, full), NavPathStatus::Complete);
    ASSERT_GT(full.corners().size(), 2u);
    EXPECT_EQ(mesh->findPath({-5, 0, 0}, {5, 0, 0}, small), NavPathStatus::Partial);
    ASSERT_EQ(small.corners().size(), 2u);
    EXPECT_TRUE(nearlyEqual(small.corners()[1], full.corners()[1], 1e-3f));
}

// expected is the status of a path from the floor to the top of a box of this height in metres.
struct StepCase {
    float height;
    NavPathStatus expected;
};

class BoxTop : public ::testing::TestWithParam<StepCase> {};

TEST_P(BoxTop, is_reached_only_when_low_enough_to_climb) {
    const float h = GetParam().height;
    // With its centre at half its height the box stands on the floor: for h = 0.3 it spans y 0 to
    // 0.3.
    auto mesh = NavMesh::build(floorWith({{{4, h * 0.5f, 0}, {4, h, 4}}}));
    ASSERT_TRUE(mesh);
    NavPath path;
    EXPECT_EQ(mesh->findPath({-6, 0, 0}, {4, h, 0}, path), GetParam().expected);
    Vec3 top;
    // Separates a top that cannot be climbed to from one that has no mesh. For h = 1 the search
    // starts at 1.5, so a vertical reach of 1 cannot find the floor at 0 instead.
    ASSERT_TRUE(mesh->nearestPoint({4, h + 0.5f, 0}, top, {0.5f, 1, 0.5f}));
    EXPECT_NEAR(top.y, h, 0.2f) << "the top of the box is walkable either way";
}

INSTANTIATE_TEST_SUITE_P(NavMesh, BoxTop,
                         ::testing::Values(StepCase{0.3f, NavPathStatus::Complete},
                                           StepCase{1.0f, NavPathStatus::Partial}),
                         testsupport::caseNames([](const StepCase& c) {
                             return "a_step_of_" + testsupport::num(c.height) + "_m";
                         }));

TEST(NavMesh, floor_inside_a_tall_box_is_not_walkable) {
    auto mesh = NavMesh::build(floorWith({{{0, 1.5f, 0}, {5, 3, 5}}}));
    ASSERT_TRUE(mesh);
    Vec3 p;
    // The box covers x and z from -2.5 to 2.5 and its top is at 3, so a search of this size around
    // the origin could find only the floor inside it.
    EXPECT_FALSE(mesh->nearestPoint({0, 0.2f, 0}, p, {1, 0.5f, 1}))
        << p.x << "," << p.y << "," << p.z;
    // The same extents over open floor do find a point, so the miss above comes from the box and
    // not from too small a search.
    EXPECT_TRUE(mesh->nearestPoint({6, 0.2f, 0}, p, {1, 0.5f, 1}));
}

TEST(NavMesh, nearest_point_snaps_onto_the_floor_within_extents) {
    auto mesh = NavMesh::build(floorWith({}));
    ASSERT_TRUE(mesh);
    Vec3 p;
    ASSERT_TRUE(mesh->nearestPoint({3, 1.5f, -2}, p));
    // Snapping from 1.5 m up changes the height and leaves x and z in place, within the tolerance.
    EXPECT_TRUE(nearlyEqual(p, {3, 0, -2}, 0.15f));
    EXPECT_FALSE(mesh->nearestPoint({30, 0, 0}, p));
}

// spoil receives a valid floor of one box, 12 triangles, with default settings, and breaks one
// thing in it, so the message can be traced to a single cause.
struct InvalidCase {
    const char* name;
    void (*spoil)(NavGeometry&, NavBuildSettings&);
    const char* fault;  // expected in the message
};

class InvalidInput : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidInput, is_rejected_with_a_message_naming_the_fault) {
    NavGeometry g = floorWith({});
    NavBuildSettings s;
    GetParam().spoil(g, s);
    // Attached just for the build, so that the sink collects little but this message, and detached
    // before the checks.
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    std::string error;
    EXPECT_EQ(NavMesh::build(g, s, &error), nullptr);
    log::removeSink(sink);
    // Checked before the log: a message that holds the expected fault cannot be empty, which keeps
    // the search for it in the log meaningful.
    EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
    EXPECT_TRUE(sink->contains(error)) << "the same message goes to the log";
}

// The numbers in the messages follow from the floor: three indices make a triangle, so index 4
// belongs to triangle 4 / 3 = 1, and one area fewer than its 12 triangles leaves 11.
INSTANTIATE_TEST_SUITE_P(
    NavMesh, InvalidInput,
    ::testing::Values(
        InvalidCase{"empty", [](NavGeometry& g, NavBuildSettings&) { g = {}; }, "empty"},
        InvalidCase{"ragged_indices",
                    [](NavGeometry& g, NavBuildSettings&) { g.indices.push_back(0); },
                    "not a multiple of 3"},
        InvalidCase{"negative_index", [](NavGeometry& g, NavBuildSettings&) { g.indices[4] = -1; },
                    "index 4 (triangle 1) is -1, out of range"},
        InvalidCase{"index_past_the_end",
                    [](NavGeometry& g, NavBuildSettings&) {
                        // The vertex count is the smallest index out of range, which catches a
                        // bound that is off by one.
                        g.indices[7] = static_cast<int>(g.vertices.size());
                    },
                    "out of range [0, "},
        InvalidCase{"too_few_areas", [](NavGeometry& g, NavBuildSettings&) { g.areas.pop_back(); },
                    "areas has 11 entries for 12 triangles"},
        InvalidCase{"area_out_of_range", [](NavGeometry& g, NavBuildSettings&) { g.areas[2] = 70; },
                    "triangle 2 has area 70"},
        InvalidCase{"nan_vertex",
                    [](NavGeometry& g, NavBuildSettings&) {
                        g.vertices[3].y = std::numeric_limits<float>::quiet_NaN();
                    },
                    "vertex 3 is not finite"},
        InvalidCase{"zero_cell_size", [](NavGeometry&, NavBuildSettings& s) { s.cellSize = 0; },
                    "cellSize"},
        InvalidCase{"nothing_walkable",
                    [](NavGeometry& g, NavBuildSettings&) {
                        // Drops the floor first, as its top alone would be enough for a walkable
                        // mesh.
                        g = {};
                        // a lone wall: every face is steep or faces down
                        addBox(g, {0, 1, 0}, {0.1f, 2, 6});
                    },
                    "no walkable surface"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
