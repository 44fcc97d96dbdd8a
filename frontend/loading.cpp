/*
 * Runs three progress bars from their per-frame updates and acts once when a bar fills. Each
 * update adds a share of deltaTime through addFill, asks for an ad when a threshold is passed, and
 * ends by loading a scene or hiding the overlay. Loading::LoadingScene runs in the scene being
 * left, while start and update run on the instance in the scene "Loading", so the target and the
 * ad choice travel between them in static fields.
 */
#include "frontend/loading.h"

#include "audio/sound_manager.h"
#include "core/game_manager.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "frontend/service_links.h"
#include "services/mob_ads_network.h"

namespace {

/// Adds to a bar and says whether it is now full; a fill within the tolerance of 1 becomes 1.
void addFill(eng::Image& bar, double amount) {
    // The snap must give exactly 1, because the updates test fillAmount() == 1 before they change
    // scene. Overshoot lands there too: 0.95 + 0.1 is stored as 1, not 1.05.
    float f = bar.fillAmount() + static_cast<float>(amount);
    if (f + frontend::kFillTolerance >= 1) f = 1;
    bar.setFillAmount(f);
}

// Uses the same margin as addFill, so a bar at 0.399995 already counts as having reached 0.4.
bool reached(const eng::Image& bar, float threshold) {
    return bar.fillAmount() + frontend::kFillTolerance >= threshold;
}

bool internetReachable() {
    return eng::rt().device().internetReachable();
}

}  // namespace

// ---- LoadingStarting ----------------------------------------------------------------------

void LoadingStarting::start() {
    isLoading = true;
}

void LoadingStarting::update() {
    if (!isLoading) return;
    eng::Image* bar = Bar.get();
    if (!bar) {
        if (!reportedBar_) frontend::reportMissing(*this, "Bar", "the boot bar");
        reportedBar_ = true;
        return;
    }
    // The bar has to start below 1: one found full returns here, before the scene change below.
    if (bar->fillAmount() >= 1) return;
    eng::Runtime& r = eng::rt();
    addFill(*bar, r.time().deltaTime * 0.1);
    // Tested before the full-bar check, so a long frame that jumps from 0.65 to 1 still asks for
    // the ad before the scene is left. The flag is set before the lookup, so a missing ad service
    // is logged once and not on every frame.
    if (reached(*bar, 0.7f) && !AdsDisplayed) {
        AdsDisplayed = true;
        if (auto* a = frontend::ads(*this, "ShowAppOpenAd")) a->ShowAppOpenAd();
    }
    if (bar->fillAmount() == 1) {
        // Cleared first, so later updates return at the top and the load is requested once.
        isLoading = false;
        r.tweens().killAll();
        GameManager::Instance().ForUI = false;
        r.loadScene(1);
    }
}

void LoadingStarting::reflect(eng::Reflect<LoadingStarting>& r) {
    r.field("Bar", &LoadingStarting::Bar);
    r.field("isLoading", &LoadingStarting::isLoading);
    r.staticField("AdsDisplayed", &LoadingStarting::AdsDisplayed);
}

// ---- Loading ------------------------------------------------------------------------------

void Loading::LoadingScene(int sceneNumber) {
    // Read back by update on the loading screen once its bar is full.
    SceneToLoad = sceneNumber;
    // Taken at the end of this frame, so the counting below is done before the screen starts.
    eng::rt().loadScene("Loading");
    // From 0, the first call counts to 1 and shows no ad; the second reaches 2, resets to 0 and
    // sets LoadingAd; the third is at 1 again. The count advances whether or not the network is
    // reachable.
    ++CounterforDisplayAds;
    if (CounterforDisplayAds == 2) {
        CounterforDisplayAds = 0;
        LoadingAd = true;
    } else {
        LoadingAd = false;
    }
}

void Loading::start() {
    if (auto* s = frontend::sound(*this, "start")) s->inGameplay = false;
    if (auto* a = frontend::ads(*this, "start")) {
        a->ShowBanner();
        a->ShowCustomBanner();
    }
    // The network decides only the caption. LoadingAd keeps its value, so update still asks for
    // the interstitial when this shows the plain text.
    if (internetReachable() && LoadingAd)
        frontend::setActive(*this, LoadingAdText, "LoadingAdText", "start", true);
    else
        frontend::setActive(*this, LoadingText, "LoadingText", "start", true);
    // Static, so it still holds true from the previous passage; without this reset no later
    // loading screen would ask for an ad.
    AdsDisplayed = false;
    isLoading = true;
}

