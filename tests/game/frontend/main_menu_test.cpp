// The main menu: its busy guard across play, privacy, the back key and the settings panel, the
// play transition, the links, the exit popup and the first-run values.
#include <string>

#include "core/prefs_keys.h"
#include "fixture.h"
#include "services/mob_ads_network.h"
#include "support/case_name.h"

namespace frontend_test {
namespace {

// Drives the main menu by clicks and key presses and checks that one thing at a time can be open.
// The shared state is GameManager's ForUI: an opener takes it, other openers are refused while it
// is set, and closing the popup or finishing the scene load frees it. Refusals are silent, so they
// are seen through log counts, popup states and sound history. MainMenuTest enters scene 1 in
// SetUp; MenuFirstRun enters it in the test body because its preference must be stored first.
// Several timing checks count frames at sixty to the second.
constexpr const char* kPlayPressed = "ByteBrew event : Play_Pressed";

class MainMenuTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        enter(1);
    }
};

// What opens something in the menu, and what each then tries.
enum class Opener { Privacy, ExitPopup, PlayTransition, SettingsPanel };
// Supplies both halves of the test name, as in privacy_then_exit_popup, so the names must stay
// distinct and use characters that a test name allows.
const char* openerName(Opener o) {
    switch (o) {
        case Opener::Privacy:
            return "privacy";
        case Opener::ExitPopup:
            return "exit_popup";
        case Opener::PlayTransition:
            return "play_transition";
        case Opener::SettingsPanel:
            return "settings_panel";
    }
    // Reached just for a value outside the enum; the switch has no default case.
    return "";
}

class MenuGuard : public MainMenuTest,
                  public ::testing::WithParamInterface<std::tuple<Opener, Opener>> {
  protected:
    // Used for the blocked opener too: a click returns true when the button was pressed, even if
    // the menu then refuses to open anything. What opened has to be checked separately.
    void open(Opener o) {
        switch (o) {
            case Opener::Privacy:
                EXPECT_TRUE(click("Canvas/Privacy"));
                break;
            case Opener::ExitPopup:
                pressBack();
                break;
            case Opener::PlayTransition:
                EXPECT_TRUE(click("Canvas/Play"));
                break;
            case Opener::SettingsPanel:
                EXPECT_TRUE(click("Settings/OpenButton"));
                break;
        }
    }
};

TEST_P(MenuGuard, an_open_popup_or_the_play_transition_blocks_the_other_openers) {
    const auto [first, second] = GetParam();
    open(first);
    // Without the guard taken here, the second opener would not be blocked and the checks below
    // would mean nothing.
    ASSERT_TRUE(GameManager::Instance().ForUI);
    open(second);
    // Only what the first opener opened is open, and play ran at most once.
    EXPECT_EQ(active("Canvas/PrivacyPopup"), first == Opener::Privacy);
    EXPECT_EQ(active("Canvas/ExitPopup"), first == Opener::ExitPopup);
    // When both openers are the same this still expects the popup to be open, so a second press
    // must not toggle it shut.
    EXPECT_EQ(active("Settings/Popup"), first == Opener::SettingsPanel);
    EXPECT_EQ(logCount(kPlayPressed), first == Opener::PlayTransition ? 1u : 0u);
    // The settings panel stops game time; the other three leave it running, and a refused settings
    // click must not stop it.
    EXPECT_FLOAT_EQ(rt.time().timeScale, first == Opener::SettingsPanel ? 0.0f : 1.0f);
    // The back key is written to the log on every press, blocked or not.
    const int backPresses = (first == Opener::ExitPopup) + (second == Opener::ExitPopup);
    // Exit popup twice gives 2, exit popup with another opener gives 1, and the remaining pairs
    // give 0.
    EXPECT_EQ(logCount("exit popup"), static_cast<std::size_t>(backPresses));
    // A refused opener must not release the guard that the first one holds.
    EXPECT_TRUE(GameManager::Instance().ForUI);
}

// Four openers combined with four make 16 pairs, including each opener followed by itself.
INSTANTIATE_TEST_SUITE_P(
    Pairs, MenuGuard,
    ::testing::Combine(::testing::Values(Opener::Privacy, Opener::ExitPopup, Opener::PlayTransition,
                                         Opener::SettingsPanel),
                       ::testing::Values(Opener::Privacy, Opener::ExitPopup, Opener::PlayTransition,
                                         Opener::SettingsPanel)),
    [](const auto& p) {
        return std::string(openerName(std::get<0>(p.param))) + "_then_" +
               openerName(std::get<1>(p.param));
    });

