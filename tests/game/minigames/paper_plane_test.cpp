// The paper plane: launch towards the target, the per-step lift and drag, the wind drawn only
// when asked for, and the stop at a trigger tagged "EndPoint".
#include "minigames/paper_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

using namespace eng;

namespace {

/// A world of its own per flight, so two flights can be compared.
struct Flight {
    Runtime rt;
    World world{rt};
    GameObject* plane = nullptr;
    GameObject* target = nullptr;
    PaperPlanePhysics* physics = nullptr;
    Rigidbody* body = nullptr;

    explicit Flight(bool wind, bool startActive = true) {
        world.navCacheDir.clear();
        world.setGravity({0, 0, 0});
        target = &rt.createObject("Target");
        target->transform().setPosition({0, 1, 40});
        plane = &rt.createObject("Plane");
        plane->setActive(startActive);
        plane->transform().setPosition({0, 1, 0});
        plane->addComponent<BoxCollider>().size = {0.3f, 0.05f, 0.4f};
        body = &plane->addComponent<Rigidbody>();
        physics = &plane->addComponent<PaperPlanePhysics>();
        physics->endPoint = target;
        physics->useWind = wind;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) rt.frame(0.02);
    }
    GameObject& endTrigger(Vec3 at, const std::string& tag) {
        auto& e = rt.createObject("End");
        e.setTag(tag);
        e.transform().setPosition(at);
        auto& box = e.addComponent<BoxCollider>();
        box.size = {3, 3, 1};
        box.isTrigger = true;
        return e;
    }
};

TEST(PaperPlane, the_launch_throws_the_plane_at_its_target_with_one_impulse) {
    Flight f(false);
    f.steps(1);
    EXPECT_TRUE(f.physics->launched());
    // Impulse 10 on 1 kg, then one step of drag.
    EXPECT_NEAR(f.body->velocity().z, 10 * (1 - 0.1f * 0.02f), 1e-3f);
    EXPECT_NEAR(f.body->velocity().x, 0, 1e-5f);
}

TEST(PaperPlane, each_step_keeps_99_8_percent_of_the_speed_and_lifts_by_1) {
    Flight f(false);
    f.steps(1);
    std::vector<Vec3> v;
    for (int i = 0; i < 5; ++i) {
        v.push_back(f.body->velocity());
        f.steps(1);
    }
    for (std::size_t i = 1; i < v.size(); ++i) {
        EXPECT_NEAR(v[i].z / v[i - 1].z, 0.998f, 1e-5f);
        // Lift of 1 over 0.02 s on 1 kg, the earlier lift slowed by the drag.
        EXPECT_NEAR(v[i].y, v[i - 1].y * 0.998f + 0.02f, 1e-4f);
    }
}

/// Where a flight of `steps` physics steps ends (one runtime at a time: each is the current).
struct Outcome {
    Vec3 position, velocity;
    float nextRandom;
};
Outcome fly(bool wind, int steps) {
    Flight f(wind);
    f.steps(steps);
    return {f.plane->transform().position(), f.body->velocity(), f.rt.random().value()};
}

TEST(PaperPlane, without_wind_every_flight_is_the_same_and_draws_no_random_number) {
    const Outcome a = fly(false, 60), b = fly(false, 60);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.nextRandom, Random().value());
}

TEST(PaperPlane, wind_blows_the_plane_sideways_by_the_seeded_random) {
    const Outcome a = fly(true, 100), b = fly(true, 100), calm = fly(false, 100);
    EXPECT_EQ(a.position, b.position);
    EXPECT_NE(a.position.x, calm.position.x);
    EXPECT_NE(a.nextRandom, Random().value());
    // Each gust is at most 0.5 N for 0.02 s: 100 of them change the speed by under 1 m/s.
    EXPECT_LT(std::fabs(a.velocity.x), 1.0f);
}

TEST(PaperPlane, an_end_point_trigger_stops_the_plane_dead) {
    Flight f(false);
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    f.endTrigger({0, 1, 8}, "EndPoint");
    f.steps(60);
    log::removeSink(sink);
    EXPECT_TRUE(sink->contains("Paper plane reached the destination!"));
    EXPECT_TRUE(f.body->isKinematic());
    const Vec3 at = f.plane->transform().position();
    EXPECT_LT(at.z, 9);
    f.steps(30);
    EXPECT_EQ(f.plane->transform().position(), at);
    // Moving the target turns the plane on the spot.
    f.target->transform().setPosition({40, 1, at.z});
    f.steps(60);
    EXPECT_EQ(f.plane->transform().position(), at);
    EXPECT_GT(f.plane->transform().forward().x, 0.9f);
}

TEST(PaperPlane, a_trigger_with_another_tag_changes_nothing) {
    Flight f(false);
    f.endTrigger({0, 1, 8}, "Untagged");
    f.steps(60);
    EXPECT_FALSE(f.body->isKinematic());
    EXPECT_GT(f.plane->transform().position().z, 9);
}

TEST(PaperPlane, a_plane_that_starts_inactive_launches_when_first_activated) {
    Flight f(false, false);
    f.steps(30);
    EXPECT_FALSE(f.physics->launched());
    EXPECT_EQ(f.plane->transform().position(), (Vec3{0, 1, 0}));
    f.plane->setActive(true);
    f.steps(1);
    EXPECT_TRUE(f.physics->launched());
    EXPECT_GT(f.body->velocity().z, 9);
}

}  // namespace
