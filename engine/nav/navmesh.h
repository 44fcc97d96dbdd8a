#pragma once
// Navigation meshes baked from walkable geometry, and path queries over them.
// Frame: Y up, +Z forward, +X right, metres. A triangle faces the side that
// cross(b - a, c - a) points to; only up-facing triangles can be walked on.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace eng {

/// Agent and voxel sizes for a bake, in metres and degrees.
struct NavBuildSettings {
    float cellSize = 0.2f, cellHeight = 0.1f, agentRadius = 0.35f, agentHeight = 1.8f,
          agentMaxClimb = 0.4f, agentMaxSlopeDeg = 45.0f;
};

/// Highest area type a triangle may carry.
inline constexpr unsigned char kNavAreaMax = 62;
/// Area of triangles that block the agent but are never walked on (fillers, ceilings).
inline constexpr unsigned char kNavAreaBlocked = 255;

/// Walkable input geometry in world space: triangle soup plus one area type per triangle
/// (0 = walkable default; 1..kNavAreaMax are extra area types; kNavAreaBlocked blocks only).
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;          ///< three per triangle
    std::vector<unsigned char> areas;  ///< one per triangle
};

/// Appends an axis-aligned solid box. Its top is walkable where the agent fits; its sides
/// block. The inside is filled with blocked slabs so the floor under a tall box never bakes
/// into a hidden island.
void addBox(NavGeometry& geometry, Vec3 center, Vec3 size, unsigned char area = 0);

enum class NavPathStatus { Complete, Partial, NotFound };

/// Path result with a fixed capacity chosen at construction; reused between queries.
class NavPath {
  public:
    /// Room for maxCorners corners (at least 2); allocated here, once.
    explicit NavPath(int maxCorners = 256);
    /// Corner points from the snapped start to the (snapped or closest reachable) end.
    std::span<const Vec3> corners() const { return {points_.data(), count_}; }
    NavPathStatus status() const { return status_; }
    int capacity() const { return static_cast<int>(points_.size()); }
    /// Sum of the segment lengths, metres.
    float length() const;
    void clear();

  private:
    friend class NavMesh;
    std::vector<Vec3> points_;
    std::vector<float> raw_;  // x, y, z per corner, as Detour writes them
    std::size_t count_ = 0;
    NavPathStatus status_ = NavPathStatus::NotFound;
};

/// A baked navigation mesh with its own query object. Queries are not thread-safe.
class NavMesh {
  public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Bakes. Returns nullptr and writes a clear error (to `error` and the log) when the input
    /// or settings are invalid or nothing walkable comes out.
    static std::unique_ptr<NavMesh> build(const NavGeometry& geometry,
                                          const NavBuildSettings& settings = {},
                                          std::string* error = nullptr);
    /// Same, with a cache file in cacheDir keyed by a hash of geometry and settings. A cache
    /// file that is corrupt or belongs to other input is ignored and rewritten.
    static std::unique_ptr<NavMesh> buildCached(const NavGeometry& geometry,
                                                const NavBuildSettings& settings,
                                                const std::string& cacheDir,
                                                std::string* error = nullptr);

    /// Path from start to end over all area types. Both ends snap to the nearest polygon
    /// within the search box; NotFound when either has none. Partial when the end cannot be
    /// reached (the path ends at the closest reachable point) or `out` is too small. Does not
    /// allocate.
    NavPathStatus findPath(Vec3 start, Vec3 end, NavPath& out);
    /// Nearest point on the mesh, false if none within the half-extents box around p.
    bool nearestPoint(Vec3 p, Vec3& out, Vec3 extents = {2, 4, 2});

    /// Half-extents of the box findPath snaps its ends within, metres; default (2, 4, 2).
    void setSearchExtents(Vec3 halfExtents) { searchExtents_ = halfExtents; }
    Vec3 searchExtents() const { return searchExtents_; }
    /// True when this mesh was loaded from a cache file rather than baked.
    bool fromCache() const { return fromCache_; }
    int polygonCount() const;

  private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    static std::unique_ptr<NavMesh> fromData(unsigned char* data, int size, std::string* error);

    std::unique_ptr<Impl> impl_;
    Vec3 searchExtents_{2, 4, 2};
    bool fromCache_ = false;
};

}  // namespace eng
