// Frame costs of the runtime: per-frame dispatch to many components, idle components, waiting
// and resuming routines, pending delayed calls and running tweens. Heap allocations are counted
// through the global operator new; "allocs_per_frame" must stay 0 in steady state.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/runtime/runtime.h"
#include "support/alloc_counter.h"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 60;
// Far enough that nothing waiting ends during a run.
constexpr double kFarFuture = 1e9;

// Overrides update with a body the compiler must keep.
class Ticker : public Behaviour<Ticker> {
  public:
    std::uint64_t ticks = 0;
    void update() override { ++ticks; }
};

// No per-frame hook: the runtime should never visit it.
class Idle : public Behaviour<Idle> {};

class Waiter : public Behaviour<Waiter> {
  public:
    int pings = 0;
    void Ping() { ++pings; }
    static void reflect(Reflect<Waiter>& r) { r.op("Ping", &Waiter::Ping); }
};

Routine sleepLong() {
    co_await WaitForSeconds(kFarFuture);
}

Routine everyFrame(std::uint64_t& resumes) {
    for (;;) {
        ++resumes;
        co_await nextFrame();
    }
}

// Runs the measured frames and reports allocations per frame beside the time.
template <class F>
void measureFrames(benchmark::State& state, Runtime& rt, F&& check) {
    for (int i = 0; i < 10; ++i) rt.frame(kFrame);  // starts and first-frame growth
    const long before = testsupport::heapAllocations();
    for (auto _ : state) rt.frame(kFrame);
    const long allocs = testsupport::heapAllocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    check();
}

void BM_UpdateDispatch(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Runtime rt;
    std::vector<Ticker*> tickers;
    tickers.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tickers.push_back(&rt.createObject("t").addComponent<Ticker>());
    measureFrames(state, rt, [&] {
        if (tickers.front()->ticks == 0 || tickers.back()->ticks != tickers.front()->ticks)
            state.SkipWithError("not every component was updated each frame");
    });
    // Seconds per component per frame (shown as ns); the frame's fixed overhead is included.
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 100 active components beside a growing number of idle ones: the frame should not notice.
void BM_IdleComponents(benchmark::State& state) {
    const auto idle = static_cast<int>(state.range(0));
    Runtime rt;
    for (int i = 0; i < idle; ++i) rt.createObject("idle").addComponent<Idle>();
    Ticker* last = nullptr;
    for (int i = 0; i < 100; ++i) last = &rt.createObject("active").addComponent<Ticker>();
    measureFrames(state, rt, [&] {
        if (last->ticks == 0) state.SkipWithError("active components were not updated");
    });
    state.counters["idle"] = idle;
}
BENCHMARK(BM_IdleComponents)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 routines on a long wait and 1,000 delayed calls far in the future.
void BM_WaitingRoutinesAndDelayedCalls(benchmark::State& state) {
    Runtime rt;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 1000; ++i) {
        auto& w = rt.createObject("w").addComponent<Waiter>();
        w.startCoroutine(sleepLong());
        w.invoke("Ping", static_cast<float>(kFarFuture));
        waiters.push_back(&w);
    }
    measureFrames(state, rt, [&] {
        if (rt.routineCount() != 1000 || rt.delayedCallCount() != 1000)
            state.SkipWithError("a routine or a delayed call ended early");
    });
}
BENCHMARK(BM_WaitingRoutinesAndDelayedCalls)->Unit(benchmark::kMicrosecond);

// 10,000 repeating delayed calls with intervals from 0.5 to 1.4 s: about 200 fire per frame.
void BM_RepeatingDelayedCalls(benchmark::State& state) {
    Runtime rt;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 10000; ++i) {
        auto& w = rt.createObject("w").addComponent<Waiter>();
        float interval = 0.5f + static_cast<float>(i % 10) * 0.1f;
        w.invokeRepeating("Ping", interval * static_cast<float>(i % 97) / 97.0f, interval);
        waiters.push_back(&w);
    }
    for (int i = 0; i < 120; ++i) rt.frame(kFrame);  // past every first call
    measureFrames(state, rt, [&] {
        if (rt.delayedCallCount() != 10000 || waiters.front()->pings == 0)
            state.SkipWithError("a repeating call ended or never ran");
    });
    // Pending calls per frame (shown as ns per pending call).
    state.counters["per_pending_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepeatingDelayedCalls)->Unit(benchmark::kMicrosecond);

// 1,000 routines resuming every frame and 100 tweens moving objects.
void BM_ResumingRoutinesAndTweens(benchmark::State& state) {
    Runtime rt;
    std::uint64_t resumes = 0;
    for (int i = 0; i < 1000; ++i)
        rt.createObject("r").addComponent<Waiter>().startCoroutine(everyFrame(resumes));
    for (int i = 0; i < 100; ++i) {
        GameObject& o = rt.createObject("moving");
        rt.tweens().localMove(o, {10, 0, static_cast<float>(i)}, static_cast<float>(kFarFuture));
    }
    measureFrames(state, rt, [&] {
        if (rt.tweens().count() != 100) state.SkipWithError("a tween ended early");
        if (resumes < 1000 * (static_cast<std::uint64_t>(state.iterations()) + 10))
            state.SkipWithError("a routine missed a frame");
    });
}
BENCHMARK(BM_ResumingRoutinesAndTweens)->Unit(benchmark::kMicrosecond);

// The empty frame, for the fixed cost the figures above include.
void BM_EmptyFrame(benchmark::State& state) {
    Runtime rt;
    measureFrames(state, rt, [] {});
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
