/*
 * Asks the consent SDK for current information, shows a form if one is required, and passes a
 * single result to the caller's callback.
 */
#include "services/consent_controller.h"

#include <utility>

#include "services/platform_services.h"

namespace {
// A null error means success and becomes an empty optional; otherwise the message is copied out of
// the SDK's object.
std::optional<std::string> messageOf(const sdk::FormError* error) {
    if (!error) return std::nullopt;
    return error->message;
}
}  // namespace

bool ConsentController::CanRequestAds() const {
    return platform().consent().canRequestAds();
}

void ConsentController::GatherConsent(GatherCallback onComplete) {
    sdk::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.consentDebugSettings.debugGeography = sdk::DebugGeography::EEA;
    // No test devices listed, so the debug geography applies to none.
    parameters.consentDebugSettings.testDeviceHashedIds.clear();
    platform().consent().update(
        parameters, [done = std::move(onComplete)](const sdk::FormError* updateError) {
            // Without a callback the work ends here, so no form is shown either.
            if (!done) return;
            if (updateError) {
                done(updateError->message);
                return;
            }
            auto& consent = platform().consent();
            // Consent already settled: report success without loading a form.
            if (consent.canRequestAds()) {
                done(std::nullopt);
                return;
            }
            consent.loadAndShowConsentFormIfRequired(
                [done](const sdk::FormError* formError) { done(messageOf(formError)); });
        });
}
