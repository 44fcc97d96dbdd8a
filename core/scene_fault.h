#pragma once
// One clear error line for a scene-data fault (an empty reference, an index outside an array),
// naming the component, its object's path and the field, so the operation can be skipped
// instead of crashing.
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/runtime/object.h"

inline void reportSceneFault(const eng::Component& where, std::string_view field,
                             std::string_view problem, std::string_view skipped) {
    eng::log::error(where.typeInfo().name + " on " + where.gameObject().path() + ": " +
                    std::string(field) + " " + std::string(problem) + "; " + std::string(skipped) +
                    " skipped");
}

/// The field's name with an index, "Dots[3]".
inline std::string indexedField(std::string_view field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

/// Activates or deactivates a referenced object; an empty reference is reported, not followed.
template <class RefT>
bool setActiveChecked(const eng::Component& where, const RefT& ref, std::string_view field,
                      bool active, std::string_view operation) {
    if (auto* o = ref.get()) {
        o->setActive(active);
        return true;
    }
    reportSceneFault(where, field, "is not set", operation);
    return false;
}
