/*
 * Runs the game's ads on two networks: a primary SDK for banners, interstitials, rewarded and
 * app-open ads, and a secondary network that steps in for interstitials and rewarded ads. start
 * goes through consent to InitializeAds, and InitComplete then requests one ad of each primary
 * kind. Later loads follow from closes, failed shows or requests that find nothing ready. The
 * flags isAdRunning, isAdClosed and isAppOpenRunning are shared between the ad callbacks and
 * onApplicationPause, which uses them to decide whether a return to the game may show an app-open
 * ad.
 */
#include "services/mob_ads_network.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "sdk/mobileads/mobile_ads_standin.h"
#include "services/byte_brew_analytics.h"
#include "services/byte_brew_connection.h"
#include "services/consent_controller.h"
#include "services/platform_services.h"

namespace {

// The secondary network keeps raw listener pointers. It is handed this relay, which lives for
// the process and passes each call to the live orchestrator, so a call still queued when an
// orchestrator is destroyed goes nowhere instead of into freed memory.
class SecondaryRelay final : public sdk::SecondaryAdsInitializationListener,
                             public sdk::SecondaryAdsLoadListener,
                             public sdk::SecondaryAdsShowListener {
  public:
    void onInitializationComplete() override {
        // instance is read when the call arrives, not when the listener was registered, so the
        // call reaches whichever orchestrator is current by then.
        if (auto* m = MobAdsNetwork::instance.get()) m->onInitializationComplete();
    }
    void onInitializationFailed(sdk::SecondaryAdsInitializationError error,
                                std::string_view message) override {
        if (auto* m = MobAdsNetwork::instance.get()) m->onInitializationFailed(error, message);
    }
    void onAdLoaded(std::string_view placementId) override {
        if (auto* m = MobAdsNetwork::instance.get()) m->onAdLoaded(placementId);
    }
    void onAdFailedToLoad(std::string_view placementId, sdk::SecondaryAdsLoadError error,
                          std::string_view message) override {
        if (auto* m = MobAdsNetwork::instance.get())
            m->onAdFailedToLoad(placementId, error, message);
    }
    void onShowFailure(std::string_view placementId, sdk::SecondaryAdsShowError error,
                       std::string_view message) override {
        if (auto* m = MobAdsNetwork::instance.get()) m->onShowFailure(placementId, error, message);
    }
    void onShowStart(std::string_view placementId) override {
        if (auto* m = MobAdsNetwork::instance.get()) m->onShowStart(placementId);
    }
    void onShowClick(std::string_view placementId) override {
        if (auto* m = MobAdsNetwork::instance.get()) m->onShowClick(placementId);
    }
    void onShowComplete(std::string_view placementId, sdk::ShowCompletionState state) override {
        if (auto* m = MobAdsNetwork::instance.get()) m->onShowComplete(placementId, state);
    }
};

SecondaryRelay& relay() {
    // Built on first use and kept at one address until the process ends, which the network's raw
    // pointers depend on.
    static SecondaryRelay r;
    return r;
}

// A load can end with neither an ad nor an error; the fixed text covers that case so the null
// pointer is not followed.
std::string loadErrorText(const sdk::LoadAdError* error) {
    return error ? error->toString() : std::string("no ad returned");
}

void logMissing(const eng::Component& c, const char* field, const char* operation) {
    eng::log::error("MobAdsNetwork on '" + c.gameObject().path() + "': " + field + " is empty; " +
                    operation + " skipped");
}

// Callers reach the switches and the analytics wrapper without testing them; an empty one is a
// scene-data fault, logged and skipped here instead of crashing.
ByteBrewConnection* switches(const eng::Component& c, const char* operation) {
    auto* s = ByteBrewConnection::instance.get();
    if (!s) logMissing(c, "ByteBrewConnection.instance", operation);
    return s;
}

// A null result costs only the report; callers test it and carry on with the ad or the store page.
ByteBrewAnalytics* reports(const eng::Component& c, const char* operation) {
    auto* a = ByteBrewAnalytics::instance.get();
    if (!a) logMissing(c, "ByteBrewAnalytics.instance", operation);
    return a;
}

}  // namespace

// "used" stands for any held ad that canShowAd refuses, and "none" for no ad at all.
std::string heldAdState(const sdk::FullScreenAd* ad) {
    return !ad ? "none" : ad->canShowAd() ? "ready" : "used";
}

