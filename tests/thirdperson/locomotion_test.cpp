// Walking, walls, falling and health of the character body; the follow camera's states.
#include <cmath>

#include "thirdperson/fixture.h"

using namespace eng;

namespace {

// Leaves the floor to each test, since some need the body to have nothing under it.
class LocomotionTest : public PackageTest {
  protected:
    /// The player with its input, and a drawing camera turned to `cameraYaw` degrees.
    ThirdPersonController& player(float cameraYaw) {
        auto& cam = rt.createObject("Main Camera");
        cam.addComponent<Camera>();
        cam.transform().setPosition({0, 2, -4});
        // Pitched 15 degrees as well as turned, so the walk has to take its heading from the
        // camera without following its tilt.
        cam.transform().setRotation(Quat::euler(15, cameraYaw, 0));
        auto& cc = character("Player", {0, 0, 0}, "Player");
        cc.gameObject().addComponent<ThirdPersonInput>();
        return cc;
    }
};

// The direction is the expected heading in world space, of length 1, so that multiplying it by
// walkSpeed gives the distance for one second.
struct WalkCase {
    const char* name;
    float cameraYaw, horizontal, vertical;
    Vec3 direction;
};

class WalkTest : public LocomotionTest, public ::testing::WithParamInterface<WalkCase> {};

// Input is read relative to the camera's yaw. At -90 degrees the camera looks along -x, so pulling
// back (vertical -1) walks along +x, which is the last case below.
TEST_P(WalkTest, one_second_of_input_walks_speed_metres_relative_to_the_camera) {
    const WalkCase& c = GetParam();
    floor();
    auto& cc = player(c.cameraYaw);
    rt.input().setAxis("Horizontal", c.horizontal);
    rt.input().setAxis("Vertical", c.vertical);
    run(1.0);
    Vec3 moved = cc.transform().position();
    // Sixty frames make one second, so the expected displacement is the speed itself; the 0.1 m
    // tolerance leaves room for the start of the walk.
    Vec3 expected = c.direction * cc.walkSpeed;
    EXPECT_NEAR(moved.x, expected.x, 0.1f);
    EXPECT_NEAR(moved.z, expected.z, 0.1f);
    EXPECT_NEAR(moved.y, 0, 0.01f);
    // It has turned to face where it walks, and the drawn figure walks.
    EXPECT_GT(dot(cc.transform().forward(), c.direction), 0.99f);
    auto* anim = cc.getComponent<Animator>();
    EXPECT_EQ(anim->currentState(), "Walking");
    EXPECT_FLOAT_EQ(anim->getFloat("InputMagnitude"), 1);
    EXPECT_TRUE(anim->getBool("IsGrounded"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkTest,
    ::testing::Values(WalkCase{"forward_with_camera_ahead", 0, 0, 1, {0, 0, 1}},
                      WalkCase{"forward_with_camera_turned_right", 90, 0, 1, {1, 0, 0}},
                      WalkCase{"forward_with_camera_turned_round", 180, 0, 1, {0, 0, -1}},
                      WalkCase{"sideways_right", 0, 1, 0, {1, 0, 0}},
                      WalkCase{"back_left_with_camera_turned_left", -90, 0, -1, {1, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LocomotionTest, letting_go_stands_the_figure_idle_again) {
    floor();
    auto& cc = player(0);
    rt.input().setAxis("Vertical", 1);
    run(0.5);
    rt.input().setAxis("Vertical", 0);
    // Gives the body 12 frames to come to rest before its position is noted; from then on it may
    // not drift.
    run(0.2);
    Vec3 stopped = cc.transform().position();
    run(0.5);
    EXPECT_TRUE(nearlyEqual(cc.transform().position(), stopped, 1e-4f));
    EXPECT_EQ(cc.getComponent<Animator>()->currentState(), "Idle");
}

TEST_F(LocomotionTest, a_wall_stops_the_walk_and_a_slanted_walk_slides_along_it) {
    floor();
    box("Wall", {0, 1.5f, 2.25f}, {20, 3, 0.5f});  // its face is at z = 2
    auto& cc = player(0);
    rt.input().setAxis("Vertical", 1);
    // Keeps pushing against the wall after reaching it, so a body that slowly sinks in would be
    // caught.
    run(2.0);
    float z = cc.transform().position().z;
    // The capsule's axis must stop one radius short of the face at z = 2. This bound allows 1 cm
    // of overlap, and the next one makes sure the body did not stop more than 10 cm early.
    EXPECT_LE(z, 2.0f - cc.capsuleRadius + 0.01f);
    EXPECT_GE(z, 2.0f - cc.capsuleRadius - 0.1f);

    // The forward axis is still at 1, so the input is now diagonal. The part into the wall must be
    // lost while the sideways part carries the body more than a metre along it.
    rt.input().setAxis("Horizontal", 1);
    run(1.0);
    EXPECT_GT(cc.transform().position().x, 1.0f);
    EXPECT_LE(cc.transform().position().z, 2.0f - cc.capsuleRadius + 0.01f);
}

TEST_F(LocomotionTest, gravity_brings_the_player_down_onto_the_floor) {
    floor();
    auto& cc = character("Player", {0, 3, 0}, "Player");
    // Twelve frames are enough to be falling but not to have landed from 3 m.
    run(0.2);
    EXPECT_LT(cc.transform().position().y, 3.0f);
    EXPECT_FALSE(cc.isGrounded());
    run(1.5);
    EXPECT_NEAR(cc.transform().position().y, 0, 0.01f);
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(LocomotionTest, a_parented_body_neither_falls_nor_walks_and_locked_movement_stands_still) {
    auto& seat = rt.createObject("Seat");
    seat.transform().setPosition({0, 1, 0});
    auto& cc = player(0);
    cc.transform().setParent(&seat.transform());
    // Sets the place relative to the seat explicitly, which puts the body at the seat's (0, 1, 0)
    // in the world.
    cc.transform().setLocalPosition({});
    rt.input().setAxis("Vertical", 1);
    // No floor exists yet, so a body that still felt gravity would visibly drop.
    run(0.5);
    EXPECT_TRUE(nearlyEqual(cc.transform().position(), {0, 1, 0}));

    floor();
    cc.transform().setParent(nullptr);
    cc.transform().setPosition({0, 0, 0});
    // The axis is still at 1 and the body is free of its parent, so only the lock can keep it in
    // place.
    cc.lockMovement = true;
    run(0.5);
    EXPECT_TRUE(nearlyEqual(cc.transform().position(), {0, 0, 0}, 1e-3f));
}

TEST_F(LocomotionTest, disabling_the_input_stops_the_player) {
    floor();
    auto& cc = player(0);
    rt.input().setAxis("Vertical", 1);
    run(0.3);
    // The axis stays at 1: what must stop the body is the disabled component, not a released key.
    cc.getComponent<ThirdPersonInput>()->setEnabled(false);
    run(0.1);
    Vec3 stopped = cc.transform().position();
    run(0.5);
    EXPECT_TRUE(nearlyEqual(cc.transform().position(), stopped, 1e-4f));
    EXPECT_FLOAT_EQ(cc.getComponent<Animator>()->getFloat("InputMagnitude"), 0);
}

TEST_F(LocomotionTest, health_is_added_and_reset_within_its_limits_and_death_is_announced_once) {
    auto& cc = character("Player", {}, "Player");
    int deaths = 0;
    auto counting = cc.onDead.addListener([&] { ++deaths; });
    EXPECT_EQ(cc.maxHealth, 100);
    EXPECT_FLOAT_EQ(cc.currentHealth, 100);

    cc.takeDamage(30);
    EXPECT_FLOAT_EQ(cc.currentHealth, 70);
    cc.addHealth(100);
    EXPECT_FLOAT_EQ(cc.currentHealth, 100);  // never above maxHealth
    // 100 - 150 stops at 0, not -50, and raises onDead. The further damage below reaches a dead
    // body and must not raise it again.
    cc.takeDamage(150);
    EXPECT_FLOAT_EQ(cc.currentHealth, 0);
    EXPECT_TRUE(cc.isDead());
    cc.takeDamage(10);
    EXPECT_EQ(deaths, 1);

    // Resetting revives the body, and the amount is held to maxHealth: 250 gives 100, while 0
    // leaves it dead.
    cc.resetHealth(100);
    EXPECT_FALSE(cc.isDead());
    EXPECT_FLOAT_EQ(cc.currentHealth, 100);
    cc.resetHealth(250);
    EXPECT_FLOAT_EQ(cc.currentHealth, 100);
    cc.resetHealth(0);
    EXPECT_TRUE(cc.isDead());
    // Adding health to a dead body revives it too.
    cc.addHealth(100);
    EXPECT_FALSE(cc.isDead());
    EXPECT_FLOAT_EQ(cc.currentHealth, 100);
}

TEST_F(LocomotionTest, health_operations_are_reachable_by_name) {
    auto& cc = character("Player", {}, "Player");
    cc.currentHealth = 20;
    const TypeInfo& info = cc.typeInfo();
    // The argument is an integer here and a float in the calls below; both have to arrive as the
    // same kind of amount: 20 + 50 = 70, and later 100 - 40 = 60.
    callOperation(&cc, info.findOperation("addHealth"), Value(50), "test");
    EXPECT_FLOAT_EQ(cc.currentHealth, 70);
    callOperation(&cc, info.findOperation("resetHealth"), Value(100.0f), "test");
    EXPECT_FLOAT_EQ(cc.currentHealth, 100);
    callOperation(&cc, info.findOperation("takeDamage"), Value(40.0f), "test");
    EXPECT_FLOAT_EQ(cc.currentHealth, 60);
}

TEST_F(LocomotionTest, the_camera_frames_its_state_blends_to_a_new_one_and_comes_back) {
    floor();
    auto& cc = player(0);
    auto& camObj = rt.createObject("PlayerCamera");
    auto& cam = camObj.addComponent<Camera>();
    cam.depth = 1;
    auto& tp = camObj.addComponent<ThirdPersonCamera>();
    tp.target = &cc.gameObject();
    tp.followSpeed = 0;
    tp.cameraCollision = false;
    tp.states = {{"Default", 4, 1.5f, 0, 60}, {"BasketBall", 2, 1, 0, 40}};
    auto& input = *cc.getComponent<ThirdPersonInput>();
    // The input component forwards camera state changes to this camera, so it must be set before
    // changeCameraState can have an effect.
    input.tpCamera = &tp;
    run(0.1);
    // The camera orbits a point at the state's height of 1.5 m above the target's feet, so its
    // distance is measured from there.
    Vec3 pivot = cc.transform().position() + Vec3{0, 1.5f, 0};
    EXPECT_NEAR(distance(camObj.transform().position(), pivot), 4, 1e-3f);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 60);

    input.changeCameraState("BasketBall");
    run(1.0 / 60);
    EXPECT_EQ(tp.currentStateName(), "BasketBall");
    // Read one frame into the change from 4 m to 2 m, so it must lie strictly between the two.
    float d = tp.currentValues().distance;
    EXPECT_LT(d, 4);
    EXPECT_GT(d, 2);  // blending, not jumped
    run(3);
    EXPECT_NEAR(tp.currentValues().distance, 2, 0.01f);
    EXPECT_NEAR(cam.fieldOfView, 40, 0.1f);

    input.resetCameraState();
    run(3);
    EXPECT_EQ(tp.currentStateName(), "Default");
    EXPECT_NEAR(tp.currentValues().distance, 4, 0.01f);

    // The lock stops the look input, not the following.
    tp.lockCamera = true;
    // Noted under the lock. The mouse axis then stays at 5 through both halves, so the turn after
    // unlocking shows that the lock alone had held the yaw.
    float yaw = tp.yaw();
    rt.input().setAxis("Mouse X", 5);
    run(0.2);
    EXPECT_FLOAT_EQ(tp.yaw(), yaw);
    tp.lockCamera = false;
    run(0.2);
    EXPECT_NE(tp.yaw(), yaw);
}

}  // namespace
