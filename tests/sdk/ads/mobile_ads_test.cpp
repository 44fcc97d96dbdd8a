#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/case_name.h"

namespace {

using sdk::AdPosition;
using sdk::AdSize;
using sdk_test::Stage;

enum class Format { Interstitial, Rewarded, AppOpen };

// Also names the test instances, where gtest allows no spaces, so the app open format is written
// as one word here and differs from the log's wording.
const char* name(Format f) {
    switch (f) {
        case Format::Interstitial:
            return "Interstitial";
        case Format::Rewarded:
            return "Rewarded";
        case Format::AppOpen:
            return "AppOpen";
    }
    return "";
}

// Returns a reference into the stage's settings, so a test can change how a format behaves, even
// after an ad has been loaded.
sdk::FullScreenBehaviour& behaviour(sdk::StandInSettings& s, Format f) {
    switch (f) {
        case Format::Interstitial:
            return s.mobileAds.interstitial;
        case Format::Rewarded:
            return s.mobileAds.rewarded;
        case Format::AppOpen:
            return s.mobileAds.appOpen;
    }
    return s.mobileAds.interstitial;
}

/// Loads one ad of a format and records every event it raises into the stage's trace.
struct Loaded {
    // Stays null until a load succeeds, and for good if it fails.
    std::shared_ptr<sdk::FullScreenAd> ad;
    std::shared_ptr<sdk::RewardedAd> rewarded;
    // Hides the difference between the formats' show calls. It is empty until the load succeeds,
    // and calling an empty std::function throws, so tests check the ad first.
    std::function<void()> show;
    // The code and the message joined by a space, as in "3 No fill."; empty if the load succeeded.
    std::string error;
    int callbacks = 0;
    // True just while the load function is running. The callback copies it into the next field,
    // which tells a callback made from inside the call from one made later by the pump.
    bool insideLoadCall = false;
    bool calledInsideLoad = false;
};

// Turns events into strings in the stage's trace. The handlers hold a reference to that trace, so
// the stage has to outlive any event of the ad.
void listen(Stage& stage, sdk::FullScreenAd& ad) {
    auto& t = stage.trace;
    ad.onAdFullScreenContentOpened += [&t] { t.push_back("opened"); };
    ad.onAdFullScreenContentClosed += [&t] { t.push_back("closed"); };
    ad.onAdFullScreenContentFailed += [&t](const sdk::AdError& e) {
        t.push_back("failed " + std::to_string(e.code) + " " + e.message);
    };
    ad.onAdImpressionRecorded += [&t] { t.push_back("impression"); };
    ad.onAdClicked += [&t] { t.push_back("clicked"); };
    ad.onAdPaid += [&t](const sdk::AdValue& v) {
        t.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
    };
}

// Starts a load and returns at once, with the result still blank until the stage is pumped. The
// callback shares ownership of the result, since it runs after this function has returned.
std::shared_ptr<Loaded> load(Stage& stage, Format f, const std::string& unit = "unit/1") {
    auto out = std::make_shared<Loaded>();
    // A generic lambda, so that one callback fits the three load functions, which hand over
    // different ad types.
    auto done = [&stage, out](auto ad, const sdk::LoadAdError* error) {
        ++out->callbacks;
        out->calledInsideLoad = out->insideLoadCall;
        if (error) {
            out->error = std::to_string(error->code) + " " + error->message;
            return;
        }
        out->ad = ad;
        listen(stage, *ad);
        // Chosen at compile time from the ad's type, because only a rewarded ad's show takes a
        // reward handler.
        if constexpr (std::is_same_v<decltype(ad), std::shared_ptr<sdk::RewardedAd>>) {
            out->rewarded = ad;
            out->show = [&stage, ad] {
                ad->show([&stage](const sdk::Reward& r) {
                    stage.trace.push_back("reward " + r.type + " " +
                                          std::to_string(static_cast<int>(r.amount)));
                });
            };
        } else {
            out->show = [ad] { ad->show(); };
        }
    };
    out->insideLoadCall = true;
    switch (f) {
        case Format::Interstitial:
            stage.ads.loadInterstitialAd(unit, {}, done);
            break;
        case Format::Rewarded:
            stage.ads.loadRewardedAd(unit, {}, done);
            break;
        case Format::AppOpen:
            stage.ads.loadAppOpenAd(unit, {}, done);
            break;
    }
    out->insideLoadCall = false;
    return out;
}

class FullScreenFormat : public ::testing::TestWithParam<Format> {};

// With frames of 0.05 s the first run makes nine steps and ends at 0.45 s. One more step reaches
// the latency of 0.5 s, and the callback must come then and from the pump.
TEST_P(FullScreenFormat, load_fills_after_its_latency_and_not_before) {
    Stage stage;
    behaviour(stage.settings, GetParam()).load.latency = 0.5;
    auto l = load(stage, GetParam());
    stage.run(0.45);
    EXPECT_EQ(l->callbacks, 0);
    stage.run(0.05);
    ASSERT_EQ(l->callbacks, 1);
    EXPECT_FALSE(l->calledInsideLoad);
    ASSERT_TRUE(l->ad) << l->error;
    EXPECT_TRUE(l->ad->canShowAd());
    EXPECT_EQ(l->ad->adUnitId(), "unit/1");
    EXPECT_NE(l->ad->responseInfo().toString().find("standin-"), std::string::npos);
}

struct LoadFailure {
    const char* what;
    std::function<void(sdk::StandInSettings&, Format)> arrange;
    std::string unit;
    std::string error;
};

TEST_P(FullScreenFormat, failed_loads_give_an_error_and_no_ad) {
    const std::vector<LoadFailure> cases = {
        {"no fill", [](sdk::StandInSettings& s, Format f) { behaviour(s, f).load.fill = false; },
         "unit/1", "3 No fill."},
        {"custom error",
         [](sdk::StandInSettings& s, Format f) {
             // A load has to be set to fail before the custom code and message come into play.
             behaviour(s, f).load.fill = false;
             behaviour(s, f).load.errorCode = 0;
             behaviour(s, f).load.errorMessage = "Internal error.";
         },
         "unit/1", "0 Internal error."},
        {"no internet", [](sdk::StandInSettings& s, Format) { s.reachable = false; }, "unit/1",
         "2 Network error."},
        {"empty ad unit", [](sdk::StandInSettings&, Format) {}, "",
         "1 Invalid request: the ad unit id is empty."},
    };
    for (const LoadFailure& c : cases) {
        // A new stage for each case keeps one case's settings out of the next.
        Stage stage;
        // Has to come before the load, whose outcome these settings decide.
        c.arrange(stage.settings, GetParam());
        auto l = load(stage, GetParam(), c.unit);
        stage.run(0.25);
        EXPECT_EQ(l->callbacks, 1) << c.what;
        EXPECT_FALSE(l->ad) << c.what;
        EXPECT_EQ(l->error, c.error) << c.what;
    }
}

TEST_P(FullScreenFormat, a_shown_ad_opens_pauses_the_app_and_resumes_it_after_closing) {
    // Covers both orders of the last two events: closed then resumed, and the reverse.
    for (bool resumeFirst : {false, true}) {
        Stage stage;
        stage.settings.resumeBeforeClosed = resumeFirst;
        auto l = load(stage, GetParam());
        stage.run(0.2);
        ASSERT_TRUE(l->ad);
        l->show();
        EXPECT_TRUE(stage.trace.empty()) << "nothing happens inside show()";
        EXPECT_FALSE(l->ad->canShowAd()) << "an ad shows once";
        // A frame of zero length delivers what show() queued without using up any viewing time, so
        // the ad opens and stays open.
        stage.frame();
        EXPECT_TRUE(stage.screen.isOpen());
        EXPECT_EQ(stage.screen.current().network, "MobileAds");
        stage.run(0.5);
        std::vector<std::string> expected = {"app paused", "opened", "impression", "paid 1000 USD"};
        // The reward falls between the payment and the pair of closing events, whichever way round
        // those come.
        if (GetParam() == Format::Rewarded) expected.push_back("reward coins 10");
        if (resumeFirst) {
            expected.insert(expected.end(), {"app resumed", "closed"});
        } else {
            expected.insert(expected.end(), {"closed", "app resumed"});
        }
        // One more frame of no length, so that anything still queued is in the trace before it is
        // compared.
        stage.frame();
        EXPECT_EQ(stage.trace, expected) << "resume first: " << resumeFirst;
        EXPECT_FALSE(stage.screen.isOpen());
    }
}

TEST_P(FullScreenFormat, an_ad_that_cannot_show_fails_to_open_without_pausing_the_app) {
    struct Case {
        const char* what;
        std::function<void(Stage&, Loaded&)> arrange;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"already shown",
         [](Stage& s, Loaded& l) {
             // The first showing runs to its end and its events are dropped, so the trace compared
             // later holds the second attempt alone.
             l.show();
             s.run(0.6);
             s.trace.clear();
         },
         "failed 1 The ad has already been shown."},
        {"told to fail",
         [](Stage& s, Loaded&) {
             // Set after the ad has loaded, which works because the failure to open is decided
             // when the ad is shown.
             behaviour(s.settings, GetParam()).failToOpen = true;
             behaviour(s.settings, GetParam()).openErrorCode = 0;
             behaviour(s.settings, GetParam()).openErrorMessage = "Internal error.";
         },
         "failed 0 Internal error."},
        {"another ad on screen",
         [](Stage& s, Loaded&) {
             // The other ad is still on screen when the tested one tries to open, since no time
             // passes in the frames that follow. Its own opening events are cleared first.
             auto other = load(s, Format::Interstitial, "other");
             s.run(0.2);
             other->show();
             s.frame();
             s.trace.clear();
         },
         "failed 3 Another full-screen ad is already showing."},
    };
    for (const Case& c : cases) {
        Stage stage;
        auto l = load(stage, GetParam());
        stage.run(0.2);
        ASSERT_TRUE(l->ad);
        c.arrange(stage, *l);
        l->show();
        stage.frame();
        // The failure has to be the sole event: an app pause or an opening in the trace would
        // break the comparison.
        EXPECT_EQ(stage.trace, std::vector<std::string>{c.failure}) << c.what;
    }
}

