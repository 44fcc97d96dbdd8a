// Frames of the school's guidance: the marker placed every physics step and the path line
// recomputed every frame over a navigation mesh, against the same scene with both off. Each
// case also reports the heap allocations per frame once warmed up (expected 0 for both).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/level_manager.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "missions/location_marker.h"
#include "missions/path_generator.h"
#include "support/alloc_counter.h"

namespace {

struct School {
    eng::Runtime rt;
    // Built from `rt`, so it must be declared after it: members are constructed in this order and
    // destroyed in reverse.
    eng::World world{rt};
    eng::GameObject* player = nullptr;
    eng::GameObject* target = nullptr;
    LocationMarker* marker = nullptr;

    School() {
        world.navCacheDir.clear();
        auto box = [&](const char* n, eng::Vec3 at, eng::Vec3 size) {
            auto& o = rt.createObject(n);
            o.transform().setPosition(at);
            o.addComponent<eng::BoxCollider>().size = size;
        };
        // A height of 1 centred at -0.5 puts the floor's top at y = 0, the height the player walks
        // at.
        box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        // The desks stand at x = -12, -7, -2, 3, 8 and 13, alternating between z = -4 and 4. Being
        // 6 deep, they cover z from -7 to -1 or from 1 to 7, which leaves a lane 2 wide along z =
        // 0 for the player.
        for (int i = 0; i < 6; ++i)
            box("Desk", {-12.0f + 5 * static_cast<float>(i), 0.5f, (i % 2) ? 4.0f : -4.0f},
                {2, 1, 6});
        // Spans x from -15 to 15 between the player at z = 0 and the target at z = 15, so the path
        // has to go round one end, where the floor reaches on to x = 20.
        box("Wall", {0, 1, 10}, {30, 2, 1});
        // Baked only after all the boxes exist, so that they count as ground and obstacles.
        world.bakeNavigation();

        auto& level = rt.createObject("Level");
        auto& lm = level.addComponent<LevelManager>();
        lm.setEnabled(false);
        player = &rt.createObject("Player");
        player->transform().setPosition({-15, 0, 0});
        target = &rt.createObject("Target");
        target->transform().setPosition({15, 0, 15});
        auto& cam = rt.createObject("Camera");
        cam.addComponent<eng::Camera>();
        auto& canvas = rt.createObject("Canvas");
        canvas.addComponent<eng::Canvas>();
        auto& img = rt.createObject("Marker", &canvas);
        img.addComponent<eng::UiRect>().sizeDelta = {56, 56};
        auto& meter = rt.createObject("Meter", &img);
        meter.addComponent<eng::UiRect>();
        marker = &rt.createObject("Guide").addComponent<LocationMarker>();
        marker->img = &img.addComponent<eng::Image>();
        marker->Meter = &meter.addComponent<eng::Text>();
        marker->cameraTarget = &cam;
        marker->minimumDistance = 2;
        lm.locationMarker = marker;
        auto& pathObj = rt.createObject("Path");
        auto& path = pathObj.addComponent<PathGenerator>();
        path.lineRenderer = &pathObj.addComponent<eng::LineRenderer>();
        path.startPoint = player;
        // The first frame runs here, so its one-off work falls outside the measured loop.
        rt.frame(1.0 / 60);
    }
};

// Both cases build the same scene and differ only in the SetTarget call, so the gap between their
// times is the cost of guidance.
void runFrames(benchmark::State& state, bool guiding) {
    School s;
    if (guiding) s.marker->SetTarget(s.target, 0);
    float x = -15;
    auto step = [&] {
        x = x > -10 ? -15 : x + 0.05f;  // the player walks, so every path query is new
        s.player->transform().setPosition({x, 0, 0});
        s.rt.frame(1.0 / 60);
    };
    // A walk from -15 to -10 takes about 100 steps of 0.05, so 120 steps include the jump back to
    // the start before allocations are counted.
    for (int i = 0; i < 120; ++i) step();
    const long before = testsupport::heapAllocations();
    long frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    // An average over the timed frames: 3 allocations in 300 frames give 0.01. With no frames it
    // reports 0 and avoids the division.
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(testsupport::heapAllocations() - before) /
                     static_cast<double>(frames)
               : 0;
}

void BM_FrameWithGuidance(benchmark::State& state) {
    runFrames(state, true);
}
void BM_FrameWithoutGuidance(benchmark::State& state) {
    runFrames(state, false);
}
BENCHMARK(BM_FrameWithGuidance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutGuidance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
