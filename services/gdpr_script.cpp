/*
 * Runs a consent cycle with the consent SDK: update the information, load a form, show it while
 * consent is required, and load again after it is dismissed. Each step starts from the previous
 * step's callback, and an error is logged and ends the cycle.
 */
#include "services/gdpr_script.h"

#include "engine/base/log.h"
#include "services/platform_services.h"

// The length is tested first, so "33BE" fails at once; 32 characters with a lower-case "a" among
// them fail in the loop.
bool isHashedDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

void GDPRScript::reflect(eng::Reflect<GDPRScript>& r) {
    r.op("LoadConsentForm", &GDPRScript::LoadConsentForm);
    r.field("testDeviceHashedId", &GDPRScript::testDeviceHashedId);
    r.property("_consentForm",
               [](const GDPRScript& g) { return std::string(g._consentForm ? "held" : "none"); });
}

void GDPRScript::start() {
    if (!isHashedDeviceId(testDeviceHashedId))
        eng::log::warning("GDPRScript on '" + gameObject().path() +
                          "': testDeviceHashedId is not 32 upper-case hexadecimal digits");
    sdk::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.consentDebugSettings.debugGeography = sdk::DebugGeography::EEA;
    parameters.consentDebugSettings.testDeviceHashedIds = {testDeviceHashedId};
    eng::Ref<GDPRScript> self(this);
    platform().consent().update(parameters, [self](const sdk::FormError* error) {
        // The callback may outlive this object, so the handle is tested before use.
        if (auto* g = self.get()) g->OnConsentInfoUpdated(error);
    });
}

void GDPRScript::OnConsentInfoUpdated(const sdk::FormError* error) {
    if (error) {
        eng::log::error(error->message);
        return;
    }
    if (platform().consent().isConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    eng::Ref<GDPRScript> self(this);
    platform().consent().loadConsentForm(
        [self](std::shared_ptr<sdk::ConsentForm> form, const sdk::FormError* error) {
            if (auto* g = self.get()) g->OnLoadConsentForm(std::move(form), error);
        });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form,
                                   const sdk::FormError* error) {
    if (error) {
        eng::log::error(error->message);
        return;
    }
    // Held in a member, so the form outlives this callback. When consent is not required it stays
    // held without being shown.
    _consentForm = std::move(form);
    if (_consentForm && platform().consent().consentStatus() == sdk::ConsentStatus::Required) {
        eng::Ref<GDPRScript> self(this);
        _consentForm->show([self](const sdk::FormError* showError) {
            if (auto* g = self.get()) g->OnShowForm(showError);
        });
    }
}

void GDPRScript::OnShowForm(const sdk::FormError* error) {
    if (error) {
        eng::log::error(error->message);
        return;
    }
    // Loading again makes OnLoadConsentForm re-read the status; once that is no longer Required,
    // nothing is shown and the cycle ends.
    LoadConsentForm();
}
