#include "content/frontend_scenes.h"

#include <string>

#include "audio/bg_sound_controller.h"
#include "audio/settings.h"
#include "audio/sound_manager.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/runtime/media.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "frontend/level_selection.h"
#include "frontend/loading.h"
#include "frontend/main_menu.h"
#include "services/service_objects.h"

using namespace eng;
using namespace kit;
using namespace palette;

namespace {

/// A full-screen shade that catches every pointer, so a popup above it is modal.
void blocker(Runtime& rt, GameObject& popup) {
    fullScreen(rt, "Blocker", popup, kBlocker).raycastTarget = true;
}

/// A bar track with the fill image inside it; returns the fill ("<track>/Bar").
Image& progressBar(Runtime& rt, GameObject& parent, Vec2 pos, Vec2 size) {
    auto& track = panel(rt, "BarTrack", parent, kCentre, pos, size, kTrack);
    auto& o = rt.createObject("Bar", &track);
    auto& r = o.addComponent<UiRect>();
    r.stretch();
    r.sizeDelta = {-12, -12};  // a margin of the track around the fill
    auto& fill = o.addComponent<Image>();
    fill.color = kGold;
    fill.fillMethod = FillMethod::Horizontal;
    fill.setFillAmount(0);
    return fill;
}

Slider& slider(Runtime& rt, const char* name, GameObject& parent, Vec2 pos, Vec2 size,
               float value) {
    auto& o = rt.createObject(name, &parent);
    place(o, kCentre, pos, size);
    o.addComponent<Image>().color = kTrack;
    auto& s = o.addComponent<Slider>();
    s.minValue = 0;
    s.maxValue = 100;
    s.wholeNumbers = true;
    s.setValueWithoutNotify(value);
    return s;
}

Camera& camera(Runtime& rt, Vec3 at, Vec3 lookAt, Color background) {
    auto& o = rt.createObject("Main Camera");
    o.transform().setPosition(at);
    o.transform().lookAt(lookAt);
    auto& c = o.addComponent<Camera>();
    c.background = background;
    c.fieldOfView = 55;
    return c;
}

}  // namespace

SoundManager& buildSoundManager(Runtime& rt) {
    auto& o = rt.createObject("SoundManager");
    auto source = [&](const char* name, bool loop) -> AudioSource& {
        auto& s = rt.createObject(name, &o).addComponent<AudioSource>();
        s.loop = loop;
        return s;
    };
    AudioSource& effects = source("Effects", false);
    AudioSource& loop = source("Loop", true);
    AudioSource& music = source("LoudMusic", false);
    auto& sm = o.addComponent<SoundManager>();
    sm.effectSource = &effects;
    sm.loopSource = &loop;
    sm.musicSource = &music;
    return sm;
}

void buildMenuMusic(Runtime& rt) {
    auto& bg = rt.createObject("BgSoundMain");
    auto& music = bg.addComponent<AudioSource>();
    music.clip = AudioClip{"music"};
    music.loop = true;
    music.playOnAwake = true;
    bg.addComponent<BgSoundController>();
}

Settings& buildSettingsPanel(Runtime& rt, bool inGameplay) {
    auto& root = canvas(rt, "Settings", 20);
    auto& settings = root.addComponent<Settings>();
    settings.inGameplay = inGameplay;
    settings.SettingOpenButton =
        &button(rt, "OpenButton", root, kTopRight, {-24, -24}, {150, 64}, "Settings", kQuiet, 26);

    auto& popup = rt.createObject("Popup", &root);
    popup.addComponent<UiRect>().stretch();
    blocker(rt, popup);
    auto& p = panel(rt, "Panel", popup, kCentre, {0, 0}, {720, 540}, kPanel);
    label(rt, "Title", p, kTop, {0, -20}, {400, 60}, "Settings", 44);
    settings.SettingCloseButton =
        &button(rt, "Close", p, kTopRight, {-18, -18}, {64, 64}, "X", kQuiet, 30);

    auto row = [&](const char* name, float y, const char* caption) {
        label(rt, name, p, kCentre, {-250, y}, {180, 50}, caption, 30, kSoftText, TextAlign::Left);
    };
    row("MusicLabel", 120, "Effects");
    auto& music = slider(rt, "MusicSlider", p, {20, 120}, {320, 26}, 100);
    settings.MusicSlider = &music;
    settings.MusicText = &label(rt, "MusicText", p, kCentre, {285, 120}, {120, 50}, "100%", 30);
    row("VolumeLabel", 30, "Music");
    auto& volume = slider(rt, "VolumeSlider", p, {20, 30}, {320, 26}, 100);
    settings.VolumeSlider = &volume;
    settings.VolumeText = &label(rt, "VolumeText", p, kCentre, {285, 30}, {120, 50}, "100%", 30);
    row("VibrationLabel", -60, "Vibration");
    settings.VibrationButtonOn =
        &button(rt, "VibrationOn", p, kCentre, {40, -60}, {200, 64}, "On", kGo);
    auto& off = button(rt, "VibrationOff", p, kCentre, {40, -60}, {200, 64}, "Off", kQuiet);
    off.gameObject().setActive(false);
    settings.VibrationButtonOff = &off;
    settings.HomeButton = &button(rt, "Home", p, kBottom, {0, 36}, {280, 76}, "Home", kButton, 34);

    music.onValueChanged.addPersistent(settings, "MusicBtn");
    volume.onValueChanged.addPersistent(settings, "VolumeBtn");
    popup.setActive(false);
    settings.SettingPanelPopup = &popup;
    return settings;
}