// "destroyed" can be seen after RemoveBanner, which destroys the view but leaves the pointer in
// its slot.
std::string heldViewState(const sdk::BannerView* view) {
    return !view ? "none" : view->isDestroyed() ? "destroyed" : "held";
}

void MobAdsNetwork::reflect(eng::Reflect<MobAdsNetwork>& r) {
    r.op("ShowBanner", &MobAdsNetwork::ShowBanner);
    r.op("HideBanner", &MobAdsNetwork::HideBanner);
    r.op("RemoveBanner", &MobAdsNetwork::RemoveBanner);
    r.op("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner);
    r.op("HideCustomBanner", &MobAdsNetwork::HideCustomBanner);
    r.op("RequestCustomBanner", &MobAdsNetwork::RequestCustomBanner);
    r.op("InitializeAds", &MobAdsNetwork::InitializeAds);
    r.op("RateUs", &MobAdsNetwork::RateUs);
    r.op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
    r.op("ShowSecondaryInterstitial", &MobAdsNetwork::ShowSecondaryInterstitial);
    r.op("LoadSecondaryInterstitial", &MobAdsNetwork::LoadSecondaryInterstitial);
    r.op("LoadSecondaryRewarded", &MobAdsNetwork::LoadSecondaryRewarded);
    // The cast picks the form without arguments. A wired event therefore reaches the version that
    // stores no callbacks and sends no report.
    r.op("ShowRewardedAd", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::ShowRewardedAd));
    r.op("ShowSecondaryRewarded", &MobAdsNetwork::ShowSecondaryRewarded);
    r.op("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd);
    r.op("LoadAppOpenAd", &MobAdsNetwork::LoadAppOpenAd);
    r.op("ShowAppOpenAd", &MobAdsNetwork::ShowAppOpenAd);
    using M = MobAdsNetwork;
    r.staticField("instance", &M::instance);
    // The ads and views held read as their state; callbacks as whether one is held.
    r.property("interstitial1", [](const M& m) { return heldAdState(m.interstitial1.get()); });
    r.property("bannerView",
               [](const M& m) { return heldViewState(m.standardBanner_.view.get()); });
    r.property("customBannerView",
               [](const M& m) { return heldViewState(m.customBanner_.view.get()); });
    r.property("rewardedAd", [](const M& m) { return heldAdState(m.rewardedAd.get()); });
    r.property("appOpenAd", [](const M& m) { return heldAdState(m.appOpenAd.get()); });
    r.field("_consentController", &M::_consentController);
    r.field("PackageName", &M::PackageName);
    r.field("TestMode", &M::TestMode);
    r.field("SecondaryIdAndroid", &M::SecondaryIdAndroid);
    r.field("SecondaryIdIOS", &M::SecondaryIdIOS);
    r.field("_gameId", &M::_gameId);
    r.field("RewardedPlacementId", &M::RewardedPlacementId);
    r.field("InterstitialPlacementId", &M::InterstitialPlacementId);
    r.field("_bannerType", &M::_bannerType);
    r.field("_bannerPosition", &M::_bannerPosition);
    r.field("statusOfBanner", &M::statusOfBanner);
    r.field("Admob_Banner", &M::Admob_Banner);
    r.field("_customBannerPosition", &M::_customBannerPosition);
    r.field("statusOfCustomBanner", &M::statusOfCustomBanner);
    r.field("Admob_Custom_Banner", &M::Admob_Custom_Banner);
    r.field("Admob_Interstitial1", &M::Admob_Interstitial1);
    r.field("Admob_Rewarded", &M::Admob_Rewarded);
    r.field("AppOpenRequired", &M::AppOpenRequired);
    r.field("AdmobAppOpen", &M::AdmobAppOpen);
    r.field("initialized", &M::initialized);
    r.field("isAdRunning", &M::isAdRunning);
    r.field("isAdClosed", &M::isAdClosed);
    r.field("isAppOpenRunning", &M::isAppOpenRunning);
    r.field("isRewardedAdLoaded", &M::isRewardedAdLoaded);
    // A function object has no readable value, so only whether one is set is exposed.
    r.property("successAction", [](const M& m) { return bool(m.successAction); });
    r.property("failAction", [](const M& m) { return bool(m.failAction); });
    r.field("rewardedLocation", &M::rewardedLocation);
}

void MobAdsNetwork::awake() {
    eng::rt().dontDestroyOnLoad(gameObject());
    if (instance) {
        eng::rt().destroy(gameObject());
        // Leaves instance with the first orchestrator, the one the relay and other callers already
        // use.
        return;
    }
    instance = this;
}

void MobAdsNetwork::start() {
    InitializeConsentBasedAds();
}

// ---- Start-up ---------------------------------------------------------------------------------

void MobAdsNetwork::InitializeConsentBasedAds() {
    auto* consent = _consentController.get();
    if (!consent) {
        logMissing(*this, "_consentController", "consent-based start-up");
        return;
    }
    // A decision on record from an earlier run lets ads start before gathering ends; gathering
    // then starts them a second time, as it always has.
    if (consent->CanRequestAds()) InitializeAds();
    InitializeAdsConsent();
}

// Gathering is asynchronous: the result comes back through the callback, possibly after a form has
// been on screen for a while.
void MobAdsNetwork::InitializeAdsConsent() {
    auto* consent = _consentController.get();
    if (!consent) {
        logMissing(*this, "_consentController", "consent gathering");
        return;
    }
    eng::Ref<MobAdsNetwork> self(this);
    consent->GatherConsent([self](std::optional<std::string> error) {
        auto* m = self.get();
        if (!m) return;
        if (error)
            eng::log::error("Failed to gather consent with error: " + *error);
        else
            eng::log::info("Consent information updated.");
        // Looked up again instead of reusing the pointer from above, since the controller may have
        // been destroyed while gathering ran.
        auto* c = m->_consentController.get();
        if (!c) {
            logMissing(*m, "_consentController", "InitializeAds after consent gathering");
            return;
        }
        // Permission decides here, not the absence of an error: after a failed update, an earlier
        // decision can still allow ads.
        if (c->CanRequestAds()) m->InitializeAds();
    });
}

// Starts both networks without waiting for either. The primary one continues in InitComplete, the
// secondary one in onInitializationComplete through the relay.
void MobAdsNetwork::InitializeAds() {
    auto& ads = platform().mobileAds();
    // Set ahead of initialize, so it is in force before the first ad is requested. The ad
    // callbacks change plain flags without locking and so need to run on the main thread.
    ads.setRaiseAdEventsOnMainThread(true);
    eng::Ref<MobAdsNetwork> self(this);
    ads.initialize([self](const sdk::InitializationStatus& status) {
        if (auto* m = self.get()) m->InitComplete(status);
    });
    _gameId = SecondaryIdAndroid;
    auto& secondary = platform().secondaryAds();
    // InitializeAds can run twice in one start-up; a secondary network that already reports itself
    // initialised is not started again.
    if (!secondary.isInitialized() && secondary.isSupported())
        secondary.initialize(_gameId, TestMode, &relay());
}

void MobAdsNetwork::InitComplete(const sdk::InitializationStatus&) {
    eng::Ref<MobAdsNetwork> self(this);
    // The work is queued for the SDK's update step, so the handle is tested when it runs, not when
    // it is queued.
    platform().mobileAds().executeInUpdate([self] {
        auto* m = self.get();
        if (!m) return;
        m->initialized = true;
        // Each of these requests first destroys the ad or view of its kind already held, so a
        // second completion replaces them instead of adding to them.
        m->RequestBanner();
        m->RequestCustomBanner();
        m->RequestInterstitial1();
        m->CreateAndLoadRewardedAd();
        m->LoadAppOpenAd();
    });
}

// Every load on the primary network takes its request from here, so a setting added to it would
// reach banners, interstitials, rewarded and app-open ads alike.
sdk::AdRequest MobAdsNetwork::CreateAdRequest() const {
    return sdk::AdRequest{};
}

// Reports the press before the store opens. PackageName is appended as it stands, so it has to be
// the exact package id; the result is what openUrl returns.
bool MobAdsNetwork::openStorePage() {
    if (auto* a = reports(*this, "RateUs report")) a->Rateus();
    return eng::rt().device().openUrl("market://details?id=" + PackageName);
}

// ---- Banners ----------------------------------------------------------------------------------

sdk::BannerView* MobAdsNetwork::banner() const {
    return liveView(standardBanner_);
}

sdk::BannerView* MobAdsNetwork::customBanner() const {
    return liveView(customBanner_);
}

void MobAdsNetwork::RequestBanner() {
    requestBanner(standardBanner_);
}

void MobAdsNetwork::ShowBanner() {
    showBanner(standardBanner_);
}

void MobAdsNetwork::HideBanner() {
    hideBanner(standardBanner_);
}

// Leaves both the pointer and statusOfBanner as they are. liveView treats the destroyed view as
// none, so HideBanner then only records the status and ShowBanner requests a new view.
void MobAdsNetwork::RemoveBanner() {
    auto* v = banner();
    if (!v) return;
    try {
        v->destroy();
    } catch (const std::exception& e) {
        // Kept to the log, so a throwing SDK call does not reach the event that asked for the
        // removal.
        eng::log::info(e.what());
    }
}

void MobAdsNetwork::RequestCustomBanner() {
    requestBanner(customBanner_);
}

void MobAdsNetwork::ShowCustomBanner() {
    showBanner(customBanner_);
}

void MobAdsNetwork::HideCustomBanner() {
    hideBanner(customBanner_);
}

sdk::BannerView* MobAdsNetwork::liveView(const BannerSlot& slot) {
    // A view destroyed by RemoveBanner counts as none, so the next show creates a new one.
    return slot.view && !slot.view->isDestroyed() ? slot.view.get() : nullptr;
}

// Returns a reference because callers also assign through it; the slot's custom flag alone decides
// which of the two statuses they change.
BannerStatus& MobAdsNetwork::statusOf(const BannerSlot& slot) {
    return slot.custom ? statusOfCustomBanner : statusOfBanner;
}

// The custom banner is always a medium rectangle, whatever _bannerType says. For the standard one,
// every type other than Banner gives the smart size.
sdk::AdSize MobAdsNetwork::bannerSize(bool custom) const {
    if (custom) return sdk::AdSize::mediumRectangle();
    return _bannerType == AdSizes::Banner ? sdk::AdSize::banner() : sdk::AdSize::smartBanner();
}

// Goes by the wanted status and a live view, not by a finished load, so the area is already
// reported while the banner is still loading.
std::optional<eng::Rect> MobAdsNetwork::shownBannerArea(bool custom, int width, int height) const {
    const BannerSlot& slot = custom ? customBanner_ : standardBanner_;
    const BannerStatus status = custom ? statusOfCustomBanner : statusOfBanner;
    if (status != BannerStatus::Show || !liveView(slot)) return std::nullopt;
    return sdk::bannerArea(bannerSize(custom), bannerPosition(custom), width, height);
}

void MobAdsNetwork::requestBanner(BannerSlot& slot) {
    // Each request destroys the previous view of its kind first.
    if (slot.view) {
        slot.view->destroy();
        slot.view.reset();
    }
    slot.view = platform().mobileAds().createBannerView(
        slot.custom ? Admob_Custom_Banner : Admob_Banner, bannerSize(slot.custom),
        bannerPosition(slot.custom));
    // The slot stays empty, so the next show finds no live view and requests again.
    if (!slot.view) return;
    eng::Ref<MobAdsNetwork> self(this);
    // Captures the custom flag and not the slot, because the slot is part of the orchestrator and
    // would dangle with it. The listener is added before loadAd, so even a load that ends at once
    // is heard.
    slot.view->onBannerAdLoaded += [self, custom = slot.custom] {
        if (auto* m = self.get()) m->bannerLoaded(custom ? m->customBanner_ : m->standardBanner_);
    };
    slot.view->loadAd(CreateAdRequest());
}

// Applies the status wanted now, not the one at request time. ShowBanner followed by HideBanner
// before the load ends leaves Hide, so the loaded view is hidden.
void MobAdsNetwork::bannerLoaded(BannerSlot& slot) {
    if (statusOf(slot) == BannerStatus::Hide) {
        if (auto* v = liveView(slot)) v->hide();
    } else {
        showBanner(slot);
    }
}

// If the remote switch is off or missing, the status stays unchanged and nothing is requested.
void MobAdsNetwork::showBanner(BannerSlot& slot) {
    auto* s = switches(*this, slot.custom ? "ShowCustomBanner" : "ShowBanner");
    if (!s || !(slot.custom ? s->returnCustomBannerState() : s->returnBannerState())) return;
    // Set before any request, because bannerLoaded reads it when the load ends. It then comes back
    // here, finds the view alive and shows it, so no second request follows.
    statusOf(slot) = BannerStatus::Show;
    if (auto* v = liveView(slot))
        v->show();
    else
        requestBanner(slot);
}

// Does not consult the remote switch, so hiding works even when showing is turned off. The status
// is recorded without a view too.
void MobAdsNetwork::hideBanner(BannerSlot& slot) {
    statusOf(slot) = BannerStatus::Hide;
    if (auto* v = liveView(slot)) v->hide();
}

// ---- Interstitials ----------------------------------------------------------------------------

void MobAdsNetwork::RequestInterstitial1() {
    // Drops the held ad before loading, so until the load ends ShowInterstitial finds none and
    // turns to the secondary network.
    if (interstitial1) {
        interstitial1->destroy();
        interstitial1.reset();
    }
    eng::Ref<MobAdsNetwork> self(this);
    platform().mobileAds().loadInterstitialAd(
        Admob_Interstitial1, CreateAdRequest(),
        [self](std::shared_ptr<sdk::InterstitialAd> ad, const sdk::LoadAdError* error) {
            auto* m = self.get();
            if (!m) return;
            // An ad that arrives together with an error counts as failed. No retry is made here;
            // the next ShowInterstitial that finds no ready ad asks again.
            if (!ad || error) {
                m->isAdRunning = false;
                eng::log::error("interstitial ad1 failed to load an ad with error : " +
                                loadErrorText(error));
                return;
            }
            eng::log::info("Interstitial ad1 loaded with response : ");
            m->interstitial1 = ad;
            // Added once per ad, when it loads; the opened and failed listeners are added later by
            // CheckinterstitialStatus.
            ad->onAdFullScreenContentClosed += [self] {
                auto* mm = self.get();
                if (!mm) return;
                eng::log::info("Interstitial ad1 full screen content closed.");
                // A shown interstitial is not used again, so its close is the moment to fetch the
                // next one.
                mm->RequestInterstitial1();
                mm->isAdRunning = false;
                // Makes onApplicationPause pass over the next return to the game, which belongs to
                // this ad.
                mm->isAdClosed = true;
            };
        });
}

// Keeps isAdRunning in step with the ad: opening sets it and a failed show clears it. Clearing
// after a normal close is left to the listener added at load time.
void MobAdsNetwork::CheckinterstitialStatus(const std::shared_ptr<sdk::InterstitialAd>& ad) {
    if (!ad) return;
    eng::Ref<MobAdsNetwork> self(this);
    ad->onAdFullScreenContentOpened += [self] {
        if (auto* m = self.get()) m->isAdRunning = true;
    };
    ad->onAdFullScreenContentFailed += [self](const sdk::AdError&) {
        if (auto* m = self.get()) m->isAdRunning = false;
    };
}

// Tries three things in order: a ready primary ad, then the secondary network, and if that is not
// initialised, a load on it for a later request. The remote switch is read first and stops all
// three.
void MobAdsNetwork::ShowInterstitial(std::string adLocation) {
    auto* s = switches(*this, "ShowInterstitial");
    if (!s || !s->returnInterstitial()) return;
    try {
        if (interstitial1 && interstitial1->canShowAd()) {
            // Must come before show, or the opened event could be missed and isAdRunning would
            // stay false.
            CheckinterstitialStatus(interstitial1);
            interstitial1->show();
            if (auto* a = reports(*this, "IntersititalAdmobShown"))
                a->IntersititalAdmobShown(adLocation);
            return;
        }
        auto& secondary = platform().secondaryAds();
        if (secondary.isInitialized()) {
            // Set ahead of the show, so the next return to the game already counts as coming back
            // from this ad.
            isAdClosed = true;
            secondary.show(InterstitialPlacementId, &relay());
            if (auto* a = reports(*this, "IntersititalSecondaryShown"))
                a->IntersititalSecondaryShown(adLocation);
        } else {
            eng::log::info("No Interstital was Loaded");
            LoadSecondaryInterstitial();
        }
        // Reached only when no primary ad was ready, so a new one is requested whether or not the
        // secondary network showed something.
        RequestInterstitial1();
    } catch (const std::exception& e) {
        eng::log::info(e.what());
    }
}

// Goes straight to the secondary network: the primary ad and the remote switch are not looked at,
// and no analytics report is sent.
void MobAdsNetwork::ShowSecondaryInterstitial() {
    try {
        auto& secondary = platform().secondaryAds();
        if (secondary.isInitialized()) {
            isAdClosed = true;
            secondary.show(InterstitialPlacementId, &relay());
        } else {
            LoadSecondaryInterstitial();
        }
    } catch (const std::exception& e) {
        eng::log::info(e.what());
    }
}

// The outcome does not come back here but through the relay, in onAdLoaded or onAdFailedToLoad.
void MobAdsNetwork::LoadSecondaryInterstitial() {
    platform().secondaryAds().load(InterstitialPlacementId, &relay());
}

void MobAdsNetwork::LoadSecondaryRewarded() {
    platform().secondaryAds().load(RewardedPlacementId, &relay());
}

// ---- Rewarded ads -----------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->destroy();
        // isRewardedAdLoaded keeps its value, so during a reload it can be true with no ad held;
        // ShowRewardedAd tests for that.
        rewardedAd.reset();
    }
    eng::Ref<MobAdsNetwork> self(this);
    platform().mobileAds().loadRewardedAd(
        Admob_Rewarded, CreateAdRequest(),
        [self](std::shared_ptr<sdk::RewardedAd> ad, const sdk::LoadAdError* error) {
            auto* m = self.get();
            if (!m) return;
            if (ad && !error) {
                eng::log::info("Rewarded ad loaded with response : ");
                m->rewardedAd = ad;
                // Sends the next ShowRewardedAd to the primary ad; after a failed load the flag is
                // false and the request goes to the secondary network instead.
                m->isRewardedAdLoaded = true;
                ad->onAdFullScreenContentClosed += [self] {
                    auto* mm = self.get();
                    if (!mm) return;
                    // Replaces the ad just watched, so the next request does not have to start the
                    // load itself.
                    mm->CreateAndLoadRewardedAd();
                    eng::log::info("Rewarded ad full screen content closed.");
                    mm->isAdRunning = false;
                    mm->isAdClosed = true;
                };
                return;
            }
            m->isAdRunning = false;
            eng::log::error("Rewarded ad failed to load an ad with error : " +
                            loadErrorText(error));
            m->isRewardedAdLoaded = false;
        });
}

