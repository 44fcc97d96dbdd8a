// The real school scene beside the synthetic benchmarks: its load (the navigation bake
// included, no cache), a frame with the player standing idle, and a frame with mission 0
// accepted and in progress (the marker and the path line guiding). Frames also report their
// heap allocations once warmed up.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/school.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "missions/mission_manager.h"
#include "services/platform_services.h"
#include "support/alloc_counter.h"
#include "thirdperson/camera.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct School {
    eng::Runtime rt;
    eng::World world{rt};
    eng::RecordingDevice device;
    std::unique_ptr<PlatformServices> previous;

    School() {
        eng::setPrefs(eng::PrefStore::inMemory());
        eng::prefs().setInt("startingpopup", 1);  // no first-run popup in the way
        eng::prefs().setInt("Mission", 0);
        rt.setDevice(&device);
        previous = installPlatform(std::make_unique<PlatformServices>());
        world.navCacheDir.clear();  // every load bakes
        rt.addScene(2, "School", buildSchool);
        rt.loadSceneNow(2);
        rt.frame(kFrame);
    }
    ~School() { installPlatform(std::move(previous)); }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) rt.frame(kFrame);
    }
};

void BM_SchoolLoad(benchmark::State& state) {
    for (auto _ : state) {
        School s;
        benchmark::DoNotOptimize(s.rt.objectCount());
    }
}
BENCHMARK(BM_SchoolLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void measureFrames(benchmark::State& state, School& s) {
    s.seconds(2);  // warm-up: the frames' own growth
    const long before = testsupport::heapAllocations();
    for (auto _ : state) s.rt.frame(kFrame);
    state.counters["allocs_per_frame"] =
        static_cast<double>(testsupport::heapAllocations() - before) /
        static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(s.rt.objectCount());
}

void BM_SchoolIdleFrame(benchmark::State& state) {
    School s;
    s.seconds(5.1);  // past the opening
    measureFrames(state, s);
}
BENCHMARK(BM_SchoolIdleFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the follow camera's wall check off: the difference is what it costs.
void BM_SchoolIdleFrameNoCameraCollision(benchmark::State& state) {
    School s;
    s.seconds(5.1);
    if (auto* cam = s.rt.findObjectOfType<ThirdPersonCamera>()) cam->cameraCollision = false;
    measureFrames(state, s);
}
BENCHMARK(BM_SchoolIdleFrameNoCameraCollision)->Unit(benchmark::kMicrosecond);

void BM_SchoolMission0Frame(benchmark::State& state) {
    School s;
    s.seconds(5.1);
    MissionManager* missions = MissionManager::instance.get();
    eng::GameObject* accept = s.rt.findIncludingInactive("Canvas/MissionPanel/Accept");
    if (!missions || !accept) {
        state.SkipWithError("the school has no mission manager or accept button");
        return;
    }
    missions->StartMission(0);
    auto* button = accept->getComponent<eng::Button>();
    if (!button || !eng::ui::click(*button)) {
        state.SkipWithError("mission 0 could not be accepted");
        return;
    }
    measureFrames(state, s);
}
BENCHMARK(BM_SchoolMission0Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
