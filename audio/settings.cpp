/*
 * Runs a settings panel that keeps stored preferences, the controls showing them and the volumes
 * of the sound manager's sources in step. On start it wires the buttons, then either restores the
 * stored values or writes first-run defaults; afterwards each slider or toggle handler applies its
 * change and stores it at once. Opening the panel sets two global states, the GameManager's ForUI
 * flag and the runtime's time scale. Whichever way the panel is left, both have to be released, or
 * the game stays frozen or the panel refuses to open again.
 */
#include "audio/settings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "audio/settings_haptics.h"
#include "audio/sound_manager.h"
#include "core/game_manager.h"
#include "core/prefs_keys.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "frontend/loading.h"
#include "frontend/service_links.h"
#include "services/mob_ads_network.h"

namespace {

/// A slider value followed by "%": whole values without a point (100 shows as "100%").
std::string percentText(float value) {
    char buf[32];
    // Rounding leaves whole numbers unchanged, so 50 prints as "50%", while 37.5 differs from its
    // rounded value and prints as "37.5%".
    if (std::nearbyint(value) == value)
        std::snprintf(buf, sizeof buf, "%.0f%%", static_cast<double>(value));
    else
        std::snprintf(buf, sizeof buf, "%g%%", static_cast<double>(value));
    return buf;
}

void setVolume(const eng::Ref<eng::AudioSource>& source, float volume) {
    // An empty source (no "BgSoundMain" in the scenes, say) has no level to set; the sound
    // manager already reported it when it woke.
    if (auto* s = source.get()) s->setVolume(volume);
}

}  // namespace

void Settings::awake() {
    // An instance left from an unloaded scene reads empty, so the new scene's panel takes over.
    if (!instance) instance = this;
}

// Subscribes `op` to the button's click; a missing button is reported and skipped, so the other
// buttons still get wired. The listener holds a Ref instead of `this`, so a click that comes after
// the panel is gone finds null and does nothing. The connection is kept in clicks_.
void Settings::wire(const eng::Ref<eng::Button>& button, const char* field,
                    void (Settings::*op)()) {
    eng::Button* b = frontend::required(*this, button, field, "start's wiring");
    if (!b) return;
    eng::Ref<Settings> self(this);
    clicks_.push_back(b->onClick.addListener([self, op] {
        if (Settings* s = self.get()) (s->*op)();
    }));
}

void Settings::start() {
    wire(VibrationButtonOn, "VibrationButtonOn", &Settings::VibrationBtn);
    wire(VibrationButtonOff, "VibrationButtonOff", &Settings::VibrationBtn);
    wire(HomeButton, "HomeButton", &Settings::HomeBtn);
    // Tested first because wire treats an empty button as a missing required one.
    if (SettingOpenButton)
        wire(SettingOpenButton, "SettingOpenButton", &Settings::settingPanelOpen);
    wire(SettingCloseButton, "SettingCloseButton", &Settings::settingPanelClose);

    SoundManager* sm = frontend::sound(*this, "start");
    // Copied before any volume is set, because the menu music level below and VolumeBtn both read
    // the manager's flag, not the panel's.
    if (sm) sm->inGameplay = inGameplay;

    eng::PrefStore& p = eng::prefs();
    eng::Slider* music = frontend::required(*this, MusicSlider, "MusicSlider", "start");
    eng::Slider* volume = frontend::required(*this, VolumeSlider, "VolumeSlider", "start");
    // Despite its name, the key holds 1 once the defaults have been written, so this branch serves
    // every start after the first.
    if (p.getInt(prefkey::IsFirstTime) == 1) {
        // Setting a slider notifies its listeners (MusicBtn, VolumeBtn in scene data) when the
        // value changes, as the panel's engine did; the explicit steps below give the same
        // levels either way.
        if (music) music->setValue(p.getFloat(prefkey::Music) * 100);
        // Preferences hold fractions and sliders hold percentages: a stored 0.4 puts the slider at
        // 40.
        if (volume) volume->setValue(p.getFloat(prefkey::Volume) * 100);
        if (sm) {
            const float m = p.getFloat(prefkey::Music);
            setVolume(sm->effectSource, m);
            setVolume(sm->loopSource, m);
            // Gameplay mutes the menu music without touching the stored level, so a menu panel's
            // start can bring it back.
            setVolume(sm->BGSourceMain, sm->inGameplay ? 0.0f : p.getFloat(prefkey::Volume));
        }
        showVibration(p.getInt(prefkey::Vibration) == 1);
    } else {
        p.setInt(prefkey::IsFirstTime, 1);
        p.setFloat(prefkey::Music, 1.0f);
        p.setFloat(prefkey::Volume, 1.0f);
        p.setInt(prefkey::Vibration, 1);
        if (sm) {
            setVolume(sm->effectSource, 1);
            setVolume(sm->loopSource, 1);
            setVolume(sm->BGSourceMain, 1);
        }
        // Sliders and vibration buttons keep what scene data gave them.
    }
    // The text is taken from the slider, not from the preference, so the two agree in both
    // branches above; without a slider the text stays as it is.
    if (auto* t = frontend::required(*this, MusicText, "MusicText", "start"); t && music)
        t->text = percentText(music->value());
    if (auto* t = frontend::required(*this, VolumeText, "VolumeText", "start"); t && volume)
        t->text = percentText(volume->value());
    // A flag still set at this point would make settingPanelOpen return at once.
    GameManager::Instance().ForUI = false;
}

void Settings::buttonClick() {
    if (auto* s = frontend::sound(*this, "buttonClick")) s->ButtonSound();
}

