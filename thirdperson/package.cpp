#include "thirdperson/package.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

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
    eng::Vec3 n = dir.normalized();
    float travelled = 0;
    // A handful of skips covers the own capsule, a held item and a ball or two in the way.
    for (int i = 0; i < 6; ++i) {
        if (!world.raycast(origin, n, maxDistance - travelled, hit)) return false;
        eng::Collider* c = hit.collider;
        bool own = c->transform().isChildOf(self.transform());
        bool dynamic = false;
        if (skipDynamic)
            if (eng::Rigidbody* rb = c->attachedRigidbody(); rb && rb->enabled())
                dynamic = !rb->isKinematic();
        if (!own && !dynamic) {
            hit.distance += travelled;
            return true;
        }
        float step = hit.distance + 0.01f;
        travelled += step;
        if (travelled >= maxDistance) return false;
        origin = origin + n * step;
    }
    return false;
}

float yawOf(eng::Vec3 dir) {
    return std::atan2(dir.x, dir.z) * eng::kRad2Deg;
}

}  // namespace thirdperson