void buildBootScene(Runtime& rt, Scene&) {
    buildServiceObjects(rt);

    buildMenuMusic(rt);

    auto& ui = canvas(rt, "Canvas", 0);
    fullScreen(rt, "Background", ui, kBackground);
    label(rt, "Title", ui, kCentre, {0, 140}, {1000, 110}, "School Missions", 84, kGold);
    label(rt, "Subtitle", ui, kCentre, {0, 60}, {1000, 50}, "A day of missions at school", 32,
          kSoftText);
    Image& bar = progressBar(rt, ui, {0, -120}, {760, 44});
    label(rt, "Caption", ui, kCentre, {0, -180}, {600, 44}, "Loading...", 28, kSoftText);

    rt.createObject("Boot").addComponent<LoadingStarting>().Bar = &bar;
}

void buildMainMenuScene(Runtime& rt, Scene&) {
    buildSoundManager(rt);
    auto& menuObject = rt.createObject("Menu");
    auto& menu = menuObject.addComponent<Mainmenu>();
    auto& levels = menuObject.addComponent<LevelSelection>();
    auto& loader = menuObject.addComponent<Levelloader>();
    auto& opener = menuObject.addComponent<PanelOpener>();

    auto& ui = canvas(rt, "Canvas", 0);
    fullScreen(rt, "Background", ui, kBackground);
    label(rt, "Title", ui, kCentre, {0, 220}, {1000, 110}, "School Missions", 84, kGold);
    label(rt, "Subtitle", ui, kCentre, {0, 150}, {1000, 50}, "A day of missions at school", 32,
          kSoftText);
    menu.PlayBtn = &button(rt, "Play", ui, kCentre, {0, 10}, {380, 120}, "PLAY", kGo, 56);
    const float row = -150;
    auto& levelsBtn = button(rt, "Levels", ui, kCentre, {-390, row}, {240, 80}, "Levels", kButton);
    menu.PolicyBtn =
        &button(rt, "Privacy", ui, kCentre, {-130, row}, {240, 80}, "Privacy", kButton);
    menu.VisitWebBtn =
        &button(rt, "Website", ui, kCentre, {130, row}, {240, 80}, "Website", kButton);
    menu.RateusBtn = &button(rt, "RateUs", ui, kCentre, {390, row}, {240, 80}, "Rate us", kButton);
    label(rt, "Hint", ui, kBottom, {0, 24}, {800, 36}, "Back (Esc) to leave the game", 24,
          kSoftText);

    // Privacy notice.
    auto& privacy = rt.createObject("PrivacyPopup", &ui);
    privacy.addComponent<UiRect>().stretch();
    blocker(rt, privacy);
    auto& pp = panel(rt, "Panel", privacy, kCentre, {0, 0}, {820, 500}, kPanel);
    label(rt, "Title", pp, kTop, {0, -24}, {600, 60}, "Privacy", 44);
    label(rt, "Line1", pp, kCentre, {0, 100}, {760, 40},
          "This game shows ads and counts how it is played.", 28, kSoftText);
    label(rt, "Line2", pp, kCentre, {0, 55}, {760, 40},
          "No name or contact is asked for or stored.", 28, kSoftText);
    label(rt, "Line3", pp, kCentre, {0, 10}, {760, 40}, "The policy page has the details.", 28,
          kSoftText);
    auto& policyLink =
        button(rt, "PolicyLink", pp, kCentre, {0, -70}, {420, 70}, "Read the policy", kQuiet, 28);
    policyLink.onClick.addPersistent(menu, "VisitWebsitePolicy");
    menu.PolicyOkBtn = &button(rt, "OK", pp, kBottom, {0, 30}, {240, 76}, "OK", kGo, 34);
    privacy.setActive(false);
    menu.PrivacyPopup = &privacy;

    // Exit confirmation, opened by the back key.
    auto& exitPopup = rt.createObject("ExitPopup", &ui);
    exitPopup.addComponent<UiRect>().stretch();
    blocker(rt, exitPopup);
    auto& ep = panel(rt, "Panel", exitPopup, kCentre, {0, 0}, {620, 320}, kPanel);
    label(rt, "Question", ep, kCentre, {0, 70}, {560, 60}, "Leave the game?", 42);
    menu.YesBtn = &button(rt, "Yes", ep, kCentre, {-130, -60}, {220, 80}, "Yes", kDanger, 34);
    menu.NoBtn = &button(rt, "No", ep, kCentre, {130, -60}, {220, 80}, "No", kGo, 34);
    exitPopup.setActive(false);
    menu.ExitPopup = &exitPopup;

    // Level selection: a row of levels, then Start goes on to the next scene of the build.
    auto& levelPanel = rt.createObject("LevelPanel", &ui);
    levelPanel.addComponent<UiRect>().stretch();
    blocker(rt, levelPanel);
    auto& lp = panel(rt, "Panel", levelPanel, kCentre, {0, 0}, {1000, 540}, kPanel);
    label(rt, "Title", lp, kTop, {0, -24}, {600, 60}, "Choose a level", 44);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Level" + std::to_string(i + 1);
        auto& b = plainButton(rt, name.c_str(), lp, kCentre,
                              {-360.0f + 180.0f * static_cast<float>(i), 40}, {150, 150}, kButton);
        b.interactable = false;  // locked until UnlockLevels says otherwise
        auto& bo = b.gameObject();
        // Child 0 is the selection frame and child 1 the lock; the caption comes after them.
        auto& frame = panel(rt, "Frame", bo, kBottom, {0, -26}, {150, 12}, kGold);
        frame.getComponent<Image>()->raycastTarget = false;
        frame.setActive(false);
        label(rt, "Lock", bo, kBottom, {0, 8}, {150, 34}, "locked", 22, kSoftText);
        caption(rt, bo, std::to_string(i + 1), 56);
        b.onClick.addPersistent(levels, "LevelSelect", i);
        levels.LevelBtns.push_back(&bo);
    }
    levels.Img = &label(rt, "Hint", lp, kCentre, {0, -90}, {800, 44}, "Pick a level, then Start",
                        30, kSoftText)
                      .gameObject();
    auto& back = button(rt, "Back", lp, kBottom, {-200, 36}, {260, 76}, "Back", kQuiet, 34);
    back.onClick.addPersistent(levels, "Back");
    auto& startBtn = button(rt, "Start", lp, kBottom, {200, 36}, {260, 76}, "Start", kGo, 34);
    startBtn.onClick.addPersistent(loader, "LoadLevel");
    levelPanel.setActive(false);
    opener.panel = &levelPanel;
    levelsBtn.onClick.addPersistent(opener, "Open");

    // The level loader's wait, drawn over everything.
    auto& loading = canvas(rt, "LevelLoading", 30);
    fullScreen(rt, "Shade", loading, kLoadingShade).raycastTarget = true;
    label(rt, "Caption", loading, kCentre, {0, 0}, {800, 60}, "Loading...", 44, kSoftText);
    loading.setActive(false);
    loader.LoadingCanvas = &loading;

    buildSettingsPanel(rt, false);
}

