// The ad orchestrator over the stand-ins: consent gate, banners, interstitials and rewarded ads;
// the app-open resume rule is played by the focus scenarios.
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "sdk/consent/consent_standin.h"

using namespace services_test;

namespace {

class AdsTest : public ServicesTest {
  protected:
    /// Builds the service objects and lets start-up finish: consent, both initialisations and
    /// the first loads.
    void ready(const ServiceObjectSettings& s = {}) {
        buildServices(s);
        run(1.5);
    }
    sdk::MobileAdsStandIn& primary() { return platform().mobileAdsStandIn(); }
    sdk::SecondaryAdsStandIn& secondary() { return platform().secondaryAdsStandIn(); }
    // Banners are told apart by size alone: the first one of that size, or null if there is none.
    // Tests look a banner up again after time has passed or a view was removed, instead of holding
    // on to the pointer.
    const sdk::BannerState* bannerWith(sdk::AdSize size) {
        for (auto& b : primary().banners())
            if (b.size == size) return &b;
        return nullptr;
    }
    std::size_t bannerCount(sdk::AdSize size) {
        std::size_t n = 0;
        for (auto& b : primary().banners()) n += b.size == size;
        return n;
    }
    void turnOff(const char* key) {
        // The value has to be in place before the first request goes out. After ready() 1.5 s have
        // passed, so the request at 2 s falls within the 2.5 s run here and picks the switch up.
        recording->remoteValues[key] = "false";
        run(2.5);  // the first configuration request is made 2 s after start
        ASSERT_TRUE(ByteBrewConnection::instance->configured());
    }
};

// ---- Consent gate ---------------------------------------------------------------------------

struct GateCase {
    const char* label;
    int onRecord;  ///< ConsentStatus stored by an earlier run, 0 = none
    const char* region;
    const char* answer;
    // An empty string means that the update succeeds.
    const char* updateError;
    // How many times start-up is expected to initialise the primary network: 0, 1 or 2.
    int primaryInitialisations;
    bool secondaryInitialised;
};

class ConsentGate : public AdsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ConsentGate, initialises_the_networks_as_the_consent_decision_allows) {
    const GateCase& c = GetParam();
    // The status is stored before the new platform is made, as if an earlier run had left it. The
    // settings follow, still ahead of ready(), which starts the consent request.
    eng::prefs().setInt(sdk::ConsentStandIn::kStatusKey, c.onRecord);
    newPlatform();
    sdk::setSetting(settings(), "consent.status", c.region);
    sdk::setSetting(settings(), "consent.answer", c.answer);
    sdk::setSetting(settings(), "consent.updateErrorMessage", c.updateError);
    ready();
    EXPECT_EQ(primary().initializeCalls(), c.primaryInitialisations);
    EXPECT_EQ(secondary().isInitialized(), c.secondaryInitialised);
    // The secondary network completes just once, even where the primary one is initialised twice.
    EXPECT_EQ(logCount("Secondary ad network: initialization complete."),
              c.secondaryInitialised ? 1u : 0u);
    EXPECT_EQ(ads().initialized, c.primaryInitialisations > 0);
    // Each completion repeats the start-up requests.
    EXPECT_EQ(logCount("Interstitial ad1 loaded with response : "),
              static_cast<std::size_t>(c.primaryInitialisations));
    // Testing the first character tells an empty error text from a real one and so picks the log
    // line to expect.
    const std::string gathered =
        c.updateError[0] ? std::string("Failed to gather consent with error: ") + c.updateError
                         : std::string("Consent information updated.");
    EXPECT_TRUE(logged(gathered));
}

const int kObtained = static_cast<int>(sdk::ConsentStatus::Obtained);