void MobAdsNetwork::CheckRewardAdStatus(const std::shared_ptr<sdk::RewardedAd>& ad) {
    if (!ad) return;
    eng::Ref<MobAdsNetwork> self(this);
    ad->onAdFullScreenContentOpened += [self] {
        if (auto* m = self.get()) m->isAdRunning = true;
    };
    // Used only for comparison and never followed. Capturing the shared pointer instead would let
    // the ad's own listener keep the ad alive.
    const sdk::RewardedAd* which = ad.get();
    ad->onAdFullScreenContentFailed += [self, which](const sdk::AdError&) {
        auto* m = self.get();
        if (!m) return;
        m->isAdRunning = false;
        // The ad is spent and no close will come to load the next one, so without this every
        // later request would show nothing for the rest of the session. Neither callback runs:
        // the player's popup stays and can be closed or asked again. Once per ad, however many
        // requests listened to it.
        if (m->rewardedAd.get() == which) m->CreateAndLoadRewardedAd();
    };
}

// Ends in one of three ways: the primary ad is shown, the secondary network is asked, or neither
// is available. Fail runs only in the last case; Success waits for a reward or a secondary show
// that was not skipped. Both are kept in members because the secondary network's completion call
// carries only a placement and a state.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                                   std::string adLocation) {
    successAction = std::move(Success);
    failAction = std::move(Fail);
    rewardedLocation = adLocation;
    try {
        if (isRewardedAdLoaded) {
            if (!rewardedAd) {
                // Between a close and the end of the reload no ad is held.
                eng::log::info("Rewarded ad show failed: no rewarded ad is held.");
                return;
            }
            CheckRewardAdStatus(rewardedAd);
            if (!rewardedAd->canShowAd()) return;
            eng::Ref<MobAdsNetwork> self(this);
            // The location can be moved into the callback because rewardedLocation already holds
            // its own copy for the secondary network.
            rewardedAd->show([self, location = std::move(adLocation)](const sdk::Reward&) {
                auto* m = self.get();
                if (!m) return;
                // The latest request's callback, but this request's location.
                auto success = m->successAction;
                // Runs a copy, because the callback may ask for another rewarded ad and so replace
                // successAction while it is still running.
                if (success) success();
                if (auto* a = reports(*m, "RewardedAdmobShown")) a->RewardedAdmobShown(location);
            });
            return;
        }
        auto& secondary = platform().secondaryAds();
        if (secondary.isInitialized()) {
            isAdClosed = true;
            secondary.show(RewardedPlacementId, &relay());
            return;
        }
        // Copied for the same reason: Fail may itself start a new request that overwrites
        // failAction.
        auto fail = failAction;
        if (fail) fail();
        // Starts a load so that a later attempt can find an ad; this request is not resumed when
        // it arrives.
        CreateAndLoadRewardedAd();
    } catch (const std::exception& e) {
        eng::log::info(e.what());
    }
}

