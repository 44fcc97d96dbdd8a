// The mini-games as a player sees them, in a real window (under Xvfb in CI). With
// SCHOOLGAME_MINIGAME_SHOTS set to a folder the pictures are kept there (docs/screenshots).
#ifdef CONTENT_WINDOW_TESTS
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/player/player.h"
#include "engine/render/png.h"
#include "game/support/school_fixture.h"
#include "missions/mission_data.h"
#include "paint_columns.h"
#include "painting/painting.h"

namespace {

// Brings a mini-game to a chosen moment with simulated frames and direct button events, then opens
// a real window on the same runtime to photograph it. shoot() leaves the picture in rgba, w and h,
// which pixel() reads, so a colour check has to come after a shot. Tests set in the yard call
// enterYard() before goTo(); those at the water tap go there directly.
class MiniGameWindow : public school_test::LoadedSchoolTest {
  protected:
    void SetUp() override {
        // The skip returns before the school is loaded, and gtest then leaves the test body out.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        LoadedSchoolTest::SetUp();
        // After mission 10 every mini-game is out; the game's own book has missions left.
        eng::prefs().setInt("Mission", 11);
        // Both preferences are written before load(), so they are in place for whatever reads them
        // while the book loads.
        eng::prefs().setInt("startingpopup", 1);
        load(defaultMissionBookPath());
        seconds(5.5);  // past the new-mission notice's start
        seconds(5);    // and its end
    }
    // Takes the spot's rotation as well as its position, so the player faces the way the spot
    // does. The frames after it let the game notice the arrival before a test clicks a button
    // there.
    void goTo(const char* path) {
        player().transform().setPositionAndRotation(at(path).transform().position(),
                                                    at(path).transform().rotation());
        frames(3);
    }
    void enterYard() {
        director().setPlayerPosition(2, 5);
        frames(2);
    }
    eng::GameObject& player() { return *rt.findIncludingInactive("Player"); }
    // Invokes the pointer-down event alone, so the button counts as held until release() is
    // called. Tests that photograph a charge or a filling balloon never release it, and the action
    // is still going on in the window.
    void press(const char* path) { at(path).getComponent<eng::Button>()->onPointerDown.invoke(); }
    void release(const char* path) { at(path).getComponent<eng::Button>()->onPointerUp.invoke(); }

