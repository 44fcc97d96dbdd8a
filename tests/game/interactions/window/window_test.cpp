// What a player sees of the school's interactions in a real window: a classroom door half
// open, the locker's dial screen, the wall clock, the open story book, the teacher's catch and
// the map opened from the HUD.
// The screenshots go to the temporary folder, or to SCHOOLGAME_INTERACTION_SHOTS when set
// (docs/screenshots keeps them).
#ifdef INTERACTIONS_WINDOW_TESTS
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/support/school_fixture.h"
#include "interactions/teacher_actions.h"
#include "interactions/v_locker.h"
#include "missions/location_marker.h"
#include "missions/mini_map.h"
#include "support/window_shot.h"
#include "thirdperson/camera.h"

using namespace school_test;

namespace {

class InteractionsWindow : public LoadedSchoolTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        LoadedSchoolTest::SetUp();
        rt.setScreenSize(1280, 720);
        eng::prefs().setInt("Mission", 1);
        eng::prefs().setInt("startingpopup", 1);
        load();
    }
    /// Puts the player at `p` facing `yaw`, with the camera behind.
    void stand(eng::Vec3 p, float yaw, float pitch = 15) {
        at("Player").transform().setPosition(p);
        at("Player").transform().setEulerAngles({0, yaw, 0});
        at("PlayerCamera").getComponent<ThirdPersonCamera>()->setOrbit(yaw, pitch);
    }
    /// Runs the window for `seconds` and reads its screenshot back.
    void shoot(const std::string& name, double seconds) {
        const char* dir = std::getenv("SCHOOLGAME_INTERACTION_SHOTS");
        shot.take(rt, name, seconds, dir ? std::filesystem::path(dir) : std::filesystem::path());
    }
    eng::Color pixel(int x, int y) const { return shot.at(x, y); }
    test_support::WindowShot shot;
};

TEST_F(InteractionsWindow, a_classroom_door_swings_open_as_the_player_walks_up) {
    stand({-16.8f, 0, 0.3f}, 90, 12);
    frames(22);  // two degrees a frame: near half way
    // The window's frame rate is not known: the leaves creep on slowly while it opens.
    for (const char* leaf : {"Classroom/ClassroomDoorSouth", "Classroom/ClassroomDoorNorth"})
        at(leaf).getComponent<vLocker>()->openSpeed = 0.2f;
    shoot("school_door_half_open", 0.5);
    const float a = at("Classroom/ClassroomDoorSouth").getComponent<vLocker>()->currentDoorAngle();
    EXPECT_GT(a, 30);
    EXPECT_LT(a, 89);
}

TEST_F(InteractionsWindow, the_dial_screen_covers_the_corridor_with_the_dial_on_the_right) {
    director().setPlayerPosition(1, 4);
    frames(1);
    stand(at("Corridor/CombinationLocker/LockerSpot").transform().position(), 0);
    frames(3);
    ASSERT_TRUE(active("Canvas/DialScreen"));
    shoot("school_locker_dial", 0.5);
    const eng::Rect dial =
        at("Canvas/DialScreen/Board/Dial").getComponent<eng::UiRect>()->screenRect();
    EXPECT_GT(dial.x, 640);  // clear of the banners at the top centre
    // On the steel ring of the dial.
    const eng::Color rim = pixel(static_cast<int>(dial.x + dial.w / 2 + 120),
                                 static_cast<int>(dial.y + dial.h / 2 - 20));
    EXPECT_GT(rim.r, 0.6f);
    EXPECT_GT(rim.b, 0.6f);
}

TEST_F(InteractionsWindow, the_wall_clock_hangs_on_the_north_wall_with_its_reading) {
    stand({-24.2f, 0, 5.5f}, 0, 4);
    shoot("school_clock", 0.6);
    EXPECT_FALSE(at("Classroom/WallClock/ClockCanvas/Backing/Digital")
                     .getComponent<eng::Text>()
                     ->text.empty());
}

TEST_F(InteractionsWindow, the_story_book_opens_on_a_page_of_paper) {
    stand(at("Classroom/StoryBook").transform().position(), 180);
    frames(2);
    ASSERT_TRUE(active("Classroom/StoryBook/Book"));
    shoot("school_story_book", 2.5);
    const eng::Color page = pixel(640, 120);
    EXPECT_GT(page.r, 0.85f);
    EXPECT_GT(page.g, 0.85f);
}

TEST_F(InteractionsWindow, the_teachers_catch_brings_up_the_failure_popup) {
    stand({-30, 0, 3}, -90, 10);
    frames(1);
    at("Classroom/Teacher").getComponent<TeacherActions>()->PlayerCaught();
    seconds(0.4);  // the popup's quarter second, whatever the window's frame rate
    ASSERT_TRUE(active("Canvas/MissionFailPopup"));
    shoot("school_teacher_caught", 0.5);
    EXPECT_TRUE(active("Canvas/MissionFailPopup"));
}

TEST_F(InteractionsWindow, the_map_shows_the_classroom_from_above_with_the_player_and_target) {
    stand({-22.5f, 0, 2}, 120, 16);
    click("Canvas/HUD/Inventory/Bat");  // and the bat in the player's hand
    LocationMarker& marker = *director().locationMarker;
    marker.SetTarget(&at("Classroom/Teacher"), 0);
    click("Canvas/HUD/MiniMap");
    frames(2);
    ASSERT_TRUE(active("Canvas/HUD/MiniMap/MapView"));
    shoot("school_minimap", 0.6);
    // The player's dot, in the player's shirt colour, where the map puts it.
    const eng::Rect dot =
        at("Canvas/HUD/MiniMap/MapView/PlayerDot").getComponent<eng::UiRect>()->screenRect();
    const eng::Color c =
        pixel(static_cast<int>(dot.x + dot.w / 2), static_cast<int>(dot.y + dot.h / 2));
    EXPECT_GT(c.r, 0.8f);
    EXPECT_LT(c.b, 0.4f);
    EXPECT_TRUE(at("Canvas/HUD/MiniMap").getComponent<MiniMap>()->targetShown());
}

}  // namespace
#endif