TEST_P(FullScreenFormat, a_destroyed_ad_ignores_show_and_destroying_an_open_ad_takes_it_down) {
    Stage stage;
    auto l = load(stage, GetParam());
    auto second = load(stage, GetParam());
    stage.run(0.2);
    // Destroyed before it is shown, so show() leaves a line in the log and no event, not even a
    // failure.
    l->ad->destroy();
    EXPECT_FALSE(l->ad->canShowAd());
    l->show();
    stage.run(1);
    EXPECT_TRUE(stage.trace.empty());
    EXPECT_TRUE(stage.logSink->contains(
        std::string("MobileAds: show() on a destroyed ") +
        (GetParam() == Format::AppOpen ? "App open" : name(GetParam())) + " ad ignored."));

    second->show();
    stage.frame();
    // Taking down an open ad resumes the app but raises no closed event, and a rewarded ad gives
    // no reward.
    second->ad->destroy();
    stage.run(1);
    EXPECT_EQ(stage.trace, (std::vector<std::string>{"app paused", "opened", "impression",
                                                     "paid 1000 USD", "app resumed"}));
    EXPECT_FALSE(stage.screen.isOpen());
}

TEST_P(FullScreenFormat, an_ad_left_too_long_expires) {
    Stage stage;
    behaviour(stage.settings, GetParam()).expirySeconds = 10;
    auto l = load(stage, GetParam());
    stage.run(0.2);
    // Steps of 0.5 s bring the total to 9.7 s, just inside the limit of 10. The next half second
    // takes it to 10.2 s and the ad can no longer be shown.
    stage.run(9.5, 0.5);
    EXPECT_TRUE(l->ad->canShowAd());
    stage.run(0.5);
    EXPECT_FALSE(l->ad->canShowAd());
    l->show();
    stage.frame();
    EXPECT_EQ(stage.trace, std::vector<std::string>{"failed 2 The ad has expired."});
}

