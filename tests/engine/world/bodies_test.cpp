// Rigid bodies driven from code: copies of a body template, kinematic switching, impulses,
// velocity changes and continuous forces.
#include <gtest/gtest.h>

#include <string>

#include "engine/world/world.h"

using namespace eng;

namespace {

class BodiesTest : public ::testing::Test {
  protected:
    BodiesTest() : world(rt) {
        world.navCacheDir.clear();
        // With a gravity of 10, each 0.02 s step adds 0.2 to the falling speed, which keeps the
        // expected values easy to work out.
        world.setGravity({0, -10, 0});
    }
    GameObject& ball(const std::string& name, Vec3 pos, float mass = 1) {
        auto& o = rt.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().radius = 0.2f;
        o.addComponent<Rigidbody>().mass = mass;
        return o;
    }
    void steps(int n) {
        // One frame of 0.02 s carries one physics step, so n counts steps.
        for (int i = 0; i < n; ++i) rt.frame(0.02);
    }
    Runtime rt;
    World world;
};

// Pushes a body every physics step, as a lift or a gust does.
class Pusher : public Behaviour<Pusher> {
  public:
    Vec3 force;
    ForceMode mode = ForceMode::Force;
    // A Force or Acceleration push acts for one step only, so it has to be given again in each
    // fixedUpdate to be continuous.
    void fixedUpdate() override { getComponent<Rigidbody>()->addForce(force, mode); }
};

struct PushCase {
    const char* name;
    ForceMode mode;
    float mass;
    bool everyStep;
    float expectVx;  ///< after 10 steps of 0.02 s, pushed with 2 along x
};
class PushTest : public BodiesTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, a_push_changes_the_velocity_by_its_mode_and_the_mass) {
    const PushCase c = GetParam();
    auto& o = ball("ball", {0, 0, 0}, c.mass);
    auto& rb = *o.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    if (c.everyStep) {
        auto& p = o.addComponent<Pusher>();
        p.force = {2, 0, 0};
        p.mode = c.mode;
    } else {
        rb.addForce({2, 0, 0}, c.mode);
    }
    steps(10);
    EXPECT_NEAR(rb.velocity().x, c.expectVx, 1e-3f);
}

// Ten steps last 0.2 s. The impulse gives 2 / 4 = 0.5 and the velocity change gives 2 at any mass.
// The repeated force gives 2 / 2 * 0.2 = 0.2 and the repeated acceleration 2 * 0.2 = 0.4, again
// without the mass. The single force acts for one step: 2 / 1 * 0.02 = 0.04.
INSTANTIATE_TEST_SUITE_P(
    Modes, PushTest,
    ::testing::Values(PushCase{"impulse_over_mass", ForceMode::Impulse, 4, false, 0.5f},
                      PushCase{"velocity_change_whatever_the_mass", ForceMode::VelocityChange, 4,
                               false, 2},
                      PushCase{"force_each_step_over_mass", ForceMode::Force, 2, true, 0.2f},
                      PushCase{"acceleration_each_step", ForceMode::Acceleration, 2, true, 0.4f},
                      PushCase{"force_once_lasts_one_step", ForceMode::Force, 1, false, 0.04f}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(BodiesTest, a_copy_made_at_a_pose_from_a_kinematic_template_flies_once_switched_dynamic) {
    auto& shelf = rt.createObject("Templates");
    // The shelf is switched off before the template is put on it, so the template is inactive only
    // through its parent. A copy made without that parent is active at once.
    shelf.setActive(false);
    auto& tmpl = rt.createObject("Ball", &shelf);
    tmpl.addComponent<SphereCollider>().radius = 0.2f;
    tmpl.addComponent<Rigidbody>().setKinematic(true);
    steps(1);
    GameObject& copy = rt.instantiate(tmpl, Vec3{0, 5, 0}, Quat{});
    auto* rb = copy.getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    // Right after the copy, in the same frame, as a throw does it.
    rb->setKinematic(false);
    rb->setVelocity({});
    rb->addForce({3, 0, 0}, ForceMode::VelocityChange);
    // Read before any further step, so the velocity change has to show immediately.
    EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
    steps(10);
    // A speed of 3 for 0.2 s gives 0.6 along x, and gravity of 10 over the same time gives a y
    // velocity of -2.
    EXPECT_NEAR(copy.transform().position().x, 0.6f, 0.02f);
    EXPECT_LT(copy.transform().position().y, 5);
    EXPECT_NEAR(rb->velocity().y, -2, 0.05f);
}

TEST_F(BodiesTest, a_body_switched_kinematic_stops_and_stays_where_it_is) {
    auto& o = ball("plane", {0, 10, 0});
    auto& rb = *o.getComponent<Rigidbody>();
    rb.setVelocity({5, 0, 0});
    steps(5);
    rb.setVelocity({});
    rb.setKinematic(true);
    const Vec3 at = o.transform().position();
    steps(20);
    // On a dynamic ball of mass 1 this would give a speed of 100, or about 10 units in the five
    // steps, so any reaction breaks the y check.
    rb.addForce({0, 100, 0}, ForceMode::Impulse);
    steps(5);
    EXPECT_NEAR(o.transform().position().x, at.x, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, at.y, 1e-4f);
    EXPECT_TRUE(rb.isKinematic());
}

TEST_F(BodiesTest, a_kinematic_body_switched_dynamic_falls) {
    auto& o = ball("ball", {0, 10, 0});
    auto& rb = *o.getComponent<Rigidbody>();
    rb.setKinematic(true);
    steps(10);
    EXPECT_NEAR(o.transform().position().y, 10, 1e-4f);
    rb.setKinematic(false);
    steps(10);
    // Ten steps drop it by 10 * 0.02 * 0.02 * 55 = 0.22, to about 9.78.
    EXPECT_LT(o.transform().position().y, 9.9f);
}

}  // namespace