TEST_F(MainMenuTest, a_tap_of_the_back_key_shorter_than_a_frame_opens_the_exit_popup) {
    ASSERT_FALSE(active("Canvas/ExitPopup"));
    rt.input().setKey(eng::KeyCode::Escape, true);
    // Both changes happen between two frames, so a menu that looked just at the key's current
    // state would miss the press.
    rt.input().setKey(eng::KeyCode::Escape, false);  // up again before the next frame
    frame();
    EXPECT_TRUE(active("Canvas/ExitPopup"));
}

struct CloseCase {
    const char* name;
    const char* openButton;  ///< empty: the back key
    const char* closeButton;
};

class MenuClose : public MainMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MenuClose, closing_a_popup_frees_the_play_button) {
    const CloseCase& c = GetParam();
    if (*c.openButton)
        ASSERT_TRUE(click(c.openButton));
    else
        pressBack();
    // Pressed while the popup is open, to show that the button is blocked before the closing is
    // tested.
    ASSERT_TRUE(click("Canvas/Play"));
    EXPECT_EQ(logCount(kPlayPressed), 0u);
    ASSERT_TRUE(click(c.closeButton));
    EXPECT_FALSE(GameManager::Instance().ForUI);
    // Matters for the settings case, where opening the panel set the time scale to 0.
    EXPECT_FLOAT_EQ(rt.time().timeScale, 1.0f);
    ASSERT_TRUE(click("Canvas/Play"));
    // One in total: the blocked press was dropped, not kept and run after the popup closed.
    EXPECT_EQ(logCount(kPlayPressed), 1u);
}