INSTANTIATE_TEST_SUITE_P(Formats, FullScreenFormat,
                         ::testing::Values(Format::Interstitial, Format::Rewarded, Format::AppOpen),
                         [](const auto& p) { return std::string(name(p.param)); });

TEST(MobileAdsDefaults, app_open_ads_last_four_hours_and_the_others_one) {
    sdk::StandInSettings s;
    EXPECT_DOUBLE_EQ(s.mobileAds.appOpen.expirySeconds, 4 * 3600.0);
    EXPECT_DOUBLE_EQ(s.mobileAds.interstitial.expirySeconds, 3600.0);
}

// Tests that leave this setting alone, such as the RewardedUser cases, expect the app to resume
// before the closed event, so a new default would change their traces too.
TEST(MobileAdsDefaults, the_return_to_the_game_comes_before_the_closed_event) {
    EXPECT_TRUE(sdk::StandInSettings{}.resumeBeforeClosed);
}

struct UserCase {
    const char* what;
    bool watchToEnd;
    bool clicks;
    // Just the events between the payment and the return to the app, as the rest is the same in
    // each case.
    std::vector<std::string> expected;
};

class RewardedUser : public ::testing::TestWithParam<UserCase> {};

TEST_P(RewardedUser, earns_only_when_watching_to_the_end) {
    Stage stage;
    stage.settings.user.watchToEnd = GetParam().watchToEnd;
    stage.settings.user.clicks = GetParam().clicks;
    // Two seconds of viewing: the ad is still open 1.9 s after show() and over by 2.1 s.
    stage.settings.user.watchSeconds = 2;
    auto l = load(stage, Format::Rewarded);
    stage.run(0.2);
    l->show();
    stage.run(1.9);
    EXPECT_TRUE(stage.screen.isOpen()) << "still watching";
    stage.run(0.2);
    std::vector<std::string> expected = {"app paused", "opened", "impression", "paid 1000 USD"};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    expected.insert(expected.end(), {"app resumed", "closed"});  // the return comes first
    EXPECT_EQ(stage.trace, expected);
}

