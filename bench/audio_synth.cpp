// Start-up cost of rendering the sounds, and the per-call cost of starting and stopping a voice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace {

void BM_SynthesizeClip(benchmark::State& state) {
    const std::string_view name = eng::clipNames()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(name));
    for (auto _ : state) benchmark::DoNotOptimize(eng::synthesize(name));
}
// DenseRange includes both ends, so this makes fourteen runs, and every value must be a valid
// index into clipNames.
BENCHMARK(BM_SynthesizeClip)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

void BM_SynthesizeAll(benchmark::State& state) {
    for (auto _ : state)
        for (std::string_view name : eng::clipNames())
            benchmark::DoNotOptimize(eng::synthesize(name));
}
BENCHMARK(BM_SynthesizeAll)->Unit(benchmark::kMillisecond);

void BM_PlayStop(benchmark::State& state) {
    // SDL's dummy driver needs no sound hardware; the variable must be set before the device opens
    // to take effect.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AudioDevice device;
    if (!device.open()) {
        state.SkipWithError("no audio device");
        return;
    }
    // Synthesis and loading stay outside the timed loop.
    const int clip = device.load(eng::synthesize("click"));
    // Each voice is stopped right after it starts, so voices don't pile up across iterations.
    for (auto _ : state) device.stop(device.play(clip, 0.5f, false));
}
BENCHMARK(BM_PlayStop);

}  // namespace

BENCHMARK_MAIN();
