#include "engine/render/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace eng {
namespace {

// Segments of round shapes at each level of detail: around the Y axis (a multiple of four, so
// every level spans the full unit size), and pole to pole on spheres (capsule ends take half).
struct Tessellation {
    int slices, stacks;
};
constexpr Tessellation kLevels[kDetailLevels] = {{20, 12}, {12, 8}, {8, 6}, {4, 4}};

void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n, u, v;
            n[axis] = s;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

// A surface of revolution around Y: `profile(t)` gives radius and height for t in [0, 1] from
// bottom to top, with its outward normal in the XY plane.
template <typename Profile>
void lathe(MeshData& m, int slices, int rings, Profile profile) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float radius, y, nr, ny;
        profile(static_cast<float>(r) / static_cast<float>(rings), radius, y, nr, ny);
        for (int s = 0; s <= slices; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(slices);
            float cx = std::sin(a), cz = std::cos(a);
            m.vertices.push_back({{cx * radius, y, cz * radius}, Vec3{cx * nr, ny, cz * nr}});
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (int r = 0; r < rings; ++r)
        for (std::uint32_t s = 0; s + 1 < row; ++s) {
            std::uint32_t i0 = base + static_cast<std::uint32_t>(r) * row + s, i1 = i0 + row;
            m.indices.insert(m.indices.end(), {i0, i1, i0 + 1, i0 + 1, i1, i1 + 1});
        }
}

void disc(MeshData& m, int slices, float y, float radius, float ny) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
    for (int s = 0; s <= slices; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(slices);
        m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Half a sphere of `radius` centred at height `cy`, the upper (dir 1) or lower (dir -1) half.
void cap(MeshData& m, Tessellation tess, float cy, float radius, float dir) {
    lathe(m, tess.slices, tess.stacks / 2, [&](float t, float& r, float& y, float& nr, float& ny) {
        // t runs bottom to top; the lower cap goes from its pole to the equator.
        float phi = dir > 0 ? t * kPi * 0.5f : (t - 1.0f) * kPi * 0.5f;
        nr = std::cos(phi);
        ny = std::sin(phi);
        r = radius * nr;
        y = cy + radius * ny;
    });
}

// Turns every triangle clockwise as seen from outside in the engine's left-handed frame, the
// front-face order the renderer culls with; for such a triangle cross(b - a, c - a) points out.
MeshData& windClockwise(MeshData& m) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &c = m.vertices[m.indices[t + 2]];
        if (dot(cross(b.pos - a.pos, c.pos - a.pos), a.normal + b.normal + c.normal) < 0)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    return m;
}

MeshData shape(Primitive p, Tessellation tess) {
    MeshData m;
    switch (p) {
        case Primitive::Box:
            return box();
        case Primitive::Sphere:
            lathe(m, tess.slices, tess.stacks,
                  [](float t, float& r, float& y, float& nr, float& ny) {
                      float phi = (t - 0.5f) * kPi;
                      nr = std::cos(phi);
                      ny = std::sin(phi);
                      r = 0.5f * nr;
                      y = 0.5f * ny;
                  });
            return m;
        case Primitive::Capsule:
            cap(m, tess, -0.5f, 0.5f, -1);
            lathe(m, tess.slices, 1, [](float t, float& r, float& y, float& nr, float& ny) {
                r = 0.5f, y = t - 0.5f, nr = 1, ny = 0;
            });
            cap(m, tess, 0.5f, 0.5f, 1);
            return m;
        case Primitive::Cylinder:
            lathe(m, tess.slices, 1, [](float t, float& r, float& y, float& nr, float& ny) {
                r = 0.5f, y = 2.0f * t - 1.0f, nr = 1, ny = 0;
            });
            disc(m, tess.slices, 1.0f, 0.5f, 1);
            disc(m, tess.slices, -1.0f, 0.5f, -1);
            return m;
        case Primitive::Plane:
            addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
            return m;
    }
    return m;
}

}  // namespace

int detailFor(float radiusPixels) {
    // A chord of a circle cut in n segments strays r (1 - cos(pi / n)) inside it.
    static const auto kLargest = [] {
        std::array<float, kDetailLevels> largest{};
        for (int level = 0; level < kDetailLevels; ++level)
            largest[static_cast<std::size_t>(level)] =
                0.5f / (1.0f - std::cos(kPi / static_cast<float>(kLevels[level].slices)));
        return largest;
    }();
    for (int level = kDetailLevels - 1; level > 0; --level)
        if (radiusPixels <= kLargest[static_cast<std::size_t>(level)]) return level;
    return 0;
}

MeshData buildPrimitive(Primitive p, int detail) {
    MeshData m = shape(p, kLevels[std::clamp(detail, 0, kDetailLevels - 1)]);
    return windClockwise(m);
}

}  // namespace eng
