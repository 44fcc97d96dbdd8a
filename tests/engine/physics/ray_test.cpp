// Ray tests: boxes, spheres and capsules are worked out without Bullet's convex cast, so they
// are held here against Bullet's own triangle-mesh ray test and against geometry, and a batch
// of rays against one ray at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "helpers.h"

using namespace eng;
using physics_test::box;
using physics_test::capsule;
using physics_test::sphere;

namespace {

// The same box as twelve triangles, which Bullet tests itself.
BodyDesc boxAsMesh(const BodyDesc& b) {
    // The copy keeps position, rotation, kind and user data, so the mesh stands where the box does
    // and just the shape differs.
    BodyDesc d = b;
    d.shape.type = ShapeType::Mesh;
    const Vec3 h = b.shape.halfExtents, c = b.shape.center;
    d.shape.center = {};  // in the vertices instead
    for (int i = 0; i < 8; ++i)
        d.shape.meshVertices.push_back(
            c + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Bits 0, 1 and 2 of a corner's number choose the positive side in x, y and z, so corner 5 is
    // (+x, -y, +z). Each row walks round one face, and the loop below cuts it along the diagonal
    // from f[0] to f[2]: row 0, 1, 3, 2 gives triangles 0, 1, 3 and 0, 3, 2.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces)
        for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) d.shape.meshIndices.push_back(t);
    return d;
}

// Rays from a shell around the origin towards random points near it, so that they start
// outside everything placed within 3 metres.
std::vector<Ray> raysTowardsTheMiddle(int n, unsigned seed) {
    // A fixed seed gives the same rays on each call, so the batch test gets identical rays for
    // both filters and a failure can be repeated.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Ray> rays;
    for (int i = 0; i < n; ++i) {
        Vec3 from = Vec3{u(gen), u(gen), u(gen)}.normalized() * 6.0f;
        Vec3 to{u(gen) * 2.5f, u(gen) * 2.5f, u(gen) * 2.5f};
        // The target is at most 2.5 * sqrt(3) = 4.33 m from the origin and the start is 6 m from
        // it, so the two are at most 10.33 m apart and a reach of 12 goes past the target. The
        // direction is passed on unnormalised.
        rays.push_back({from, to - from, 12});
    }
    return rays;
}

TEST(Rays, a_turned_and_offset_box_is_hit_where_bullets_mesh_test_hits_it) {
    BodyDesc b = box({0.3f, -0.2f, 0.1f}, {1.2f, 0.5f, 0.8f});
    b.rotation = Quat::euler(20, 35, -10);
    b.shape.center = {0.2f, 0.3f, -0.1f};
    // Two worlds keep the box and its mesh apart, so that neither can block a ray meant for the
    // other.
    PhysicsWorld simple, mesh;
    ASSERT_TRUE(simple.createBody(b));
    ASSERT_TRUE(mesh.createBody(boxAsMesh(b)));
    int hits = 0;
    for (const Ray& r : raysTowardsTheMiddle(400, 7)) {
        RayHit a, m;
        bool ha = simple.raycast(r.origin, r.dir, r.maxDistance, a);
        bool hm = mesh.raycast(r.origin, r.dir, r.maxDistance, m);
        ASSERT_EQ(ha, hm) << r.origin.x << " " << r.origin.y << " " << r.origin.z << " dir "
                          << r.dir.x << " " << r.dir.y << " " << r.dir.z << " mesh at "
                          << m.distance;
        if (!ha) continue;
        ++hits;
        EXPECT_NEAR(a.distance, m.distance, 1e-3f);
        // Allows the two normals to differ by about 2.6 degrees.
        EXPECT_GT(dot(a.normal, m.normal), 0.999f);
    }
    // Without this lower limit the test could pass with both worlds missing every ray.
    EXPECT_GT(hits, 50);
}

// One ray against one body; distance and normal are compared only on a hit. In sphere_off_centre
// the ray runs 0.8 off the axis, where the surface is sqrt(1 - 0.64) = 0.6 before the centre: 5 -
// 0.6 = 4.4. In capsule_cap_edge the upper cap is centred at y = 2, and 0.3 off its axis the
// surface is 0.4 higher: 5 - 2.4 = 2.6.
struct ShapeCase {
    const char* name;
    BodyDesc body;
    Vec3 origin, dir;
    bool hit;
    float distance;
    Vec3 normal;
    float reach = 10;
};

// A sphere of radius 1 at (0, 0, 5); a capsule of radius 0.5 and height 3 (straight part 2)
// standing at (4, 0, 0), its centre 1 metre up.
const ShapeCase kShapeCases[] = {
    {"sphere_head_on",
     sphere({0, 0, 5}, 1, BodyKind::Static),
     {0, 0, 0},
     {0, 0, 1},
     true,
     4,
     {0, 0, -1}},
    {"sphere_off_centre",
     sphere({0, 0, 5}, 1, BodyKind::Static),
     {0, 0.8f, 0},
     {0, 0, 1},
     true,
     4.4f,
     {0, 0.8f, -0.6f}},
    {"sphere_missed",
     sphere({0, 0, 5}, 1, BodyKind::Static),
     {0, 1.01f, 0},
     {0, 0, 1},
     false,
     0,
     {}},
    {"sphere_behind", sphere({0, 0, 5}, 1, BodyKind::Static), {0, 0, 0}, {0, 0, -1}, false, 0, {}},
    {"sphere_from_inside",
     sphere({0, 0, 5}, 1, BodyKind::Static),
     {0, 0, 5},
     {0, 0, 1},
     false,
     0,
     {}},
    {"capsule_side", capsule({4, 1, 0}, 0.5f, 3), {0, 1, 0}, {1, 0, 0}, true, 3.5f, {-1, 0, 0}},
    {"capsule_top_cap", capsule({4, 1, 0}, 0.5f, 3), {4, 5, 0}, {0, -1, 0}, true, 2.5f, {0, 1, 0}},
    {"capsule_cap_edge",
     capsule({4, 1, 0}, 0.5f, 3),
     {4.3f, 5, 0},
     {0, -1, 0},
     true,
     2.6f,
     {0.6f, 0.8f, 0}},
    {"capsule_above", capsule({4, 1, 0}, 0.5f, 3), {0, 2.6f, 0}, {1, 0, 0}, false, 0, {}},
    {"capsule_from_inside", capsule({4, 1, 0}, 0.5f, 3), {4, 1.2f, 0}, {1, 0, 0}, false, 0, {}},
    {"capsule_out_of_reach", capsule({4, 1, 0}, 0.5f, 3), {0, 1, 0}, {1, 0, 0}, false, 0, {}, 3.4f},
};

class ShapeRays : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeRays, hit_where_the_geometry_says) {
    const ShapeCase& c = GetParam();
    PhysicsWorld world;
    ASSERT_TRUE(world.createBody(c.body));
    RayHit hit;
    bool got = world.raycast(c.origin, c.dir, c.reach, hit);
    EXPECT_EQ(got, c.hit);
    if (!got) return;
    // Round shapes are met up to a centimetre early, as Bullet's convex cast meets them.
    EXPECT_LE(hit.distance, c.distance + 1e-4f);
    // The allowed range is lopsided: a hit may come 1 cm early, but hardly late, since a late one
    // would lie inside the shape.
    EXPECT_GE(hit.distance, c.distance - 1e-2f);
    EXPECT_TRUE(nearlyEqual(hit.normal, c.normal.normalized(), 3e-2f));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRays, ::testing::ValuesIn(kShapeCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Rays, a_batch_answers_each_ray_as_a_single_ray_test_would) {
    PhysicsWorld world;
    std::vector<BodyDesc> bodies;
    BodyDesc turned = box({1, 0, -1}, {0.8f, 0.4f, 0.6f});
    turned.rotation = Quat::euler(0, 40, 15);
    bodies.push_back(turned);
    BodyDesc offset = capsule({-1.5f, 0, 0.5f}, 0.4f, 2.0f);
    offset.shape.center = {0, 1, 0};
    bodies.push_back(offset);
    bodies.push_back(sphere({0.5f, 1.5f, 1.5f}, 0.5f, BodyKind::Static));
    bodies.push_back(boxAsMesh(box({-0.5f, -1.5f, -1.5f}, {0.7f, 0.3f, 0.7f})));
    std::vector<BodyId> ids;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // User data counts from 1, which gives the capsule, second in the list, the value 2 that
        // the skip filter looks for.
        bodies[i].userData = i + 1;
        ids.push_back(world.createBody(bodies[i]));
        ASSERT_TRUE(ids.back());
    }
    // Skips the capsule, as a character's own body is skipped.
    RayFilter filter;
    filter.skip = [](const void*, std::uint64_t user) { return user == 2; };
    for (RayFilter f : {RayFilter{}, filter}) {
        std::vector<Ray> rays = raysTowardsTheMiddle(300, 11);
        std::vector<RayHit> batch(rays.size());
        world.raycastBatch(rays, batch, false, f);
        int hits = 0;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            RayHit one;
            bool got =
                world.raycast(rays[i].origin, rays[i].dir, rays[i].maxDistance, one, false, f);
            // A ray of the batch that missed is known by its empty body, which must agree with the
            // single ray's return value. ASSERT stops here on a mismatch, as the rest compares the
            // details of two hits.
            ASSERT_EQ(got, static_cast<bool>(batch[i].body)) << i;
            if (!got) continue;
            ++hits;
            EXPECT_EQ(one.body, batch[i].body);
            EXPECT_NEAR(one.distance, batch[i].distance, 1e-4f);
            EXPECT_TRUE(nearlyEqual(one.normal, batch[i].normal, 1e-3f));
            if (f.skip) {
                EXPECT_NE(one.userData, 2u);
            }
        }
        EXPECT_GT(hits, 50);
    }
}

}  // namespace