// What decides is whether a decision exists, not whether the update worked. A stored one gives two
// primary initialisations, even when the update fails; without one, a successful update gives a
// single initialisation and a failed update none.
INSTANTIATE_TEST_SUITE_P(
    Decisions, ConsentGate,
    ::testing::Values(
        GateCase{"on_record_initialises_twice", kObtained, "required", "consent", "", 2, true},
        GateCase{"not_required", 0, "notRequired", "consent", "", 1, true},
        GateCase{"required_and_given", 0, "required", "consent", "", 1, true},
        // A refusal is a decision: the networks start, with non-personalised ads.
        GateCase{"required_and_refused", 0, "required", "refuse", "", 1, true},
        GateCase{"update_error_without_decision", 0, "required", "consent", "Offline.", 0, false},
        GateCase{"update_error_with_decision", kObtained, "required", "consent", "Offline.", 2,
                 true}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(AdsTest, without_a_consent_gatherer_start_up_logs_and_skips) {
    auto& o = rt.createObject("Ads");
    // The orchestrator is added by itself instead of through buildServices(), so nothing fills its
    // consent controller. Start-up then has to log and give up without touching the network.
    o.addComponent<MobAdsNetwork>();
    frame();
    run(1);
    EXPECT_EQ(primary().initializeCalls(), 0);
    EXPECT_TRUE(
        logged("MobAdsNetwork on 'Ads': _consentController is empty; consent-based "
               "start-up skipped"));
}

TEST_F(AdsTest, a_second_orchestrator_destroys_its_object_and_the_first_survives_loads) {
    rt.addScene(0, "Boot", [](eng::Runtime& r, eng::Scene&) { buildServiceObjects(r); });
    rt.addScene(1, "Menu", [](eng::Runtime&, eng::Scene&) {});
    rt.loadSceneNow(0);
    run(1.5);
    MobAdsNetwork* first = MobAdsNetwork::instance.get();
    ASSERT_NE(first, nullptr);
    rt.loadScene(1);
    frame();
    // Loading the first scene again runs its builder a second time and so creates a second
    // orchestrator. The pointer kept from the first load shows which of the two survived.
    rt.loadScene(0);
    frame();
    frame();
    EXPECT_EQ(MobAdsNetwork::instance.get(), first);
    std::vector<MobAdsNetwork*> all;
    rt.findObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

// ---- Banners --------------------------------------------------------------------------------

TEST_F(AdsTest, the_start_up_banners_load_and_show) {
    ready();
    const auto* b = bannerWith(sdk::AdSize::banner());
    const auto* cb = bannerWith(sdk::AdSize::mediumRectangle());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(b->visible);
    EXPECT_TRUE(cb->visible);
    EXPECT_EQ(b->adUnitId, "ca-app-pub-3940256099942544/6300978111");
}

TEST_F(AdsTest, hide_before_any_banner_hides_the_start_up_banner_when_it_loads) {
    buildServices();
    // No view exists yet, so the wish to hide can only be remembered. The banner still loads
    // later, but stays invisible.
    ads().HideBanner();
    ads().HideCustomBanner();
    EXPECT_EQ(ads().statusOfBanner, BannerStatus::Hide);
    run(1.5);
    ASSERT_NE(bannerWith(sdk::AdSize::banner()), nullptr);
    EXPECT_TRUE(bannerWith(sdk::AdSize::banner())->loaded);
    EXPECT_FALSE(bannerWith(sdk::AdSize::banner())->visible);
    EXPECT_FALSE(bannerWith(sdk::AdSize::mediumRectangle())->visible);
}

TEST_F(AdsTest, a_switch_turned_off_leaves_the_status_and_the_visible_banner_alone) {
    ready();
    turnOff("bannerDisplay");
    // Hiding works with the switch off, while showing is refused. The status left at Hide tells a
    // refusal from a show that merely failed.
    ads().HideBanner();
    ads().ShowBanner();
    EXPECT_EQ(ads().statusOfBanner, BannerStatus::Hide);  // refused without changing it
    EXPECT_FALSE(bannerWith(sdk::AdSize::banner())->visible);

    // A visible custom banner stays up when its switch turns off later.
    recording->remoteValues["customBannerDisplay"] = "false";
    // The connection is already configured by now, so its field is set directly instead of waiting
    // for another request. The refused show must not take down a banner that is already up.
    ByteBrewConnection::instance->CustomBannerHandler = "false";
    ads().ShowCustomBanner();
    EXPECT_TRUE(bannerWith(sdk::AdSize::mediumRectangle())->visible);
}

TEST_F(AdsTest, after_remove_banner_the_next_show_creates_a_new_view) {
    ready();
    ads().RemoveBanner();
    EXPECT_EQ(bannerCount(sdk::AdSize::banner()), 0u);
    EXPECT_EQ(ads().banner(), nullptr);
    // The removed view cannot be shown again, so this call has to create another one, which needs
    // a moment to load. The log count at the end proves that the destroyed view was not asked to
    // show.
    ads().ShowBanner();
    run(0.5);
    ASSERT_EQ(bannerCount(sdk::AdSize::banner()), 1u);
    EXPECT_TRUE(bannerWith(sdk::AdSize::banner())->visible);
    EXPECT_EQ(logCount("MobileAds: show() on a destroyed banner view ignored."), 0u);
}

TEST_F(AdsTest, the_smart_banner_setting_and_positions_reach_the_views) {
    // The objects are built without letting time pass, which leaves a gap to change type and
    // positions before start-up creates the views.
    buildServiceObjects(rt);
    MobAdsNetwork::instance->_bannerType = AdSizes::SmartBanner;
    MobAdsNetwork::instance->_bannerPosition = sdk::AdPosition::Bottom;
    MobAdsNetwork::instance->_customBannerPosition = sdk::AdPosition::Center;
    run(1.5);
    ASSERT_NE(bannerWith(sdk::AdSize::smartBanner()), nullptr);
    EXPECT_EQ(bannerWith(sdk::AdSize::smartBanner())->position, sdk::AdPosition::Bottom);
    EXPECT_EQ(bannerWith(sdk::AdSize::mediumRectangle())->position, sdk::AdPosition::Center);
}

// ---- Interstitials --------------------------------------------------------------------------

TEST_F(AdsTest, a_ready_primary_interstitial_shows_reports_and_reloads_after_closing) {
    ready();
    ads().ShowInterstitial("Loading_Scene");
    // The event is already recorded here, before a frame has run: it goes with the request to show
    // and does not wait for the ad to appear.
    EXPECT_EQ(adEventProviders(), std::vector<std::string>{"Admob"});
    frame();
    EXPECT_TRUE(ads().adRunning());
    EXPECT_TRUE(rt.applicationPaused());
    run(1);
    EXPECT_FALSE(ads().adRunning());
    EXPECT_TRUE(logged("Interstitial ad1 full screen content closed."));
    // One load from start-up and one after closing, so that the next request finds an ad ready.
    EXPECT_EQ(logCount("Interstitial ad1 loaded with response : "), 2u);
    EXPECT_TRUE(logged("ByteBrew event : Admob Interstitial at Loading_Scene Displayed "));
}

struct FallbackCase {
    const char* label;
    // When false, the secondary network has no ad either and the chain ends with nothing to show.
    bool secondarySupported;
    std::vector<std::string> providers;
    bool noInterstitialLine;
    bool secondaryShown;
};

class InterstitialFallback : public AdsTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(InterstitialFallback, without_a_primary_ad_the_secondary_serves_or_both_load) {
    const FallbackCase& c = GetParam();
    // The primary network is left without ads from the start, so that the request has to fall
    // through to the secondary one.
    sdk::setSetting(settings(), "mobileAds.interstitial.fill", "false");
    sdk::setSetting(settings(), "secondaryAds.supported", c.secondarySupported ? "true" : "false");
    ready();
    // Start-up has failed to load at least once by design, so the count is taken here and only the
    // difference is checked below.
    const auto primaryLoads = countStarting("interstitial ad1 failed to load");
    ads().ShowInterstitial("OnNextDay");
    EXPECT_EQ(adEventProviders(), c.providers);  // reported as soon as the show is asked for
    EXPECT_EQ(logged("No Interstital was Loaded"), c.noInterstitialLine);
    // The closed flag is raised as soon as the secondary ad is asked for, before any frame runs,
    // so it does not mean that the ad is over. With nothing to show it stays down.
    EXPECT_EQ(ads().adClosed(), c.secondaryShown);
    run(0.3);
    EXPECT_EQ(countStarting("interstitial ad1 failed to load"), primaryLoads + 1);  // one more load
    EXPECT_EQ(logged("Secondary ad network: show started: Interstitial_Android"), c.secondaryShown);
    if (!c.secondarySupported) {
        EXPECT_TRUE(countStarting("Secondary ad network: ad failed to load: Interstitial_Android") >
                    0);
    }
    if (c.secondaryShown) {
        EXPECT_TRUE(logged("ByteBrew event : Secondary Interstitial at OnNextDay Displayed "));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chain, InterstitialFallback,
    ::testing::Values(FallbackCase{"secondary_serves", true, {"Secondary"}, false, true},
                      FallbackCase{"neither_ready", false, {}, true, false}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(AdsTest, the_direct_secondary_interstitial_reports_nothing) {
    ready();
    // Called directly, the secondary ad still raises the closed flag and plays to its end, but no
    // ad event is recorded, unlike the same ad reached through ShowInterstitial().
    ads().ShowSecondaryInterstitial();
    EXPECT_TRUE(ads().adClosed());
    run(1);
    EXPECT_TRUE(logged("Secondary ad network: show completed: Interstitial_Android (completed)"));
    EXPECT_TRUE(adEventProviders().empty());
}

// ---- Rewarded ads ---------------------------------------------------------------------------

struct Outcome {
    // Calls are counted instead of flagged, so a reward granted twice shows up. The callbacks hold
    // a pointer to this object, which must therefore outlive the ad.
    int success = 0;
    int fail = 0;
    std::function<void()> onSuccess() {
        return [this] { ++success; };
    }
    std::function<void()> onFail() {
        return [this] { ++fail; };
    }
};

struct SecondaryRewardCase {
    const char* label;
    // Text for the simulated user's setting: "false" breaks the ad off before its end.
    const char* watchToEnd;
    int success;
    std::vector<std::string> providers;
};

class SecondaryRewarded : public AdsTest,
                          public ::testing::WithParamInterface<SecondaryRewardCase> {};

TEST_P(SecondaryRewarded, only_a_watched_secondary_ad_earns_and_reports_and_both_reload) {
    const SecondaryRewardCase& c = GetParam();
    // With no primary rewarded ad to serve, the request goes to the secondary network.
    sdk::setSetting(settings(), "mobileAds.rewarded.fill", "false");
    sdk::setSetting(settings(), "user.watchToEnd", c.watchToEnd);
    ready();
    Outcome o;
    ads().ShowRewardedAd(o.onSuccess(), o.onFail(), "HealthRecover");
    EXPECT_TRUE(ads().adClosed());
    run(1.5);
    EXPECT_EQ(o.success, c.success);
    // Breaking off is not a failure: neither callback runs, and the caller hears nothing.
    EXPECT_EQ(o.fail, 0);
    // Here the event depends on the reward, so a skipped ad leaves the list empty. An interstitial
    // is reported as soon as it is requested.
    EXPECT_EQ(adEventProviders(), c.providers);
    EXPECT_FALSE(ads().adRunning());
    EXPECT_TRUE(ads().adClosed());
    EXPECT_TRUE(secondary().isLoaded("Rewarded_Android"));  // reloaded either way
}

INSTANTIATE_TEST_SUITE_P(Completion, SecondaryRewarded,
                         ::testing::Values(SecondaryRewardCase{"watched", "true", 1, {"Secondary"}},
                                           SecondaryRewardCase{
                                               "skipped_earns_nothing", "false", 0, {}}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(AdsTest, show_secondary_rewarded_repeats_the_latest_request) {
    ready();
    Outcome o;
    ads().ShowRewardedAd(o.onSuccess(), o.onFail(), "LevelFail");
    run(1.5);
    // Only a location is passed, so the callbacks come from the request before. The success count
    // reaches 2, one for each ad, and the latest location changes from "LevelFail" to the new one.
    ads().ShowSecondaryRewarded("HealthRecover");
    run(1.5);
    EXPECT_EQ(o.success, 2);
    EXPECT_EQ(ads().latestRewardedLocation(), "HealthRecover");
}

}  // namespace
