// The camera controls: the free-fly camera's roll dropped on start and its buttons, and Movement's
// per-frame steps and its unclamped pitch.
#include "camera/camera_controls.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

namespace {

class CameraControls : public ::testing::Test {
  protected:
    void frames(int n) {
        // Fifty of these frames make one second, which the button test relies on.
        for (int i = 0; i < n; ++i) rt.frame(0.02);  // one physics step a frame
    }
    eng::Runtime rt;
};

TEST_F(CameraControls, the_free_camera_drops_roll_on_start_and_keeps_pitch_and_yaw) {
    auto& o = rt.createObject("FreeCamera");
    // The rotation is set before the component is added, so the script starts from a rolled
    // camera.
    o.transform().setEulerAngles({20, 30, 15});
    auto& cam = o.addComponent<CameraScript>();
    frames(1);
    const eng::Vec3 e = o.transform().eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-2f);
    EXPECT_NEAR(e.y, 30, 1e-2f);
    EXPECT_NEAR(e.z, 0, 1e-2f);
    // The running angles must start from the object's own pitch and yaw; starting at zero, the
    // camera would jump as soon as the script applied them.
    EXPECT_NEAR(cam.m_totalXAngleDeg, 20, 1e-2f);
    EXPECT_NEAR(cam.m_totalYAngleDeg, 30, 1e-2f);
}

// One button and where a second of holding it should leave the camera. A null press stands for no
// button and expects no movement.
struct ButtonCase {
    const char* name;
    void (CameraScript::*press)();
    eng::Vec3 moved;  ///< after one second from the origin facing +Z
    float yaw;        ///< after one second
};
class FreeCameraButton : public CameraControls, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FreeCameraButton, a_held_button_moves_2_units_or_turns_100_degrees_a_second) {
    const ButtonCase& c = GetParam();
    auto& o = rt.createObject("FreeCamera");
    auto& cam = o.addComponent<CameraScript>();
    // Lets the script start before a button is pressed, so the start step cannot disturb the
    // measured second.
    frames(1);
    if (c.press) (cam.*c.press)();
    // 50 frames of 0.02 s are one second: 2 units forward or back, or 100 degrees of turn.
    frames(50);
    EXPECT_TRUE(eng::nearlyEqual(o.transform().position(), c.moved, 1e-3f))
        << o.transform().position().x << " " << o.transform().position().z;
    // Compares through the shortest angle, because a left turn of 100 degrees may read back as 260
    // rather than -100.
    EXPECT_NEAR(eng::deltaAngle(o.transform().eulerAngles().y, c.yaw), 0, 1e-2f);
    cam.BtnStop();
    const eng::Vec3 held = o.transform().position();
    frames(10);
    EXPECT_TRUE(eng::nearlyEqual(o.transform().position(), held));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FreeCameraButton,
    ::testing::Values(ButtonCase{"none", nullptr, {0, 0, 0}, 0},
                      ButtonCase{"forward", &CameraScript::OnBtnForwDown, {0, 0, 2}, 0},
                      ButtonCase{"backward", &CameraScript::OnBtnBackDown, {0, 0, -2}, 0},
                      ButtonCase{"left", &CameraScript::OnBtnLeftDown, {0, 0, 0}, -100},
                      ButtonCase{"right", &CameraScript::OnBtnRightDown, {0, 0, 0}, 100}),
    [](const auto& p) { return std::string(p.param.name); });

class MovementTest : public CameraControls {
  protected:
    void SetUp() override {
        body = &rt.createObject("Walker");
        // Takes the first child slot, so that Pivot becomes the second child, the one Movement
        // picks as its cameraRot.
        rt.createObject("First", body);
        pivot = &rt.createObject("Pivot", body);
        auto& model = rt.createObject("Model", body);
        animator = &model.addComponent<eng::Animator>();
        move = &body->addComponent<Movement>();
        move->speed = 0.1f;
        move->cameraRotSpeed = 2;
        move->rotClampMin = -30;
        move->rotClampMax = 40;
        move->getAnim = &model;
        // The first frame runs with all axes at rest, so Movement finds its pivot without moving
        // or turning anything.
        frames(1);
    }
    float pitch() {
        // Euler angles may read back between 0 and 360. Values above 180 are shifted down, so 350
        // becomes -10 and can be compared with the signed limits.
        float x = pivot->transform().localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    eng::GameObject* body = nullptr;
    eng::GameObject* pivot = nullptr;
    eng::Animator* animator = nullptr;
    Movement* move = nullptr;
};

TEST_F(MovementTest, the_pivot_is_the_second_child_and_the_axes_drive_the_animator) {
    EXPECT_EQ(move->cameraRot.get(), pivot);
    rt.input().setAxis("Horizontal", 0.5f);
    rt.input().setAxis("Vertical", -1);
    frames(1);
    EXPECT_FLOAT_EQ(animator->getFloat("VelocityX"), 0.5f);
    EXPECT_FLOAT_EQ(animator->getFloat("VelocityY"), -1);
}

TEST_F(MovementTest, moves_and_turns_by_fixed_amounts_each_frame_whatever_the_frame_time) {
    rt.input().setAxis("Vertical", 1);
    rt.input().setAxis("Mouse X", 1);
    // The frame times differ thirtyfold, yet both frames must add the same: 2 degrees of turn and
    // 0.1 units of travel, giving 4 degrees and 0.2 units.
    rt.frame(0.01);
    rt.frame(0.3);
    EXPECT_NEAR(body->transform().eulerAngles().y, 4, 1e-2f);
    // The second step points 2 degrees away from the first, so the distance is a hair under 0.2,
    // well within the tolerance.
    EXPECT_NEAR(body->transform().position().length(), 0.2f, 1e-3f);
}

TEST_F(MovementTest, pitch_past_the_limit_must_be_undone_before_the_pivot_moves_back) {
    rt.input().setAxis("Mouse Y", -1);  // looking up: the stored angle grows by 2 a frame
    frames(30);
    // The stored angle runs on to 30 × 2 = 60 while the pivot stops at rotClampMax, 40. The limit
    // applies to what is shown, not to what is stored.
    EXPECT_NEAR(move->angle, 60, 1e-3f);
    EXPECT_NEAR(pitch(), 40, 1e-2f);
    rt.input().setAxis("Mouse Y", 1);
    frames(9);  // 60 down to 42: still above the limit
    EXPECT_NEAR(pitch(), 40, 1e-2f);
    // Two more frames take the stored angle from 42 to 38, below the limit, and the pivot follows
    // it again.
    frames(2);  // 38
    EXPECT_NEAR(pitch(), 38, 1e-2f);
}

}  // namespace
