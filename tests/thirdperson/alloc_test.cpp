// Holds the package's per-frame work (walking, following, watching, chasing) to no heap
// allocation once a scene has settled.
#include "support/alloc_counter.h"
#include "thirdperson/fixture.h"

using namespace eng;

namespace {

TEST_F(PackageTest, walking_following_and_chasing_allocate_nothing_per_frame) {
    long start = testsupport::heapAllocations();
    floor();
    box("Wall", {0, 1.5f, 8}, {20, 3, 0.5f});
    auto& player = character("Player", {0, 0, 0}, "Player");
    player.gameObject().addComponent<ThirdPersonInput>();
    player.maxHealth = 1000000;
    player.currentHealth = 1000000;
    auto& camObj = rt.createObject("PlayerCamera");
    camObj.addComponent<Camera>();
    auto& cam = camObj.addComponent<ThirdPersonCamera>();
    cam.target = &player.gameObject();
    cam.states = {{"Default", 4, 1.6f, 0.3f, 60}};

    auto& chaser = character("Chaser", {0, 0, -4}, "Enemy");
    auto& ai = chaser.gameObject().addComponent<AIController>();
    ai.aggressiveAtFirstSight = true;
    auto& walker = character("Walker", {-5, 0, -5}, "Enemy");
    auto& a = rt.createObject("A");
    a.transform().setPosition({-5, 0, 5});
    auto& b = rt.createObject("B");
    b.transform().setPosition({5, 0, 5});
    walker.gameObject().addComponent<AIController>().waypoints = {&a, &b};

    // The player walks into the wall and along it, the camera orbits, both enemies move.
    rt.input().setAxis("Vertical", 1);
    rt.input().setAxis("Horizontal", 0.3f);
    rt.input().setAxis("Mouse X", 0.5f);
    run(3);
    ASSERT_GT(testsupport::heapAllocations(), start)
        << "the counter must see the scene being built";
    long before = testsupport::heapAllocations();
    run(2);
    EXPECT_EQ(testsupport::heapAllocations() - before, 0);
    EXPECT_TRUE(ai.isChasing());
    EXPECT_LT(player.currentHealth, 1000000);
}

}  // namespace
