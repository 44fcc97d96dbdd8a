// The settings panel in the menu and in a gameplay scene, and the stored-flag button.
#include <string>

#include "audio/main_button_handler.h"
#include "core/prefs_keys.h"
#include "game/frontend/fixture.h"
#include "services/mob_ads_network.h"

namespace settings_test {
namespace {

using frontend_test::FrontEndTest;

constexpr int kMenu = 1, kSchool = 2;

// The helpers read the running scene through singletons and object paths, so they work only after
// enter(). storeSettings is the exception and belongs before it, because the panel reads the store
// when it starts.
class SettingsTest : public FrontEndTest {
  protected:
    SoundManager& sound() { return *SoundManager::instance; }
    float effects() { return sound().effectSource->volume(); }
    float loop() { return sound().loopSource->volume(); }
    float menuMusic() { return sound().BGSourceMain->volume(); }
    eng::Slider& slider(const char* name) {
        return *component<eng::Slider>(std::string("Settings/Popup/Panel/") + name);
    }
    std::string text(const char* name) {
        return component<eng::Text>(std::string("Settings/Popup/Panel/") + name)->text;
    }
    bool vibrationOn() { return object("Settings/Popup/Panel/VibrationOn")->activeSelf(); }
    bool vibrationOff() { return object("Settings/Popup/Panel/VibrationOff")->activeSelf(); }
    // Music feeds the effect and loop sources and Volume the menu music: storing 0.35 and 0.8
    // gives effects() 0.35 and menuMusic() 0.8 in the menu.
    void storeSettings(int isFirstTime, float music, float volume, int vibration) {
        eng::PrefStore& p = eng::prefs();
        p.setInt(prefkey::IsFirstTime, isFirstTime);
        p.setFloat(prefkey::Music, music);
        p.setFloat(prefkey::Volume, volume);
        p.setInt(prefkey::Vibration, vibration);
    }
};

struct StartCase {
    const char* name;
    int scene;
    int isFirstTime;  ///< stored; -1 for a fresh install
    // What the panel shows and applies afterwards.
    float musicSlider, volumeSlider, effects, menuMusic;
    bool vibrationOn;
};

class SettingsStart : public SettingsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SettingsStart, first_start_writes_the_defaults_and_later_starts_apply_the_stored_ones) {
    const StartCase& c = GetParam();
    // At -1 nothing is written and the panel meets an empty store. With the marker 2 the values
    // 0.35, 0.8 and 0 are stored as well, and the first start must replace them with the defaults.
    if (c.isFirstTime >= 0) storeSettings(c.isFirstTime, 0.35f, 0.8f, 0);
    // Set beforehand so that the check near the end proves the panel's start clears it. A guard
    // still set would keep the panel from opening.
    GameManager::Instance().ForUI = true;
    enter(c.scene);
    ASSERT_TRUE(SoundManager::instance);
    ASSERT_TRUE(sound().BGSourceMain) << "the menu music object kept from the boot scene";
    EXPECT_EQ(sound().inGameplay, c.scene == kSchool);
    const bool firstStart = c.isFirstTime != 1;
    eng::PrefStore& p = eng::prefs();
    EXPECT_EQ(p.getInt(prefkey::IsFirstTime), 1);
    EXPECT_FLOAT_EQ(p.getFloat(prefkey::Music), firstStart ? 1.0f : 0.35f);
    EXPECT_FLOAT_EQ(p.getFloat(prefkey::Volume), firstStart ? 1.0f : 0.8f);
    EXPECT_EQ(p.getInt(prefkey::Vibration), firstStart ? 1 : 0);
    EXPECT_FLOAT_EQ(slider("MusicSlider").value(), c.musicSlider);
    EXPECT_FLOAT_EQ(slider("VolumeSlider").value(), c.volumeSlider);
    // Sliders run in percent while stored levels are fractions: 0.35 is shown as 35 on the slider
    // and as "35%" in the text.
    EXPECT_EQ(text("MusicText"), std::to_string(static_cast<int>(c.musicSlider)) + "%");
    EXPECT_EQ(text("VolumeText"), std::to_string(static_cast<int>(c.volumeSlider)) + "%");
    EXPECT_FLOAT_EQ(effects(), c.effects);
    EXPECT_FLOAT_EQ(loop(), c.effects);
    EXPECT_FLOAT_EQ(menuMusic(), c.menuMusic);
    EXPECT_EQ(vibrationOn(), c.vibrationOn);
    EXPECT_EQ(vibrationOff(), !c.vibrationOn);
    EXPECT_FALSE(GameManager::Instance().ForUI);
    EXPECT_EQ(errorsContaining("Settings"), 0u);
}

// On a later start in the school the slider shows 80 although the menu music plays at 0, so the
// panel shows the stored level and not the audible one.
INSTANTIATE_TEST_SUITE_P(
    Starts, SettingsStart,
    ::testing::Values(
        // A first start leaves the sliders and buttons as the scene made them (100 %, on) and
        // sets every source to 1, the menu music too, even in a gameplay scene.
        StartCase{"first_start_in_the_menu", kMenu, -1, 100, 100, 1, 1, true},
        StartCase{"first_start_in_the_school", kSchool, -1, 100, 100, 1, 1, true},
        StartCase{"a_marker_other_than_1_counts_as_first", kSchool, 2, 100, 100, 1, 1, true},
        StartCase{"later_start_in_the_menu", kMenu, 1, 35, 80, 0.35f, 0.8f, false},
        StartCase{"later_start_in_the_school_keeps_the_menu_music_silent", kSchool, 1, 35, 80,
                  0.35f, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct SliderCase {
    const char* name;
    int scene;
    float expectedMenuMusic;
};

class SettingsVolume : public SettingsTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SettingsVolume, the_volume_slider_stores_its_level_and_gameplay_keeps_the_music_silent) {
    // Starts from a volume of 0.8, so the 0.5 checked below has to come from the slider.
    storeSettings(1, 1, 0.8f, 1);
    enter(GetParam().scene);
    slider("VolumeSlider").setValue(50);
    // The store changes in both scenes, even where the source stays at 0, so a level chosen during
    // gameplay is kept for the menu.
    EXPECT_FLOAT_EQ(eng::prefs().getFloat(prefkey::Volume), 0.5f);
    EXPECT_FLOAT_EQ(menuMusic(), GetParam().expectedMenuMusic);
    EXPECT_EQ(text("VolumeText"), "50%");
}

INSTANTIATE_TEST_SUITE_P(Scenes, SettingsVolume,
                         ::testing::Values(SliderCase{"menu", kMenu, 0.5f},
                                           SliderCase{"school", kSchool, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsTest, the_music_slider_sets_effects_and_loop_and_stores_the_level) {
    // Nothing is stored beforehand, so the first start sets the levels to 1 and the 0.4 below has
    // to come from the slider.
    enter(kSchool);
    slider("MusicSlider").setValue(40);
    EXPECT_FLOAT_EQ(effects(), 0.4f);
    EXPECT_FLOAT_EQ(loop(), 0.4f);
    EXPECT_FLOAT_EQ(eng::prefs().getFloat(prefkey::Music), 0.4f);
    EXPECT_EQ(text("MusicText"), "40%");
}

TEST_F(SettingsTest, opening_stops_time_and_the_loop_and_closing_restores_them) {
    // A music level other than 1 shows that closing brings back the stored level and not full
    // volume.
    storeSettings(1, 0.6f, 1, 1);
    enter(kSchool);
    ASSERT_TRUE(click("Settings/OpenButton"));
    EXPECT_TRUE(active("Settings/Popup"));
    EXPECT_FLOAT_EQ(rt.time().timeScale, 0);
    EXPECT_FLOAT_EQ(loop(), 0);
    EXPECT_TRUE(GameManager::Instance().ForUI);
    EXPECT_EQ(sound().effectSource->history.recentClips(), std::vector<std::string>{"click"});
    // This press has to work while timeScale is still 0.
    ASSERT_TRUE(click("Settings/Popup/Panel/Close"));
    EXPECT_FALSE(active("Settings/Popup"));
    EXPECT_FLOAT_EQ(rt.time().timeScale, 1);
    EXPECT_FLOAT_EQ(loop(), 0.6f);
    EXPECT_FALSE(GameManager::Instance().ForUI);
    EXPECT_EQ(MobAdsNetwork::instance->statusOfCustomBanner, BannerStatus::Hide);
}

TEST_F(SettingsTest, nothing_opens_while_the_busy_guard_is_set) {
    enter(kSchool);
    GameManager::Instance().ForUI = true;
    // The press itself succeeds. The guard takes effect behind it, ahead of the popup, the time
    // stop and the click sound.
    ASSERT_TRUE(click("Settings/OpenButton"));
    EXPECT_FALSE(active("Settings/Popup"));
    EXPECT_FLOAT_EQ(rt.time().timeScale, 1);
    EXPECT_TRUE(sound().effectSource->history.empty());
}

TEST_F(SettingsTest, home_goes_to_the_menu_through_the_loading_screen_0_25_s_later) {
    enter(kSchool);
    ASSERT_TRUE(click("Settings/OpenButton"));
    ASSERT_TRUE(click("Settings/Popup/Panel/Home"));
    EXPECT_FLOAT_EQ(rt.time().timeScale, 1) << "time runs again at once";
    // The guard is released at the press, like the time scale, and does not wait for the scene
    // change.
    EXPECT_FALSE(GameManager::Instance().ForUI);
    // The wait of 0.25 s is 15 frames at 60 a second: after 14 the school is still active, and the
    // fifteenth brings up Loading.
    frames(14);
    EXPECT_EQ(rt.activeSceneIndex(), kSchool);
    frame();
    EXPECT_EQ(rt.activeSceneName(), "Loading");
    EXPECT_EQ(Loading::SceneToLoad, kMenu);
    EXPECT_EQ(Loading::CounterforDisplayAds, 1);
    run(5);
    EXPECT_EQ(rt.activeSceneIndex(), kMenu);
}

TEST_F(SettingsTest, the_vibration_switch_toggles_and_plays_a_haptic_only_when_turned_on) {
    enter(kMenu);
    ASSERT_TRUE(click("Settings/OpenButton"));
    ASSERT_TRUE(vibrationOn());
    // The visible button shows the current state and pressing it switches to the other one, so
    // pressing VibrationOn turns vibration off.
    ASSERT_TRUE(click("Settings/Popup/Panel/VibrationOn"));
    EXPECT_EQ(eng::prefs().getInt(prefkey::Vibration), 0);
    EXPECT_FALSE(vibrationOn());
    EXPECT_TRUE(vibrationOff());
    EXPECT_EQ(haptic.medium, 0);
    ASSERT_TRUE(click("Settings/Popup/Panel/VibrationOff"));
    EXPECT_EQ(eng::prefs().getInt(prefkey::Vibration), 1);
    EXPECT_TRUE(vibrationOn());
    EXPECT_EQ(haptic.medium, 1);
    EXPECT_EQ(device.vibrations, 0) << "no fallback to the regular vibration";
    EXPECT_EQ(sound().effectSource->history.size(), 3u) << "open and both presses click";
}

TEST_F(SettingsTest, the_first_panel_of_a_scene_stays_the_instance_until_its_scene_ends) {
    enter(kMenu);
    eng::Ref<Settings> first = Settings::instance;
    ASSERT_TRUE(first);
    // Joins the menu scene while the first panel is alive, so the newcomer must leave the instance
    // alone.
    rt.createObject("Second").addComponent<Settings>();
    frame();
    EXPECT_EQ(Settings::instance, first);
    // The load takes effect during the next frame. It has to end the first panel's hold on the
    // instance, or the school's panel would be treated as a second one.
    rt.loadScene(kSchool);
    frame();
    ASSERT_TRUE(Settings::instance);
    // By reference, not address: the school's panel may reuse the menu's memory.
    EXPECT_FALSE(first);
    EXPECT_TRUE(Settings::instance->inGameplay);
}

// ---- MainButtonHandler -----------------------------------------------------------------

struct StoredFlagCase {
    const char* name;
    int stored;  ///< -1: absent
    bool interactable;
};

class StoredFlagButton : public FrontEndTest,
                         public ::testing::WithParamInterface<StoredFlagCase> {};

TEST_P(StoredFlagButton, is_interactable_exactly_when_its_key_holds_1) {
    const StoredFlagCase& c = GetParam();
    if (c.stored >= 0) eng::prefs().setInt("SeatButton", c.stored);
    enter(kMenu);
    auto& o = rt.createObject("Seat");
    auto& button = o.addComponent<eng::Button>();
    auto& handler = o.addComponent<MainButtonHandler>();
    // Set before the first frame, since the handler reads its key when it starts there.
    handler.buttonPlayerPref = "SeatButton";
    frame();
    EXPECT_EQ(button.interactable, c.interactable);
    eng::prefs().setInt("SeatButton", 1);
    handler.checkButton();
    EXPECT_TRUE(button.interactable) << "checkButton reads the key again";
    eng::prefs().setInt("SeatButton", 0);
    // The key went from 1 back to 0, so checkButton must be able to switch the button off as well
    // as on.
    handler.checkButton();
    EXPECT_FALSE(button.interactable);
    // Does two things: it makes the button interactable and stores 1 over the 0 written just
    // before, so a later checkButton agrees with it.
    handler.enableButton();
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(eng::prefs().getInt("SeatButton"), 1);
}

// A stored 2 leaves the button off, so the key is compared with 1 and not just tested for being
// non-zero. An absent key behaves like 0.
INSTANTIATE_TEST_SUITE_P(Keys, StoredFlagButton,
                         ::testing::Values(StoredFlagCase{"absent", -1, false},
                                           StoredFlagCase{"zero", 0, false},
                                           StoredFlagCase{"one", 1, true},
                                           StoredFlagCase{"two", 2, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace settings_test
