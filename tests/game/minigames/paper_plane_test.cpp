// The paper plane: launch towards the target, the stop at a trigger tagged "EndPoint", and the
// launch waiting for the first activation.
#include "minigames/paper_plane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

using namespace eng;

namespace {

/// A world of its own per flight.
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
        // Frames are 0.02 s each, so 60 of them make 1.2 s of flight.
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
    // The target lies straight ahead on z, so no part of the launch may go sideways. Along z the
    // expected speed is 10 * (1 - 0.002) = 9.98 m/s.
    EXPECT_NEAR(f.body->velocity().x, 0, 1e-5f);
}

TEST(PaperPlane, an_end_point_trigger_stops_the_plane_dead) {
    Flight f(false);
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    f.endTrigger({0, 1, 8}, "EndPoint");
    f.steps(60);
    // The sink comes out before the checks; the shared pointer held by the test keeps its lines
    // readable.
    log::removeSink(sink);
    EXPECT_TRUE(sink->contains("Paper plane reached the destination!"));
    EXPECT_TRUE(f.body->isKinematic());
    const Vec3 at = f.plane->transform().position();
    // The trigger is 1 m deep around z = 8. At nearly 10 m/s the plane covers about 0.2 m a frame,
    // so it arrives after some 40 of the 60 frames and must not have come out behind the box.
    EXPECT_LT(at.z, 9);
    f.steps(30);
    EXPECT_EQ(f.plane->transform().position(), at);
    // Moving the target turns the plane on the spot.
    f.target->transform().setPosition({40, 1, at.z});
    // The target is now level with the plane on the +x side, so facing it means a forward x near
    // 1. The bound of 0.9 leaves room for a turn that is not quite finished.
    f.steps(60);
    EXPECT_EQ(f.plane->transform().position(), at);
    EXPECT_GT(f.plane->transform().forward().x, 0.9f);
}

TEST(PaperPlane, a_trigger_with_another_tag_changes_nothing) {
    Flight f(false);
    f.endTrigger({0, 1, 8}, "Untagged");
    f.steps(60);
    EXPECT_FALSE(f.body->isKinematic());
    // Unstopped, the plane gets about 11 m in 60 frames, drag included, which puts it well past
    // the trigger.
    EXPECT_GT(f.plane->transform().position().z, 9);
}

}  // namespace