// Shows the held ad without touching the stored callbacks, and the reward it earns triggers
// nothing. With no ad ready it only starts a load.
void MobAdsNetwork::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->canShowAd()) {
        CreateAndLoadRewardedAd();
        return;
    }
    try {
        rewardedAd->show([](const sdk::Reward&) {});
    } catch (const std::exception& e) {
        eng::log::info(e.what());
    }
}

// Repeats a rewarded request with the callbacks of the latest one. Despite the name, the primary
// ad is still preferred. The callbacks are passed by value, so they are copied before the members
// are assigned again.
void MobAdsNetwork::ShowSecondaryRewarded(std::string adLocation) {
    ShowRewardedAd(successAction, failAction, std::move(adLocation));
}

// ---- Secondary network listener ---------------------------------------------------------------

void MobAdsNetwork::onInitializationComplete() {
    eng::log::info("Secondary ad network: initialization complete.");
    // Fills both placements at once, so that the first fallback show has something to show.
    LoadSecondaryInterstitial();
    LoadSecondaryRewarded();
}

void MobAdsNetwork::onInitializationFailed(sdk::SecondaryAdsInitializationError,
                                           std::string_view message) {
    // The message is a view, which cannot be joined to a std::string with +, so it is converted
    // first.
    eng::log::info("Secondary ad network: initialization failed: " + std::string(message));
}

