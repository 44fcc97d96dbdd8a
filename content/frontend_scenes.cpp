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
    // Callers create this before the popup's panel, which makes the panel the later sibling. Keep
    // that order, or the shade would lie over the panel's own buttons.
    fullScreen(rt, "Blocker", popup, kBlocker).raycastTarget = true;
}

/// A popup's panel ("Panel"), `width` wide along the bottom of the screen.
GameObject& bottomPanel(Runtime& rt, GameObject& popup, float width) {
    // The panel ends 8 + 236 = 244 units above the screen's bottom edge, about a third of the 720
    // reference height, so the top centre stays free.
    return panel(rt, "Panel", popup, kBottom, {0, 8}, {width, 236}, kPanel);
}

// Every screen keeps the top centre free: the banners are drawn there (see the ad layout test),
// and what a player taps or reads sits in the bottom band or the side columns.

/// The game's name and tagline in the top-left column ("Title", "Subtitle").
void gameTitle(Runtime& rt, GameObject& ui) {
    // The title box ends at 28 + 150 = 178 units from the top, and the subtitle starts at 184. A
    // longer name that wraps further has no room to grow into.
    label(rt, "Title", ui, kTopLeft, {28, -28}, {290, 150}, "School Missions", 56, kGold,
          TextAlign::Left);
    label(rt, "Subtitle", ui, kTopLeft, {28, -184}, {290, 64}, "A day of missions at school", 24,
          kSoftText, TextAlign::Left);
}

/// A bar track along the bottom with the fill image inside it; returns the fill
/// ("<track>/Bar").
Image& progressBar(Runtime& rt, GameObject& parent, float y) {
    auto& track = panel(rt, "BarTrack", parent, kBottom, {0, y}, {760, 40}, kTrack);
    auto& o = rt.createObject("Bar", &track);
    auto& r = o.addComponent<UiRect>();
    r.stretch();
    // Relative to the stretched parent: a 760 by 40 track leaves a fill of 748 by 28.
    r.sizeDelta = {-12, -12};  // a margin of the track around the fill
    auto& fill = o.addComponent<Image>();
    fill.color = kGold;
    fill.fillMethod = FillMethod::Horizontal;
    // Starts empty. Both callers hand the returned image to the behaviour that has the scene's
    // progress to show.
    fill.setFillAmount(0);
    return fill;
}