// A click adds its own event but neither earns the reward nor makes up for leaving early.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedUser,
    ::testing::Values(UserCase{"watched", true, false, {"reward coins 10"}},
                      UserCase{"closed early", false, false, {}},
                      UserCase{"clicked then watched", true, true, {"clicked", "reward coins 10"}},
                      UserCase{"clicked then closed early", false, true, {"clicked"}}),
    testsupport::caseNames([](const UserCase& c) { return std::string(c.what); }));

// Stands in for whatever draws the ad: it keeps a copy of the ad's description and the control
// through which the test plays the user. The control is borrowed and is dropped on dismissal, so a
// test checks the pointer before using it.
class ScriptedPresenter : public sdk::FullScreenAdPresenter {
  public:
    void present(const sdk::PresentedAd& ad, sdk::FullScreenAdControl& c) override {
        shown = ad;
        control = &c;
    }
    void dismiss() override { control = nullptr; }
    sdk::PresentedAd shown;
    sdk::FullScreenAdControl* control = nullptr;
};

TEST(MobileAdsPresenter, a_drawn_ad_stays_open_until_its_presenter_closes_it) {
    Stage stage;
    ScriptedPresenter presenter;
    stage.screen.setPresenter(&presenter);
    auto l = load(stage, Format::Rewarded, "rewarded/unit");
    stage.run(0.2);
    l->show();
    // Far longer than the scripted viewing in the other tests, to show that with a presenter set
    // no timer closes the ad.
    stage.run(30);
    ASSERT_NE(presenter.control, nullptr);
    EXPECT_EQ(presenter.shown.format, "Rewarded");
    EXPECT_EQ(presenter.shown.adUnitId, "rewarded/unit");
    EXPECT_TRUE(presenter.shown.rewarded);
    // Comes before the close, as the reward depends on the ad having been watched to its end.
    presenter.control->watchedToEnd();
    presenter.control->close();
    // The pointer is still set here, because the first close waits for the pump and dismissal has
    // not happened yet.
    presenter.control->close();  // a second press on the way out changes nothing
    EXPECT_EQ(stage.trace.back(), "paid 1000 USD") << "control calls wait for the pump";
    stage.frame();
    EXPECT_EQ(stage.trace,
              (std::vector<std::string>{"app paused", "opened", "impression", "paid 1000 USD",
                                        "reward coins 10", "app resumed", "closed"}));
}

