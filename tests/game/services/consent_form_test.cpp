// The consent form component, and the platform plumbing beneath every service.
#include <cstdio>
#include <fstream>
#include <string>

#include "fixture.h"
#include "services/gdpr_script.h"

using namespace services_test;

namespace {

struct FormCase {
    const char* label;
    const char* region;
    const char* answers;  ///< setting consent.answer
    const char* updateError;
    const char* loadError;
    bool formAvailable;
    sdk::ConsentStatus status;
    int shows;  ///< times the form came up in 3 s
    // When a row gives a line here, the test also expects the component to hold no form; otherwise
    // both checks are skipped.
    const char* errorLine;
};

class ConsentFormFlow : public ServicesTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ConsentFormFlow, loads_and_shows_the_form_while_consent_is_required) {
    const FormCase& c = GetParam();
    sdk::setSetting(settings(), "consent.status", c.region);
    sdk::setSetting(settings(), "consent.answer", c.answers);
    sdk::setSetting(settings(), "consent.updateErrorMessage", c.updateError);
    sdk::setSetting(settings(), "consent.formLoadErrorMessage", c.loadError);
    sdk::setSetting(settings(), "consent.formAvailable", c.formAvailable ? "true" : "false");
    auto& g = rt.createObject("Consent").addComponent<GDPRScript>();
    int shows = 0;
    bool wasShowing = false;
    // 180 frames of 1/60 s make the 3 s, long enough for a form to come up again if the flow
    // repeated it.
    for (int i = 0; i < 180; ++i) {
        frame();
        const bool showing = platform().consentStandIn().formShowing();
        // Counts only the change from hidden to showing, so a form that stays up for many frames
        // counts once: hidden, showing, showing, hidden, showing gives 2.
        shows += showing && !wasShowing;
        wasShowing = showing;
    }
    EXPECT_EQ(platform().consent().consentStatus(), c.status);
    EXPECT_EQ(shows, c.shows);
    if (c.errorLine[0]) {
        EXPECT_TRUE(logged(c.errorLine));
        EXPECT_FALSE(g.hasForm());
    }
}

// The two error rows end in different states. A failed update leaves the status Unknown, while a
// failed form load comes after a successful update and leaves it Required.
INSTANTIATE_TEST_SUITE_P(
    Flow, ConsentFormFlow,
    ::testing::Values(
        FormCase{"not_required_loads_but_does_not_show", "notRequired", "consent", "", "", true,
                 sdk::ConsentStatus::NotRequired, 0, ""},
        FormCase{"consent_given", "required", "consent", "", "", true, sdk::ConsentStatus::Obtained,
                 1, ""},
        // A refusal is an answer: the status is obtained and the form is not shown again.
        FormCase{"refused_shows_once", "required", "refuse", "", "", true,
                 sdk::ConsentStatus::Obtained, 1, ""},
        FormCase{"update_error_ends_the_flow", "required", "consent", "Offline.", "", true,
                 sdk::ConsentStatus::Unknown, 0, "Offline."},
        FormCase{"load_error_ends_the_flow", "required", "refuse", "", "No form.", true,
                 sdk::ConsentStatus::Required, 0, "No form."},
        FormCase{"no_form_available", "required", "consent", "", "", false,
                 sdk::ConsentStatus::Required, 0, ""}),
    [](const auto& p) { return std::string(p.param.label); });

// Each rejected text breaks one rule: lower-case letters, 31 digits instead of 32, and a G, which
// is no hex digit.
TEST(HashedDeviceId, is_32_upper_case_hex_digits) {
    EXPECT_TRUE(isHashedDeviceId(kDefaultTestDeviceHashedId));
    EXPECT_FALSE(isHashedDeviceId("33be2250b43518ccda7de426d04ee231"));
    EXPECT_FALSE(isHashedDeviceId("33BE2250B43518CCDA7DE426D04EE23"));
    EXPECT_FALSE(isHashedDeviceId("33BE2250B43518CCDA7DE426D04EE23G"));
}

// No consent status is set here, so the required status comes from the device id alone. The id has
// to be in the settings before the component starts.
TEST_F(ServicesTest, the_test_device_id_setting_turns_the_debug_geography_on) {
    sdk::setSetting(settings(), "consent.deviceHashedId", kDefaultTestDeviceHashedId);
    auto& g = rt.createObject("Consent").addComponent<GDPRScript>();
    (void)g;
    frame();
    run(0.5);
    // The debug geography of the EEA applies to this device: consent is required.
    EXPECT_EQ(platform().consent().consentStatus(), sdk::ConsentStatus::Required);
}

