#pragma once
// The settings panel, present in the menu and gameplay scenes: effects and music levels,
// vibration on or off, home. Opening it stops game time and silences the loop; closing restores
// both. The three settings are stored and applied to the sound manager's sources.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class Settings : public eng::Behaviour<Settings> {
  public:
    /// The first panel of the loaded scenes; a later one of the same scene leaves it.
    static inline eng::Ref<Settings> instance;

    eng::Ref<eng::GameObject> SettingPanelPopup;
    eng::Ref<eng::Button> SettingOpenButton;  ///< optional
    eng::Ref<eng::Button> SettingCloseButton;
    eng::Ref<eng::Button> HomeButton;
    eng::Ref<eng::Text> MusicText;
    eng::Ref<eng::Slider> MusicSlider;  ///< 0..100: effects and loop level ("Music")
    eng::Ref<eng::Text> VolumeText;
    eng::Ref<eng::Slider> VolumeSlider;  ///< 0..100: menu music level ("Volume")
    eng::Ref<eng::Button> VibrationButtonOn;
    eng::Ref<eng::Button> VibrationButtonOff;
    /// True on the panel of a gameplay scene; copied to the sound manager on start.
    bool inGameplay = false;

    void awake() override;
    void start() override;

    void settingPanelOpen();
    void settingPanelClose();
    /// Wired to the music slider's value change.
    void MusicBtn();
    /// Wired to the volume slider's value change.
    void VolumeBtn();
    void VibrationBtn();
    /// Back to the main menu through the loading screen, 0.25 s later.
    void HomeBtn();
    /// The delayed part of HomeBtn.
    void waitingforSound();

    static void reflect(eng::Reflect<Settings>& r);

  private:
    void wire(const eng::Ref<eng::Button>& button, const char* field, void (Settings::*op)());
    void buttonClick();
    void showVibration(bool on);
    bool initialMiniMap = false;  // declared by the panel, never used
    std::vector<eng::Connection> clicks_;
};
