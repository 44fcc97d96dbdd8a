#pragma once
// The level selection panel and the loader that moves to the neighbouring scenes of the build.
// Their loads are direct: they do not count towards the loading screen's ad cadence.
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/routine.h"

/// A row of level buttons: unlocks those up to the stored "Levels" on start and marks the chosen
/// one with its selection frame (child 0); child 1 of each button is its lock icon.
class LevelSelection : public eng::Behaviour<LevelSelection> {
  public:
    std::vector<eng::Ref<eng::GameObject>> LevelBtns;  ///< level 0 first
    eng::Ref<eng::GameObject> Img;                     ///< shown until the first choice
    /// The latest created level selection.
    static inline eng::Ref<LevelSelection> Instance;

    void awake() override;
    void start() override;

    /// Records level `l` in GameManager's levelNumber and moves the selection frame to it.
    void LevelSelect(int l);
    /// Loads the scene "MainMenu" directly.
    void Back();
    /// Unlocks the buttons 0 up to and including the stored "Levels".
    void UnlockLevels();

    /// The button showing the selection frame.
    int selectedIndex() const { return temp; }
    static void reflect(eng::Reflect<LevelSelection>& r);

  private:
    /// The child of button `index`, or null after logging what is missing.
    eng::GameObject* buttonChild(int index, std::size_t child, const char* operation);
    int temp = 0;
};

/// Loads the next (or previous) scene of the build after 2 s under a loading canvas, 2.7 s with
/// an interstitial on the way when the internet is reachable.
class Levelloader : public eng::Behaviour<Levelloader> {
  public:
    eng::Ref<eng::GameObject> LoadingCanvas;
    bool ShowAdForward = true;
    bool ShowAdBack = true;

    /// Build index of the active scene + 1.
    void LoadLevel();
    /// Build index of the active scene - 1.
    void Back();
    void LevelSelectSound();
    static void reflect(eng::Reflect<Levelloader>& r);

  private:
    eng::Routine loadAfterWait(int step, bool Levelloader::*showAd);
};

/// Opens and closes a front-end panel from buttons (the main menu's level selection). Opening
/// is a front-end popup like the others: ignored while GameManager's ForUI is set, and sets it.
class PanelOpener : public eng::Behaviour<PanelOpener> {
  public:
    eng::Ref<eng::GameObject> panel;
    void Open();
    void Close();
    static void reflect(eng::Reflect<PanelOpener>& r);
};
