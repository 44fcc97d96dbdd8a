#include <cmath>
#include <utility>

#include "engine/nav/navmesh.h"

namespace eng {
namespace {

// Gap between the blocked slabs inside a box; below any sensible agent height, so the floor
// and each slab are too cramped to stand between.
constexpr float kSlabStep = 0.5f;

// Adds quad a b c d as two triangles, wound so they face `outward`.
void addQuad(NavGeometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, unsigned char area) {
    if (dot(cross(b - a, c - a), outward) < 0) std::swap(b, d);
    const int base = static_cast<int>(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {a, b, c, d});
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    g.areas.insert(g.areas.end(), {area, area});
}

}  // namespace

void addBox(NavGeometry& g, Vec3 center, Vec3 size, unsigned char area) {
    const Vec3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    const Vec3 lo = center - h, hi = center + h;
    auto at = [&](bool x, bool y, bool z) {
        return Vec3{x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z};
    };
    // Corners of each face in order around it; addQuad fixes the winding.
    addQuad(g, at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0), Vec3::up(), area);
    addQuad(g, at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1), -Vec3::up(), area);
    addQuad(g, at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0), -Vec3::forward(), area);
    addQuad(g, at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1), Vec3::forward(), area);
    addQuad(g, at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0), -Vec3::right(), area);
    addQuad(g, at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1), Vec3::right(), area);

    // Recast rasterises surfaces, not volumes: without these the floor inside a tall box
    // would bake as an unreachable island that points inside the box snap to.
    for (float y = lo.y + kSlabStep; y < hi.y - kSlabStep * 0.5f; y += kSlabStep) {
        addQuad(g, {lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z}, Vec3::up(),
                kNavAreaBlocked);
    }
}

}  // namespace eng
