/*
 * Turns walkable geometry into a Detour mesh and answers path and nearest-point queries on it.
 * Both build routes validate the input first, then get a block of tile data, freshly baked or read
 * from the cache, and pass it to fromData, which takes ownership whether or not it succeeds. A
 * path query snaps both ends to polygons, finds a corridor of polygons between them and
 * straightens that into corner points. The Detour query object and the corridor buffer are shared
 * by the queries on a mesh, so they must run one at a time.
 */
#include "engine/nav/navmesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/nav/nav_internal.h"

namespace eng {
namespace {

// Search nodes and corridor length are fixed up front so queries never allocate; 2048 nodes
// cover a school floor with room to spare, and a corridor longer than 512 polygons ends the
// path early as Partial.
constexpr int kMaxNodes = 2048;
constexpr int kMaxCorridor = 512;

// Detour objects come from Detour's allocator, so unique_ptr must release them through the
// matching free function instead of delete.
struct MeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Detour picks polygons whose bounds touch the box, so its nearest point can lie outside it.
bool snap(const dtNavMeshQuery& q, const dtQueryFilter& filter, Vec3 p, Vec3 ext, float out[3],
          dtPolyRef& ref) {
    const float c[3] = {p.x, p.y, p.z};
    const float e[3] = {std::fabs(ext.x), std::fabs(ext.y), std::fabs(ext.z)};
    // Cleared up front so that a failed search, whose status is not looked at, also reads as no
    // polygon.
    ref = 0;
    q.findNearestPoly(c, e, &filter, &ref, out);
    if (!ref) return false;
    constexpr float kSlack = 1e-3f;
    for (int i = 0; i < 3; ++i) {
        // The slack absorbs float rounding: with a half-extent of 2, a point 2.0005 away passes
        // and one 2.01 away is refused.
        if (std::fabs(out[i] - c[i]) > e[i] + kSlack) {
            ref = 0;
            return false;
        }
    }
    return true;
}

std::unique_ptr<NavMesh> failed(std::string message, std::string* error) {
    // Logged before the move below, which may leave the message empty.
    log::error(message);
    if (error) *error = std::move(message);
    return nullptr;
}

}  // namespace

// At least two corners, so a start and an end fit. raw_ is sized from points_, which relies on
// points_ being declared first in the class.
NavPath::NavPath(int maxCorners)
    : points_(static_cast<std::size_t>(std::max(maxCorners, 2))), raw_(points_.size() * 3) {}

float NavPath::length() const {
    float sum = 0;
    // Starting at 1 gives length 0 for an empty path or a single point.
    for (std::size_t i = 1; i < count_; ++i) sum += distance(points_[i - 1], points_[i]);
    return sum;
}

// Only the count is reset; the buffers keep their size, so reuse does not allocate.
void NavPath::clear() {
    count_ = 0;
    status_ = NavPathStatus::NotFound;
}

// The query keeps a pointer to the mesh. Members are destroyed in reverse order, so query must
// stay declared after mesh.
struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, MeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;  // default: every flag, every area at cost 1
    std::vector<dtPolyRef> corridor = std::vector<dtPolyRef>(kMaxCorridor);
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
NavMesh::~NavMesh() = default;

// Takes ownership of data. Leaves logging to the caller: a bad cache file is not an error.
std::unique_ptr<NavMesh> NavMesh::fromData(unsigned char* data, int size, std::string* error) {
    // error must not be null: it is written unchecked, and both callers pass a local string.
    auto impl = std::make_unique<Impl>();
    impl->mesh.reset(dtAllocNavMesh());
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->mesh || !impl->query) {
        dtFree(data);
        *error = "navmesh: out of memory";
        return nullptr;
    }
    // On failure Detour leaves the data with us.
    if (dtStatusFailed(impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        *error = "navmesh: Detour could not load the baked data";
        return nullptr;
    }
    // From here the mesh owns data through DT_TILE_FREE_DATA, so a failure must not call dtFree
    // again; destroying impl releases it.
    if (dtStatusFailed(impl->query->init(impl->mesh.get(), kMaxNodes))) {
        *error = "navmesh: Detour query set-up failed";
        return nullptr;
    }
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings, std::string* error) {
    if (std::string why = nav::validate(geometry, settings); !why.empty())
        return failed(std::move(why), error);
    std::string why;
    nav::TileData tile = nav::bake(geometry, settings, why);
    if (!tile.data) return failed(std::move(why), error);
    auto mesh = fromData(tile.data, tile.size, &why);
    if (!mesh) return failed(std::move(why), error);
    return mesh;
}

std::unique_ptr<NavMesh> NavMesh::buildCached(const NavGeometry& geometry,
                                              const NavBuildSettings& settings,
                                              const std::string& cacheDir, std::string* error) {
    if (std::string why = nav::validate(geometry, settings); !why.empty())
        return failed(std::move(why), error);
    if (cacheDir.empty()) return build(geometry, settings, error);

    const std::uint64_t key = nav::cacheKey(geometry, settings);
    // The name needs 8 + 16 + 4 characters and a terminator, 29 bytes. Zero padding keeps its
    // length the same for any key.
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    const std::string path = (std::filesystem::path(cacheDir) / name).string();

    std::string why;
    nav::TileData cached = nav::readCache(path, key, why);
    if (cached.data) {
        std::string loadError;
        // The block belongs to fromData now. If Detour refuses it, it is already released and the
        // code falls through to a fresh bake.
        if (auto mesh = fromData(cached.data, cached.size, &loadError)) {
            mesh->fromCache_ = true;
            log::info("navmesh: loaded " + path);
            return mesh;
        }
        why = loadError;
    }
    if (!why.empty()) log::warning("navmesh: ignoring cache " + path + ": " + why + "; rebaking");

    // May still hold the complaint about the cache file, which must not leak into a bake error.
    why.clear();
    nav::TileData tile = nav::bake(geometry, settings, why);
    if (!tile.data) return failed(std::move(why), error);
    // Has to come before fromData, which takes the block over, lets Detour write into it and may
    // free it. A failed write only costs a rebake next time, so it is just a warning.
    if (std::string writeWhy; !nav::writeCache(path, key, tile, writeWhy))
        log::warning("navmesh: cache not written: " + writeWhy);
    auto mesh = fromData(tile.data, tile.size, &why);
    if (!mesh) return failed(std::move(why), error);
    return mesh;
}

NavPathStatus NavMesh::findPath(Vec3 start, Vec3 end, NavPath& out) {
    // Every early return below relies on this to report NotFound with no corners.
    out.clear();
    if (!finite(start) || !finite(end)) return out.status_;
    dtNavMeshQuery& q = *impl_->query;
    const float ep[3] = {end.x, end.y, end.z};
    dtPolyRef startRef = 0, endRef = 0;
    float s[3], e[3];
    if (!snap(q, impl_->filter, start, searchExtents_, s, startRef) ||
        !snap(q, impl_->filter, end, searchExtents_, e, endRef))
        return out.status_;

    int polys = 0;
    dtStatus st = q.findPath(startRef, endRef, s, e, &impl_->filter, impl_->corridor.data(), &polys,
                             kMaxCorridor);
    if (dtStatusFailed(st) || polys == 0) return out.status_;
    // A corridor cut off at kMaxCorridor polygons is caught by the last test, because its final
    // polygon is not endRef.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || dtStatusDetail(st, DT_OUT_OF_NODES) ||
                   impl_->corridor[static_cast<std::size_t>(polys - 1)] != endRef;
    if (partial) {
        // The corridor stops short: aim at the point of its last polygon nearest the target.
        q.closestPointOnPoly(impl_->corridor[static_cast<std::size_t>(polys - 1)], ep, e, nullptr);
    }

    int corners = 0;
    // raw_ holds three floats per corner, so a capacity of 256 gives Detour room for 768.
    st = q.findStraightPath(s, e, impl_->corridor.data(), polys, out.raw_.data(), nullptr, nullptr,
                            &corners, out.capacity());
    if (dtStatusFailed(st) || corners == 0) return out.status_;
    // The corners that fitted are kept, so the path is usable but ends early.
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) partial = true;
    for (int i = 0; i < corners; ++i) {
        const float* r = &out.raw_[static_cast<std::size_t>(3 * i)];
        out.points_[static_cast<std::size_t>(i)] = {r[0], r[1], r[2]};
    }
    out.count_ = static_cast<std::size_t>(corners);
    out.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out.status_;
}

bool NavMesh::nearestPoint(Vec3 p, Vec3& out, Vec3 extents) {
    // out is left untouched whenever false is returned.
    if (!finite(p) || !finite(extents)) return false;
    dtPolyRef ref = 0;
    float n[3];
    if (!snap(*impl_->query, impl_->filter, p, extents, n, ref)) return false;
    out = {n[0], n[1], n[2]};
    return true;
}

int NavMesh::polygonCount() const {
    const dtNavMesh& mesh = *impl_->mesh;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // A tile slot can be empty, in which case its header is null.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

}  // namespace eng
