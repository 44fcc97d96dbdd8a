#pragma once
// The front end's way to the single instances it calls every time (the ad orchestrator, the
// sound manager, the analytics wrapper) and to the references its scene data must supply. An
// empty one is a scene-data fault: it is logged once per call, naming the caller, and the call
// is skipped instead of crashing.
#include <string_view>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class MobAdsNetwork;
class SoundManager;
class ByteBrewAnalytics;

namespace frontend {

/// Logs "<Type> on '<path>': <field> is not set; <operation> skips it".
void reportMissing(const eng::Component& caller, std::string_view field,
                   std::string_view operation);

MobAdsNetwork* ads(const eng::Component& caller, std::string_view operation);
SoundManager* sound(const eng::Component& caller, std::string_view operation);
ByteBrewAnalytics* analytics(const eng::Component& caller, std::string_view operation);

/// The target of a field the scene data must set, or null after logging which one is empty.
template <class T>
T* required(const eng::Component& caller, const eng::Ref<T>& ref, std::string_view field,
            std::string_view operation) {
    T* t = ref.get();
    if (!t) reportMissing(caller, field, operation);
    return t;
}

/// Shows or hides a scene object named by a field; an empty field is reported.
void setActive(const eng::Component& caller, const eng::Ref<eng::GameObject>& object,
               std::string_view field, std::string_view operation, bool active);

/// Float fills creep: 600 steps of 1/600 add up to a hair under 1. A threshold counts as reached
/// within this margin so that a bar meant to be full at 10 s is full on that frame.
inline constexpr float kFillTolerance = 1e-5f;

}  // namespace frontend
