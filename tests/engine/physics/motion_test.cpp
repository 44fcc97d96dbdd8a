/*
 * Steps small worlds at a fixed time step and compares positions, velocities and query hits with
 * values worked out by hand. The early tests cover free fall, force and torque modes, landing and
 * the switches that change how a body moves. The later ones cover gravity changes, repeatability,
 * collider placement and the ray and sphere casts. Each test builds its own PhysicsWorld, so none
 * depends on another's bodies. Continuous forces and kinematic moves show their effect after the
 * next step, so the tests apply them first and step afterwards.
 */
#include <gtest/gtest.h>

#include "helpers.h"
#include "support/case_name.h"

using namespace eng;
using physics_test::box;
using physics_test::position;
using physics_test::sphere;

namespace {

constexpr float kDt = 0.02f;

// Bullet integrates semi-implicitly: v(n) = v(n-1) + g*dt, then x(n) = x(n-1) + v(n)*dt,
// so after n steps from rest the drop is g*dt^2*n(n+1)/2, which overshoots 0.5*g*t^2 by
// 0.5*g*dt*t.
class FreeFall : public ::testing::TestWithParam<int> {};

TEST_P(FreeFall, sphere_dropped_from_rest_follows_semi_implicit_euler) {
    const int n = GetParam();
    PhysicsWorld world;
    BodyId ball = world.createBody(sphere({0, 100, 0}, 0.5f));
    ASSERT_TRUE(ball);
    for (int i = 0; i < n; ++i) world.step(kDt);

    const float g = 9.81f;
    const float t = n * kDt;
    // With n = 50, t is 1 s: this gives 9.81 * 0.0004 * 1275 = 5.003 m, while the exact formula
    // gives 4.905 m. The gap of 0.098 m is all the slack the second check allows, apart from 1e-3
    // for rounding.
    const float euler = g * kDt * kDt * n * (n + 1) * 0.5f;
    const float drop = 100.0f - position(world, ball).y;
    EXPECT_NEAR(drop, euler, 1e-3f);
    EXPECT_NEAR(drop, 0.5f * g * t * t, 0.5f * g * kDt * t + 1e-3f);
    EXPECT_NEAR(world.velocity(ball).y, -g * t, 1e-3f);
    EXPECT_NEAR(position(world, ball).x, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Steps, FreeFall, ::testing::Values(1, 10, 50, 100),
                         testsupport::caseNames([](int n) {
                             return std::to_string(n) + "_steps";
                         }));

// afterApply tells the modes apart: Impulse and VelocityChange alter the velocity inside the call,
// Force and Acceleration wait for the next step.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float afterApply;  // x velocity right after the call, before stepping
    float afterStep1;
    float afterStep2;  // continuous modes must not carry over into the second step
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, push_of_two_along_x_gives_expected_velocity) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    world.setGravity({0, 0, 0});
    BodyDesc d = sphere({0, 0, 0}, 0.5f);
    d.mass = c.mass;
    BodyId ball = world.createBody(d);
    world.addForce(ball, {2, 0, 0}, c.mode);
    EXPECT_NEAR(world.velocity(ball).x, c.afterApply, 1e-5f);
    world.step(kDt);
    EXPECT_NEAR(world.velocity(ball).x, c.afterStep1, 1e-5f);
    world.step(kDt);
    EXPECT_NEAR(world.velocity(ball).x, c.afterStep2, 1e-5f);
    EXPECT_NEAR(world.velocity(ball).y, 0.0f, 1e-6f);
}

