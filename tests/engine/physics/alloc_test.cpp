// Counts every heap allocation, Bullet's included, to hold the step to zero in steady state.
#include <gtest/gtest.h>

#include <cstdlib>

#include "helpers.h"
#include "support/alloc_counter.h"
#include "support/bullet_alloc_hook.h"

namespace {
// Runs while static objects are set up, before a test creates a world, so that Bullet does not
// allocate through one set of functions and free through another.
const bool gHooked = testsupport::countBulletAllocations();
}  // namespace

using namespace eng;
using physics_test::box;
using physics_test::capsule;
using physics_test::sphere;

namespace {

TEST(Allocation, steady_state_step_allocates_nothing) {
    ASSERT_TRUE(gHooked);
    PhysicsWorld world;
    long beforeCreate = testsupport::heapAllocations();
    world.createBody(box({0, -0.5f, 0}, {20, 0.5f, 20}));
    ASSERT_GT(testsupport::heapAllocations(), beforeCreate)
        << "the counter must see Bullet's allocations";
    BodyDesc t = box({0, 1, 0}, {3, 1, 3});
    t.isTrigger = true;
    world.createBody(t);
    // A grid of 10 by 10 bodies 1 m apart, each 5 cm higher than the last, from 1 m to 5.95 m. Odd
    // ones are spheres and even ones boxes, and many fall through the trigger.
    for (int i = 0; i < 100; ++i) {
        float x = static_cast<float>(i % 10) - 4.5f, z = static_cast<float>(i / 10) - 4.5f;
        world.createBody(
            i % 2 ? sphere({x, 1.0f + i * 0.05f, z}, 0.4f)
                  : box({x, 1.0f + i * 0.05f, z}, {0.3f, 0.3f, 0.3f}, BodyKind::Dynamic));
    }
    BodyId walker = world.createBody(capsule({-8, 1, 0}, 0.3f, 1.8f));

    // The walker patrols a loop; one full loop lets every array reach its largest size.
    auto run = [&](int steps) {
        long moved = 0;
        for (int i = 0; i < steps; ++i) {
            // One loop takes 200 steps, x going from -8 towards 8 and then jumping back: step 50
            // is at -4.
            float x = -8.0f + 16.0f * static_cast<float>(i % 200) / 200.0f;
            world.setPose(walker, {x, 1, 6}, Quat::identity());
            world.step(0.02f);
            world.forEachMovedBody([&](BodyId, std::uint64_t, Vec3, Quat) { ++moved; });
            moved += static_cast<long>(world.triggerEvents().size());
        }
        return moved;
    };
    // Three loops to warm up, then two that are measured.
    run(600);
    long before = testsupport::heapAllocations();
    long work = run(400);
    EXPECT_EQ(testsupport::heapAllocations() - before, 0);
    // Without moved bodies or trigger events, zero allocations would prove nothing.
    EXPECT_GT(work, 0);
}

}  // namespace
