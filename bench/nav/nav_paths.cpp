// Path queries on a 40 x 40 m floor with 20 boxes, plus bake and cache-load times.
// Heap allocations are counted through global operator new and Detour's allocator hook;
// "allocs_per_query" must stay 0.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/nav/navmesh.h"
#include "support/alloc_counter.h"
#include "support/detour_alloc_hook.h"

namespace {

using namespace eng;

// Fixed sequence so every run measures the same scene and the same queries.
struct Lcg {
    // Unsigned arithmetic wraps modulo 2^32, so the state never overflows in the undefined sense
    // and a given seed replays the same numbers.
    std::uint32_t s = 12345;
    float next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        // The low 8 bits are dropped because a float holds 24 bits exactly. From seed 12345 the
        // first state is 87628868, which shifts to 342300, a fraction of about 0.0204, so
        // next(-16, 16) gives about -15.35.
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

NavGeometry schoolFloor() {
    NavGeometry g;
    // The slab's top lies at y = 0. The boxes below are 2 high and centred at y = 1, so they stand
    // on it, and none reaches past 18 m from the centre on either axis.
    addBox(g, {0, -0.1f, 0}, {40, 0.2f, 40});
    Lcg r;
    for (int i = 0; i < 20; ++i)
        addBox(g, {r.next(-16, 16), 1, r.next(-16, 16)}, {r.next(1, 4), 2, r.next(1, 4)});
    return g;
}

struct Scene {
    // Null when the bake fails; queries then stays empty, so test this before indexing them.
    std::unique_ptr<NavMesh> mesh;
    std::vector<std::pair<Vec3, Vec3>> queries;
};

Scene& scene() {
    static Scene s = [] {
        Scene sc;
        sc.mesh = NavMesh::build(schoolFloor());
        Lcg r{777};
        // A pair is kept only when both ends snap to the mesh; otherwise new points are drawn,
        // until there are 256 pairs.
        while (sc.mesh && sc.queries.size() < 256) {
            Vec3 a, b;
            if (sc.mesh->nearestPoint({r.next(-19, 19), 0, r.next(-19, 19)}, a, {0.5f, 1, 0.5f}) &&
                sc.mesh->nearestPoint({r.next(-19, 19), 0, r.next(-19, 19)}, b, {0.5f, 1, 0.5f}))
                sc.queries.emplace_back(a, b);
        }
        return sc;
    }();
    return s;
}

void BM_FindPath(benchmark::State& state) {
    Scene& s = scene();
    if (!s.mesh) {
        state.SkipWithError("bake failed");
        return;
    }
    testsupport::countDetourAllocations();
    NavPath path;
    std::size_t i = 0, corners = 0, complete = 0;
    // Taken after the scene, the hook and the path object are set up, so their allocations are not
    // charged to the queries.
    const long before = testsupport::heapAllocations();
    for (auto _ : state) {
        const auto& [a, b] = s.queries[i++ % s.queries.size()];
        complete += s.mesh->findPath(a, b, path) == NavPathStatus::Complete;
        corners += path.corners().size();
        benchmark::DoNotOptimize(path.corners().data());
    }
    // Read before the counters are filled in, since adding entries to that map allocates too.
    const long allocations = testsupport::heapAllocations() - before;
    // Null for both puts Detour's default allocator back for the benchmarks that follow.
    dtAllocSetCustom(nullptr, nullptr);
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(allocations) / n;
    state.counters["corners_avg"] = static_cast<double>(corners) / n;
    state.counters["complete_ratio"] = static_cast<double>(complete) / n;
    state.counters["polygons"] = s.mesh->polygonCount();
}
BENCHMARK(BM_FindPath);

void BM_Bake(benchmark::State& state) {
    const NavGeometry g = schoolFloor();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::build(g));
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);

void BM_LoadFromCache(benchmark::State& state) {
    const NavGeometry g = schoolFloor();
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench_nav_cache_" + std::to_string(getpid()));
    // Fills the cache before timing starts, so that the loop measures loads; a single miss in the
    // loop clears hit for good.
    NavMesh::buildCached(g, {}, dir.string());
    bool hit = true;
    for (auto _ : state) {
        auto mesh = NavMesh::buildCached(g, {}, dir.string());
        hit = hit && mesh && mesh->fromCache();
    }
    std::filesystem::remove_all(dir);
    if (!hit) state.SkipWithError("cache missed");
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
