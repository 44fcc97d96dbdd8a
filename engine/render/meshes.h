#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Vertex data of the unit primitives, built once at start-up.
#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace eng {

struct MeshVertex {
    Vec3 pos;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  ///< triangles
};

/// The unit shape of `p` with outward normals (sizes as documented on Primitive), its
/// triangles clockwise seen from outside. Round shapes take `detail` 0 (finest) to
/// kDetailLevels - 1; boxes and planes are the same at every level.
MeshData buildPrimitive(Primitive p, int detail = 0);

/// The coarsest level of detail whose outline strays at most half a pixel from a circle of
/// `radiusPixels` on screen (0, the finest, for anything larger).
int detailFor(float radiusPixels);

}  // namespace eng
