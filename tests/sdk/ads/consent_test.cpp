#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/case_name.h"

namespace {

using sdk::ConsentStatus;
using sdk_test::Stage;

// Lists no test device, so the debug geography has no effect and the region in the settings
// decides the status.
sdk::ConsentRequestParameters gathererRequest() {
    sdk::ConsentRequestParameters p;
    p.consentDebugSettings.debugGeography = sdk::DebugGeography::EEA;
    return p;
}

// A null error is how the callbacks report success.
std::string text(const sdk::FormError* e) {
    return e ? e->message : "ok";
}

struct ConsentStage : Stage {
    // Built on the base stage's pump, settings and store, which exist before this member and
    // outlive it.
    sdk::ConsentStandIn consent{pump, settings, store};

    /// Update, then load and show the form if required; returns what each step reported.
    std::vector<std::string> gather() {
        // The callbacks refer to this local list, so the flow has to finish within the two seconds
        // pumped below, before the function returns.
        std::vector<std::string> steps;
        consent.update(gathererRequest(), [this, &steps](const sdk::FormError* e) {
            steps.push_back("update " + text(e));
            // A failed update ends the flow here, so the list then holds a single entry.
            if (e) return;
            consent.loadAndShowConsentFormIfRequired(
                [&steps](const sdk::FormError* f) { steps.push_back("form " + text(f)); });
        });
        run(2);
        return steps;
    }
};

struct GatherCase {
    const char* what;
    sdk::RegionConsent region;
    // What the scripted user picks if a form is shown; it has no effect where none is required.
    sdk::ConsentAnswer answer;
    ConsentStatus status;
    bool canRequestAds;
};

class ConsentGathering : public ::testing::TestWithParam<GatherCase> {};

// Checks the state before the update, the two steps, and then the same result both in the object
// and in the store. Until an update has run the status is unknown and ads may not be requested.
TEST_P(ConsentGathering, ends_in_the_status_the_region_and_the_user_give) {
    ConsentStage stage;
    stage.settings.consent.status = GetParam().region;
    stage.settings.consent.answer = GetParam().answer;
    EXPECT_EQ(stage.consent.consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(stage.consent.canRequestAds());
    EXPECT_EQ(stage.gather(), (std::vector<std::string>{"update ok", "form ok"}));
    EXPECT_EQ(stage.consent.consentStatus(), GetParam().status);
    EXPECT_EQ(stage.consent.canRequestAds(), GetParam().canRequestAds);
    EXPECT_EQ(stage.store.getInt(sdk::ConsentStandIn::kStatusKey),
              static_cast<int>(GetParam().status));
    if (GetParam().region == sdk::RegionConsent::Required) {
        EXPECT_EQ(stage.consent.choice(), GetParam().answer);
        // The stored choice is 1 for consent and 2 for refusal, which leaves the store's 0 free to
        // mean that nothing is recorded.
        EXPECT_EQ(stage.store.getInt(sdk::ConsentStandIn::kChoiceKey),
                  GetParam().answer == sdk::ConsentAnswer::Consent ? 1 : 2);
    } else {
        EXPECT_EQ(stage.consent.choice(), std::nullopt) << "no form, no answer";
    }
}

// The first case scripts a refusal although no form is due, so the empty choice checked above
// shows that the answer was not taken from the settings.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentGathering,
    ::testing::Values(GatherCase{"not required", sdk::RegionConsent::NotRequired,
                                 sdk::ConsentAnswer::Refuse, ConsentStatus::NotRequired, true},
                      GatherCase{"obtained", sdk::RegionConsent::Required,
                                 sdk::ConsentAnswer::Consent, ConsentStatus::Obtained, true},
                      // A refusal is a decision too: ads may be requested, not personalised.
                      GatherCase{"refused", sdk::RegionConsent::Required,
                                 sdk::ConsentAnswer::Refuse, ConsentStatus::Obtained, true}),
    testsupport::caseNames([](const GatherCase& c) { return std::string(c.what); }));

TEST(Consent, the_form_stays_up_until_the_user_answers) {
    ConsentStage stage;
    stage.settings.consent.status = sdk::RegionConsent::Required;
    // The delay counts from the moment the form appears, and the update and load use up part of
    // the first second. The form is therefore still up 5 s into the test and gone by 6 s.
    stage.settings.consent.answerDelay = 5;
    bool dismissed = false;
    stage.consent.update(gathererRequest(), [&](const sdk::FormError*) {
        stage.consent.loadAndShowConsentFormIfRequired(
            [&](const sdk::FormError*) { dismissed = true; });
    });
    stage.run(1);
    EXPECT_TRUE(stage.consent.formShowing());
    EXPECT_EQ(stage.consent.consentStatus(), ConsentStatus::Required);
    stage.run(4);
    EXPECT_FALSE(dismissed);
    EXPECT_TRUE(stage.consent.formShowing());
    stage.run(1);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(stage.consent.formShowing());
}

TEST(Consent, a_decision_on_record_from_an_earlier_run_counts_before_and_after_the_update) {
    sdk::MemoryKeyValueStore device;
    {
        ConsentStage first;
        first.settings.consent.status = sdk::RegionConsent::Required;
        first.gather();
        // Copied out before the first stage is destroyed, as the storage of a device outlasts one
        // run of the app.
        device.values = first.store.values;
    }
    ConsentStage next;
    next.settings.consent.status = sdk::RegionConsent::Required;
    next.store.values = device.values;
    // The stage's own consent object was built while its store was still empty, so a second one is
    // made over the filled store, as happens when an app restarts.
    sdk::ConsentStandIn consent(next.pump, next.settings, next.store);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(consent.canRequestAds()) << "before any update";
    std::vector<std::string> steps;
    consent.update(gathererRequest(), [&](const sdk::FormError* e) {
        steps.push_back("update " + text(e));
        consent.loadAndShowConsentFormIfRequired(
            [&](const sdk::FormError* f) { steps.push_back("form " + text(f)); });
    });
    next.run(2);
    // The form step reports success although no form comes up, because the decision on record
    // already settles it.
    EXPECT_EQ(steps, (std::vector<std::string>{"update ok", "form ok"}));
    EXPECT_FALSE(consent.formShowing());
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
}

TEST(Consent, a_refusal_is_a_decision_so_the_form_is_not_shown_again) {
    // The loop of a component that re-shows the form while consent is required.
    ConsentStage stage;
    stage.settings.consent.status = sdk::RegionConsent::Required;
    stage.settings.consent.answer = sdk::ConsentAnswer::Refuse;
    int shows = 0;
    // Held in a named std::function so that the lambda can call itself by reference. It has to
    // outlive the callbacks, which the pumping inside this test ensures.
    std::function<void()> loadAndMaybeShow = [&] {
        stage.consent.loadConsentForm(
            [&](std::shared_ptr<sdk::ConsentForm> form, const sdk::FormError* e) {
                // This is what ends the loop. The first load sees Required and shows the form; the
                // refusal turns the status into Obtained, so the second load returns here with
                // shows still at 1.
                if (e || stage.consent.consentStatus() != ConsentStatus::Required) return;
                ++shows;
                form->show([&](const sdk::FormError* f) {
                    if (!f) loadAndMaybeShow();
                });
            });
    };
    stage.consent.update(gathererRequest(), [&](const sdk::FormError* e) {
        // A failed ASSERT leaves just this lambda, not the test; the loop would then not start and
        // the count of shows below would fail.
        ASSERT_EQ(e, nullptr);
        ASSERT_TRUE(stage.consent.isConsentFormAvailable());
        loadAndMaybeShow();
    });
    stage.run(5);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(stage.consent.consentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(stage.consent.choice(), sdk::ConsentAnswer::Refuse);
}

struct ErrorCase {
    const char* what;
    // Breaks one setting, applied before the flow starts.
    std::function<void(sdk::StandInSettings&)> arrange;
    std::vector<std::string> steps;
};

class ConsentErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ConsentErrors, end_the_flow_with_the_sdk_error_text) {
    ConsentStage stage;
    // Consent is required in these cases so that the flow has a reason to reach the form, where
    // the later errors arise.
    stage.settings.consent.status = sdk::RegionConsent::Required;
    GetParam().arrange(stage.settings);
    EXPECT_EQ(stage.gather(), GetParam().steps);
    EXPECT_FALSE(stage.consent.formShowing());
}

// The first two cases fail in the update and leave one step. The other three pass it and fail
// while the form is found, loaded or shown, and all of those errors reach the same form callback.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentErrors,
    ::testing::Values(
        ErrorCase{"no internet",
                  [](sdk::StandInSettings& s) { s.reachable = false; },
                  {"update Error making request: no internet connection."}},
        ErrorCase{"update error",
                  [](sdk::StandInSettings& s) { s.consent.updateErrorMessage = "Bad app id."; },
                  {"update Bad app id."}},
        ErrorCase{"no form",
                  [](sdk::StandInSettings& s) { s.consent.formAvailable = false; },
                  {"update ok", "form No available form can be built."}},
        ErrorCase{"form load error",
                  [](sdk::StandInSettings& s) { s.consent.formLoadErrorMessage = "Form broke."; },
                  {"update ok", "form Form broke."}},
        ErrorCase{"form show error",
                  [](sdk::StandInSettings& s) { s.consent.formShowErrorMessage = "No window."; },
                  {"update ok", "form No window."}}),
    testsupport::caseNames([](const ErrorCase& c) { return std::string(c.what); }));