void MobAdsNetwork::onAdLoaded(std::string_view placementId) {
    eng::log::info("Secondary ad network: ad loaded: " + std::string(placementId));
}

void MobAdsNetwork::onAdFailedToLoad(std::string_view placementId, sdk::SecondaryAdsLoadError,
                                     std::string_view message) {
    eng::log::info("Secondary ad network: ad failed to load: " + std::string(placementId) + " - " +
                   std::string(message));
}

void MobAdsNetwork::onShowFailure(std::string_view placementId, sdk::SecondaryAdsShowError,
                                  std::string_view message) {
    // Cleared so that a show that never opened does not keep onApplicationPause from showing
    // app-open ads.
    isAdRunning = false;
    eng::log::info("Secondary ad network: show failed: " + std::string(placementId) + " - " +
                   std::string(message));
}

void MobAdsNetwork::onShowStart(std::string_view placementId) {
    // From here until the show completes or fails, a return to the game shows no app-open ad.
    isAdRunning = true;
    eng::log::info("Secondary ad network: show started: " + std::string(placementId));
}

void MobAdsNetwork::onShowClick(std::string_view placementId) {
    eng::log::info("Secondary ad network: show clicked: " + std::string(placementId));
}

void MobAdsNetwork::onShowComplete(std::string_view placementId, sdk::ShowCompletionState state) {
    // The placement tells which kind of ad ended, so the two ids must differ; with equal ids a
    // rewarded show would be taken for an interstitial. Any other placement only updates the
    // flags.
    if (placementId == InterstitialPlacementId) {
        LoadSecondaryInterstitial();
    } else if (placementId == RewardedPlacementId) {
        // A skipped ad earned nothing: calling Success would report a failure as success.
        if (state != sdk::ShowCompletionState::Skipped) {
            // Copied before the call, since the callback may start a new rewarded request that
            // replaces successAction.
            auto success = successAction;
            if (success) success();
            if (auto* a = reports(*this, "RewardedSecondaryShown"))
                a->RewardedSecondaryShown(rewardedLocation);
        }
        // Runs for skipped shows as well: a skipped ad gives no reward and no report, but the
        // placement still needs its next ad.
        LoadSecondaryRewarded();
    }
    // The same two flags that a close on the primary network sets, so onApplicationPause treats
    // both networks alike.
    isAdRunning = false;
    isAdClosed = true;
    eng::log::info("Secondary ad network: show completed: " + std::string(placementId) + " (" +
                   sdk::toString(state) + ")");
}