void Loading::update() {
    if (!isLoading) return;
    eng::Image* bar = Bar.get();
    if (!bar) {
        if (!reportedBar_) frontend::reportMissing(*this, "Bar", "the loading bar");
        reportedBar_ = true;
        return;
    }
    if (bar->fillAmount() >= 1) return;
    eng::Runtime& r = eng::rt();
    // At 0.2 per second the bar takes 5 s, and the ad threshold below comes after 2 s.
    addFill(*bar, r.time().deltaTime * 0.2);
    if (reached(*bar, 0.4f) && !AdsDisplayed) {
        AdsDisplayed = true;
        // An ad passage asks for the main interstitial; the passages between ask for the secondary
        // one, and only while forSecondaryAds is set.
        if (LoadingAd) {
            if (auto* a = frontend::ads(*this, "ShowInterstitial"))
                a->ShowInterstitial("Loading_Scene");
        } else if (GameManager::Instance().forSecondaryAds) {
            if (auto* a = frontend::ads(*this, "ShowSecondaryInterstitial"))
                a->ShowSecondaryInterstitial();
        }
    }
    if (bar->fillAmount() == 1) {
        isLoading = false;
        if (auto* a = frontend::ads(*this, "the scene change")) {
            a->HideCustomBanner();
            a->ShowBanner();
        }
        r.tweens().killAll();
        // ForUI belongs to GameManager and not to this screen, so a guard still held by the caller
        // is released before the target scene loads.
        GameManager::Instance().ForUI = false;
        r.loadScene(SceneToLoad);
    }
}

void Loading::reflect(eng::Reflect<Loading>& r) {
    // LoadingScene is static, so the operation is bound through the member loadingSceneOp, which
    // forwards to it.
    r.op("LoadingScene", &Loading::loadingSceneOp);
    r.field("LoadingText", &Loading::LoadingText);
    r.field("LoadingAdText", &Loading::LoadingAdText);
    r.staticField("SceneToLoad", &Loading::SceneToLoad);
    r.staticField("LoadingAd", &Loading::LoadingAd);
    r.staticField("AdsDisplayed", &Loading::AdsDisplayed);
    r.staticField("CounterforDisplayAds", &Loading::CounterforDisplayAds);
    r.field("isLoading", &Loading::isLoading);
    r.field("Bar", &Loading::Bar);
}

// ---- LoadAds ------------------------------------------------------------------------------

void LoadAds::onEnable() {
    if (auto* s = frontend::required(*this, slider, "slider", "onEnable")) s->setFillAmount(0);
    adDisplayed = false;
    isLoading = true;
    // Picks exactly one of the two panels. As on the loading screen, the network affects only what
    // is shown: update looks at showAd alone.
    const bool withAd = internetReachable() && showAd;
    frontend::setActive(*this, LoadingAd, "LoadingAd", "onEnable", withAd);
    frontend::setActive(*this, Loading, "Loading", "onEnable", !withAd);
}

void LoadAds::update() {
    if (!isLoading) return;
    eng::Image* bar = slider.get();
    if (!bar) {
        if (!reportedSlider_) frontend::reportMissing(*this, "slider", "the overlay bar");
        reportedSlider_ = true;
        return;
    }
    eng::Runtime& r = eng::rt();
    if (bar->fillAmount() < 1) {
        // A timer of 0.25 fills the bar in 4 s and passes the ad threshold at 2 s; a timer of 0
        // leaves the overlay up.
        addFill(*bar, static_cast<double>(timer) * r.time().deltaTime);
    } else {
        // Full since the previous frame: the overlay ends one frame after its bar fills.
        isLoading = false;
        if (isLoadingScene) {
            r.tweens().killAll();
            r.loadScene(2);
        } else {
            // The next activation runs onEnable again, which empties the bar and clears
            // adDisplayed.
            gameObject().setActive(false);
        }
    }
    // Comes after the fill step, so a frame that takes the bar from below half to full still asks
    // for the ad, one frame before the overlay ends.
    if (showAd && reached(*bar, 0.5f) && !adDisplayed) {
        adDisplayed = true;
        if (auto* a = frontend::ads(*this, "ShowInterstitial")) a->ShowInterstitial("OnNextDay");
    }
}

void LoadAds::reflect(eng::Reflect<LoadAds>& r) {
    r.field("LoadingAd", &LoadAds::LoadingAd);
    r.field("Loading", &LoadAds::Loading);
    r.field("slider", &LoadAds::slider);
    r.field("timer", &LoadAds::timer);
    r.field("showAd", &LoadAds::showAd);
    r.field("adDisplayed", &LoadAds::adDisplayed);
    r.field("isLoading", &LoadAds::isLoading);
    r.field("isLoadingScene", &LoadAds::isLoadingScene);
}
