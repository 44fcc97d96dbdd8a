// Every button, slider, joystick, text and reading a player needs, in every scene and every
// popup (shown or not), lies clear of the areas the banner and the custom banner cover at their
// configured sizes and positions, with a margin between, on a desktop window and on two phone
// screens in landscape. Ad networks forbid ads over app content and discourage them next to
// buttons: a tap meant for the game must not land on an ad.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "content/frontend_scenes.h"
#include "content/school.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "game/support/game_services.h"
#include "missions/mini_map.h"
#include "sdk/mobileads/mobile_ads_standin.h"
#include "services/mob_ads_network.h"
#include "thirdperson/fight.h"

namespace {

/// Reference pixels (of the 720-high canvas) kept free around an ad.
constexpr float kAdMargin = 24;

struct Screen {
    int width, height;
};

struct Element {
    std::string path;
    eng::Rect rect;
};

std::string pathOf(const eng::GameObject& o) {
    std::string p = o.name();
    for (const eng::Transform* t = o.transform().parent(); t; t = t->parent())
        p = t->gameObject().name() + "/" + p;
    return p;
}

bool hasText(const eng::GameObject& o) {
    if (auto* t = o.getComponent<eng::Text>()) return !t->text.empty();
    if (auto* t = o.getComponent<eng::StyledText>()) return !t->text.empty();
    return false;
}

/// What a player taps or reads, active or not: the HUD's readings (health bars, the map the
/// Map button opens) as well.
void collect(const eng::GameObject& o, std::vector<Element>& out) {
    const bool interactive = o.getComponent<eng::Button>() || o.getComponent<eng::Slider>() ||
                             o.getComponent<eng::Joystick>();
    const bool reading = o.getComponent<HealthBar>() != nullptr;
    if (const auto* r = o.getComponent<eng::UiRect>(); r && (interactive || reading || hasText(o)))
        out.push_back({pathOf(o), r->screenRect()});
    if (const auto* map = o.getComponent<MiniMap>())
        if (const eng::GameObject* view = map->view.get())
            if (const auto* r = view->getComponent<eng::UiRect>())
                out.push_back({pathOf(*view), r->screenRect()});
    for (const eng::GameObject* c : o.children()) collect(*c, out);
}

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

eng::Rect grown(const eng::Rect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

class AdLayout : public ::testing::TestWithParam<std::tuple<int, Screen>>,
                 protected test_support::GameServices {
  protected:
    void SetUp() override {
        startServices(rt, device);
        registerGameScenes(rt, &buildSchool);
        screen = std::get<1>(GetParam());
        rt.setScreenSize(screen.width, screen.height);
    }
    void TearDown() override {
        stopLogging();
        restorePlatform();
    }
    eng::Runtime rt;
    eng::World world{rt};
    eng::RecordingDevice device;
    Screen screen{};
};

TEST_P(AdLayout, nothing_a_player_taps_or_reads_lies_under_or_beside_an_ad) {
    rt.loadSceneNow(0);  // the boot scene makes the ad service, kept through loads
    if (const int scene = std::get<0>(GetParam()); scene != 0) rt.loadSceneNow(scene);
    rt.frame(1.0 / 60);
    const MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    ASSERT_NE(ads, nullptr);
    const float margin = kAdMargin * static_cast<float>(screen.height) / 720.0f;
    std::vector<Element> elements;
    rt.forEachRoot([&](eng::GameObject& root) { collect(root, elements); });
    ASSERT_FALSE(elements.empty());
    for (const bool custom : {false, true}) {
        const eng::Rect ad =
            grown(sdk::bannerArea(ads->bannerSize(custom), ads->bannerPosition(custom),
                                  screen.width, screen.height),
                  margin);
        for (const Element& e : elements)
            EXPECT_FALSE(overlaps(ad, e.rect))
                << e.path << " at " << e.rect.x << "," << e.rect.y << " " << e.rect.w << "x"
                << e.rect.h << " meets the " << (custom ? "custom banner" : "banner");
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, Screen>>& info) {
    static const char* const scenes[] = {"boot", "menu", "school", "loading"};
    const Screen s = std::get<1>(info.param);
    return std::string(scenes[std::get<0>(info.param)]) + "_" + std::to_string(s.width) + "x" +
           std::to_string(s.height);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AdLayout,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(Screen{1280, 720}, Screen{2400, 1080},
                                                              Screen{1600, 720})),
                         caseName);

}  // namespace