// ---- App-open ads -----------------------------------------------------------------------------

void MobAdsNetwork::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    eng::Ref<MobAdsNetwork> self(this);
    platform().mobileAds().loadAppOpenAd(
        AdmobAppOpen, CreateAdRequest(),
        [self](std::shared_ptr<sdk::AppOpenAd> ad, const sdk::LoadAdError* error) {
            auto* m = self.get();
            if (!m) return;
            // After a failure no ad is held and nothing retries by itself; the next ShowAppOpenAd
            // starts another load.
            if (!ad || error) {
                eng::log::error("app open ad failed to load an ad with error : " +
                                loadErrorText(error));
                return;
            }
            eng::log::info("App open ad loaded with response : " + ad->responseInfo().toString());
            m->appOpenAd = ad;
            // Called once for each loaded ad, before it can be shown, so its events are not logged
            // twice.
            m->attachAppOpenListeners(ad);
        });
}

void MobAdsNetwork::attachAppOpenListeners(const std::shared_ptr<sdk::AppOpenAd>& ad) {
    eng::Ref<MobAdsNetwork> self(this);
    ad->onAdPaid += [](const sdk::AdValue& v) {
        // The amount is in millionths of the currency unit: 1500000 with USD is logged as "paid
        // 1500000 USD." and stands for 1.5 dollars.
        eng::log::info("App open ad paid " + std::to_string(v.valueMicros) + " " + v.currencyCode +
                       ".");
    };
    ad->onAdImpressionRecorded += [] { eng::log::info("App open ad recorded an impression."); };
    ad->onAdClicked += [] { eng::log::info("App open ad was clicked."); };
    ad->onAdFullScreenContentOpened += [self] {
        // A flag apart from isAdRunning, read only by the last test in onApplicationPause.
        if (auto* m = self.get()) m->isAppOpenRunning = true;
        eng::log::info("App open ad full screen content opened.");
    };
    ad->onAdFullScreenContentClosed += [self] {
        auto* m = self.get();
        if (m) m->isAppOpenRunning = false;
        eng::log::info("App open ad full screen content closed.");
        // Loads the next ad after the flag is cleared; the closed one is destroyed at the start of
        // that load.
        if (m) m->LoadAppOpenAd();
    };
    ad->onAdFullScreenContentFailed += [](const sdk::AdError& e) {
        eng::log::error("App open ad failed to open full screen content with error : " +
                        e.toString());
    };
}

