/*
 * Gives the package's components a tag test, an error line for unset references, ray casts that
 * skip the caster's own colliders, and a yaw conversion.
 */
#include "thirdperson/package.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

// Compares whole tags, case included; an empty list contains nothing.
bool TagMask::contains(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

namespace thirdperson {

void reportMissing(const eng::Component& c, std::string_view field) {
    eng::log::error(c.typeInfo().name + " on " + c.gameObject().path() + ": " + std::string(field) +
                    " is not set");
}

bool raycastIgnoring(eng::World& world, const eng::GameObject& self, eng::Vec3 origin,
                     eng::Vec3 dir, float maxDistance, eng::RaycastHit& hit, bool skipDynamic) {
    // One ray that passes through the own capsule, a held item and balls in the way.
    return world.raycast(origin, dir, maxDistance, hit, false, {&self, skipDynamic});
}

void raycastBatchIgnoring(eng::World& world, const eng::GameObject& self,
                          std::span<const eng::Ray> rays, std::span<eng::RaycastHit> hits,
                          bool skipDynamic) {
    world.raycastBatch(rays, hits, {&self, skipDynamic});
}

float yawOf(eng::Vec3 dir) {
    // x comes before z so that +Z gives 0: (1, 0, 0) yields 90 and (-1, 0, 0) yields -90. The
    // vector's length does not matter.
    return std::atan2(dir.x, dir.z) * eng::kRad2Deg;
}

}  // namespace thirdperson
