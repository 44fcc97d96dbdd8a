#include "services/consent_controller.h"

bool ConsentController::CanRequestAds() const {
    return false;
}
void ConsentController::GatherConsent(GatherCallback) {}