void MobAdsNetwork::ShowAppOpenAd() {
    auto* s = switches(*this, "ShowAppOpenAd");
    if (!s || !s->returnOpenApp()) return;
    if (appOpenAd && appOpenAd->canShowAd()) {
        try {
            appOpenAd->show();
        } catch (const std::exception& e) {
            eng::log::info(e.what());
            // Skips the report below, so an ad whose show threw is not counted as displayed.
            return;
        }
        if (auto* a = reports(*this, "OpenAppAdmobShown")) a->OpenAppAdmobShown();
        return;
    }
    eng::log::info("App open ad is not ready yet.");
    // The ad is kept for a later call and does not open by itself when the load ends, which could
    // be in the middle of play.
    LoadAppOpenAd();
}

void MobAdsNetwork::onApplicationPause(bool paused) {
    // Going to the background does nothing; only a return counts. A return while an ad is still
    // running leaves isAdClosed untouched for the return after it.
    if (!AppOpenRequired || paused || isAdRunning) return;
    // The return that follows a full-screen ad of ours is not a return to show one for.
    if (isAdClosed) {
        // Covers one return only. After an interstitial closes, the first return clears the flag
        // and shows nothing; the second reaches ShowAppOpenAd.
        isAdClosed = false;
        return;
    }
    // Prevents a second app-open ad from being asked for while one is still on screen.
    if (!isAppOpenRunning) ShowAppOpenAd();
}
