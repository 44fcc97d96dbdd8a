#pragma once
// Progress bars between scenes, and the ads placed at those moments: the boot screen, the
// loading screen every scene change of the game passes through, and an in-scene overlay.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

/// The boot screen (build index 0): fills its bar in 10 s, asks for the app-open ad at 70 %
/// once per run, then loads the main menu.
class LoadingStarting : public eng::Behaviour<LoadingStarting> {
  public:
    eng::Ref<eng::Image> Bar;
    /// The app-open ad has been asked for in this run; never cleared.
    static inline bool AdsDisplayed = false;

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<LoadingStarting>& r);

  private:
    bool isLoading = false;
    bool reportedBar_ = false;
};

/// The loading screen of the scene "Loading". Scene changes go through LoadingScene, which
/// counts them: every second passage of a run shows an interstitial at 40 % of the bar.
class Loading : public eng::Behaviour<Loading> {
  public:
    eng::Ref<eng::GameObject> LoadingText;    ///< caption of a passage without an ad
    eng::Ref<eng::GameObject> LoadingAdText;  ///< caption of a passage that shows an ad
    /// Build index loaded when the bar is full; kept for the whole run.
    static inline int SceneToLoad = 0;
    /// This passage shows an interstitial.
    static inline bool LoadingAd = false;
    /// This passage's ad has been asked for; cleared by each loading screen's start.
    static inline bool AdsDisplayed = false;
    /// Passages since the last ad passage.
    static inline int CounterforDisplayAds = 0;
    eng::Ref<eng::Image> Bar;

    /// Changes to build index `sceneNumber` through the loading screen. Leaves the time scale
    /// and GameManager's ForUI as they are: callers set those.
    static void LoadingScene(int sceneNumber);

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<Loading>& r);

  private:
    void loadingSceneOp(int sceneNumber) { LoadingScene(sceneNumber); }
    bool isLoading = false;
    bool reportedBar_ = false;
};

/// A loading overlay inside a scene: restarts from an empty bar at each activation, fills at
/// `timer` bar units per game second, may ask for an interstitial at half-way, and when full
/// loads the school (isLoadingScene) or hides itself.
class LoadAds : public eng::Behaviour<LoadAds> {
  public:
    eng::Ref<eng::GameObject> LoadingAd;  ///< panel shown when an ad will be shown
    eng::Ref<eng::GameObject> Loading;    ///< the plain panel
    eng::Ref<eng::Image> slider;
    float timer = 0;  ///< bar units per second
    bool showAd = false;
    bool isLoadingScene = false;

    void onEnable() override;
    void update() override;
    static void reflect(eng::Reflect<LoadAds>& r);

  private:
    bool adDisplayed = false;
    bool isLoading = false;
    bool reportedSlider_ = false;
};
