// Physics, triggers and navigation seen through scene objects and components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/media.h"
#include "engine/world/world.h"

using namespace eng;

namespace {

// One list shared by all TriggerLog components, so the order of callbacks across two objects can
// be tested. It outlives a single test, which is why the fixture clears it.
std::vector<std::string> g_events;

// An entry names the other collider, so "enter player" is written by the zone's log. Stays are
// only counted, as they repeat while the overlap lasts.
class TriggerLog : public Behaviour<TriggerLog> {
  public:
    void onTriggerEnter(Collider& o) override { g_events.push_back("enter " + o.name()); }
    void onTriggerStay(Collider&) override { ++stays; }
    void onTriggerExit(Collider& o) override { g_events.push_back("exit " + o.name()); }
    int stays = 0;
};

class WorldTest : public ::testing::Test {
  protected:
    WorldTest() : world(rt) {
        g_events.clear();
        world.navCacheDir.clear();
    }
    // The size is the full extent: a floor 1 high centred at y -0.5 has its top at 0. No Rigidbody
    // is added, so the box stays where it is put.
    GameObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        auto& o = rt.createObject(name);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) rt.frame(0.02);
    }
    Runtime rt;
    World world;
};

TEST_F(WorldTest, a_rigid_body_falls_and_its_transform_follows) {
    auto& ball = rt.createObject("ball");
    ball.transform().setPosition({0, 10, 0});
    ball.addComponent<SphereCollider>().radius = 0.1f;
    ball.addComponent<Rigidbody>();
    steps(50);  // one second of fixed steps
    // Semi-implicit Euler: g dt^2 n(n+1)/2.
    double expected = 9.81 * 0.02 * 0.02 * 50 * 51 / 2;
    // The sum is 9.81 * 0.0004 * 1275 = 5.003. The continuous formula gives 4.905, which the
    // tolerance of 0.01 tells apart, so a change of integrator or step length fails here.
    EXPECT_NEAR(10 - ball.transform().position().y, expected, 1e-2);
}

TEST_F(WorldTest, a_ball_thrown_with_an_impulse_lands_on_the_floor) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& ball = rt.createObject("ball");
    ball.transform().setPosition({0, 1, 0});
    ball.addComponent<SphereCollider>().radius = 0.25f;
    auto& rb = ball.addComponent<Rigidbody>();
    rb.mass = 0.5f;
    // Given before the first step, so the push has to be kept until the body is simulated. On a
    // mass of 0.5 it means a speed of 2 along x and 4 upwards.
    rb.addForce({1, 2, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 0.05f);
    steps(200);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
    EXPECT_GT(ball.transform().position().x, 0.5f);
}

TEST_F(WorldTest, a_kinematic_capsule_walked_through_a_trigger_enters_stays_and_exits) {
    auto& zone = box("zone", {0, 1, 0}, {2, 2, 2}, true);
    auto& log = zone.addComponent<TriggerLog>();
    auto& player = rt.createObject("player");
    player.transform().setPosition({-5, 1, 0});
    auto& cap = player.addComponent<CapsuleCollider>();
    cap.radius = 0.4f;
    player.addComponent<Rigidbody>().setKinematic(true);
    auto& playerLog = player.addComponent<TriggerLog>();
    // The walk goes from x -5 to 4.9 in steps of 0.1. The zone reaches from -1 to 1 and the
    // capsule adds 0.4 on each side, so they overlap for about 27 steps, well over the 10 stays
    // asked for.
    for (int i = 0; i < 100; ++i) {
        player.transform().setPosition({-5 + 0.1f * static_cast<float>(i), 1, 0});
        steps(1);
    }
    // One overlap is reported to both sides, the zone's log first, and this order is part of the
    // test.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"enter player", "enter zone", "exit player", "exit zone"}));
    EXPECT_GT(log.stays, 10);
    EXPECT_EQ(log.stays, playerLog.stays);
}