INSTANTIATE_TEST_SUITE_P(Popups, MenuClose,
                         ::testing::Values(CloseCase{"privacy_ok", "Canvas/Privacy",
                                                     "Canvas/PrivacyPopup/Panel/OK"},
                                           CloseCase{"exit_no", "", "Canvas/ExitPopup/Panel/No"},
                                           CloseCase{"settings_close", "Settings/OpenButton",
                                                     "Settings/Popup/Panel/Close"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, play_pressed_twice_makes_one_transition_to_the_loading_screen_after_0_2_s) {
    ASSERT_TRUE(click("Canvas/Play"));
    ASSERT_TRUE(click("Canvas/Play"));
    EXPECT_EQ(logCount(kPlayPressed), 1u) << "reported in the frame of the press";
    auto* effects = component<eng::AudioSource>("SoundManager/Effects");
    ASSERT_TRUE(effects);
    // A single clip shows that the second press made no sound of its own.
    EXPECT_EQ(effects->history.recentClips(), std::vector<std::string>{"whoosh"});
    // 0.2 s is 12 frames: the menu is still there after 11, with the guard held, and the next
    // frame loads.
    frames(11);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
    EXPECT_TRUE(GameManager::Instance().ForUI);
    frame();
    EXPECT_EQ(rt.activeSceneName(), "Loading");
    EXPECT_FALSE(GameManager::Instance().ForUI);
    EXPECT_EQ(Loading::SceneToLoad, 2);
    // A second transition would have raised the counter to 2 and shifted the ad turn of later
    // passages.
    EXPECT_EQ(Loading::CounterforDisplayAds, 1) << "one passage";
}

TEST_F(MainMenuTest, the_back_key_logs_every_press_and_opens_the_exit_popup_once) {
    pressBack();
    pressBack();
    // The log is written before the guard is looked at, so the refused press counts here but makes
    // no sound.
    EXPECT_EQ(logCount("exit popup"), 2u);
    EXPECT_TRUE(active("Canvas/ExitPopup"));
    auto* effects = component<eng::AudioSource>("SoundManager/Effects");
    ASSERT_TRUE(effects);
    EXPECT_EQ(effects->history.size(), 1u) << "one click sound, for the opening press";
    ASSERT_TRUE(click("Canvas/ExitPopup/Panel/No"));
    EXPECT_FALSE(active("Canvas/ExitPopup"));
    EXPECT_FALSE(GameManager::Instance().ForUI);
}

TEST_F(MainMenuTest, yes_quits_at_once) {
    pressBack();
    ASSERT_TRUE(click("Canvas/ExitPopup/Panel/Yes"));
    // No frame runs after the click, so the request must be made in the button's own handler.
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(MainMenuTest, links_open_in_every_state_and_leave_the_popups_as_they_are) {
    pressBack();
    ASSERT_TRUE(click("Canvas/RateUs"));
    ASSERT_TRUE(click("Canvas/Website"));
    EXPECT_TRUE(active("Canvas/ExitPopup"));
    EXPECT_TRUE(GameManager::Instance().ForUI);
    // The exit popup has to close first, or the guard would refuse the privacy popup and its link
    // could not be reached.
    ASSERT_TRUE(click("Canvas/ExitPopup/Panel/No"));
    ASSERT_TRUE(click("Canvas/Privacy"));
    ASSERT_TRUE(click("Canvas/PrivacyPopup/Panel/PolicyLink"));
    // The list keeps the order of the clicks: rating, website, then policy.
    EXPECT_EQ(device.opened,
              (std::vector<std::string>{"market://details?id=com.schoolgame.missions",
                                        "https://example.org/schoolgame/",
                                        "https://example.org/schoolgame/privacy-policy.html"}));
    EXPECT_EQ(logCount("ByteBrew event : Rateus_Pressed"), 1u);
}

struct LinkCase {
    const char* address;
    bool opens;
};
class MenuLinkNotice : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {
  protected:
    // Finds the text even when its object is inactive. The reference follows later changes, so the
    // test copies the starting text before it clicks.
    const std::string& hint() {
        return rt.findIncludingInactive("Canvas/Hint")->getComponent<eng::Text>()->text;
    }
};

TEST_P(MenuLinkNotice, a_link_nothing_can_open_says_so_for_3_s_then_the_hint_returns) {
    const std::string before = hint();
    rt.findObjectOfType<Mainmenu>()->websiteAddress = GetParam().address;
    ASSERT_TRUE(click("Canvas/Website"));
    EXPECT_EQ(hint(), GetParam().opens ? before : Mainmenu::kNoLinkOpener);
    run(1.5);
    ASSERT_TRUE(click("Canvas/Website"));  // a second failure keeps the notice its own 3 s
    // Now 3.5 s after the first click but 2 s after the second: a timer left over from the first
    // would already have removed the notice.
    run(2);
    EXPECT_EQ(hint(), GetParam().opens ? before : Mainmenu::kNoLinkOpener);
    // 3.2 s after the second click, just past its own 3 s.
    run(1.2);
    EXPECT_EQ(hint(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MenuLinkNotice,
    ::testing::Values(LinkCase{"https://example.org/schoolgame/", true},
                      LinkCase{"file:///etc/passwd", false}, LinkCase{"", false}),
    testsupport::caseNames([](const LinkCase& c) { return std::string(c.address); }));

TEST_F(MainMenuTest, start_keeps_the_screen_on_and_clears_the_run_state) {
    EXPECT_EQ(device.sleepTimeout, -1);
    EXPECT_FALSE(Mainmenu::isPolicy);
    EXPECT_EQ(GameManager::Instance().playerPosition, 0);
    auto* ads = MobAdsNetwork::instance.get();
    ASSERT_TRUE(ads);
    EXPECT_EQ(ads->statusOfBanner, BannerStatus::Show);
}

struct FirstRunCase {
    const char* name;
    int storedIsFirst;  ///< -1: absent
    bool writesDay;
};

class MenuFirstRun : public FrontEndTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(MenuFirstRun, the_first_start_writes_IsFirst_and_Day_and_later_starts_write_nothing) {
    const FirstRunCase& c = GetParam();
    // Stored before the scene is entered, because the menu's start is what reads it.
    if (c.storedIsFirst >= 0) eng::prefs().setInt(prefkey::IsFirst, c.storedIsFirst);
    enter(1);
    // The test does not write Day itself, so the key's presence shows whether the menu did.
    EXPECT_EQ(eng::prefs().hasKey(prefkey::Day), c.writesDay);
    // A first start leaves 1; otherwise the stored value stays, so 5 must still be 5 and not be
    // reset to 1.
    EXPECT_EQ(eng::prefs().getInt(prefkey::IsFirst), c.writesDay ? 1 : c.storedIsFirst);
    if (c.writesDay) {
        EXPECT_EQ(eng::prefs().getInt(prefkey::Day), 1);
    }
}

// A stored 0 counts as a first run just like an absent key, while 1 and 5 both count as later
// runs.
INSTANTIATE_TEST_SUITE_P(Stores, MenuFirstRun,
                         ::testing::Values(FirstRunCase{"empty_store", -1, true},
                                           FirstRunCase{"stored_zero", 0, true},
                                           FirstRunCase{"after_a_first_run", 1, false},
                                           FirstRunCase{"any_other_value", 5, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace frontend_test
