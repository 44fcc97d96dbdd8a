/*
 * Looks up service instances and scene references afresh on each call and logs an error when one
 * is null, so callers need only test the returned pointer.
 */
#include "frontend/service_links.h"

#include <string>

#include "audio/sound_manager.h"
#include "engine/base/log.h"
#include "services/byte_brew_analytics.h"
#include "services/mob_ads_network.h"

namespace frontend {

void reportMissing(const eng::Component& caller, std::string_view field,
                   std::string_view operation) {
    // The views are copied into strings because std::string has no operator+ for string_view
    // before C++26.
    eng::log::error(caller.typeInfo().name + " on '" + caller.gameObject().path() + "': " +
                    std::string(field) + " is not set; " + std::string(operation) + " skips it");
}

MobAdsNetwork* ads(const eng::Component& caller, std::string_view operation) {
    MobAdsNetwork* a = MobAdsNetwork::instance.get();
    if (!a) reportMissing(caller, "MobAdsNetwork.instance", operation);
    return a;
}

SoundManager* sound(const eng::Component& caller, std::string_view operation) {
    SoundManager* s = SoundManager::instance.get();
    if (!s) reportMissing(caller, "SoundManager.instance", operation);
    return s;
}

ByteBrewAnalytics* analytics(const eng::Component& caller, std::string_view operation) {
    ByteBrewAnalytics* a = ByteBrewAnalytics::instance.get();
    if (!a) reportMissing(caller, "ByteBrewAnalytics.instance", operation);
    return a;
}

// Reports an empty field on every call, so code that runs each frame needs its own flag, as the
// loading bars have with reportedBar_.
void setActive(const eng::Component& caller, const eng::Ref<eng::GameObject>& object,
               std::string_view field, std::string_view operation, bool active) {
    if (auto* o = required(caller, object, field, operation)) o->setActive(active);
}

}  // namespace frontend
