// The location marker in the whole school with both banners up, on a desktop window and two
// phone screens: wherever the target lies (ahead, above, below, beside, behind the camera), the
// pin and its distance are drawn whole inside the screen's margins, over no button, stick, map
// or health bar of the HUD and under no banner.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/support/school_fixture.h"
#include "missions/location_marker.h"
#include "sdk/mobileads/mobile_ads_standin.h"
#include "services/mob_ads_network.h"

using namespace school_test;

namespace {

struct Screen {
    int width, height;
};

/// A target in the camera's frame: metres ahead, to the right and up.
struct Place {
    const char* name;
    float ahead, right, up;
};

struct Covered {
    std::string what;
    eng::Rect rect;
};

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    constexpr float kTouch = 0.5f;  // sharing an edge is not covering
    return a.x + kTouch < b.x + b.w && b.x + kTouch < a.x + a.w && a.y + kTouch < b.y + b.h &&
           b.y + kTouch < a.y + a.h;
}

eng::Rect united(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

/// Every drawn button and stick on screen, found by walking the scene rather than from the
/// marker's own list, so an element left off that list is caught.
void collectControls(const eng::GameObject& o, std::vector<Covered>& out) {
    if (!o.activeInHierarchy()) return;
    const auto* image = o.getComponent<eng::Image>();
    const bool drawnButton = o.getComponent<eng::Button>() && image && image->enabled();
    if (const auto* r = o.getComponent<eng::UiRect>();
        r && (drawnButton || o.getComponent<eng::Joystick>()))
        out.push_back({o.path(), r->screenRect()});
    for (const eng::GameObject* c : o.children()) collectControls(*c, out);
}

class MarkerOnScreen : public LoadedSchoolTest,
                       public ::testing::WithParamInterface<std::tuple<Screen, Place>> {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        screen = std::get<0>(GetParam());
        rt.setScreenSize(screen.width, screen.height);
        eng::prefs().setInt("Mission", 1);
        eng::prefs().setInt("startingpopup", 1);
        load();
        ads = MobAdsNetwork::instance.get();
        ASSERT_NE(ads, nullptr);
        for (int i = 0; i < 600 && !(ads->banner() && ads->customBanner()); ++i) frames(1);
        ASSERT_TRUE(ads->banner() && ads->customBanner()) << "both banners are up";
        click("Canvas/HUD/MiniMap");  // the map open as well
        ASSERT_TRUE(active("Canvas/HUD/MiniMap/MapView"));
    }
    Screen screen{};
    MobAdsNetwork* ads = nullptr;
};

TEST_P(MarkerOnScreen, the_pin_is_whole_on_screen_and_covers_no_control_and_no_banner) {
    const Place& p = std::get<1>(GetParam());
    const eng::Transform& cam = at("PlayerCamera").transform();
    eng::GameObject& target = rt.createObject("Target");
    target.transform().setPosition(cam.position() + cam.forward() * p.ahead +
                                   cam.right() * p.right + eng::Vec3{0, p.up, 0});
    LocationMarker& marker = *director().locationMarker;
    marker.SetTarget(&target, director().currentArea);
    frames(2);

    eng::Image& pin = *marker.img;
    ASSERT_TRUE(pin.gameObject().activeInHierarchy());
    const eng::Rect drawn =
        united(pin.screenRect(),
               at("Canvas/HUD/Marker/MeterBack").getComponent<eng::UiRect>()->screenRect());
    const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    EXPECT_GE(drawn.x, 0);
    EXPECT_GE(drawn.y, 0);
    EXPECT_LE(drawn.x + drawn.w, W);
    EXPECT_LE(drawn.y + drawn.h, H);
    // The horizontal margin: half the pin's width and 75 px more from either side.
    const float margin = (pin.screenRect().w + 150) / 2;
    const eng::Vec2 pivot = marker.screenPosition();
    EXPECT_GE(pivot.x, margin - 0.5f);
    EXPECT_LE(pivot.x, W - margin + 0.5f);

    std::vector<Covered> covered;
    rt.forEachRoot([&](eng::GameObject& root) { collectControls(root, covered); });
    for (const char* reading : {"Canvas/HUD/MiniMap/MapView", "Canvas/HUD/HealthButton/HealthBar"})
        covered.push_back({reading, at(reading).getComponent<eng::UiRect>()->screenRect()});
    for (const bool custom : {false, true})
        covered.push_back({custom ? "the custom banner" : "the banner",
                           sdk::bannerArea(ads->bannerSize(custom), ads->bannerPosition(custom),
                                           screen.width, screen.height)});
    for (const Covered& c : covered)
        EXPECT_FALSE(overlaps(drawn, c.rect))
            << "the pin at " << drawn.x << "," << drawn.y << " " << drawn.w << "x" << drawn.h
            << " covers " << c.what << " at " << c.rect.x << "," << c.rect.y << " " << c.rect.w
            << "x" << c.rect.h;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MarkerOnScreen,
    ::testing::Combine(
        ::testing::Values(Screen{1280, 720}, Screen{2400, 1080}, Screen{1600, 720}),
        ::testing::Values(Place{"ahead", 12, 0, 0}, Place{"ahead_high", 12, 0, 40},
                          Place{"ahead_low", 12, 0, -20}, Place{"ahead_top_left", 12, -20, 20},
                          Place{"ahead_top_right", 12, 20, 20}, Place{"beside_left", 0.5f, -12, 0},
                          Place{"beside_right", 0.5f, 12, 0}, Place{"behind", -12, 0, 0},
                          Place{"behind_left", -12, -4, 0}, Place{"behind_right", -12, 4, 0},
                          Place{"behind_on_the_ground", -12, 0, -3},
                          Place{"behind_high", -12, 0, 30})),
    [](const auto& tc) {
        const Screen s = std::get<0>(tc.param);
        return std::string(std::get<1>(tc.param).name) + "_" + std::to_string(s.width) + "x" +
               std::to_string(s.height);
    });

}  // namespace
