#pragma once
// A runtime with the game's build table, its own platform services (recording analytics,
// in-memory preferences, a recording device) and the log captured. The process-wide front-end
// state (the game state record, the loaders' statics) is put back to its start-of-run values.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "audio/settings.h"
#include "audio/settings_haptics.h"
#include "audio/sound_manager.h"
#include "content/frontend_scenes.h"
#include "core/game_manager.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "frontend/level_selection.h"
#include "frontend/loading.h"
#include "frontend/main_menu.h"
#include "game/support/game_services.h"
#include "sdk/analytics/recording_analytics.h"
#include "services/platform_services.h"

namespace frontend_test {

class FrontEndTest : public ::testing::Test, protected test_support::GameServices {
  protected:
    void SetUp() override {
        startServices(rt, device);
        setHaptics(&haptic);
        resetRunState();
        registerGameScenes(rt, &buildSchoolPlaceholder);
    }
    void TearDown() override {
        stopLogging();
        setHaptics(nullptr);
        restorePlatform();
    }

    /// What a fresh start of the application finds.
    static void resetRunState() {
        GameManager& gm = GameManager::Instance();
        gm.ForUI = false;
        gm.levelNumber = 0;
        gm.playerPosition = 0;
        gm.forSecondaryAds = false;
        LoadingStarting::AdsDisplayed = false;
        Loading::SceneToLoad = 0;
        Loading::LoadingAd = false;
        Loading::AdsDisplayed = false;
        Loading::CounterforDisplayAds = 0;
        Mainmenu::isPolicy = true;
    }

    /// One frame of the game. While an ad or the consent form covers it the game's loop stands
    /// still (the stand-in's screen runs on), so those frames go by first: timings here are the
    /// game's own.
    void frame() {
        for (int i = 0; rt.suspended() && i < 100000; ++i) rt.frame(1.0 / 60);
        rt.frame(1.0 / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    /// Frames of 1/60 s covering `seconds`.
    void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

    /// The boot scene for one frame (it builds the service objects), then `scene` directly.
    void enter(int scene) {
        rt.loadSceneNow(0);
        frame();
        rt.loadScene(scene);
        frame();
    }

    /// The object at `path`, active or not; null (and a failure) when there is none.
    eng::GameObject* object(const std::string& path) {
        eng::GameObject* o = rt.findIncludingInactive(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return o;
    }
    template <class T>
    T* component(const std::string& path) {
        eng::GameObject* o = object(path);
        T* c = o ? o->getComponent<T>() : nullptr;
        if (o && !c) ADD_FAILURE() << "no such component on " << path;
        return c;
    }
    /// A full click, as a player's; false when the button is missing, hidden or locked.
    bool click(const std::string& path) {
        auto* b = component<eng::Button>(path);
        return b && eng::ui::click(*b);
    }
    bool active(const std::string& path) {
        eng::GameObject* o = object(path);
        return o && o->activeInHierarchy();
    }
    void pressBack() {
        rt.input().setKey(eng::KeyCode::Escape, true);
        frame();
        rt.input().setKey(eng::KeyCode::Escape, false);
        frame();
    }

    std::size_t logCountContaining(const std::string& part) const {
        std::size_t n = 0;
        for (auto& l : logSink->lines) n += l.text.find(part) != std::string::npos;
        return n;
    }
    /// Interstitials asked for at `location`: shown by either network, or none to show.
    std::size_t interstitialRequests(const std::string& location) const {
        return logCountContaining("Interstitial at " + location + " Displayed") +
               logCount("No Interstital was Loaded");
    }
    std::size_t appOpenRequests() const {
        return logCount("ByteBrew event : Admob OpenApp Displayed ") +
               logCount("App open ad is not ready yet.");
    }
    std::size_t errorsContaining(const std::string& part) const {
        std::size_t n = 0;
        for (auto& l : logSink->lines)
            n += l.level == eng::LogLevel::Error && l.text.find(part) != std::string::npos;
        return n;
    }

    eng::Runtime rt;
    eng::RecordingDevice device;
    CountingHaptics haptic;
};

}  // namespace frontend_test