// A push of 2 on mass 2 gives 2 / 2 = 1 m/s as an impulse, 2 m/s as a velocity change, 2 / 2 *
// 0.02 = 0.02 m/s as a force over one step and 2 * 0.02 = 0.04 m/s as an acceleration, which does
// not depend on mass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForceModes,
    ::testing::Values(ForceCase{"impulse_mass1", ForceMode::Impulse, 1, 2, 2, 2},
                      ForceCase{"impulse_mass2", ForceMode::Impulse, 2, 1, 1, 1},
                      ForceCase{"velocity_change_mass1", ForceMode::VelocityChange, 1, 2, 2, 2},
                      ForceCase{"velocity_change_mass2", ForceMode::VelocityChange, 2, 2, 2, 2},
                      ForceCase{"force_mass1", ForceMode::Force, 1, 0, 2 * kDt, 2 * kDt},
                      ForceCase{"force_mass2", ForceMode::Force, 2, 0, kDt, kDt},
                      ForceCase{"acceleration_mass2", ForceMode::Acceleration, 2, 0, 2 * kDt,
                                2 * kDt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Torque, impulse_and_velocity_change_spin_a_sphere_by_its_inertia) {
    PhysicsWorld world;
    world.setGravity({0, 0, 0});
    BodyDesc d = sphere({0, 0, 0}, 0.5f);
    d.mass = 2;
    d.angularDamping = 0;
    BodyId ball = world.createBody(d);
    // This is 0.2, so an angular impulse of 1 gives 5 rad/s. The velocity change of -5 that
    // follows must cancel it without the inertia being applied again.
    const float inertia = 0.4f * 2 * 0.25f;  // solid sphere 2/5 m r^2
    world.addTorque(ball, {0, 1, 0}, ForceMode::Impulse);
    EXPECT_NEAR(world.angularVelocity(ball).y, 1.0f / inertia, 1e-4f);
    world.addTorque(ball, {0, -1.0f / inertia, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(world.angularVelocity(ball).y, 0.0f, 1e-4f);
    world.addTorque(ball, {0, 3, 0}, ForceMode::Acceleration);
    world.step(kDt);
    EXPECT_NEAR(world.angularVelocity(ball).y, 3 * kDt, 1e-4f);
    world.step(kDt);
    EXPECT_NEAR(world.angularVelocity(ball).y, 3 * kDt, 1e-4f);
}

struct LandingCase {
    const char* name;
    float restitution;
    bool bounces;
};

class Landing : public ::testing::TestWithParam<LandingCase> {};

// The floor keeps the default restitution 0: only an averaged material lets the ball bounce.
TEST_P(Landing, ball_lands_on_floor_and_comes_to_rest) {
    const LandingCase& c = GetParam();
    PhysicsWorld world;
    world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyDesc d = sphere({0, 2, 0}, 0.5f);
    d.restitution = c.restitution;
    d.userData = 42;
    BodyId ball = world.createBody(d);

    // Keeps the highest upward speed over 10 s. The centre falls 1.5 m, from 2 to 0.5, and the
    // ball lands at about 5.4 m/s. A restitution averaged from 0.8 and 0 sends it up at about 2.2
    // m/s, well over the 1 m/s that counts as a bounce.
    float maxUp = 0;
    for (int i = 0; i < 500; ++i) {
        world.step(kDt);
        maxUp = std::max(maxUp, world.velocity(ball).y);
    }
    EXPECT_EQ(maxUp > 1.0f, c.bounces) << "max upward speed " << maxUp;
    EXPECT_NEAR(position(world, ball).y, 0.5f, 0.02f);
    EXPECT_LT(world.velocity(ball).length(), 0.05f);

    // At rest it sleeps, so it is no longer reported as moved.
    int moved = 0;
    world.forEachMovedBody([&](BodyId, std::uint64_t, Vec3, Quat) { ++moved; });
    EXPECT_EQ(moved, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Landing,
                         ::testing::Values(LandingCase{"dead", 0.0f, false},
                                           LandingCase{"bouncy", 0.8f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MovedBodies, reports_awake_dynamic_bodies_with_their_pose_only) {
    PhysicsWorld world;
    world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyDesc d = sphere({0, 5, 0}, 0.5f);
    d.userData = 77;
    BodyId ball = world.createBody(d);
    world.createBody(physics_test::capsule({3, 1, 0}, 0.3f, 1.8f));
    world.step(kDt);

    std::vector<std::pair<BodyId, std::uint64_t>> seen;
    world.forEachMovedBody([&](BodyId id, std::uint64_t user, Vec3 pos, Quat) {
        seen.emplace_back(id, user);
        // Tolerance 0: the pose handed to the callback must equal the one getPose returns.
        EXPECT_TRUE(nearlyEqual(pos, position(world, id), 0));
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, ball);
    EXPECT_EQ(seen[0].second, 77u);
}

TEST(Switches, kinematic_gravity_and_mass_change_how_a_body_moves) {
    PhysicsWorld world;
    BodyId ball = world.createBody(sphere({0, 10, 0}, 0.5f));
    // One step gives the ball a downward speed, so the switch to kinematic has something to stop.
    world.step(kDt);
    world.setKinematic(ball, true);
    EXPECT_EQ(world.kind(ball), BodyKind::Kinematic);
    float y = position(world, ball).y;
    for (int i = 0; i < 10; ++i) world.step(kDt);
    EXPECT_FLOAT_EQ(position(world, ball).y, y);
    world.addForce(ball, {0, 100, 0}, ForceMode::Impulse);  // ignored while kinematic
    world.step(kDt);
    EXPECT_FLOAT_EQ(position(world, ball).y, y);

    // Dynamic again but with gravity off, the ball must stay put: a leftover fall speed, or the
    // impulse of 100 given while kinematic, would move it now.
    world.setKinematic(ball, false);
    world.setUseGravity(ball, false);
    for (int i = 0; i < 10; ++i) world.step(kDt);
    EXPECT_FLOAT_EQ(position(world, ball).y, y);
    world.setUseGravity(ball, true);
    world.step(kDt);
    EXPECT_LT(position(world, ball).y, y);

    world.setGravity({0, 0, 0});
    // Clears the speed gained in the gravity step, so that an impulse of 2 on mass 4 gives just
    // 0.5 m/s.
    world.setVelocity(ball, {});
    world.setMass(ball, 4);
    world.addForce(ball, {2, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(world.velocity(ball).x, 0.5f, 1e-5f);
}

TEST(Kinematic, moved_pose_becomes_its_velocity_and_pushes_a_ball) {
    PhysicsWorld world;
    world.setGravity({0, 0, 0});
    BodyId pusher = world.createBody(box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, BodyKind::Kinematic));
    BodyId ball = world.createBody(sphere({1.05f, 0, 0}, 0.5f));
    for (int i = 1; i <= 10; ++i) {
        // 0.04 m per 0.02 s step is 2 m/s. The box's front face starts 0.05 m from the ball and
        // ends at x = 0.9, so a ball of radius 0.5 that was pushed has its centre at 1.4 or
        // beyond.
        world.setPose(pusher, {0.04f * i, 0, 0}, Quat::identity());
        world.step(kDt);
    }
    EXPECT_NEAR(world.velocity(pusher).x, 2.0f, 1e-3f);
    EXPECT_NEAR(position(world, pusher).x, 0.4f, 1e-5f);
    EXPECT_GT(position(world, ball).x, 1.4f);  // pushed ahead, not run through
}

TEST(Gravity, new_gravity_reaches_sleeping_bodies) {
    PhysicsWorld world;
    world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId ball = world.createBody(sphere({0, 0.5f, 0}, 0.5f));
    for (int i = 0; i < 200; ++i) world.step(kDt);  // long enough to fall asleep
    // Turned upwards, gravity lifts a woken ball by 9.81 * 0.0004 * 210 = 0.82 m in 20 steps, to
    // about y = 1.32. One left asleep would stay at 0.5.
    world.setGravity({0, 9.81f, 0});
    EXPECT_EQ(world.gravity(), Vec3(0, 9.81f, 0));
    for (int i = 0; i < 20; ++i) world.step(kDt);
    EXPECT_GT(position(world, ball).y, 1.0f);
}

TEST(Determinism, same_calls_give_bit_identical_poses) {
    // Each run builds a fresh world with the same bodies in the same order. They stand 0.3 m
    // apart, less than their width, so they land on one another and contacts are covered too. The
    // results are compared with no tolerance.
    auto run = [] {
        PhysicsWorld world;
        world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}));
        std::vector<BodyId> ids;
        for (int i = 0; i < 10; ++i) {
            BodyDesc d =
                i % 2 ? sphere({i * 0.3f, 1.0f + i, 0}, 0.4f)
                      : box({i * 0.3f, 1.0f + i, 0.1f * i}, {0.3f, 0.3f, 0.3f}, BodyKind::Dynamic);
            ids.push_back(world.createBody(d));
        }
        for (int i = 0; i < 150; ++i) world.step(kDt);
        std::vector<Vec3> out;
        for (BodyId id : ids) out.push_back(position(world, id));
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST(Scale, scaled_box_collider_grows_with_the_scale) {
    PhysicsWorld world;
    BodyDesc d = box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    // The half extents become 0.5 * 4 = 2 along x and z and stay 0.5 along y, so the ray at x =
    // 1.8 meets the top at 0.5 and the one at 2.2 passes by.
    d.scale = {4, 1, 4};
    world.createBody(d);
    RayHit hit;
    ASSERT_TRUE(world.raycast({1.8f, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(world.raycast({2.2f, 5, 0}, {0, -1, 0}, 10, hit));
}

TEST(Shapes, offset_capsule_and_mesh_colliders_are_where_they_are_described) {
    PhysicsWorld world;
    BodyDesc cap = physics_test::capsule({0, 0, 0}, 0.5f, 2.0f, BodyKind::Static);
    cap.shape.center = {0, 0, 3};
    world.createBody(cap);
    BodyDesc mesh;
    mesh.shape.type = ShapeType::Mesh;
    mesh.shape.meshVertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    mesh.shape.meshIndices = {0, 2, 1, 0, 3, 2};
    mesh.position = {10, 0, 0};
    // Scaled and moved, the square spans x from 8 to 12 and z from -2 to 2. The ray at x = 11.5
    // would miss an unscaled one, which ends at 11.
    mesh.scale = {2, 1, 2};
    world.createBody(mesh);

    RayHit hit;
    ASSERT_TRUE(world.raycast({0, 5, 3}, {0, -1, 0}, 10, hit));  // top of the capsule's cap
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    ASSERT_TRUE(world.raycast({11.5f, 5, 1.5f}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_FALSE(world.raycast({12.5f, 5, 0}, {0, -1, 0}, 10, hit));
}

TEST(Raycast, hits_the_first_solid_body_and_skips_triggers_unless_asked) {
    PhysicsWorld world;
    BodyDesc near = box({0, 0, 5}, {0.5f, 0.5f, 0.5f});
    near.userData = 1;
    BodyDesc far = box({0, 0, 10}, {0.5f, 0.5f, 0.5f});
    far.userData = 2;
    BodyDesc trig = box({0, 0, 2}, {0.5f, 0.5f, 0.5f});
    trig.isTrigger = true;
    trig.userData = 3;
    world.createBody(far);  // created first so creation order cannot decide the answer
    BodyId nearId = world.createBody(near);
    BodyId trigId = world.createBody(trig);

    RayHit hit;
    // The direction has length 2, yet the distance must come back in metres, 4.5 to the front face
    // of the near box, so it may not be counted in multiples of the direction.
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 2}, 100, hit));
    EXPECT_EQ(hit.body, nearId);
    EXPECT_EQ(hit.userData, 1u);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_TRUE(nearlyEqual(hit.point, {0, 0, 4.5f}, 1e-3f));
    EXPECT_TRUE(nearlyEqual(hit.normal, {0, 0, -1}, 1e-3f));

    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, hit, true));
    EXPECT_EQ(hit.body, trigId);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit));  // too short
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 100, hit));  // wrong way
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 100, hit));   // no direction

    world.setEnabled(nearId, false);
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.userData, 2u);
}