TEST(MobileAdsInit, every_initialise_call_completes_once_from_the_pump) {
    Stage stage;
    int completions = 0;
    stage.ads.setRaiseAdEventsOnMainThread(true);
    stage.ads.initialize([&](const sdk::InitializationStatus& s) {
        ++completions;
        EXPECT_FALSE(s.adapterStatusMap.empty());
    });
    // Made while the first call is still pending. Both callbacks run, yet the log has a single
    // completion line, so the work itself is done once.
    stage.ads.initialize([&](const sdk::InitializationStatus&) { ++completions; });
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(stage.ads.initialized());
    stage.run(0.2);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(stage.ads.initialized());
    EXPECT_EQ(stage.ads.initializeCalls(), 2);
    EXPECT_TRUE(stage.ads.raiseAdEventsOnMainThread());
    EXPECT_EQ(stage.logSink->count("MobileAds: initialisation complete."), 1u);

    int ran = 0;
    // Queued work waits for the next pump step even when it is handed over from the same thread.
    stage.ads.executeInUpdate([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    stage.frame();
    EXPECT_EQ(ran, 1);
}

// Banners.

struct BannerProbe {
    // Creates the view and subscribes before a test can start a load, so no event is missed. The
    // handlers write to the stage's trace, which has to outlive the view.
    explicit BannerProbe(Stage& stage, AdSize size = AdSize::banner(),
                         AdPosition pos = AdPosition::Bottom)
        : view(stage.ads.createBannerView("banner/unit", size, pos)) {
        auto& t = stage.trace;
        view->onBannerAdLoaded += [&t] { t.push_back("loaded"); };
        view->onBannerAdLoadFailed +=
            [&t](const sdk::LoadAdError& e) { t.push_back("load failed " + e.message); };
        view->onAdImpressionRecorded += [&t] { t.push_back("impression"); };
        view->onAdClicked += [&t] { t.push_back("clicked"); };
    }
    std::shared_ptr<sdk::BannerView> view;
};

const sdk::BannerState* only(Stage& stage) {
    return stage.ads.banners().size() == 1 ? &stage.ads.banners()[0] : nullptr;
}

TEST(Banner, a_loaded_banner_is_visible_until_hidden_and_show_brings_it_back) {
    Stage stage;
    BannerProbe b(stage, AdSize::smartBanner(), AdPosition::BottomRight);
    ASSERT_NE(only(stage), nullptr);
    EXPECT_FALSE(only(stage)->visible) << "nothing to show before a load";
    b.view->loadAd({});
    stage.run(0.15);
    EXPECT_FALSE(only(stage)->visible);
    // Completes 0.2 s, the point at which the banner's load fills, and the ad then shows without a
    // call to show().
    stage.run(0.05);
    EXPECT_TRUE(only(stage)->visible);
    EXPECT_TRUE(only(stage)->size.fullWidth());
    EXPECT_EQ(only(stage)->position, AdPosition::BottomRight);
    EXPECT_EQ(only(stage)->adUnitId, "banner/unit");
    // Hiding and showing take effect at once, without a pump step, and bringing the ad back
    // records no second impression.
    b.view->hide();
    EXPECT_FALSE(only(stage)->visible);
    b.view->show();
    EXPECT_TRUE(only(stage)->visible);
    stage.frame();
    EXPECT_EQ(stage.trace, (std::vector<std::string>{"loaded", "impression"}))
        << "one impression per loaded ad";
}

TEST(Banner, hidden_before_its_load_it_stays_hidden_when_the_ad_arrives) {
    Stage stage;
    BannerProbe b(stage);
    b.view->loadAd({});
    // The load goes on while the banner is hidden. The ad arrives and raises its loaded event, but
    // there is no impression because nobody has seen it.
    b.view->hide();
    stage.run(0.2);
    EXPECT_EQ(stage.trace, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(only(stage)->loaded);
    EXPECT_FALSE(only(stage)->visible);
}

TEST(Banner, no_fill_reports_the_error_and_shows_nothing) {
    Stage stage;
    stage.settings.mobileAds.banner.fill = false;
    BannerProbe b(stage);
    b.view->loadAd({});
    // Asking for the banner to be shown does not help when the load brings no ad.
    b.view->show();
    stage.run(0.2);
    EXPECT_EQ(stage.trace, std::vector<std::string>{"load failed No fill."});
    EXPECT_FALSE(only(stage)->visible);
}

TEST(Banner, a_destroyed_view_leaves_the_list_drops_its_load_and_ignores_calls) {
    Stage stage;
    BannerProbe b(stage);
    BannerProbe other(stage, AdSize::mediumRectangle(), AdPosition::Center);
    b.view->loadAd({});
    // The load is still pending at this point, and its result must not reach the destroyed view's
    // listeners.
    b.view->destroy();
    EXPECT_TRUE(b.view->isDestroyed());
    ASSERT_EQ(stage.ads.banners().size(), 1u);
    EXPECT_EQ(stage.ads.banners()[0].size, AdSize::mediumRectangle());
    // Calls on a destroyed view are ignored, with a line in the log for show().
    b.view->show();
    b.view->loadAd({});
    stage.run(1);
    EXPECT_TRUE(stage.trace.empty()) << "no event from a destroyed view";
    EXPECT_TRUE(stage.logSink->contains("MobileAds: show() on a destroyed banner view ignored."));
    b.view->destroy();  // twice is harmless

    other.view.reset();  // letting go of the last reference takes it off screen too
    EXPECT_TRUE(stage.ads.banners().empty());
}

TEST(Banner, a_loaded_banner_refreshes_itself_and_reloads_replace_pending_ones) {
    Stage stage;
    stage.settings.mobileAds.bannerRefreshSeconds = 30;
    BannerProbe b(stage);
    b.view->loadAd({});
    stage.run(0.1);
    // The first request would fill at 0.2 s and the new one fills at 0.3 s. Pumping to 0.35 s
    // covers both times, so a single loaded event shows that the first was replaced.
    b.view->loadAd({});  // the first request is dropped
    stage.run(0.25);
    EXPECT_EQ(stage.trace, (std::vector<std::string>{"loaded", "impression"}));
    stage.trace.clear();
    // Makes the refresh fail, which tells its event apart from the first load and tests that the
    // old ad survives.
    stage.settings.mobileAds.banner.fill = false;
    // Long enough for one refresh after 30 s and its result, but not for a second.
    stage.run(30.5, 0.5);
    EXPECT_EQ(stage.trace, std::vector<std::string>{"load failed No fill."});
    EXPECT_TRUE(only(stage)->visible) << "a failed refresh keeps the ad on show";
}

TEST(Banner, a_tap_on_a_visible_banner_is_a_click) {
    Stage stage;
    BannerProbe b(stage);
    // The id is available as soon as the view is created, before any ad has loaded.
    const std::uint32_t id = only(stage)->id;
    stage.ads.clickBanner(id);
    b.view->loadAd({});
    stage.run(0.3);
    // Removes the loaded and impression events, so that what follows comes from the tap.
    stage.trace.clear();
    stage.ads.clickBanner(id);
    // The tap is queued like other events and reaches the listener on the next frame.
    EXPECT_TRUE(stage.trace.empty());
    stage.frame();
    EXPECT_EQ(stage.trace, std::vector<std::string>{"clicked"});
}

}  // namespace
