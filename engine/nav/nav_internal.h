#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Pieces shared by the bake, the cache and the mesh; not part of the public surface.
#include <cstdint>
#include <string>

#include "engine/nav/navmesh.h"

namespace eng::nav {

/// Empty when geometry and settings can be baked, else a message naming the first fault.
std::string validate(const NavGeometry& geometry, const NavBuildSettings& settings);

/// Detour tile data owned by the caller (free with dtFree, or hand to dtNavMesh with
/// DT_TILE_FREE_DATA).
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
};

/// Runs Recast over validated input. On failure data is null and error says why.
TileData bake(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

/// Hash of everything that changes the baked data, including the bake's own version.
std::uint64_t cacheKey(const NavGeometry& geometry, const NavBuildSettings& settings);

/// Reads a cache file written for `key`. On any mismatch or damage data is null and why says
/// what was wrong; a missing file leaves why empty.
TileData readCache(const std::string& path, std::uint64_t key, std::string& why);

/// Writes atomically (temporary file, then rename). False with a reason on failure.
bool writeCache(const std::string& path, std::uint64_t key, const TileData& tile, std::string& why);

}  // namespace eng::nav