TEST_F(ServicesTest, the_platform_pumps_in_real_seconds_while_game_time_is_stopped) {
    rt.setTimeScale(0);
    bool done = false;
    // The callback writes to a local by reference, so it has to arrive while this test is still
    // running. With game time at zero it can only come if the platform advances on real time.
    platform().mobileAds().initialize([&](const sdk::InitializationStatus&) { done = true; });
    run(0.5);
    EXPECT_TRUE(done);
}

TEST_F(ServicesTest, a_full_screen_ad_pauses_and_resumes_the_application) {
    platform().mobileAds().loadInterstitialAd(
        "ca-app-pub-3940256099942544/1033173712", {},
        [](std::shared_ptr<sdk::InterstitialAd> ad, const sdk::LoadAdError*) {
            // The ad is null when loading failed, and then nothing is shown and the pause check
            // below fails.
            if (ad) ad->show();
        });
    // Covers both the load and the show: by 0.3 s the ad is up and the application paused, and one
    // more second is enough for it to close.
    run(0.3);
    EXPECT_TRUE(rt.applicationPaused());
    run(1);
    EXPECT_FALSE(rt.applicationPaused());
}

TEST_F(ServicesTest, the_consent_decision_is_kept_in_the_stand_ins_store_not_the_games) {
    sdk::setSetting(settings(), "consent.status", "required");
    platform().consent().update({}, [](const sdk::FormError*) {});
    // Lets the update finish first; whether a form is required is known only from its result.
    run(0.5);
    platform().consent().loadAndShowConsentFormIfRequired([](const sdk::FormError*) {});
    run(1);
    EXPECT_EQ(platform().standInStore().getInt(sdk::ConsentStandIn::kStatusKey),
              static_cast<int>(sdk::ConsentStatus::Obtained));
    EXPECT_EQ(platform().standInStore().getInt(sdk::ConsentStandIn::kChoiceKey), 1);
    // The game's store starts empty for each test, so any entry here would have been written by
    // the consent flow.
    EXPECT_TRUE(eng::prefs().entries().empty()) << "the game's store holds the game's keys only";
}

TEST_F(ServicesTest, a_decision_an_earlier_build_kept_in_the_games_store_moves_to_the_stand_ins) {
    // The old keys must be in the game's store before the services below are constructed, since
    // construction is what moves them.
    eng::prefs().setInt(sdk::ConsentStandIn::kStatusKey,
                        static_cast<int>(sdk::ConsentStatus::Obtained));
    eng::prefs().setInt("Mission", 2);
    // A separate instance that is never installed; the fixture's own platform stays current.
    PlatformServices moved;
    EXPECT_EQ(moved.consentStandIn().consentStatus(), sdk::ConsentStatus::Obtained);
    EXPECT_FALSE(eng::prefs().hasKey(sdk::ConsentStandIn::kStatusKey));
    // Only the consent key leaves the store; the game's own key keeps its value.
    EXPECT_EQ(eng::prefs().getInt("Mission"), 2);
}

TEST_F(ServicesTest, a_settings_file_applies_to_the_stand_ins_and_a_bad_one_is_reported) {
    const std::string path = ::testing::TempDir() + "services_ads_settings.json";
    { std::ofstream(path) << R"({"mobileAds": {"interstitial": {"fill": false}}})"; }
    // Each temporary stream closes at the end of its statement, so the file is complete before it
    // is read. The second write replaces the first, leaving only malformed text for the next load.
    EXPECT_TRUE(loadStandInSettings(path));
    EXPECT_FALSE(settings().mobileAds.interstitial.load.fill);
    { std::ofstream(path) << "{ not json"; }
    EXPECT_FALSE(loadStandInSettings(path));
    std::remove(path.c_str());
}

TEST_F(ServicesTest, sent_events_are_kept_for_expectations) {
    auto& a = rt.createObject("A").addComponent<ByteBrewAnalytics>();
    a.myType = GameType::Game3D;
    frame();
    a.LevelStarted("3");
    ASSERT_NE(platform().analyticsRecorder(), nullptr);
    const auto& sent = platform().analyticsRecorder()->calls;
    // Exactly two calls after a frame and a report also shows that start itself sends nothing.
    // Index 0 is the progression and index 1 the custom event.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].describe(), "Level {Number=3, Status=Started}");
}

}  // namespace
