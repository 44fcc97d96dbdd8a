// The main menu's level selection panel and the level loader behind its Start button.
#include <string>

#include "core/prefs_keys.h"
#include "fixture.h"

namespace frontend_test {
namespace {

// Checks which level buttons the menu unlocks from the stored level, and how the panel and the
// loader component change scenes. A test that stores a level does so before it enters scene 1,
// because the locks are set when the menu starts. The panel is driven mostly by clicks on object
// paths, the loader by direct calls followed by counted frames. Results are read from the scene,
// the logs and the shared state of GameManager and Loading. Object names count from one and
// indexes from zero, so index 2 is Level3.
std::string levelButton(int i) {
    return "Canvas/LevelPanel/Panel/Level" + std::to_string(i + 1);
}

struct UnlockCase {
    const char* name;
    int levels;  ///< stored "Levels"; -1 leaves it absent
    // How many buttons are open, counted from the first: a stored 2 opens indexes 0 to 2, so 3,
    // and a stored 9 is capped at 5.
    int unlocked;
};

class LevelUnlock : public FrontEndTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlock, buttons_up_to_the_stored_level_are_unlocked_on_start) {
    const UnlockCase& c = GetParam();
    if (c.levels >= 0) eng::prefs().setInt(prefkey::Levels, c.levels);
    enter(1);
    for (int i = 0; i < 5; ++i) {
        auto* b = component<eng::Button>(levelButton(i));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->interactable, i < c.unlocked) << "button " << i;
        EXPECT_EQ(object(levelButton(i) + "/Lock")->activeSelf(), i >= c.unlocked) << "lock " << i;
    }
    // A stored level past the last button is accepted input, so even 9 must not log an error.
    EXPECT_EQ(errorsContaining("LevelSelection"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stored, LevelUnlock,
                         ::testing::Values(UnlockCase{"absent", -1, 1}, UnlockCase{"two", 2, 3},
                                           UnlockCase{"beyond_the_buttons", 9, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

class LevelSelectionTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // A stored 4 opens indexes 0 to 4, so a test may click whichever of the five buttons it
        // needs.
        eng::prefs().setInt(prefkey::Levels, 4);
        enter(1);
        levels = LevelSelection::Instance.get();
        ASSERT_TRUE(levels);
        ASSERT_TRUE(click("Canvas/Levels"));
    }
    bool frameShown(int i) { return object(levelButton(i) + "/Frame")->activeSelf(); }
    LevelSelection* levels = nullptr;
};

TEST_F(LevelSelectionTest, an_index_outside_the_buttons_is_reported_and_changes_nothing) {
    ASSERT_TRUE(click(levelButton(2)));
    // Called directly because no button has index 7; the click before it gives a selection that
    // must survive.
    levels->LevelSelect(7);
    EXPECT_EQ(errorsContaining("LevelSelection on 'Menu': LevelBtns[7] is outside LevelBtns"), 1u);
    EXPECT_EQ(GameManager::Instance().levelNumber, 2);
    EXPECT_TRUE(frameShown(2));
}

TEST_F(LevelSelectionTest, the_open_panel_holds_the_busy_guard_and_back_reloads_the_menu) {
    EXPECT_TRUE(GameManager::Instance().ForUI);
    ASSERT_TRUE(click("Canvas/Play"));
    // The click itself succeeds, so the missing log line shows that the handler refused it while
    // ForUI was set.
    EXPECT_EQ(logCount("ByteBrew event : Play_Pressed"), 0u);
    ASSERT_TRUE(click("Canvas/LevelPanel/Panel/Back"));
    frame();
    EXPECT_EQ(rt.activeSceneName(), "MainMenu");
    EXPECT_FALSE(active("Canvas/LevelPanel"));
    EXPECT_FALSE(GameManager::Instance().ForUI);
    EXPECT_EQ(Loading::CounterforDisplayAds, 0) << "a direct load";
}

struct LoaderCase {
    const char* name;
    bool reachable, showAd, forward;
    int loadFrame;  ///< frames from the press to the scene change
    bool asks;
};

class LevelLoader : public FrontEndTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(LevelLoader, loads_the_neighbouring_scene_after_its_wait) {
    const LoaderCase& c = GetParam();
    enter(1);
    device.reachable = c.reachable;
    auto* loader = component<Levelloader>("Menu");
    ASSERT_TRUE(loader);
    loader->ShowAdForward = loader->ShowAdBack = c.showAd;
    if (c.forward)
        loader->LoadLevel();
    else
        loader->Back();
    EXPECT_TRUE(active("LevelLoading"));
    // Stops one frame short of the load, so the ad request must be made before the scene changes.
    frames(c.loadFrame - 1);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
    EXPECT_EQ(interstitialRequests(""), c.asks ? 1u : 0u);
    frame();
    EXPECT_EQ(rt.activeSceneIndex(), c.forward ? 2 : 0);
    EXPECT_EQ(Loading::CounterforDisplayAds, 0) << "a direct load";
}

// The connection decides the wait: 162 frames with it, even without an ad, and 120 without it,
// when the ad flag has no effect.
INSTANTIATE_TEST_SUITE_P(
    Waits, LevelLoader,
    ::testing::Values(LoaderCase{"forward_with_internet_and_an_ad", true, true, true, 162, true},
                      LoaderCase{"forward_with_internet_without_an_ad", true, false, true, 162,
                                 false},
                      LoaderCase{"forward_without_internet", false, true, true, 120, false},
                      LoaderCase{"back_with_internet_and_an_ad", true, true, false, 162, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace frontend_test
