// Cost of a frame's submission: queuing meshes, flushing them instanced, characters and text.
// The GL cases need a display (DISPLAY=:99 under Xvfb) and are skipped without one.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/render/character.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace {

using namespace eng;

// Measures what it costs to submit a frame, with one hidden window and renderer shared by all the
// GL benchmarks through gl(). Each of those first checks ok, then runs every iteration as a
// complete frame: beginCamera, the drawing calls, endFrame and glFinish. The mesh queuing and text
// cases pause the timer around everything but the drawing calls, while the full-frame case times
// it all. Building a character is plain CPU work and runs without a display.
struct Gl {
    Window window;
    Renderer renderer;
    bool ok = false;
    Gl() { ok = std::getenv("DISPLAY") && window.open("bench", 320, 180, true) && renderer.init(); }
};

Gl& gl() {
    // Built on first use and kept until exit, because the library may call a benchmark function
    // several times and each call would otherwise open another window.
    static Gl instance;
    return instance;
}

void queueScene(Renderer& r, int count, float t) {
    constexpr Color kColors[] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.7f, 0.3f}, {0.2f, 0.3f, 0.9f},
                                 {0.9f, 0.8f, 0.2f}, {0.6f, 0.6f, 0.6f}, {0.5f, 0.3f, 0.2f},
                                 {0.9f, 0.5f, 0.8f}, {0.1f, 0.1f, 0.1f}};
    for (int i = 0; i < count; ++i) {
        // Rows of 40, one unit apart: object 85 is column 5 of row 2 and lands at x = -15, z = 4.
        const Vec3 at{static_cast<float>(i % 40) - 20, 0.5f, static_cast<float>(i / 40) + 2};
        // Cycles through the first four primitives. Eight colours is a multiple of four, so each
        // primitive only meets two of them: primitive 0 gets colours 0 and 4.
        r.drawMesh(static_cast<Primitive>(i % 4),
                   Mat4::trs(at, Quat::angleAxis(t + static_cast<float>(i), Vec3::up()),
                             Vec3::one() * 0.4f),
                   kColors[i % 8]);
    }
}

void beginCamera(Renderer& r) {
    r.beginFrame(320, 180, Color{0.5f, 0.7f, 0.9f});
    r.setCamera(Mat4::view({0, 8, -10}, Quat::euler(30, 0, 0)),
                Mat4::perspective(60, 320.0f / 180.0f, 0.1f, 200));
}

// drawMesh alone: the per-object cost the game pays on the CPU.
void BM_QueueMeshes(benchmark::State& state) {
    Gl& g = gl();
    if (!g.ok) return state.SkipWithError("no display");
    const int n = static_cast<int>(state.range(0));
    float t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        beginCamera(g.renderer);
        state.ResumeTiming();
        queueScene(g.renderer, n, t += 1);
        benchmark::ClobberMemory();
        state.PauseTiming();
        g.renderer.endFrame();
        // Waits for the drawing to finish while the timer is stopped; otherwise the work left over
        // could run into the next timed stretch.
        glFinish();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Fixed iterations: the untimed flush is rasterised in software under Xvfb and dominates.
BENCHMARK(BM_QueueMeshes)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(30);

// A whole frame through to glFinish; draw calls stay at one per primitive.
void BM_FullFrame(benchmark::State& state) {
    Gl& g = gl();
    if (!g.ok) return state.SkipWithError("no display");
    const int n = static_cast<int>(state.range(0));
    float t = 0;
    for (auto _ : state) {
        beginCamera(g.renderer);
        // A new t each frame turns every mesh, so no two successive frames queue the same
        // transforms.
        queueScene(g.renderer, n, t += 1);
        g.renderer.flush3D();
        g.renderer.endFrame();
        glFinish();
    }
    state.counters["drawCalls"] = g.renderer.stats().drawCalls;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FullFrame)->Arg(100)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_BuildCharacter(benchmark::State& state) {
    // One array on the stack is overwritten in each iteration, so the benchmark itself allocates
    // nothing for the parts.
    CharacterPart parts[kCharacterParts];
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildCharacter(Mat4::identity(), CharacterPose::Walking,
                                                t += 0.016f, CharacterLook{}, parts));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildCharacter);

void BM_WrappedText(benchmark::State& state) {
    Gl& g = gl();
    if (!g.ok) return state.SkipWithError("no display");
    for (auto _ : state) {
        state.PauseTiming();
        beginCamera(g.renderer);
        state.ResumeTiming();
        // Twenty calls make one timed stretch, which spreads the cost of pausing and resuming the
        // timer; the item count below is scaled by the same 20 and must change with it.
        for (int i = 0; i < 20; ++i)
            g.renderer.ui().text({10, 10, 300, 160},
                                 "Bring the teacher the lost homework from the library before "
                                 "the bell rings",
                                 20, Color::white(), Align::Left, Align::Top);
        state.PauseTiming();
        g.renderer.endFrame();
        glFinish();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_WrappedText)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
