// Camera states that swing the follow camera behind its target.
#include <gtest/gtest.h>

#include "thirdperson/fixture.h"

using namespace eng;

namespace {

// One player standing on a floor, and a camera with three states of which only "BasketBall" sets
// behindTarget.
class CameraStateTest : public PackageTest {
  protected:
    void SetUp() override {
        PackageTest::SetUp();
        floor();
        body = &character("Player", {0, 0, 0}, "Player");
        body->transform().setEulerAngles({0, 90, 0});  // faces +x
        auto& camObj = rt.createObject("PlayerCamera");
        camObj.addComponent<Camera>();
        follow = &camObj.addComponent<ThirdPersonCamera>();
        follow->target = &body->gameObject();
        follow->followSpeed = 0;
        follow->cameraCollision = false;
        CameraState court{"BasketBall", 4, 2, 0, 50};
        court.behindTarget = true;
        court.pitch = 10;
        follow->states = {{"Default", 4, 1.5f, 0, 60}, court, {"Side", 3, 1.5f, 0, 60}};
        run(0.05);
        // Starts 110 degrees of yaw and 20 of pitch away from where "BasketBall" wants the orbit
        // (90 and 10), so a swing, a jump and no change can be told apart.
        follow->setOrbit(200, 30);
    }
    ThirdPersonController* body = nullptr;
    ThirdPersonCamera* follow = nullptr;
};

TEST_F(CameraStateTest, a_behind_state_swings_the_orbit_behind_the_target_as_it_blends) {
    follow->changeState("BasketBall", true);
    run(1.0 / 60);
    // One frame in, the yaw must still be more than a degree short of its goal; a jump would
    // already read 90.
    EXPECT_GT(std::fabs(follow->yaw() - 90), 1);  // still swinging
    run(3);
    EXPECT_NEAR(follow->yaw(), 90, 0.1f);
    EXPECT_NEAR(follow->pitch(), 10, 0.1f);
    // The camera stands behind the player, looking the way the player faces.
    EXPECT_LT(follow->transform().position().x, body->transform().position().x - 3);
}

TEST_F(CameraStateTest, a_behind_state_without_blending_jumps_behind_at_once) {
    // No frame runs before the checks, so changeState itself has to set the orbit.
    follow->changeState("BasketBall", false);
    EXPECT_NEAR(follow->yaw(), 90, 1e-3f);
    EXPECT_NEAR(follow->pitch(), 10, 1e-3f);
}

TEST_F(CameraStateTest, other_states_leave_the_orbit_where_it_was) {
    follow->changeState("Side", true);
    run(2);
    EXPECT_NEAR(follow->yaw(), 200, 1e-3f);
    EXPECT_NEAR(follow->pitch(), 30, 1e-3f);
}

TEST_F(CameraStateTest, looking_around_takes_over_from_the_swing) {
    follow->changeState("BasketBall", true);
    // The swing has to be under way before the look input arrives, or there would be nothing to
    // take over from.
    run(1.0 / 60);
    rt.input().setAxis("Mouse X", 1);
    run(0.5);
    rt.input().setAxis("Mouse X", 0);
    // Taken once the axis is back at 0: if the swing resumed, the next two seconds would carry the
    // yaw on towards 90.
    const float yaw = follow->yaw();
    run(2);
    EXPECT_FLOAT_EQ(follow->yaw(), yaw);
}

}  // namespace
