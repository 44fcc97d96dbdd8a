// Geometry checks and the Recast bake of a single-tile Detour mesh.
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <memory>

#include "engine/nav/nav_internal.h"

namespace eng::nav {
namespace {

// Grid sides beyond this would overflow Recast's 16-bit cell coordinates or eat memory in a
// single tile; a scene that large needs a coarser cell size.
constexpr int kMaxGridSide = 8192;
// Every polygon gets this flag so the default query filter accepts all area types.
constexpr unsigned short kPolyWalk = 1;

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Keeps Recast's error lines so a failed bake can say what went wrong.
class BakeContext : public rcContext {
  public:
    // True turns logging on; otherwise rcContext would not call doLog().
    BakeContext() : rcContext(true) {}
    std::string errors;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<std::size_t>(len));
    }
};

// Recast objects must go back through their own free functions. These deleters let unique_ptr do
// it on every early return from bake().
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Gives, for example, "navmesh: contour tracing failed (first error; second error)", or no
// brackets when Recast logged nothing.
std::string fail(BakeContext& ctx, const char* step) {
    std::string msg = std::string("navmesh: ") + step + " failed";
    if (!ctx.errors.empty()) msg += " (" + ctx.errors + ")";
    return msg;
}

}  // namespace

// Returns the first problem found, or an empty string when the input can be baked. bake() repeats
// none of these checks: it divides by the cell sizes and follows the indices directly. The order
// matters here too, as the area count is compared before areas is read by triangle.
std::string validate(const NavGeometry& g, const NavBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
    if (!positive(s.cellSize)) return "navmesh: cellSize must be a positive number";
    if (!positive(s.cellHeight)) return "navmesh: cellHeight must be a positive number";
    if (!nonNegative(s.agentRadius)) return "navmesh: agentRadius must be zero or more";
    if (!nonNegative(s.agentMaxClimb)) return "navmesh: agentMaxClimb must be zero or more";
    // Recast needs at least three cells of headroom; a cellHeight of 0.25 calls for an agent of
    // 0.75 or more.
    if (!positive(s.agentHeight) || s.agentHeight < 3 * s.cellHeight)
        return "navmesh: agentHeight must be at least three cellHeight";
    // At 90 the cosine used in bake() would be about zero, and vertical faces could pass as
    // ground.
    if (!nonNegative(s.agentMaxSlopeDeg) || s.agentMaxSlopeDeg >= 90)
        return "navmesh: agentMaxSlopeDeg must be in [0, 90)";

    if (g.vertices.empty() || g.indices.empty())
        return "navmesh: geometry is empty (no vertices or no triangles)";
    if (g.indices.size() % 3 != 0)
        return "navmesh: index count " + std::to_string(g.indices.size()) +
               " is not a multiple of 3";
    const std::size_t triangles = g.indices.size() / 3;
    if (g.areas.size() != triangles)
        return "navmesh: areas has " + std::to_string(g.areas.size()) + " entries for " +
               std::to_string(triangles) + " triangles";
    for (std::size_t i = 0; i < g.vertices.size(); ++i)
        if (!finite(g.vertices[i]))
            return "navmesh: vertex " + std::to_string(i) + " is not finite";
    // A signed 64-bit count lets negative indices be compared without being converted to huge
    // unsigned ones.
    const long long nv = static_cast<long long>(g.vertices.size());
    for (std::size_t i = 0; i < g.indices.size(); ++i) {
        if (g.indices[i] < 0 || g.indices[i] >= nv)
            return "navmesh: index " + std::to_string(i) + " (triangle " + std::to_string(i / 3) +
                   ") is " + std::to_string(g.indices[i]) + ", out of range [0, " +
                   std::to_string(nv) + ")";
    }
    for (std::size_t t = 0; t < triangles; ++t) {
        unsigned char a = g.areas[t];
        // The blocked marker is accepted apart from the range, since bake() treats it specially.
        if (a > kNavAreaMax && a != kNavAreaBlocked)
            return "navmesh: triangle " + std::to_string(t) + " has area " + std::to_string(a) +
                   ", allowed are 0.." + std::to_string(kNavAreaMax) + " and kNavAreaBlocked";
    }
    return {};
}

