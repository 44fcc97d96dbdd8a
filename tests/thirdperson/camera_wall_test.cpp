// The follow camera and the walls behind the player: pulled in front of them, eased back out
// when they go, never closer to the player than its minimum distance.
#include "thirdperson/fixture.h"

using namespace eng;

namespace {

class CameraWallTest : public PackageTest {
  protected:
    /// The player at the origin facing +z, its camera 4 m straight behind the pivot.
    void SetUp() override {
        PackageTest::SetUp();
        floor();
        player = &character("Player", {}, "Player");
        auto& camObj = rt.createObject("PlayerCamera");
        camObj.addComponent<Camera>();
        cam = &camObj.addComponent<ThirdPersonCamera>();
        cam->target = &player->gameObject();
        cam->followSpeed = 0;
        cam->states = {{"Default", 4, 1.5f, 0, 60}};
        run(1.0 / 60);
        cam->setOrbit(0, 0);
    }
    /// A wall across the view whose face towards the player is `face` metres behind it.
    GameObject& wallBehind(float face) {
        return box("Wall", {0, 1.5f, -face - 0.25f}, {6, 3, 0.5f});
    }
    float cameraDistance() { return distance(cam->transform().position(), Vec3{0, 1.5f, 0}); }

    ThirdPersonController* player = nullptr;
    ThirdPersonCamera* cam = nullptr;
};

struct WallCase {
    const char* name;
    float wallFace;  ///< metres behind the player; 0 for none
    float expected;  ///< camera's distance from the pivot, given the margin of 0.2 m
};

class CameraWallCases : public CameraWallTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(CameraWallCases, the_camera_stays_in_front_of_the_wall_and_out_of_the_players_head) {
    const WallCase& c = GetParam();
    if (c.wallFace > 0) wallBehind(c.wallFace);
    // A character between camera and player is no wall.
    character("Passer", {0, 0, -2.5f}, "Enemy");
    run(0.5);
    EXPECT_NEAR(cameraDistance(), c.expected, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraWallCases,
                         ::testing::Values(WallCase{"no_wall", 0, 4},
                                           WallCase{"wall_between", 2, 1.8f},
                                           WallCase{"wall_beyond_its_place", 5, 4},
                                           WallCase{"wall_at_the_players_back", 0.4f, 0.8f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CameraWallTest, a_wall_that_appears_pulls_it_in_at_once_and_once_gone_it_eases_back) {
    run(0.2);
    GameObject& wall = wallBehind(2);
    run(1.0 / 60);
    EXPECT_NEAR(cameraDistance(), 1.8f, 0.03f);

    wall.setActive(false);
    run(1.0 / 60);
    const float first = cameraDistance();
    EXPECT_GT(first, 1.8f);
    EXPECT_LT(first, 2.2f);  // easing, not jumped back
    run(0.3);
    EXPECT_GT(cameraDistance(), first);
    EXPECT_LT(cameraDistance(), 3.8f);
    run(2);
    EXPECT_NEAR(cameraDistance(), 4, 0.03f);
}

}  // namespace
