// A whole frame of the school in the desktop player at 1280x720: the runtime's frame, the scene
// and its UI drawn, the window swapped. One iteration is one frame, timed from one frame's start
// to the next. Needs a display (Xvfb in CI, where Mesa's llvmpipe draws on the CPU).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "content/school.h"
#include "engine/base/log.h"
#include "engine/player/player.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/world/world.h"
#include "services/platform_services.h"

namespace {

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
        eng::Player player(rt);
        player.run(opt, [&](double) {
            if (warmUp > 0 && --warmUp > 0) return;
            started = true;
            if (!state.KeepRunning()) rt.quit();
        });
        if (!started) state.SkipWithError("the window did not run");
    }
    installPlatform(std::move(previous));
}
BENCHMARK(BM_SchoolFrame)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