// Turns triangles into voxel spans, open space, regions, contours and finally polygons with height
// detail, then packs them for Detour. Each stage reads an earlier one's output, so the order is
// fixed. Expects input that validate() accepted. On failure it sets error and returns a default
// TileData; on success error is left untouched.
TileData bake(const NavGeometry& g, const NavBuildSettings& s, std::string& error) {
    BakeContext ctx;
    const int nv = static_cast<int>(g.vertices.size());
    const int nt = static_cast<int>(g.indices.size() / 3);

    // Recast takes vertices as one flat array of x, y, z floats.
    std::vector<float> verts(g.vertices.size() * 3);
    for (int i = 0; i < nv; ++i) {
        verts[3 * i] = g.vertices[i].x;
        verts[3 * i + 1] = g.vertices[i].y;
        verts[3 * i + 2] = g.vertices[i].z;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlopeDeg;
    // Height and radius round up and climb rounds down, so the grid never grants the agent more
    // than its settings do. With both cell sizes 0.25, height 1.8 becomes 8 cells (7.2), climb 0.4
    // becomes 1 (1.6) and radius 0.6 becomes 3 (2.4).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Limits are in cells, so lengths are divided by the cell size: at 0.25, 12 units is 48 cells.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Islands under about 2 square metres are noise (tops of small props), not places to go.
    cfg.minRegionArea = static_cast<int>(2.0f / (s.cellSize * s.cellSize));
    // A fixed cell count, so the real area grows with cellSize: 400 cells cover 25 square units at
    // 0.25.
    cfg.mergeRegionArea = 20 * 20;
    // Detour polygons have room for no more vertices than this, and it rejects a mesh built with a
    // larger limit.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The two detail settings are world distances, not cell counts.
    cfg.detailSampleDist = 6 * s.cellSize;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Checked before any grid is allocated. At a cellSize of 0.25 the limit is 2048 units a side.
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
        error = "navmesh: geometry spans " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells, more than " + std::to_string(kMaxGridSide) +
                " a side; use a larger cellSize";
        return {};
    }
    // Flat geometry still needs a grid at least one cell wide.
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);

    // Our own marking instead of rcMarkWalkableTriangles: it also carries the area types and
    // keeps blocked triangles solid but never walkable.
    const float minUp = std::cos(s.agentMaxSlopeDeg * kDeg2Rad);
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    for (int t = 0; t < nt; ++t) {
        if (g.areas[t] == kNavAreaBlocked) continue;
        Vec3 a = g.vertices[g.indices[3 * t]], b = g.vertices[g.indices[3 * t + 1]],
             c = g.vertices[g.indices[3 * t + 2]];
        // Winding decides which side is up: (0,0,0), (0,0,1), (1,0,0) gives a normal of +Y, while
        // the reverse order faces down and is not walkable.
        Vec3 n = cross(b - a, c - a);
        float len = n.length();
        // A triangle without area has no normal and stays unwalkable. Areas are stored one higher
        // because RC_NULL_AREA is 0: area 0 becomes 1, and the finished tile carries the shifted
        // values.
        if (len > 0 && n.y / len > minUp) areas[t] = static_cast<unsigned char>(g.areas[t] + 1);
    }

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = fail(ctx, "heightfield allocation");
        return {};
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, g.indices.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb)) {
        error = fail(ctx, "rasterisation");
        return {};
    }
    // These filters change only the walkable marks, not the solid spans. The first makes low
    // obstacles such as kerbs walkable and can undo the ledge filter, so it has to run before it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = fail(ctx, "compact heightfield");
        return {};
    }
    // Later stages read only the compact form, so the voxels are released early to lower peak
    // memory.
    solid.reset();
    // Shrinks the walkable area by the agent's radius, so that paths can treat the agent as a
    // point. It has to precede the regions, which are built from what remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = fail(ctx, "erosion by agent radius");
        return {};
    }
    // The region step floods outward using the distance field, so that must exist first. The
    // border is 0 because a single tile has no neighbours.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = fail(ctx, "region partition");
        return {};
    }
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = fail(ctx, "contour tracing");
        return {};
    }
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
        error = fail(ctx, "polygon mesh");
        return {};
    }
    // Samples heights from the compact heightfield, which is why chf outlives the contours step.
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        error = fail(ctx, "detail mesh");
        return {};
    }
    // Recast reports success even for an empty result, so it is caught here with a clearer
    // message.
    if (pmesh->npolys == 0 || pmesh->nverts == 0) {
        error = "navmesh: no walkable surface (nothing up-facing where the agent fits)";
        return {};
    }
    // Detour uses 16-bit vertex indices and refuses 65535 or more vertices.
    if (pmesh->nverts >= 0xffff) {
        error = "navmesh: " + std::to_string(pmesh->nverts) +
                " vertices is too many for one tile; use a larger cellSize";
        return {};
    }
    // Recast leaves the flags at zero, and a polygon without flags is refused by the query filter.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? kPolyWalk : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants the agent in world units, so these come from the settings and not from the cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // Polygon vertices are stored as cell offsets from bmin, so the bounds must be the mesh's own.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Without the tree, Detour tests every polygon of the tile in each box query.
    params.buildBvTree = true;

    TileData tile;
    // The buffer comes from Detour's allocator, so it has to be released with dtFree or handed to
    // a mesh that does so.
    if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
        error = "navmesh: Detour rejected the polygon mesh (" + std::to_string(pmesh->npolys) +
                " polygons)";
        return {};
    }
    return tile;
}

}  // namespace eng::nav
