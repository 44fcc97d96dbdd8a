// What a player sees of the front end, in a real window (under Xvfb in CI): the boot screen,
// the main menu and the settings panel. The screenshots stay in the temporary folder for a look.
#ifdef FRONTEND_WINDOW_TESTS
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/window_shot.h"

namespace frontend_test {
namespace {

class FrontEndWindow : public FrontEndTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        FrontEndTest::SetUp();
    }
    /// Runs the player for `seconds` and reads back its screenshot.
    void shoot(const std::string& name, double seconds) {
        shot.take(rt, "schoolgame_" + name, seconds);
    }
    eng::Color at(int x, int y) const { return shot.at(x, y); }
    test_support::WindowShot shot;
};

TEST_F(FrontEndWindow, the_boot_bar_fills_from_the_left) {
    rt.loadSceneNow(0);
    shoot("boot", 4.0);
    // The bar spans x 260..1020 at y 240; after about 4 s its left part is filled (yellow).
    eng::Color filled = at(300, 240), empty = at(980, 240);
    EXPECT_GT(filled.r, 0.8f);
    EXPECT_LT(empty.r, 0.3f);
}

TEST_F(FrontEndWindow, the_menu_shows_the_play_button_in_the_middle) {
    enter(1);
    shoot("menu", 0.5);
    eng::Color play = at(640, 390);
    EXPECT_GT(play.g, play.r + 0.2f);
}

TEST_F(FrontEndWindow, the_settings_panel_shades_the_menu_behind_it) {
    enter(1);
    frame();
    ASSERT_TRUE(click("Settings/OpenButton"));
    shoot("settings", 0.5);
    eng::Color shade = at(60, 60);
    EXPECT_LT(shade.r + shade.g + shade.b, 0.3f);
}

TEST_F(FrontEndWindow, the_level_panel_shows_unlocked_and_locked_levels) {
    eng::prefs().setInt("Levels", 1);
    enter(1);
    frame();
    ASSERT_TRUE(click("Canvas/Levels"));
    ASSERT_TRUE(click("Canvas/LevelPanel/Panel/Level2"));
    shoot("levels", 0.5);
    // Level 1 is unlocked (blue), level 5 locked (the disabled grey).
    eng::Color open = at(280, 420), locked = at(1000, 420);
    EXPECT_GT(open.b, open.r + 0.3f);
    EXPECT_LT(locked.b - locked.r, 0.1f);
}

}  // namespace
}  // namespace frontend_test
#endif
