// Holds the package's per-frame work (walking, following, watching, chasing) to no heap
// allocation once a scene has settled.
#include <atomic>
#include <cstdlib>
#include <new>

#include "thirdperson/fixture.h"

namespace {
std::atomic<long> gAllocs{0};
}  // namespace

void* operator new(std::size_t size) {
    ++gAllocs;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace eng;

namespace {

TEST_F(PackageTest, walking_following_and_chasing_allocate_nothing_per_frame) {
    long start = gAllocs.load();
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
    ASSERT_GT(gAllocs.load(), start) << "the counter must see the scene being built";
    long before = gAllocs.load();
    run(2);
    EXPECT_EQ(gAllocs.load() - before, 0);
    EXPECT_TRUE(ai.isChasing());
    EXPECT_LT(player.currentHealth, 1000000);
}

}  // namespace
