// What a player sees of the front end, in a real window (under Xvfb in CI): the boot screen,
// the main menu and the settings panel. The screenshots stay in the temporary folder for a look.
#ifdef FRONTEND_WINDOW_TESTS
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/player/player.h"
#include "fixture.h"
#include "sdk/desktop/overlays.h"
#include "support/real_click.h"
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
    /// The centre of the object at `at` on screen.
    eng::Vec2 centre(const std::string& at) {
        eng::GameObject* o = object(at);
        if (!o) return {};
        const eng::Rect r = o->getComponent<eng::UiRect>()->screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    eng::Color at(eng::Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
    eng::Color at(int x, int y) const { return shot.at(x, y); }
    test_support::WindowShot shot;
};

TEST_F(FrontEndWindow, the_boot_bar_fills_from_the_left) {
    rt.loadSceneNow(0);
    shoot("boot", 4.0);
    // The bar spans x 260..1020 at y 120; after about 4 s its left part is filled (yellow).
    eng::Color filled = at(300, 120), empty = at(980, 120);
    EXPECT_GT(filled.r, 0.8f);
    EXPECT_LT(empty.r, 0.3f);
}

TEST_F(FrontEndWindow, the_menu_shows_the_play_button_on_the_right) {
    enter(1);
    shoot("menu", 0.5);
    const eng::Vec2 c = centre("Canvas/Play");
    EXPECT_GT(c.x, 960);
    eng::Color play = at(c);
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
    eng::Color open = at(centre("Canvas/LevelPanel/Panel/Level1") + eng::Vec2{0, 50}),
               locked = at(centre("Canvas/LevelPanel/Panel/Level5") + eng::Vec2{0, 50});
    EXPECT_GT(open.b, open.r + 0.3f);
    EXPECT_LT(locked.b - locked.r, 0.1f);
}

// Each step clicks a button for real (through the window, under the overlays) once the button
// is on screen, and waits for what the click opens.
struct MenuClick {
    const char* button;
    const char* opens;  ///< an object that becomes active, or "" for none
};

// Play leaves the menu at once, before the test's listener on it hears the click: the game's
// own report of the press stands for it.
constexpr const char* kPlayPressed = "ByteBrew event : Play_Pressed";

TEST_F(FrontEndWindow, every_menu_button_takes_a_real_click_with_both_banners_shown) {
    enter(1);
    const auto& banners = platform().mobileAdsStandIn().banners();
    auto shown = [&] {
        int n = 0;
        for (const auto& b : banners) n += b.visible;
        return n;
    };
    for (int i = 0; i < 600 && shown() < 2; ++i) frame();
    ASSERT_EQ(shown(), 2) << "both banners are up before the clicks";

    const std::vector<MenuClick> steps = {
        {"Canvas/Website", ""},
        {"Canvas/RateUs", ""},
        {"Settings/OpenButton", "Settings/Popup"},
        {"Settings/Popup/Panel/Close", ""},
        {"Canvas/Privacy", "Canvas/PrivacyPopup"},
        {"Canvas/PrivacyPopup/Panel/OK", ""},
        {"Canvas/Levels", "Canvas/LevelPanel"},
        {"Canvas/LevelPanel/Panel/Back", ""},
        {"Canvas/Play", ""},
    };
    std::vector<int> clicks(steps.size(), 0);
    auto taken = [&](std::size_t i) {
        return clicks[i] > 0 || (i + 1 == steps.size() && logged(kPlayPressed));
    };
    std::vector<eng::Connection> counting;
    for (std::size_t i = 0; i < steps.size(); ++i)
        counting.push_back(
            component<eng::Button>(steps[i].button)->onClick.addListener([&clicks, i] {
                ++clicks[i];
            }));

    sdk::BannerOverlay overlay(platform().mobileAdsStandIn());
    eng::Player player(rt);
    player.addOverlay(&overlay);
    eng::PlayerOptions opt;
    opt.runSeconds = 20;
    opt.title = "menu clicks";
    std::size_t next = 0;
    double wait = 0.8;
    int code = player.run(opt, [&](double dt) {
        wait -= dt;
        if (next > 0 && !taken(next - 1)) return;  // the last click has not arrived yet
        if (next == steps.size()) rt.quit();
        if (next == steps.size() || wait > 0) return;
        const std::string opens = next > 0 ? steps[next - 1].opens : "";
        if (!opens.empty() && !active(opens)) return;
        if (!active(steps[next].button)) return;
        const eng::Vec2 c = centre(steps[next].button);
        testsupport::clickWindow("menu clicks", static_cast<int>(c.x), static_cast<int>(c.y), 720);
        ++next;
        wait = 0.4;
    });
    EXPECT_EQ(code, 0);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        EXPECT_EQ(clicks[i], 1) << steps[i].button << " did not take its click";
    EXPECT_EQ(logCount(kPlayPressed), 1u);
    EXPECT_EQ(device.opened.size(), 2u);
}

}  // namespace
}  // namespace frontend_test
#endif