TEST(Consent, a_form_shows_once_and_needs_an_update_first) {
    ConsentStage stage;
    std::string loadError;
    // With no update before it, the load still calls back, with an error in place of a form.
    stage.consent.loadConsentForm(
        [&](std::shared_ptr<sdk::ConsentForm>, const sdk::FormError* e) { loadError = text(e); });
    stage.run(0.5);
    EXPECT_EQ(loadError, "Consent information has not been updated.");

    // Keeps the form alive after the load callback returns, so it can be shown later.
    std::shared_ptr<sdk::ConsentForm> form;
    stage.consent.update({}, [&](const sdk::FormError*) {
        stage.consent.loadConsentForm(
            [&](std::shared_ptr<sdk::ConsentForm> f, const sdk::FormError*) { form = f; });
    });
    stage.run(1);
    ASSERT_TRUE(form);
    std::vector<std::string> dismissals;
    form->show([&](const sdk::FormError* e) { dismissals.push_back(text(e)); });
    form->show([&](const sdk::FormError* e) { dismissals.push_back(text(e)); });
    stage.run(1);
    // The refusal of the second show arrives first, because the first one reports when the user
    // has answered the form.
    EXPECT_EQ(dismissals,
              (std::vector<std::string>{"The consent form has already been shown.", "ok"}));
}