TEST(SphereCast, stops_a_radius_before_the_first_static_body_and_passes_moving_ones) {
    PhysicsWorld world;
    BodyDesc wall = box({0, 0, 6}, {2, 2, 0.5f});  // its face is at z = 5.5
    wall.userData = 1;
    world.createBody(wall);
    // The capsule stands in the path but is not static, so a sphereCast with default arguments
    // goes past it. The false passed as last argument further down makes it count, while the
    // trigger in front of it is still skipped.
    BodyId mover = world.createBody(physics_test::capsule({0, 0, 3}, 0.4f, 1.8f));
    BodyDesc trig = box({0, 0, 2}, {0.5f, 0.5f, 0.5f});
    trig.isTrigger = true;
    world.createBody(trig);

    RayHit hit;
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.userData, 1u);
    // The distance is how far the sphere's centre travels, 5.5 - 0.3 = 5.2, while the point lies
    // on the wall's face. That is why a reach of 5 finds nothing below.
    EXPECT_NEAR(hit.distance, 5.2f, 0.02f);
    EXPECT_NEAR(hit.point.z, 5.5f, 0.02f);
    EXPECT_TRUE(nearlyEqual(hit.normal, {0, 0, -1}, 1e-2f));
    // A ray past the wall's edge misses it, a sphere as wide as the gap does not.
    EXPECT_FALSE(world.raycast({2.2f, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_TRUE(world.sphereCast({2.2f, 0, 0}, 0.3f, {0, 0, 1}, 20, hit));

    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 20, hit, false));
    EXPECT_EQ(hit.body, mover);
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 5, hit));  // too short
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0.3f, {0, 0, -1}, 20, hit));
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0, {0, 0, 1}, 20, hit));
}

}  // namespace
