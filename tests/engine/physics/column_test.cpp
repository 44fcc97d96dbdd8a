// A walking character's column: moved against boxes, round shapes and what Bullet tests for
// it (meshes, tilted boxes), and pushed out of what it overlaps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "helpers.h"
#include "support/alloc_counter.h"
#include "support/bullet_alloc_hook.h"

namespace {
// Set during static initialisation, so that worlds made by the tests below allocate through the
// counter from the start.
const bool gHooked = testsupport::countBulletAllocations();
}  // namespace

using namespace eng;
using physics_test::box;
using physics_test::capsule;
using physics_test::sphere;

namespace {

// A character's: 0.35 m wide, from a step's height of 0.3 m up to 1.8 m.
Column at(Vec3 feet) {
    // The last value is the height above the raised bottom, not the top: 0.3 + 1.5 = 1.8. Whatever
    // stays below 0.3 m over the feet is left for stepping and does not touch the column.
    return {feet + Vec3{0, 0.3f, 0}, 0.35f, 1.5f};
}

// The same box as twelve triangles, which Bullet tests itself.
BodyDesc asMesh(const BodyDesc& b) {
    // Starts from a copy, so that position, rotation and the other settings match the box, and
    // only the shape differs.
    BodyDesc d = b;
    d.shape.type = ShapeType::Mesh;
    const Vec3 h = b.shape.halfExtents;
    // The bits of i choose the sign on each axis, x first: corner 5 is binary 101, so +x, -y, +z.
    // The face table relies on this numbering.
    for (int i = 0; i < 8; ++i)
        d.shape.meshVertices.push_back(
            {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Each face lists its corners around the rim, so cutting from the first to the third gives two
    // triangles: 0, 1, 3, 2 becomes 0, 1, 3 and 0, 3, 2.
    for (auto& f : faces)
        for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) d.shape.meshIndices.push_back(t);
    return d;
}

// dir may have any length and a vertical part, neither of which changes the expected distance: the
// column travels level, and distance is in metres along that level way. For a miss, distance and
// normal are not checked.
struct CastCase {
    const char* name;
    BodyDesc body;
    Vec3 feet, dir;
    bool hit;
    float distance;
    Vec3 normal;
    float tolerance = 2e-4f;  ///< metres; Bullet's sweeps (meshes, tilted shapes) stop within 1 cm
};

// A desk-sized box at z 2.5..3.5, x -1..1, 0..0.8 high.
BodyDesc desk() {
    return box({0, 0.4f, 3}, {1, 0.4f, 0.5f});
}

// The distances are the gap less the 0.35 m radius: the desk's face at z 2.5 gives 2.15. Passing
// at x 1.4 leaves 0.4 m to its end, so that misses. The ledge's top at 0.25 is under the column's
// bottom and the shelf's underside at 2.1 is above its top. The low sphere is cut at 0.3 over its
// centre, sqrt(0.25 - 0.09) = 0.4 wide, which gives 3 - 0.4 - 0.35 = 2.25.
const CastCase kCasts[] = {
    {"box_head_on", desk(), {0, 0, 0}, {0, 0, 1}, true, 2.15f, {0, 0, -1}},
    {"box_dir_with_a_vertical_part", desk(), {0, 0, 0}, {0, -3, 1}, true, 2.15f, {0, 0, -1}},
    {"box_side_on", desk(), {-3, 0, 3}, {1, 0, 0}, true, 1.65f, {-1, 0, 0}},
    // Centre 0.3 m wide of the desk's end: the rounded corner region, 0.35 from (1, 2.5).
    {"box_corner_first",
     desk(),
     {1.3f, 0, 0},
     {0, 0, 1},
     true,
     2.5f - std::sqrt(0.35f * 0.35f - 0.09f),
     {0.3f / 0.35f, 0, -std::sqrt(0.35f * 0.35f - 0.09f) / 0.35f}},
    {"box_passed_by", desk(), {1.4f, 0, 0}, {0, 0, 1}, false, 0, {}},
    {"box_behind", desk(), {0, 0, 0}, {0, 0, -1}, false, 0, {}},
    {"box_out_of_reach", desk(), {0, 0, -10}, {0, 0, 1}, false, 0, {}},
    {"ledge_below_the_step",
     box({0, 0.125f, 3}, {1, 0.125f, 0.5f}),
     {0, 0, 0},
     {0, 0, 1},
     false,
     0,
     {}},
    {"shelf_overhead", box({0, 2.5f, 3}, {1, 0.4f, 0.5f}), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
    {"box_turned_a_quarter",
     [] {
         // A quarter turn swaps the half extents 1 and 0.5, so the near face moves from z 2.5 to 2
         // and the distance drops to 1.65.
         BodyDesc b = desk();
         b.rotation = Quat::euler(0, 90, 0);
         return b;
     }(),
     {0, 0, 0},
     {0, 0, 1},
     true,
     1.65f,
     {0, 0, -1}},
    {"upright_capsule",
     capsule({0, 0.9f, 3}, 0.35f, 1.8f),
     {0, 0, 0},
     {0, 0, 1},
     true,
     2.3f,
     {0, 0, -1}},
    // Its centre 0.3 m under the column's bottom: cut 0.4 m wide there.
    {"sphere_low",
     sphere({0, 0, 3}, 0.5f, BodyKind::Static),
     {0, 0, 0},
     {0, 0, 1},
     true,
     2.25f,
     {0, 0, -1}},
    {"sphere_under_the_column",
     sphere({0, -0.3f, 3}, 0.5f, BodyKind::Static),
     {0, 0, 0},
     {0, 0, 1},
     false,
     0,
     {}},
    {"mesh_box", asMesh(desk()), {0, 0, 0}, {0, 0, 1}, true, 2.15f, {0, 0, -1}, 0.01f},
    {"box_tilted",
     [] {
         // Tilting about z leaves the face at z 2.5 in its plane, so the distance is the same as
         // for the upright desk.
         BodyDesc b = box({0, 0.6f, 3}, {1, 0.6f, 0.5f});
         b.rotation = Quat::euler(0, 0, 20);
         return b;
     }(),
     {0, 0, 0},
     {0, 0, 1},
     true,
     2.15f,
     {0, 0, -1},
     0.01f},
    // Already 0.1 m into its face: walking on in is stopped at once, walking out is not.
    {"overlapping_moving_in", desk(), {0, 0, 2.25f}, {0, 0, 1}, true, 0, {0, 0, -1}},
    {"overlapping_moving_out", desk(), {0, 0, 2.25f}, {0, 0, -1}, false, 0, {}},
    {"overlapping_moving_along", desk(), {0, 0, 2.25f}, {1, 0, 0}, false, 0, {}},
};

class ColumnCasts : public ::testing::TestWithParam<CastCase> {};

TEST_P(ColumnCasts, stop_where_the_geometry_says) {
    const CastCase& c = GetParam();
    PhysicsWorld world;
    ASSERT_TRUE(world.createBody(c.body));
    RayHit hit;
    const bool got = world.columnCast(at(c.feet), c.dir, 5, hit);
    ASSERT_EQ(got, c.hit);
    if (!got) return;
    EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
    EXPECT_TRUE(nearlyEqual(hit.normal, c.normal.normalized(), 2e-2f))
        << hit.normal.x << "," << hit.normal.z;
    // The normal must be level even where Bullet's sweep supplies it.
    EXPECT_NEAR(hit.normal.y, 0, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ColumnCasts, ::testing::ValuesIn(kCasts),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Column, a_turned_box_stops_it_where_bullets_sweep_of_the_same_box_as_a_mesh_does) {
    BodyDesc b = box({0.3f, 0.5f, 0.1f}, {1.2f, 0.5f, 0.8f});
    b.rotation = Quat::euler(0, 35, 0);
    PhysicsWorld simple, mesh;
    ASSERT_TRUE(simple.createBody(b));
    ASSERT_TRUE(mesh.createBody(asMesh(b)));
    // A fixed seed makes each run cast the same 200 columns.
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(-1, 1);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        const float a = u(gen) * 3.1416f;
        // Starts 4 m from the origin, clear of the box, whose farthest corner is less than 2 m
        // away, and aims at a point in a 4 m square around the origin.
        const Vec3 from{4 * std::cos(a), 0, 4 * std::sin(a)};
        const Vec3 to{u(gen) * 2, 0, u(gen) * 2};
        RayHit s, m;
        const bool hs = simple.columnCast(at(from), to - from, 6, s);
        const bool hm = mesh.columnCast(at(from), to - from, 6, m);
        // A graze may go either way within Bullet's tolerance.
        if (hs != hm) {
            // The dot product is the cosine between the travel and the line into the surface.
            // Below 0.2 they are at least 78 degrees apart, so one cast may hit and the other miss
            // only where the column barely brushes the box.
            const Vec3 d = Vec3{to.x - from.x, 0, to.z - from.z}.normalized();
            EXPECT_LT(-dot(hs ? s.normal : m.normal, d), 0.2f) << i;
            continue;
        }
        if (!hs) continue;
        ++hits;
        EXPECT_NEAR(s.distance, m.distance, 0.01f) << i;
        EXPECT_TRUE(nearlyEqual(s.normal, m.normal, 0.1f)) << i;
    }
    // Makes sure that enough casts hit for the comparison to mean something.
    EXPECT_GT(hits, 100);
}

TEST(Column, triggers_and_filtered_bodies_do_not_stop_it) {
    PhysicsWorld world;
    BodyDesc trigger = desk();
    trigger.isTrigger = true;
    world.createBody(trigger);
    BodyDesc own = capsule({0, 0.9f, 1}, 0.35f, 1.8f);
    own.userData = 7;
    world.createBody(own);
    BodyDesc ball = sphere({0, 1, 2}, 0.3f);
    world.createBody(ball);
    RayFilter filter;
    // Skips the capsule by its user value. It stands 1 m ahead and would otherwise stop the column
    // after 0.3 m.
    filter.skip = [](const void*, std::uint64_t user) { return user == 7; };
    // When set, dynamic bodies are left out of the cast; cleared below, the same ball stops the
    // column.
    filter.dynamicBodies = true;
    RayHit hit;
    EXPECT_FALSE(world.columnCast(at({}), {0, 0, 1}, 5, hit, filter));
    filter.dynamicBodies = false;
    ASSERT_TRUE(world.columnCast(at({}), {0, 0, 1}, 5, hit, filter));
    // The ball's centre lies within the column's height, so its full radius counts: 2 - 0.3 - 0.35
    // = 1.35.
    EXPECT_NEAR(hit.distance, 2 - 0.3f - 0.35f, 0.01f);
}

// push is the expected move out of all overlapped bodies together, zero when the column is clear.
// asMeshToo is false where the answer depends on a solid inside.
struct PushCase {
    const char* name;
    Vec3 feet;
    Vec3 push;
    bool asMeshToo = true;
};

// Against the desk and a wall whose face is at x = -1.3, from z 0 to 6, 1 m high.
const PushCase kPushes[] = {
    {"clear", {0, 0, 0}, {}},
    {"into_the_desks_face", {0, 0, 2.3f}, {0, 0, -0.15f}},
    {"into_the_desks_corner",
     {1.1f, 0, 2.4f},
     Vec3{0.1f, 0, -0.1f}.normalized() * (0.35f - std::sqrt(0.02f))},
    {"into_the_desk_and_the_wall", {-1, 0, 2.3f}, {0.05f, 0, -0.15f}},
    {"on_top_of_the_ledge", {0, 0.8f, 3}, {}},
    // A mesh is a surface with no inside, so only a solid box can say this.
    {"past_its_middle", {0, 0, 2.9f}, {0, 0, -0.75f}, false},
};

class ColumnPushes : public ::testing::TestWithParam<PushCase> {};

// In the face case the column reaches z 2.3 + 0.35 = 2.65, so 0.15 back clears the desk. At the
// corner its centre is sqrt(0.02) = 0.14 away, leaving 0.21 along the diagonal. With the wall as
// well, 0.05 along x is added. Past the middle, the front is still nearest: 0.4 + 0.35 = 0.75.
TEST_P(ColumnPushes, lead_the_shortest_way_out_of_each_body) {
    const PushCase& c = GetParam();
    for (bool bullet : {false, true}) {
        if (bullet && !c.asMeshToo) continue;
        PhysicsWorld world;
        BodyDesc d = desk(), wall = box({-1.4f, 0.5f, 3}, {0.1f, 0.5f, 3});
        world.createBody(bullet ? asMesh(d) : d);
        world.createBody(bullet ? asMesh(wall) : wall);
        const Vec3 p = world.columnPushOut(at(c.feet));
        EXPECT_TRUE(nearlyEqual(p, c.push, bullet ? 0.02f : 1e-4f))
            << (bullet ? "mesh " : "box ") << p.x << "," << p.y << "," << p.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnPushes, ::testing::ValuesIn(kPushes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Column, casts_and_push_outs_allocate_nothing_once_warm) {
    ASSERT_TRUE(gHooked);
    PhysicsWorld world;
    world.createBody(box({0, -0.5f, 0}, {20, 0.5f, 20}));
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>(i % 5) * 2 - 4, z = static_cast<float>(i / 5) * 2 - 4;
        // Each third body is a mesh and the others solid boxes, so both Bullet's sweeps and the
        // column's own box tests are measured.
        world.createBody(i % 3 ? box({x, 0.4f, z}, {0.45f, 0.4f, 0.8f})
                               : asMesh(box({x, 0.4f, z}, {0.3f, 0.4f, 0.3f})));
    }
    auto walk = [&] {
        RayHit hit;
        int n = 0;
        for (int i = 0; i < 200; ++i) {
            const float a = static_cast<float>(i) * 0.1f;
            // Walks about three times round a circle of 5 m, casting towards the centre, and tests
            // for overlaps at half that radius, in among the boxes.
            const Vec3 p{5 * std::cos(a), 0, 5 * std::sin(a)};
            n += world.columnCast(at(p), -p, 6, hit);
            n += world.columnPushOut(at(p * 0.5f)).sqrLength() > 0;
        }
        return n;
    };
    // The first walk lets buffers grow to the size it needs; the second repeats the same queries,
    // so new allocations would come from the queries themselves.
    walk();
    const long before = testsupport::heapAllocations();
    EXPECT_GT(walk(), 0);
    EXPECT_EQ(testsupport::heapAllocations() - before, 0);
}

}  // namespace
