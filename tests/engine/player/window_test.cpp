// The test bed in a real window (under Xvfb in CI): what a player sees, and a real mouse click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/testbed.h"
#include "engine/base/log.h"
#include "engine/player/player.h"
#include "engine/render/png.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "support/real_click.h"

using namespace eng;

namespace {

bool haveDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

struct Pixels {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Mean colour of a box given in pixels with the origin bottom-left.
    Color mean(int x0, int y0, int x1, int y1) const {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int row = h - 1 - y;
                const std::uint8_t* p = &rgba[static_cast<std::size_t>((row * w + x) * 4)];
                r += p[0], g += p[1], b += p[2];
                ++n;
            }
        return {static_cast<float>(r / n / 255), static_cast<float>(g / n / 255),
                static_cast<float>(b / n / 255)};
    }
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        rt.addScene(0, "Testbed", buildTestbed);
        world.navCacheDir.clear();
        rt.loadSceneNow(0);
        log::addSink(sink);
    }
    void TearDown() override { log::removeSink(sink); }
    Runtime rt;
    World world{rt};
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
};

TEST_F(WindowTest, the_testbed_shows_floor_character_and_panel) {
    auto shot = std::filesystem::temp_directory_path() / "schoolgame_testbed.png";
    PlayerOptions opt;
    opt.screenshotPath = shot.string();
    opt.screenshotAfter = 1.0;
    Player player(rt);
    ASSERT_EQ(player.run(opt), 0);
    Pixels px;
    std::string error;
    ASSERT_TRUE(readPng(shot.string(), px.rgba, px.w, px.h, &error)) << error;
    ASSERT_EQ(px.w, 1280);
    ASSERT_EQ(px.h, 720);
    // The panel's left margin (bottom right, dark blue-grey) over the floor.
    Color panel = px.mean(945, 100, 965, 200);
    EXPECT_LT(panel.r, 0.3f);
    EXPECT_LT(panel.g, 0.3f);
    // The floor (green-grey) in the lower middle, not the sky colour.
    Color floor = px.mean(560, 40, 720, 120);
    EXPECT_GT(floor.g, floor.b);
    // The character stands in the middle of the view: not floor-coloured there.
    Color centre = px.mean(620, 300, 660, 420);
    EXPECT_GT(std::fabs(centre.r - floor.r) + std::fabs(centre.b - floor.b), 0.08f);
}

TEST_F(WindowTest, a_real_mouse_click_on_the_button_throws_the_ball) {
    GameObject* btn = rt.findIncludingInactive("Canvas/Panel/ThrowButton");
    ASSERT_NE(btn, nullptr);
    PlayerOptions opt;
    opt.runSeconds = 4;
    opt.title = "click test";  // unique, so xdotool finds this window and no other
    Player player(rt);
    bool clicked = false;
    double elapsed = 0;
    int code = player.run(opt, [&](double dt) {
        elapsed += dt;
        if (!clicked && elapsed > 0.7) {
            clicked = true;
            Rect r = btn->getComponent<UiRect>()->screenRect();
            testsupport::clickWindow("click test", static_cast<int>(r.x + r.w / 2),
                                     static_cast<int>(r.y + r.h / 2), 720);
        }
        if (sink->contains("ball thrown")) rt.quit();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(sink->contains("ball thrown")) << "the click did not reach the button";
}

}  // namespace
