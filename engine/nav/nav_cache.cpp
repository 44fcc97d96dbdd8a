// Cache files of baked Detour data. Layout: "ENAV", u32 format, u64 key, u64 size,
// u64 checksum, then the data; native byte order, since a cache never leaves its machine.
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/nav/nav_internal.h"

namespace eng::nav {
namespace {

// Bump whenever the bake's fixed parameters or the file layout change, so old files miss.
constexpr std::uint32_t kFormat = 1;
constexpr char kMagic[4] = {'E', 'N', 'A', 'V'};
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 8 + 8;

// Each byte is xored in and the product wraps modulo 2^64, so the result depends on byte order,
// and successive calls continue one running hash.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        // Hashes the object's raw bytes, so T must have no padding. This is why cacheKey feeds
        // Vec3 one component at a time.
        bytes(&v, sizeof v);
    }
};

std::uint64_t checksum(const unsigned char* data, std::size_t n) {
    Fnv f;
    f.bytes(data, n);
    return f.h;
}

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

}  // namespace

std::uint64_t cacheKey(const NavGeometry& g, const NavBuildSettings& s) {
    Fnv f;
    f.value(kFormat);
    f.value(DT_NAVMESH_VERSION);
    f.value(s.cellSize);
    f.value(s.cellHeight);
    f.value(s.agentRadius);
    f.value(s.agentHeight);
    f.value(s.agentMaxClimb);
    f.value(s.agentMaxSlopeDeg);
    // Each array is preceded by its length, so elements cannot shift from one array to the next
    // and still give the same byte stream.
    f.value(g.vertices.size());
    for (const Vec3& v : g.vertices) {
        f.value(v.x);
        f.value(v.y);
        f.value(v.z);
    }
    f.value(g.indices.size());
    f.bytes(g.indices.data(), g.indices.size() * sizeof(int));
    f.value(g.areas.size());
    f.bytes(g.areas.data(), g.areas.size());
    return f.h;
}

TileData readCache(const std::string& path, std::uint64_t key, std::string& why) {
    std::error_code ec;
    // Leaving why empty lets buildCached bake without a warning when there is simply no file yet.
    if (!std::filesystem::exists(path, ec)) return {};
    auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) {
        why = "cannot stat (" + ec.message() + ")";
        return {};
    }
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        why = "cannot open";
        return {};
    }
    unsigned char header[kHeaderSize];
    // The size test also keeps fileSize - kHeaderSize further down from wrapping below zero.
    if (fileSize < kHeaderSize || std::fread(header, 1, kHeaderSize, f.get()) != kHeaderSize) {
        why = "truncated header";
        return {};
    }
    // Copied out with memcpy because a byte array gives no alignment guarantee for 32 and 64 bit
    // reads. The offsets must match those in writeCache.
    std::uint32_t format;
    std::uint64_t fileKey, size, sum;
    std::memcpy(&format, header + 4, 4);
    std::memcpy(&fileKey, header + 8, 8);
    std::memcpy(&size, header + 16, 8);
    std::memcpy(&sum, header + 24, 8);
    if (std::memcmp(header, kMagic, 4) != 0) {
        why = "not a navmesh cache file";
        return {};
    }
    if (format != kFormat) {
        why = "format " + std::to_string(format) + ", expected " + std::to_string(kFormat);
        return {};
    }
    if (fileKey != key) {
        why = "written for other geometry or settings";
        return {};
    }
    // A 1032 byte file must state a size of 1000, since the header takes 32. The cap of 2^30 keeps
    // the cast to int below lossless and bounds the allocation.
    if (size == 0 || size > (1u << 30) || size != fileSize - kHeaderSize) {
        why = "size field " + std::to_string(size) + " does not match the file (" +
              std::to_string(fileSize) + " bytes)";
        return {};
    }
    TileData tile;
    tile.size = static_cast<int>(size);
    // Detour's own allocator is needed because the block is later released with dtFree, here or by
    // the dtNavMesh that takes it over.
    tile.data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
    if (!tile.data) {
        why = "out of memory";
        return {};
    }
    // The length is compared first, so the checksum only runs over bytes that were really read.
    // TileData has no destructor, so the block is freed by hand on failure.
    if (std::fread(tile.data, 1, size, f.get()) != size || checksum(tile.data, size) != sum) {
        dtFree(tile.data);
        why = "checksum mismatch";
        return {};
    }
    return tile;
}

bool writeCache(const std::string& path, std::uint64_t key, const TileData& tile,
                std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // Without a parent directory ec stays clear and the check below passes.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        why = "cannot create " + target.parent_path().string() + " (" + ec.message() + ")";
        return false;
    }
    unsigned char header[kHeaderSize];
    // The size must be positive: a negative one would become a huge count here, and readCache
    // rejects 0.
    std::uint64_t size = static_cast<std::uint64_t>(tile.size);
    std::uint64_t sum = checksum(tile.data, size);
    std::memcpy(header, kMagic, 4);
    std::memcpy(header + 4, &kFormat, 4);
    std::memcpy(header + 8, &key, 8);
    std::memcpy(header + 16, &size, 8);
    std::memcpy(header + 24, &sum, 8);

    // Rename last so a crash mid-write leaves no half file under the real name.
    const std::string temp = path + ".tmp";
    {
        // The enclosing scope closes the file before the rename, which some platforms refuse on an
        // open file. Mode "wb" empties any leftover temporary file.
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) {
            why = "cannot open " + temp + " for writing";
            return false;
        }
        // The explicit flush brings out errors such as a full disk while they can still be
        // reported, since FileClose drops the result of fclose.
        bool ok = std::fwrite(header, 1, kHeaderSize, f.get()) == kHeaderSize &&
                  std::fwrite(tile.data, 1, size, f.get()) == size && std::fflush(f.get()) == 0;
        if (!ok) {
            why = "write to " + temp + " failed";
            f.reset();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        why = "cannot rename " + temp + " (" + ec.message() + ")";
        // This call overwrites ec, so the message has to be built before it.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace eng::nav
