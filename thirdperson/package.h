#pragma once
// Shared pieces of the third-person character package: the component base, tag masks and the
// helpers its components use to report scene-data faults and to look past their own bodies.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/object.h"
#include "engine/world/world.h"

/// Base of the package's components. It adds nothing but being a component; concrete classes
/// derive as eng::Behaviour<T, PackageBehaviour>.
class PackageBehaviour : public eng::Component {};

/// A list of tag texts, as scene data names the characters something reacts to.
class TagMask {
  public:
    TagMask() = default;
    TagMask(std::initializer_list<std::string> list) : tags(list) {}
    bool contains(std::string_view tag) const;
    std::vector<std::string> tags;
};

namespace thirdperson {

/// Logs "<Type> on <path>: <field> is not set" for a missing scene-data reference.
void reportMissing(const eng::Component& c, std::string_view field);

/// Closest hit along `dir` that is not a collider of `self` (or of its children), nor a trigger.
/// With `skipDynamic`, bodies simulated by physics (thrown balls) are looked through as well.
bool raycastIgnoring(eng::World& world, const eng::GameObject& self, eng::Vec3 origin,
                     eng::Vec3 dir, float maxDistance, eng::RaycastHit& hit,
                     bool skipDynamic = true);

/// raycastIgnoring for several rays close together (a character's probes), cast as one;
/// hits[i] answers rays[i], with no collider for a miss.
void raycastBatchIgnoring(eng::World& world, const eng::GameObject& self,
                          std::span<const eng::Ray> rays, std::span<eng::RaycastHit> hits,
                          bool skipDynamic = true);

/// Horizontal part of a vector.
inline eng::Vec3 flat(eng::Vec3 v) {
    return {v.x, 0, v.z};
}

/// Yaw in degrees of a horizontal direction (+Z is 0, +X is 90).
float yawOf(eng::Vec3 dir);

}  // namespace thirdperson
