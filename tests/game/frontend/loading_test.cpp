// The boot screen, the loading screen's ad cadence and the in-scene loading overlay.
#include <string>
#include <vector>

#include "fixture.h"

namespace frontend_test {
namespace {

// Steps the runtime by counted frames to pin when loading screens ask for ads and when they change
// scene. Sixty frames make a second, so a wait is checked one frame before its end and again on
// it: 119 and 120 for 2 s. Loading::LoadingScene stores the target scene and raises
// CounterforDisplayAds, whose value decides whether the passage is an ad turn. That counter
// outlives scene changes, which is why the sequences mix passages with direct loads. The overlay
// tests build a scene of their own around LoadAds.
constexpr const char* kLoadingCaption = "Canvas/LoadingText";
constexpr const char* kLoadingAdCaption = "Canvas/LoadingAdText";

class LoadingTest : public FrontEndTest {
  protected:
    /// One passage through Loading.LoadingScene(2) from the current scene, checked frame by
    /// frame: the ad request (if any) at 2 s, the school at 5 s. Returns whether it asked.
    bool passage() {
        // Request counts add up over the passages of one test, so this one is judged by the rise
        // from here.
        const std::size_t before = interstitialRequests("Loading_Scene");
        Loading::LoadingScene(2);
        frames(119);
        EXPECT_EQ(rt.activeSceneName(), "Loading");
        EXPECT_EQ(interstitialRequests("Loading_Scene"), before) << "asked before 40 %";
        frame();
        const bool asked = interstitialRequests("Loading_Scene") > before;
        // The caption says whether this passage shows an ad.
        EXPECT_EQ(active(kLoadingAdCaption), asked);
        EXPECT_EQ(active(kLoadingCaption), !asked);
        // 119 + 1 + 179 makes 299 frames, one short of 5 s.
        frames(179);
        EXPECT_EQ(rt.activeSceneName(), "Loading") << "left before 5 s";
        // Set by hand while the loading screen is up, so that the check after the load can see it
        // being cleared.
        GameManager::Instance().ForUI = true;
        frame();
        EXPECT_EQ(rt.activeSceneIndex(), 2) << "not in the school at 5 s";
        EXPECT_FALSE(GameManager::Instance().ForUI) << "the load clears the busy guard";
        EXPECT_LE(interstitialRequests("Loading_Scene"), before + 1);
        return asked;
    }
};

struct CadenceCase {
    const char* name;
    const char* steps;     ///< P: a passage through the loading screen, D: a direct load
    const char* expected;  ///< per passage: 1 when it asks for an interstitial
};

class LoadingCadence : public LoadingTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(LoadingCadence, every_second_passage_asks_for_an_interstitial_at_forty_percent) {
    const CadenceCase& c = GetParam();
    enter(1);
    std::string seen;
    for (const char* s = c.steps; *s; ++s) {
        if (*s == 'P') {
            seen += passage() ? '1' : '0';
        } else {
            // The load takes effect on the next frame and bypasses Loading::LoadingScene, so the
            // ad turn must stay as it was: PDPDDP holds three passages and gives 010, the same as
            // the first three of PPPPP.
            rt.loadScene(1);
            frame();
            EXPECT_EQ(rt.activeSceneIndex(), 1);
        }
    }
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LoadingCadence,
    ::testing::Values(CadenceCase{"five_passages", "PPPPP", "01010"},
                      CadenceCase{"direct_loads_between_passages_do_not_count", "PDPDDP", "010"},
                      CadenceCase{"a_direct_load_first", "DPP", "01"},
                      CadenceCase{"direct_loads_inside_a_pair", "PDDDPP", "010"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LoadingTest, an_ad_passage_without_internet_shows_the_plain_caption_and_still_asks) {
    enter(1);
    device.reachable = false;
    Loading::CounterforDisplayAds = 1;  // the next passage is an ad passage
    Loading::LoadingScene(2);
    // Set by the call itself, before a frame has run, and although the device is offline.
    EXPECT_TRUE(Loading::LoadingAd);
    frames(120);
    EXPECT_TRUE(active(kLoadingCaption));
    EXPECT_FALSE(active(kLoadingAdCaption));
    EXPECT_EQ(interstitialRequests("Loading_Scene"), 1u);
}

TEST_F(LoadingTest, the_off_turn_shows_the_secondary_interstitial_only_when_asked_to) {
    enter(1);
    frames(60);  // let the secondary network load its placement
    GameManager::Instance().forSecondaryAds = true;
    // The counter is still 0 here, so this is an off turn; forSecondaryAds has to be set before
    // the passage reaches its 2 s mark.
    Loading::LoadingScene(2);
    frames(120);
    EXPECT_EQ(logCount("Secondary ad network: show started: Interstitial_Android"), 1u);
    EXPECT_EQ(interstitialRequests("Loading_Scene"), 0u);
}

TEST_F(LoadingTest, loading_scene_records_the_target_and_leaves_time_and_the_guard_alone) {
    enter(1);
    rt.setTimeScale(0.5f);
    GameManager::Instance().ForUI = true;
    // No frame runs after this call, so the checks see just what it does at once. The busy guard
    // is cleared later, when the load completes, as passage() checks.
    Loading::LoadingScene(1);
    EXPECT_EQ(Loading::SceneToLoad, 1);
    EXPECT_EQ(Loading::CounterforDisplayAds, 1);
    EXPECT_TRUE(rt.loadPending());
    EXPECT_FLOAT_EQ(rt.time().timeScale, 0.5f);
    EXPECT_TRUE(GameManager::Instance().ForUI);
}

TEST_F(LoadingTest, the_boot_screen_asks_for_the_app_open_ad_at_seven_seconds_once_per_run) {
    rt.loadSceneNow(0);
    GameManager::Instance().ForUI = true;
    // The bar takes 10 s, or 600 frames; 419 is one frame short of 7 s.
    frames(419);
    EXPECT_EQ(appOpenRequests(), 0u);
    frame();
    EXPECT_EQ(appOpenRequests(), 1u) << "at 70 % of the bar";
    EXPECT_TRUE(LoadingStarting::AdsDisplayed);
    // 420 + 179 makes 599 frames, one short of the full bar.
    frames(179);
    EXPECT_EQ(rt.activeSceneIndex(), 0);
    auto* bar = component<eng::Image>("Canvas/BarTrack/Bar");
    ASSERT_TRUE(bar);
    EXPECT_LT(bar->fillAmount(), 1);
    frame();
    EXPECT_EQ(rt.activeSceneIndex(), 1) << "the main menu at 10 s";
    EXPECT_FALSE(GameManager::Instance().ForUI);

    // A second visit of the boot screen in the same run asks for nothing.
    rt.loadScene(0);
    // Eleven seconds outlast the 10 s bar, so the menu is back and the unchanged total shows that
    // the second visit asked for nothing.
    run(11);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
    EXPECT_EQ(appOpenRequests(), 1u);
}

TEST_F(LoadingTest, a_loading_screen_without_its_bar_reports_it_once_and_stays) {
    enter(1);
    auto& broken = rt.createObject("Broken");
    broken.addComponent<Loading>();
    // Ten frames would give ten reports if the error were logged on each, so a count of 1 shows
    // that it is not repeated.
    frames(10);
    EXPECT_EQ(errorsContaining("Loading on 'Broken': Bar is not set"), 1u);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
}

// ---- The in-scene overlay ---------------------------------------------------------------

struct OverlayCase {
    const char* name;
    bool showAd, reachable, isLoadingScene;
    bool adPanel;  ///< the ad panel is the one shown
    int adFrame;   ///< frame of the interstitial request, 0 for none
};

class OverlayTest : public FrontEndTest, public ::testing::WithParamInterface<OverlayCase> {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The builder runs when scene 5 loads, and it fills in the overlay member that the test
        // body uses.
        rt.addScene(5, "Overlay", [this](eng::Runtime& r, eng::Scene&) {
            auto& o = r.createObject("Overlay");
            // Made inactive before LoadAds is added, so that its fields are in place by the time a
            // test activates it.
            o.setActive(false);
            auto& bar = r.createObject("Bar", &o).addComponent<eng::Image>();
            bar.setFillAmount(0.8f);  // a leftover fill: each activation starts empty
            auto& adPanel = r.createObject("AdPanel", &o);
            auto& plainPanel = r.createObject("Panel", &o);
            overlay = &o.addComponent<LoadAds>();
            overlay->slider = &bar;
            overlay->LoadingAd = &adPanel;
            overlay->Loading = &plainPanel;
            // Fill per second: 0.5 fills the bar in 2 s, or 120 frames, and reaches half at frame
            // 60.
            overlay->timer = 0.5f;
        });
        rt.loadSceneNow(0);
        frame();
        rt.loadScene(5);
        frame();
    }
    eng::Ref<LoadAds> overlay;
};

TEST_P(OverlayTest, fills_at_its_rate_asks_at_half_way_and_ends_a_frame_after_full) {
    const OverlayCase& c = GetParam();
    // The connection and both flags must be set before the activation below, since the panel is
    // chosen there and checked before a frame runs.
    device.reachable = c.reachable;
    overlay->showAd = c.showAd;
    overlay->isLoadingScene = c.isLoadingScene;
    // The second round proves the restart: a fill kept from the first would bring the request and
    // the end forward.
    for (int round = 0; round < 2; ++round) {
        const std::size_t before = interstitialRequests("OnNextDay");
        overlay->gameObject().setActive(true);  // each activation restarts the overlay
        EXPECT_EQ(active("Overlay/AdPanel"), c.adPanel);
        EXPECT_EQ(active("Overlay/Panel"), !c.adPanel);
        for (int f = 1; f <= 121; ++f) {
            frame();
            const std::size_t asked = interstitialRequests("OnNextDay") - before;
            // An adFrame of 0 makes the condition false on each frame, so no request is expected;
            // with 60 the count is 0 up to frame 59 and 1 from then on.
            EXPECT_EQ(asked, c.adFrame && f >= c.adFrame ? 1u : 0u) << "frame " << f;
            // With isLoadingScene the end is the change to scene 2, and the overlay is not read;
            // otherwise the end is the overlay switching itself off.
            const bool done =
                c.isLoadingScene ? rt.activeSceneIndex() == 2 : !overlay->gameObject().activeSelf();
            ASSERT_EQ(done, f == 121) << "frame " << f << ": full at 2 s, done one frame later";
        }
        // The overlay's scene has been left, so there is nothing to activate again.
        if (c.isLoadingScene) break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, OverlayTest,
    ::testing::Values(OverlayCase{"with_an_ad", true, true, false, true, 60},
                      OverlayCase{"with_an_ad_but_no_internet", true, false, false, false, 60},
                      OverlayCase{"without_an_ad", false, true, false, false, 0},
                      OverlayCase{"loading_the_school", true, true, true, true, 60}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace frontend_test