TEST_F(WorldTest, disabling_a_collider_inside_a_trigger_reports_its_exit) {
    auto& zone = box("zone", {0, 1, 0}, {2, 2, 2}, true);
    zone.addComponent<TriggerLog>();
    auto& player = rt.createObject("player");
    player.transform().setPosition({0, 1, 0});
    auto& cap = player.addComponent<CapsuleCollider>();
    player.addComponent<Rigidbody>().setKinematic(true);
    steps(2);
    // Nothing moves here, so the exit has to come from the collider being switched off, and
    // switching it on again must count as a new entry. Only the zone keeps a log, so only "player"
    // appears.
    cap.setEnabled(false);
    steps(2);
    cap.setEnabled(true);
    steps(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter player", "exit player", "enter player"}));
}

TEST_F(WorldTest, a_destroyed_body_stops_triggering) {
    auto& zone = box("zone", {0, 1, 0}, {2, 2, 2}, true);
    auto& log = zone.addComponent<TriggerLog>();
    auto& ball = rt.createObject("ball");
    ball.transform().setPosition({0, 1, 0});
    ball.addComponent<SphereCollider>();
    ball.addComponent<Rigidbody>().setUseGravity(false);
    steps(2);
    rt.destroy(ball);
    // These steps let any last callback about the destroyed ball through before the baseline is
    // taken.
    steps(3);
    int staysAfter = log.stays;
    steps(3);
    EXPECT_EQ(log.stays, staysAfter);
    EXPECT_EQ(world.bodyCount(), 1u);
}

TEST_F(WorldTest, a_copy_of_a_hidden_template_gets_a_body_of_its_own) {
    auto& tmpl = rt.createObject("Ball");
    tmpl.transform().setPosition({0, 5, 0});
    tmpl.addComponent<SphereCollider>();
    tmpl.addComponent<Rigidbody>();
    tmpl.setActive(false);
    steps(1);
    GameObject& copy = rt.instantiate(tmpl);
    // The copy takes over the template's inactive state and must be switched on to be simulated.
    copy.setActive(true);
    copy.getComponent<Rigidbody>()->setVelocity({0, 0, 3});
    steps(10);
    EXPECT_GT(copy.transform().position().z, 0.4f);
    EXPECT_TRUE(nearlyEqual(tmpl.transform().position(), {0, 5, 0}));
    EXPECT_EQ(world.bodyCount(), 2u);
}

TEST_F(WorldTest, raycast_finds_the_first_collider) {
    box("near", {0, 0, 5}, {1, 1, 1});
    box("far", {0, 0, 10}, {1, 1, 1});
    RaycastHit hit;
    // No frame has run, so the ray must already see colliders that were just added. The near box's
    // front face is at 5 - 0.5 = 4.5.
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider->name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(WorldTest, navigation_goes_around_a_wall_and_is_partial_to_an_island) {
    rt.addScene(0, "nav", [](Runtime& r, Scene&) {
        auto add = [&](const char* n, Vec3 p, Vec3 s) {
            auto& o = r.createObject(n);
            o.transform().setPosition(p);
            o.addComponent<BoxCollider>().size = s;
        };
        add("floor", {0, -0.5f, 0}, {20, 1, 20});
        // The wall covers z -6 to 6 on a floor reaching from -10 to 10, which leaves a way round
        // at both ends. The island starts at x 28, 18 units beyond the floor's edge.
        add("wall", {0, 1, 0}, {1, 2, 12});
        add("island", {30, -0.5f, 0}, {4, 1, 4});
    });
    rt.loadSceneNow(0);
    ASSERT_NE(world.navMesh(), nullptr);
    NavPath path;
    EXPECT_EQ(world.calculatePath({-5, 0, 0}, {5, 0, 0}, path), NavPathStatus::Complete);
    // The straight line measures 10 and would cross the wall, while going round an end takes about
    // 16.
    EXPECT_GT(path.length(), 10.5f);
    for (Vec3 c : path.corners()) EXPECT_FALSE(std::fabs(c.x) < 0.5f && std::fabs(c.z) < 6);
    EXPECT_EQ(world.calculatePath({-5, 0, 0}, {30, 0, 0}, path), NavPathStatus::Partial);
}

TEST_F(WorldTest, projection_maps_ahead_to_the_screen_centre_and_behind_to_negative_depth) {
    rt.setScreenSize(1280, 720);
    auto& camObj = rt.createObject("cam");
    camObj.transform().setPosition({0, 2, 0});
    auto& cam = camObj.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cam);
    Vec3 ahead = cam.worldToScreenPoint({0, 2, 10});
    EXPECT_NEAR(ahead.x, 640, 0.5f);
    EXPECT_NEAR(ahead.y, 360, 0.5f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // A point straight behind can project to the screen centre too, so the sign of z is what tells
    // the two apart.
    EXPECT_LT(cam.worldToScreenPoint({0, 2, -10}).z, 0);
    Vec3 right = cam.worldToScreenPoint({3, 2, 10});
    EXPECT_GT(right.x, 640);
    camObj.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
