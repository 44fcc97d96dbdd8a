// The camera controls where the test bed places them: the free-fly camera switched on with its
// button and flown by its held buttons, and the rig walking with the axes.
#include <gtest/gtest.h>

#include "content/testbed.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"

namespace {

// Loads the whole test bed scene, so these tests also cover how its buttons are wired to the
// cameras, not just the camera scripts.
class TestbedCameras : public ::testing::Test {
  protected:
    // The cache directory is emptied before the scene is loaded, so that no navigation cache path
    // is set when the world builds it. The world takes the runtime by reference and is therefore
    // declared after it.
    TestbedCameras() : world(rt) { world.navCacheDir.clear(); }
    void SetUp() override {
        rt.addScene(20, "Testbed", buildTestbed);
        rt.loadSceneNow(20);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(0.02);
    }
    eng::Button& button(const char* path) {
        // Finds buttons on hidden panels too. The path must exist and carry a Button, since both
        // results are dereferenced unchecked.
        return *rt.findIncludingInactive(path)->getComponent<eng::Button>();
    }
    eng::Runtime rt;
    eng::World world;
};

TEST_F(TestbedCameras, the_free_camera_takes_over_and_flies_while_a_button_is_held) {
    eng::GameObject* cam = rt.findIncludingInactive("FreeCamera");
    ASSERT_FALSE(cam->activeSelf());
    ASSERT_TRUE(eng::ui::click(button("Canvas/Panel/FreeCameraButton")));
    frames(1);
    EXPECT_EQ(eng::Camera::main(), cam->getComponent<eng::Camera>());
    const eng::Vec3 start = cam->transform().position();
    eng::Button& forward = button("Canvas/FreeCameraButtons/Forward");
    // Pointer down and up are sent separately, because a click would not hold the button over
    // several frames.
    forward.onPointerDown.invoke();
    frames(50);
    forward.onPointerUp.invoke();
    // Ten more frames after the release: a camera still flying would cover another 0.4 units and
    // miss the 0.05 tolerance.
    frames(10);
    // 2 units a second along its view, pitched down 15 degrees.
    EXPECT_NEAR((cam->transform().position() - start).length(), 2, 0.05f);
    // The same button switches back, so a second click must return the view to the main camera.
    ASSERT_TRUE(eng::ui::click(button("Canvas/Panel/FreeCameraButton")));
    frames(1);
    EXPECT_EQ(eng::Camera::main()->gameObject().name(), "Main Camera");
}

TEST_F(TestbedCameras, the_rig_walks_with_the_axes_instead_of_the_capsule) {
    ASSERT_TRUE(eng::ui::click(button("Canvas/Panel/FirstPersonButton")));
    eng::GameObject* rig = rt.findIncludingInactive("FirstPersonRig");
    ASSERT_TRUE(rig->activeSelf());
    EXPECT_FALSE(rt.findIncludingInactive("Player")->activeSelf());
    const eng::Vec3 start = rig->transform().position();
    rt.input().setAxis("Vertical", 1);
    frames(10);
    // Ten frames of full forward input cover 0.5 units, which is 0.05 a frame.
    EXPECT_NEAR((rig->transform().position() - start).length(), 0.5f, 1e-3f);
    EXPECT_EQ(eng::Camera::main()->gameObject().name(), "Eye");
}

}  // namespace