// Leaves one of the two buttons visible, the On button standing for enabled vibration. Both are
// wired to VibrationBtn, so a click on whichever is showing flips the setting.
void Settings::showVibration(bool on) {
    if (auto* b = frontend::required(*this, VibrationButtonOn, "VibrationButtonOn", "vibration"))
        b->gameObject().setActive(on);
    if (auto* b = frontend::required(*this, VibrationButtonOff, "VibrationButtonOff", "vibration"))
        b->gameObject().setActive(!on);
}

void Settings::settingPanelOpen() {
    GameManager& gm = GameManager::Instance();
    if (gm.ForUI) return;  // another popup or a scene change is under way
    frontend::setActive(*this, SettingPanelPopup, "SettingPanelPopup", "settingPanelOpen", true);
    buttonClick();
    // Only the loop is muted and the preference is left alone: effectSource keeps its level for
    // button clicks, and settingPanelClose can read the loop's level back.
    if (auto* s = frontend::sound(*this, "settingPanelOpen")) setVolume(s->loopSource, 0);
    gm.ForUI = true;
    // Both ways out, settingPanelClose and HomeBtn, set this back to 1.
    eng::rt().setTimeScale(0);
}

void Settings::settingPanelClose() {
    buttonClick();
    // The level comes from the preference, which MusicBtn updates while the panel is open: moving
    // the slider from 80 to 30 leaves the loop at 0.3 after closing.
    if (auto* s = frontend::sound(*this, "settingPanelClose"))
        setVolume(s->loopSource, eng::prefs().getFloat(prefkey::Music));
    GameManager::Instance().ForUI = false;
    if (auto* a = frontend::ads(*this, "HideCustomBanner")) a->HideCustomBanner();
    frontend::setActive(*this, SettingPanelPopup, "SettingPanelPopup", "settingPanelClose", false);
    eng::rt().setTimeScale(1);
}

void Settings::MusicBtn() {
    eng::Slider* slider = frontend::required(*this, MusicSlider, "MusicSlider", "MusicBtn");
    if (!slider) return;
    const float level = slider->value() / 100;
    if (auto* s = frontend::sound(*this, "MusicBtn")) {
        setVolume(s->effectSource, level);
        setVolume(s->loopSource, level);
    }
    // Stored outside the sound manager check, so the choice is kept even when there is no manager
    // to apply it to. A slider at 35 stores 0.35, which start multiplies by 100 again.
    eng::prefs().setFloat(prefkey::Music, level);
    if (auto* t = frontend::required(*this, MusicText, "MusicText", "MusicBtn"))
        t->text = percentText(slider->value());
}

void Settings::VolumeBtn() {
    eng::Slider* slider = frontend::required(*this, VolumeSlider, "VolumeSlider", "VolumeBtn");
    if (!slider) return;
    const float level = slider->value() / 100;
    // In gameplay the source stays at 0 whatever the slider says, but the chosen level is still
    // stored below.
    if (auto* s = frontend::sound(*this, "VolumeBtn"))
        setVolume(s->BGSourceMain, s->inGameplay ? 0.0f : level);
    eng::prefs().setFloat(prefkey::Volume, level);
    if (auto* t = frontend::required(*this, VolumeText, "VolumeText", "VolumeBtn"))
        t->text = percentText(slider->value());
}

void Settings::VibrationBtn() {
    buttonClick();
    eng::PrefStore& p = eng::prefs();
    // The stored flag decides, not the visible button: 1 becomes 0, and any other value becomes 1.
    // The impact is given only when vibration is switched on.
    if (p.getInt(prefkey::Vibration) == 1) {
        p.setInt(prefkey::Vibration, 0);
        showVibration(false);
    } else {
        p.setInt(prefkey::Vibration, 1);
        // The haptic alone: no fallback to the regular vibration.
        haptics().impact(HapticImpact::Medium);
        showVibration(true);
    }
}

void Settings::HomeBtn() {
    buttonClick();
    eng::rt().setTimeScale(1);
    GameManager::Instance().ForUI = false;
    // Scaled time: it runs now that the time scale is back to 1.
    invoke("waitingforSound", 0.25f);
}

void Settings::waitingforSound() {
    // HomeBtn already cleared this, but something may have set it again during the delay.
    GameManager::Instance().ForUI = false;
    eng::rt().tweens().killAll();
    Loading::LoadingScene(1);
}

// Scene data refers to these strings, so renaming one can break a scene even though the code still
// builds.
void Settings::reflect(eng::Reflect<Settings>& r) {
    r.op("settingPanelOpen", &Settings::settingPanelOpen);
    r.op("settingPanelClose", &Settings::settingPanelClose);
    r.op("MusicBtn", &Settings::MusicBtn);
    r.op("VolumeBtn", &Settings::VolumeBtn);
    r.op("VibrationBtn", &Settings::VibrationBtn);
    r.op("HomeBtn", &Settings::HomeBtn);
    // HomeBtn passes this same string to invoke, so the two spellings have to change together.
    r.op("waitingforSound", &Settings::waitingforSound);
    r.staticField("instance", &Settings::instance);
    r.field("SettingPanelPopup", &Settings::SettingPanelPopup);
    r.field("SettingOpenButton", &Settings::SettingOpenButton);
    r.field("SettingCloseButton", &Settings::SettingCloseButton);
    r.field("HomeButton", &Settings::HomeButton);
    r.field("MusicText", &Settings::MusicText);
    r.field("MusicSlider", &Settings::MusicSlider);
    r.field("VolumeText", &Settings::VolumeText);
    r.field("VolumeSlider", &Settings::VolumeSlider);
    r.field("VibrationButtonOn", &Settings::VibrationButtonOn);
    r.field("VibrationButtonOff", &Settings::VibrationButtonOff);
    r.field("inGameplay", &Settings::inGameplay);
    r.field("initialMiniMap", &Settings::initialMiniMap);
}
