#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "support/case_name.h"

namespace {

using sdk_test::Stage;

/// Plays the game's part: one object that is all three listeners, writing into the trace.
struct Listener : sdk::SecondaryAdsInitializationListener,
                  sdk::SecondaryAdsLoadListener,
                  sdk::SecondaryAdsShowListener {
    explicit Listener(std::vector<std::string>& t) : trace(t) {}
    void onInitializationComplete() override { trace.push_back("init complete"); }
    void onInitializationFailed(sdk::SecondaryAdsInitializationError, std::string_view m) override {
        trace.push_back("init failed " + std::string(m));
    }
    void onAdLoaded(std::string_view p) override { trace.push_back("loaded " + std::string(p)); }
    void onAdFailedToLoad(std::string_view p, sdk::SecondaryAdsLoadError,
                          std::string_view m) override {
        trace.push_back("load failed " + std::string(p) + ": " + std::string(m));
    }
    void onShowFailure(std::string_view p, sdk::SecondaryAdsShowError e,
                       std::string_view m) override {
        lastShowError = e;
        trace.push_back("show failed " + std::string(p) + ": " + std::string(m));
    }
    void onShowStart(std::string_view p) override { trace.push_back("start " + std::string(p)); }
    void onShowClick(std::string_view p) override { trace.push_back("click " + std::string(p)); }
    void onShowComplete(std::string_view p, sdk::ShowCompletionState s) override {
        trace.push_back("complete " + std::string(p) + " " + sdk::toString(s));
    }
    std::vector<std::string>& trace;
    sdk::SecondaryAdsShowError lastShowError = sdk::SecondaryAdsShowError::Unknown;
};

struct SecondaryStage : Stage {
    Listener listener{trace};
    void initialise() {
        secondary.initialize("1234567", true, &listener);
        run(0.2);
    }
};

TEST(SecondaryAds, initialises_once_after_its_latency) {
    SecondaryStage stage;
    EXPECT_TRUE(stage.secondary.isSupported());
    stage.secondary.initialize("1234567", true, &stage.listener);
    stage.secondary.initialize("1234567", true, &stage.listener);
    EXPECT_FALSE(stage.secondary.isInitialized());
    stage.run(0.15);
    EXPECT_TRUE(stage.trace.empty());
    stage.run(0.05);
    EXPECT_TRUE(stage.secondary.isInitialized());
    EXPECT_EQ(stage.trace, std::vector<std::string>{"init complete"});
    EXPECT_EQ(stage.secondary.gameId(), "1234567");
    EXPECT_TRUE(stage.secondary.testMode());
    stage.secondary.initialize("1234567", true, &stage.listener);
    stage.run(1);
    EXPECT_EQ(stage.trace.size(), 1u);
}

struct InitFailure {
    const char* what;
    std::function<void(sdk::StandInSettings&)> arrange;
    std::string gameId;
    std::string line;
};

class SecondaryInitFailure : public ::testing::TestWithParam<InitFailure> {};

TEST_P(SecondaryInitFailure, reports_why_and_may_be_tried_again) {
    SecondaryStage stage;
    GetParam().arrange(stage.settings);
    stage.secondary.initialize(GetParam().gameId, false, &stage.listener);
    stage.run(0.2);
    EXPECT_EQ(stage.trace, std::vector<std::string>{GetParam().line});
    EXPECT_FALSE(stage.secondary.isInitialized());
    stage.settings = sdk::StandInSettings{};
    stage.secondary.initialize("1234567", false, &stage.listener);
    stage.run(0.2);
    EXPECT_TRUE(stage.secondary.isInitialized());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondaryInitFailure,
    ::testing::Values(InitFailure{"unsupported",
                                  [](sdk::StandInSettings& s) { s.secondaryAds.supported = false; },
                                  "1", "init failed This platform is not supported."},
                      InitFailure{"no game id", [](sdk::StandInSettings&) {}, "",
                                  "init failed The game id is empty."},
                      InitFailure{"offline", [](sdk::StandInSettings& s) { s.reachable = false; },
                                  "1", "init failed No internet connection."},
                      InitFailure{"told to fail",
                                  [](sdk::StandInSettings& s) { s.secondaryAds.initFails = true; },
                                  "1", "init failed Initialization failed."}),
    testsupport::caseNames([](const InitFailure& c) { return std::string(c.what); }));

struct LoadCase {
    const char* what;
    bool initialise;
    std::function<void(sdk::StandInSettings&)> arrange;
    std::string placement;
    std::string line;
};

class SecondaryLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SecondaryLoad, reports_loaded_or_why_not) {
    SecondaryStage stage;
    if (GetParam().initialise) stage.initialise();
    stage.trace.clear();
    GetParam().arrange(stage.settings);
    stage.secondary.load(GetParam().placement, &stage.listener);
    EXPECT_TRUE(stage.trace.empty());
    stage.run(0.2);
    EXPECT_EQ(stage.trace, std::vector<std::string>{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondaryLoad,
    ::testing::Values(
        LoadCase{"fills", true, [](sdk::StandInSettings&) {}, "Rewarded_Android",
                 "loaded Rewarded_Android"},
        LoadCase{"not initialised", false, [](sdk::StandInSettings&) {}, "Rewarded_Android",
                 "load failed Rewarded_Android: The network is not initialised."},
        LoadCase{"unknown placement", true, [](sdk::StandInSettings&) {}, "Banner_Android",
                 "load failed Banner_Android: Placement \"Banner_Android\" does not exist."},
        LoadCase{"no fill", true,
                 [](sdk::StandInSettings& s) { s.secondaryAds.interstitial.fill = false; },
                 "Interstitial_Android", "load failed Interstitial_Android: No fill."},
        LoadCase{"offline", true, [](sdk::StandInSettings& s) { s.reachable = false; },
                 "Interstitial_Android", "load failed Interstitial_Android: Network error."}),
    testsupport::caseNames([](const LoadCase& c) { return std::string(c.what); }));

struct ShowCase {
    const char* what;
    bool watchToEnd;
    bool clicks;
    bool unknown;
    std::vector<std::string> events;
};

class SecondaryShow : public ::testing::TestWithParam<ShowCase> {};

TEST_P(SecondaryShow, a_loaded_placement_shows_once_and_completes_as_the_user_watched) {
    SecondaryStage stage;
    stage.settings.user.watchToEnd = GetParam().watchToEnd;
    stage.settings.user.clicks = GetParam().clicks;
    stage.settings.secondaryAds.reportUnknownCompletion = GetParam().unknown;
    stage.settings.resumeBeforeClosed = false;  // the completion first, then the return
    stage.initialise();
    stage.secondary.load("Rewarded_Android", &stage.listener);
    stage.run(0.2);
    ASSERT_TRUE(stage.secondary.isLoaded("Rewarded_Android"));
    stage.trace.clear();
    stage.secondary.show("Rewarded_Android", &stage.listener);
    EXPECT_TRUE(stage.trace.empty());
    stage.frame();
    EXPECT_FALSE(stage.secondary.isLoaded("Rewarded_Android")) << "each show needs a new load";
    EXPECT_EQ(stage.screen.current().network, "SecondaryAds");
    EXPECT_TRUE(stage.screen.current().rewarded);
    stage.run(0.6);
    std::vector<std::string> expected = {"app paused", "start Rewarded_Android"};
    expected.insert(expected.end(), GetParam().events.begin(), GetParam().events.end());
    expected.push_back("app resumed");
    EXPECT_EQ(stage.trace, expected);

    stage.trace.clear();
    stage.secondary.show("Rewarded_Android", &stage.listener);
    stage.frame();
    EXPECT_EQ(stage.trace, std::vector<std::string>{
                               "show failed Rewarded_Android: Placement \"Rewarded_Android\" is "
                               "not ready."});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondaryShow,
    ::testing::Values(
        ShowCase{"watched", true, false, false, {"complete Rewarded_Android completed"}},
        ShowCase{"skipped", false, false, false, {"complete Rewarded_Android skipped"}},
        ShowCase{"clicked",
                 true,
                 true,
                 false,
                 {"click Rewarded_Android", "complete Rewarded_Android completed"}},
        ShowCase{"unknown", true, false, true, {"complete Rewarded_Android unknown"}}),
    testsupport::caseNames([](const ShowCase& c) { return std::string(c.what); }));

TEST(SecondaryAds, show_failures_name_the_reason) {
    SecondaryStage stage;
    stage.secondary.show("Interstitial_Android", &stage.listener);
    stage.frame();
    EXPECT_EQ(stage.listener.lastShowError, sdk::SecondaryAdsShowError::NotInitialized);

    stage.initialise();
    stage.secondary.load("Interstitial_Android", &stage.listener);
    stage.secondary.load("Rewarded_Android", &stage.listener);
    stage.run(0.2);
    stage.settings.secondaryAds.rewarded.failToShow = true;
    stage.secondary.show("Rewarded_Android", &stage.listener);
    stage.frame();
    EXPECT_EQ(stage.listener.lastShowError, sdk::SecondaryAdsShowError::VideoPlayerError);
    EXPECT_TRUE(stage.secondary.isLoaded("Rewarded_Android")) << "a failed show keeps the ad";

    // Both networks share one screen: a primary ad on show blocks the secondary one.
    std::shared_ptr<sdk::InterstitialAd> primary;
    stage.ads.loadInterstitialAd("unit", {},
                                 [&](auto ad, const sdk::LoadAdError*) { primary = ad; });
    stage.run(0.2);
    primary->show();
    stage.frame();
    stage.secondary.show("Interstitial_Android", &stage.listener);
    stage.frame();
    EXPECT_EQ(stage.listener.lastShowError, sdk::SecondaryAdsShowError::AlreadyShowing);
}

}  // namespace