// A track with a whole-number range of 0 to 100. The limits are set before the value, so that 100
// is taken against this range and not the component's defaults.
Slider& slider(Runtime& rt, const char* name, GameObject& parent, Vec2 pos, Vec2 size,
               float value) {
    auto& o = rt.createObject(name, &parent);
    place(o, kTop, pos, size);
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
    // The position has to be set first, because lookAt works out the direction from where the
    // object stands.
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
    // The written return type matters: a deduced one would drop the reference, and the pointers
    // stored below would not be to the components themselves.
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

// The boot scene is the one caller. Calling this from the menu scene as well would add another
// looping source each time the menu is built, beside the one kept through loads.
void buildMenuMusic(Runtime& rt) {
    auto& bg = rt.createObject("BgSoundMain");
    auto& music = bg.addComponent<AudioSource>();
    music.clip = AudioClip{"music"};
    music.loop = true;
    music.playOnAwake = true;
    bg.addComponent<BgSoundController>();
}

Settings& buildSettingsPanel(Runtime& rt, bool inGameplay) {
    // Order 20 lies above the scenes' own canvases at 0 and below the level loader's at 30.
    auto& root = canvas(rt, "Settings", 20);
    // The component sits on the canvas root, outside Popup, so it and the open button stay active
    // while the popup is off.
    auto& settings = root.addComponent<Settings>();
    settings.inGameplay = inGameplay;
    settings.SettingOpenButton =
        &button(rt, "OpenButton", root, kTopRight, {-24, -24}, {150, 64}, "Settings", kQuiet, 26);

    // The right-hand column, under the open button.
    auto& popup = rt.createObject("Popup", &root);
    popup.addComponent<UiRect>().stretch();
    blocker(rt, popup);
    // The open button ends 24 + 64 = 88 units from the top, so the panel starts at 100 and reaches
    // 700 of the 720 reference units. Another row has to fit inside the panel.
    auto& p = panel(rt, "Panel", popup, kTopRight, {-16, -100}, {310, 600}, kPanel);
    label(rt, "Title", p, kTop, {-20, -16}, {220, 56}, "Settings", 40);
    settings.SettingCloseButton =
        &button(rt, "Close", p, kTopRight, {-12, -12}, {56, 56}, "X", kQuiet, 28);

    // Places just the caption; the control that belongs to the row is added by the code after each
    // call.
    auto row = [&](const char* name, float y, const char* caption) {
        label(rt, name, p, kTop, {0, y}, {270, 36}, caption, 26, kSoftText, TextAlign::Left);
    };
    // Names and captions cross over here: the objects and fields named Music carry the caption
    // "Effects", and those named Volume carry "Music". Go by the caption when changing what a
    // slider controls.
    row("MusicLabel", -86, "Effects");
    auto& music = slider(rt, "MusicSlider", p, {-45, -142}, {190, 26}, 100);
    settings.MusicSlider = &music;
    // Written by hand to match the slider's 100, since no handler is bound yet that could fill it
    // in.
    settings.MusicText = &label(rt, "MusicText", p, kTop, {100, -134}, {80, 40}, "100%", 26);
    row("VolumeLabel", -196, "Music");
    auto& volume = slider(rt, "VolumeSlider", p, {-45, -252}, {190, 26}, 100);
    settings.VolumeSlider = &volume;
    settings.VolumeText = &label(rt, "VolumeText", p, kTop, {100, -244}, {80, 40}, "100%", 26);
    row("VibrationLabel", -306, "Vibration");
    // The On and Off buttons share one place, so exactly one of them should be active at a time.
    // On is the one shown at first.
    settings.VibrationButtonOn =
        &button(rt, "VibrationOn", p, kTop, {0, -350}, {200, 64}, "On", kGo);
    auto& off = button(rt, "VibrationOff", p, kTop, {0, -350}, {200, 64}, "Off", kQuiet);
    off.gameObject().setActive(false);
    settings.VibrationButtonOff = &off;
    settings.HomeButton = &button(rt, "Home", p, kBottom, {0, 28}, {260, 76}, "Home", kButton, 34);

    // Bound by method name, so the compiler does not notice here if the method in Settings is
    // renamed.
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
    gameTitle(rt, ui);
    Image& bar = progressBar(rt, ui, 100);
    label(rt, "Caption", ui, kBottom, {0, 40}, {600, 44}, "Loading...", 28, kSoftText);

    // Takes the fill and not its track, as the fill amount is what shows progress.
    rt.createObject("Boot").addComponent<LoadingStarting>().Bar = &bar;
}

void buildMainMenuScene(Runtime& rt, Scene&) {
    buildSoundManager(rt);
    // The four behaviours share an object outside the canvas, so hiding a panel does not switch
    // them off. They come before the widgets because the code below stores pointers in them and
    // binds clicks to them.
    auto& menuObject = rt.createObject("Menu");
    auto& menu = menuObject.addComponent<Mainmenu>();
    auto& levels = menuObject.addComponent<LevelSelection>();
    auto& loader = menuObject.addComponent<Levelloader>();
    auto& opener = menuObject.addComponent<PanelOpener>();

    auto& ui = canvas(rt, "Canvas", 0);
    fullScreen(rt, "Background", ui, kBackground);
    gameTitle(rt, ui);
    menu.PlayBtn = &button(rt, "Play", ui, {1, 0.5f}, {-40, 40}, {280, 140}, "PLAY", kGo, 56);
    // The hint ends at 24 + 36 = 60, which leaves 24 units below the row. The four buttons are 240
    // wide and 260 apart, so the gaps are 20.
    const float row = 84;
    auto& levelsBtn = button(rt, "Levels", ui, kBottom, {-390, row}, {240, 80}, "Levels", kButton);
    menu.PolicyBtn =
        &button(rt, "Privacy", ui, kBottom, {-130, row}, {240, 80}, "Privacy", kButton);
    menu.VisitWebBtn =
        &button(rt, "Website", ui, kBottom, {130, row}, {240, 80}, "Website", kButton);
    menu.RateusBtn = &button(rt, "RateUs", ui, kBottom, {390, row}, {240, 80}, "Rate us", kButton);
    menu.NoticeText = &label(rt, "Hint", ui, kBottom, {0, 24}, {800, 36},
                             "Back (Esc) to leave the game", 24, kSoftText);

    // Privacy notice.
    auto& privacy = rt.createObject("PrivacyPopup", &ui);
    privacy.addComponent<UiRect>().stretch();
    blocker(rt, privacy);
    auto& pp = bottomPanel(rt, privacy, 1000);
    label(rt, "Title", pp, kTopLeft, {28, -14}, {400, 50}, "Privacy", 38, Color::white(),
          TextAlign::Left);
    const char* lines[] = {"This game shows ads and counts how it is played.",
                           "No name or contact is asked for or stored.",
                           "The policy page has the details."};
    // The count must match the array. The lines start 72, 118 and 164 units down, and the last
    // ends at 204 inside the 236 high panel.
    for (int i = 0; i < 3; ++i)
        label(rt, ("Line" + std::to_string(i + 1)).c_str(), pp, kTopLeft,
              {28, -72.0f - 46.0f * static_cast<float>(i)}, {620, 40}, lines[i], 26, kSoftText,
              TextAlign::Left);
    // The text column ends at 28 + 620 = 648 and the buttons start at 1000 - 28 - 300 = 672, so
    // longer lines would run into them.
    auto& policyLink = button(rt, "PolicyLink", pp, kBottomRight, {-28, 112}, {300, 64},
                              "Read the policy", kQuiet, 26);
    // This click is bound here by name, whereas the OK button is handed to the menu through a
    // field.
    policyLink.onClick.addPersistent(menu, "VisitWebsitePolicy");
    menu.PolicyOkBtn = &button(rt, "OK", pp, kBottomRight, {-28, 28}, {300, 72}, "OK", kGo, 34);
    privacy.setActive(false);
    menu.PrivacyPopup = &privacy;

    // Exit confirmation, opened by the back key.
    auto& exitPopup = rt.createObject("ExitPopup", &ui);
    exitPopup.addComponent<UiRect>().stretch();
    blocker(rt, exitPopup);
    auto& ep = bottomPanel(rt, exitPopup, 620);
    label(rt, "Question", ep, kTop, {0, -30}, {560, 60}, "Leave the game?", 42);
    // Yes spans -240 to -20 and No 20 to 240 about the centre, which leaves 40 units between two
    // opposite answers.
    menu.YesBtn = &button(rt, "Yes", ep, kBottom, {-130, 30}, {220, 80}, "Yes", kDanger, 34);
    menu.NoBtn = &button(rt, "No", ep, kBottom, {130, 30}, {220, 80}, "No", kGo, 34);
    exitPopup.setActive(false);
    menu.ExitPopup = &exitPopup;

    // Level selection: a row of levels, then Start goes on to the next scene of the build.
    auto& levelPanel = rt.createObject("LevelPanel", &ui);
    levelPanel.addComponent<UiRect>().stretch();
    blocker(rt, levelPanel);
    auto& lp = bottomPanel(rt, levelPanel, 1180);
    label(rt, "Title", lp, kTopLeft, {24, -12}, {400, 48}, "Choose a level", 36, Color::white(),
          TextAlign::Left);
    // Buttons start at 24, 180, 336, 492 and 648, so the fifth ends at 788. Start and Back begin
    // at 1180 - 24 - 260 = 896, which is too little room for a sixth.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Level" + std::to_string(i + 1);
        auto& b = plainButton(rt, name.c_str(), lp, kBottomLeft,
                              {24.0f + 156.0f * static_cast<float>(i), 36}, {140, 140}, kButton);
        b.interactable = false;  // locked until UnlockLevels says otherwise
        auto& bo = b.gameObject();
        // Child 0 is the selection frame and child 1 the lock; the caption comes after them.
        auto& frame = panel(rt, "Frame", bo, kBottom, {0, -22}, {140, 12}, kGold);
        // The frame hangs below the button's edge and is decoration, so it must not catch pointers
        // itself.
        frame.getComponent<Image>()->raycastTarget = false;
        frame.setActive(false);
        label(rt, "Lock", bo, kBottom, {0, 8}, {140, 34}, "locked", 22, kSoftText);
        caption(rt, bo, std::to_string(i + 1), 56);
        // The argument counts from 0 while names and captions count from 1: "Level1" passes 0.
        b.onClick.addPersistent(levels, "LevelSelect", i);
        // Added in loop order, so that LevelBtns[i] is the button whose click passes i.
        levels.LevelBtns.push_back(&bo);
    }
    // Despite its name, this holds the object of the hint text.
    levels.Img = &label(rt, "Hint", lp, kTopRight, {-24, -16}, {480, 40},
                        "Pick a level, then Start", 28, kSoftText)
                      .gameObject();
    auto& back = button(rt, "Back", lp, kBottomRight, {-24, 24}, {260, 70}, "Back", kQuiet, 32);
    back.onClick.addPersistent(levels, "Back");
    auto& startBtn = button(rt, "Start", lp, kBottomRight, {-24, 104}, {260, 76}, "Start", kGo, 34);
    // Start passes no level number; the index goes to LevelSelect when a level is tapped.
    startBtn.onClick.addPersistent(loader, "LoadLevel");
    levelPanel.setActive(false);
    opener.panel = &levelPanel;
    // Bound this late because the panel it opens has just been built. The click goes to
    // PanelOpener and not to the menu.
    levelsBtn.onClick.addPersistent(opener, "Open");

    // The level loader's wait, drawn over everything.
    auto& loading = canvas(rt, "LevelLoading", 30);
    fullScreen(rt, "Shade", loading, kLoadingShade).raycastTarget = true;
    label(rt, "Caption", loading, kBottom, {0, 60}, {800, 60}, "Loading...", 44, kSoftText);
    loading.setActive(false);
    loader.LoadingCanvas = &loading;

    // False marks a scene outside gameplay; the placeholder school passes true.
    buildSettingsPanel(rt, false);
}

