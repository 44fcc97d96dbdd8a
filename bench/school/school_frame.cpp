// A whole frame of the school in the desktop player at 1280x720: the runtime's frame, the scene
// and its UI drawn, the window swapped. One iteration is one frame, timed from one frame's start
// to the next. Needs a display (Xvfb in CI, where Mesa's llvmpipe draws on the CPU).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <sys/resource.h>

#include "content/school.h"
#include "engine/base/log.h"
#include "engine/player/player.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/world/world.h"
#include "services/platform_services.h"

namespace {

// CPU time of every thread of the process, the renderer's own threads on a software renderer
// included: steadier than the wall clock on a machine that other work shares.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_SchoolFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display");
    eng::setPrefs(eng::PrefStore::inMemory());
    // The first mission under way, its welcome popup already seen: the school as it is played.
    eng::prefs().setInt("Mission", 1);
    eng::prefs().setInt("startingpopup", 1);
    auto previous = installPlatform(std::make_unique<PlatformServices>());
    {
        eng::Runtime rt;
        eng::World world{rt};
        eng::RecordingDevice device;
        rt.setDevice(&device);
        rt.addScene(2, "School", &buildSchool);
        rt.addScene(1, "MainMenu", [](eng::Runtime& r, eng::Scene&) { r.createObject("Menu"); });
        rt.addScene(3, "Loading",
                    [](eng::Runtime& r, eng::Scene&) { r.createObject("LoadingScreen"); });
        rt.loadSceneNow(2);
        eng::PlayerOptions opt;
        opt.title = "school frame";
        // Frames until every buffer has grown to the scene and the driver has compiled its
        // shaders are left out.
        int warmUp = 60;
        bool started = false;
        double cpuStart = 0;
        eng::Player player(rt);
        player.run(opt, [&](double) {
            if (warmUp > 0 && --warmUp > 0) return;
            if (!started) cpuStart = processCpuSeconds();
            started = true;
            if (!state.KeepRunning()) rt.quit();
        });
        if (!started)
            state.SkipWithError("the window did not run");
        else
            state.counters["cpu_ms_all_threads"] =
                (processCpuSeconds() - cpuStart) * 1000 / static_cast<double>(state.iterations());
    }
    installPlatform(std::move(previous));
}
BENCHMARK(BM_SchoolFrame)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