    /// Shows the window for `after` real seconds and reads back the picture.
    void shoot(const std::string& name, double after) {
        const auto file = std::filesystem::temp_directory_path() / ("schoolgame_" + name + ".png");
        eng::PlayerOptions opt;
        opt.screenshotPath = file.string();
        opt.screenshotAfter = after;
        // Leaves room after the picture is due: a shot at 0.15 s has a run limit of 5.15 s.
        opt.runSeconds = after + 5;
        eng::Player window(rt);
        ASSERT_EQ(window.run(opt), 0);
        std::string error;
        ASSERT_TRUE(eng::readPng(file.string(), rgba, w, h, &error)) << error;
        // The size is fixed because the pixel positions tested are worked out for a 1280x720
        // picture.
        ASSERT_EQ(w, 1280);
        ASSERT_EQ(h, 720);
        if (const char* dir = std::getenv("SCHOOLGAME_MINIGAME_SHOTS")) {
            // With an error code copy_file does not throw; a failed copy is reported as a test
            // failure below.
            std::error_code ec;
            std::filesystem::copy_file(file,
                                       std::filesystem::path(dir) / ("minigame_" + name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
    }
    /// The colour at a pixel given with the origin bottom-left.
    eng::Color pixel(int x, int y) const {
        // Rows are stored top first with four bytes a pixel, so y is flipped. In a 1280x720
        // picture, pixel (520, 136) is in row 583 and starts at byte (583 * 1280 + 520) * 4 =
        // 2987040. Alpha is dropped.
        const std::uint8_t* p = &rgba[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
};

TEST_F(MiniGameWindow, the_charge_bar_runs_and_the_ball_path_is_drawn) {
    enterYard();
    goTo("Yard/Basketball Court/PlayingSpot");
    click("Canvas/HUD/BasketballStart");
    seconds(2);
    press("Canvas/HUD/ThrowButton");
    frames(20);
    shoot("basketball_charge", 0.15);
}

TEST_F(MiniGameWindow, a_goal_shows_the_count_and_the_confetti) {
    enterYard();
    goTo("Yard/Basketball Court/PlayingSpot");
    click("Canvas/HUD/BasketballStart");
    seconds(2);
    press("Canvas/HUD/ThrowButton");
    frames(25);
    release("Canvas/HUD/ThrowButton");
    // Stops at the first goal or after 300 frames; the ASSERT below tells the two apart. The hold
    // of 25 frames above is part of the throw, so changing it can change whether the ball goes in.
    for (int i = 0;
         i < 300 && at("Canvas/HUD/GoalCounter/Count").getComponent<eng::Text>()->text != "1"; ++i)
        frames(1);
    ASSERT_EQ(at("Canvas/HUD/GoalCounter/Count").getComponent<eng::Text>()->text, "1");
    shoot("basketball_goal", 0.3);
}

TEST_F(MiniGameWindow, the_balloon_swells_while_the_fill_button_is_held) {
    goTo("Corridor/Water Tap");
    click("Canvas/HUD/BalloonStart");
    press("Canvas/BalloonUI/FillButton");
    frames(50);
    shoot("balloon_swelling", 0.1);
}

TEST_F(MiniGameWindow, an_early_release_bursts_the_balloon) {
    goTo("Corridor/Water Tap");
    click("Canvas/HUD/BalloonStart");
    press("Canvas/BalloonUI/FillButton");
    // Shorter than the 50 frames for which the swelling test holds the same button, and here the
    // button is let go.
    frames(30);
    release("Canvas/BalloonUI/FillButton");
    frames(6);
    shoot("balloon_burst", 0.1);
}

TEST_F(MiniGameWindow, the_bout_begins_with_its_countdown) {
    enterYard();
    goTo("Yard/Boxing Ring/RingEntry");
    click("Canvas/HUD/BoxingStart");
    seconds(1.9);
    // Checked before the window opens, so the picture is known to start from this stage of the
    // countdown.
    ASSERT_EQ(at("Canvas/FightText").getComponent<eng::Text>()->text, "2");
    shoot("boxing_countdown", 0.1);
}

TEST_F(MiniGameWindow, a_bout_in_the_ring) {
    enterYard();
    goTo("Yard/Boxing Ring/RingEntry");
    click("Canvas/HUD/BoxingStart");
    seconds(5.5);
    click("Canvas/HUD/FightButtons/Punch");
    seconds(0.6);
    click("Canvas/HUD/FightButtons/Punch");
    frames(4);
    shoot("boxing_bout", 0.1);
}

TEST_F(MiniGameWindow, the_paper_plane_in_flight) {
    enterYard();
    goTo("Yard/PlaneLaunch");
    seconds(1.5);  // the camera swings behind the thrower
    click("Canvas/HUD/PlaneStart");
    seconds(0.2);
    shoot("plane_flight", 0.05);
}

TEST_F(MiniGameWindow, painting_the_wall_past_half_shows_done) {
    enterYard();
    click("Canvas/HUD/Inventory/Ink");
    goTo("Yard/Spray Wall/SprayZone");
    seconds(2);
    // 13 of the wall's 20 columns are 65 percent, past the half that brings up the done button.
    paintColumns(*at("Yard/Spray Wall/Wall/Face").getComponent<PaintableSurface>(), 13);
    press("Canvas/HUD/SprayButton");
    frames(3);
    ASSERT_TRUE(active("Yard/Spray Wall/SprayBar/SprayDone"));
    shoot("spray_past_half", 0.1);
    // The bar (bottom centre, 460 px wide) is paint-coloured left of its middle.
    const eng::Color filled = pixel(640 - 120, 136);
    EXPECT_GT(filled.r, filled.g + 0.3f);
}

}  // namespace
#endif