void buildLoadingScene(Runtime& rt, Scene&) {
    buildSoundManager(rt);
    auto& ui = canvas(rt, "Canvas", 0);
    fullScreen(rt, "Background", ui, kBackground);
    label(rt, "Title", ui, kTopLeft, {28, -28}, {290, 80}, "Loading", 56, kGold, TextAlign::Left);
    // Both captions occupy the same place and start inactive, so at most one may be switched on.
    // They sit at 160, above the bar, which ends at 100 + 40 = 140.
    auto& plain = label(rt, "LoadingText", ui, kBottom, {0, 160}, {1000, 50},
                        "Getting the school ready...", 32, kSoftText);
    plain.gameObject().setActive(false);
    auto& withAd = label(rt, "LoadingAdText", ui, kBottom, {0, 160}, {1000, 50},
                         "Getting the school ready... an ad comes first", 32, kSoftText);
    withAd.gameObject().setActive(false);
    Image& bar = progressBar(rt, ui, 100);

    auto& loading = rt.createObject("Loading").addComponent<Loading>();
    loading.Bar = &bar;
    loading.LoadingText = &plain.gameObject();
    loading.LoadingAdText = &withAd.gameObject();
}

void buildSchoolPlaceholder(Runtime& rt, Scene&) {
    buildSoundManager(rt);
    // The camera stands beyond the open south side, at z = -16, and looks down at about 27 degrees
    // (9 down over 18 along). That is why there is no fourth wall.
    camera(rt, {0, 9, -16}, {0, 0, 2}, kPlainSky);
    // Centre -0.25 with thickness 0.5 puts the floor's top at y = 0, and the walls and desks are
    // centred at half their height to stand on it.
    solid(rt, "Floor", nullptr, {0, -0.25f, 0}, {30, 0.5f, 30}, kPlainFloor);
    solid(rt, "WallNorth", nullptr, {0, 1.5f, 15}, {30, 3, 0.4f}, kPlainWall);
    solid(rt, "WallEast", nullptr, {15, 1.5f, 0}, {0.4f, 3, 30}, kPlainWall);
    solid(rt, "WallWest", nullptr, {-15, 1.5f, 0}, {0.4f, 3, 30}, kPlainWall);
    // Three desks to a row, with integer division picking the row: i = 4 gives x = -2 and z = 6.
    for (int i = 0; i < 6; ++i) {
        const float x = -6.0f + 4.0f * static_cast<float>(i % 3);
        const float z = 2.0f + 4.0f * static_cast<float>(i / 3);
        solid(rt, ("Desk" + std::to_string(i + 1)).c_str(), nullptr, {x, 0.4f, z}, {2, 0.8f, 1.2f},
              kPlainWood);
    }

    auto& hud = canvas(rt, "Canvas", 0);
    label(rt, "Title", hud, kBottom, {0, 24}, {800, 50}, "School (placeholder)", 34);
    buildSettingsPanel(rt, true);
}

// The indices carry meaning: Start in the menu goes on to the next scene of the build, so the
// school has to follow MainMenu directly. A null `school` selects the placeholder.
void registerGameScenes(Runtime& rt, SchoolBuilder school) {
    const char* here = "content/frontend_scenes.cpp";
    rt.addScene(0, "Boot", buildBootScene, here);
    rt.addScene(1, "MainMenu", buildMainMenuScene, here);
    if (school)
        rt.addScene(2, "School", school, "content/school.cpp");
    else
        rt.addScene(2, "School", &buildSchoolPlaceholder, here);
    rt.addScene(3, "Loading", buildLoadingScene, here);
}