void buildLoadingScene(Runtime& rt, Scene&) {
    buildSoundManager(rt);
    auto& ui = canvas(rt, "Canvas", 0);
    fullScreen(rt, "Background", ui, kBackground);
    label(rt, "Title", ui, kCentre, {0, 120}, {1000, 90}, "Loading", 64, kGold);
    auto& plain = label(rt, "LoadingText", ui, kCentre, {0, -40}, {1000, 50},
                        "Getting the school ready...", 32, kSoftText);
    plain.gameObject().setActive(false);
    auto& withAd = label(rt, "LoadingAdText", ui, kCentre, {0, -40}, {1000, 50},
                         "Getting the school ready... an ad comes first", 32, kSoftText);
    withAd.gameObject().setActive(false);
    Image& bar = progressBar(rt, ui, {0, -120}, {760, 44});

    auto& loading = rt.createObject("Loading").addComponent<Loading>();
    loading.Bar = &bar;
    loading.LoadingText = &plain.gameObject();
    loading.LoadingAdText = &withAd.gameObject();
}

void buildSchoolPlaceholder(Runtime& rt, Scene&) {
    buildSoundManager(rt);
    camera(rt, {0, 9, -16}, {0, 0, 2}, kPlainSky);
    solid(rt, "Floor", nullptr, {0, -0.25f, 0}, {30, 0.5f, 30}, kPlainFloor);
    solid(rt, "WallNorth", nullptr, {0, 1.5f, 15}, {30, 3, 0.4f}, kPlainWall);
    solid(rt, "WallEast", nullptr, {15, 1.5f, 0}, {0.4f, 3, 30}, kPlainWall);
    solid(rt, "WallWest", nullptr, {-15, 1.5f, 0}, {0.4f, 3, 30}, kPlainWall);
    for (int i = 0; i < 6; ++i) {
        const float x = -6.0f + 4.0f * static_cast<float>(i % 3);
        const float z = 2.0f + 4.0f * static_cast<float>(i / 3);
        solid(rt, ("Desk" + std::to_string(i + 1)).c_str(), nullptr, {x, 0.4f, z}, {2, 0.8f, 1.2f},
              kPlainWood);
    }

    auto& hud = canvas(rt, "Canvas", 0);
    label(rt, "Title", hud, kTop, {0, -24}, {800, 50}, "School (placeholder)", 34);
    buildSettingsPanel(rt, true);
}

void registerGameScenes(Runtime& rt, SchoolBuilder school) {
    rt.addScene(0, "Boot", buildBootScene);
    rt.addScene(1, "MainMenu", buildMainMenuScene);
    rt.addScene(2, "School", school ? school : &buildSchoolPlaceholder);
    rt.addScene(3, "Loading", buildLoadingScene);
}
