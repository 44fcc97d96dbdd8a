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
/// triangles clockwise seen from outside.
MeshData buildPrimitive(Primitive p);

}  // namespace eng