struct GeographyCase {
    const char* what;
    sdk::DebugGeography geography;
    // Whether the request names this device's own id; otherwise it names a different one.
    bool listed;
    ConsentStatus status;
};

class ConsentGeography : public ::testing::TestWithParam<GeographyCase> {};

// The region setting keeps its default, which the unlisted case shows to be not required, so a
// Required status can only come from the debug geography.
TEST_P(ConsentGeography, debug_geography_applies_only_on_a_listed_test_device) {
    ConsentStage stage;
    stage.settings.consent.deviceHashedId = "0123456789ABCDEF0123456789ABCDEF";
    sdk::ConsentRequestParameters p;
    p.consentDebugSettings.debugGeography = GetParam().geography;
    p.consentDebugSettings.testDeviceHashedIds = {GetParam().listed
                                                      ? "0123456789ABCDEF0123456789ABCDEF"
                                                      : "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"};
    // No callback is passed, as the test reads the status after pumping.
    stage.consent.update(p, nullptr);
    stage.run(0.5);
    EXPECT_EQ(stage.consent.consentStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentGeography,
    ::testing::Values(GeographyCase{"EEA listed", sdk::DebugGeography::EEA, true,
                                    ConsentStatus::Required},
                      GeographyCase{"EEA not listed", sdk::DebugGeography::EEA, false,
                                    ConsentStatus::NotRequired},
                      GeographyCase{"outside listed", sdk::DebugGeography::NotEEA, true,
                                    ConsentStatus::NotRequired}),
    testsupport::caseNames([](const GeographyCase& c) { return std::string(c.what); }));

TEST(Consent, users_under_the_age_of_consent_are_not_asked) {
    ConsentStage stage;
    stage.settings.consent.status = sdk::RegionConsent::Required;
    sdk::ConsentRequestParameters p;
    // The tag outweighs the region: consent is required there, yet the update ends in NotRequired
    // and offers no form.
    p.tagForUnderAgeOfConsent = true;
    stage.consent.update(p, nullptr);
    stage.run(0.5);
    EXPECT_EQ(stage.consent.consentStatus(), ConsentStatus::NotRequired);
    EXPECT_FALSE(stage.consent.isConsentFormAvailable());
}

TEST(Consent, reset_forgets_the_decision_on_record) {
    ConsentStage stage;
    stage.settings.consent.status = sdk::RegionConsent::Required;
    stage.gather();
    ASSERT_EQ(stage.consent.consentStatus(), ConsentStatus::Obtained);
    stage.consent.reset();
    // Checked before gathering again, because the steps alone would read the same with a decision
    // still on record.
    EXPECT_EQ(stage.consent.consentStatus(), ConsentStatus::Unknown);
    EXPECT_EQ(stage.store.getInt(sdk::ConsentStandIn::kStatusKey), 0);
    EXPECT_EQ(stage.gather(), (std::vector<std::string>{"update ok", "form ok"}));
    EXPECT_EQ(stage.consent.consentStatus(), ConsentStatus::Obtained);
}

}  // namespace
