// The per-object script most games start with: each frame, move along x by speed x dt and turn
// about y, either through the local Euler angles (read them, add, write them back) or through
// rotate(). N objects run it (range 0); T idle objects without a per-frame hook sit beside them
// (range 1). Heap allocations are counted through the global operator new and must stay 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/runtime.h"
#include "support/alloc_counter.h"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 60;

class EulerMover : public Behaviour<EulerMover> {
  public:
    float speed = 1;
    void update() override {
        const float dt = static_cast<float>(rt().time().deltaTime);
        Transform& t = transform();
        Vec3 p = t.localPosition();
        p.x += speed * dt;
        t.setLocalPosition(p);
        Vec3 e = t.localEulerAngles();
        e.y += 0.1f * dt;
        t.setLocalEulerAngles(e);
    }
};

class RotateMover : public Behaviour<RotateMover> {
  public:
    float speed = 1;
    void update() override {
        const float dt = static_cast<float>(rt().time().deltaTime);
        Transform& t = transform();
        Vec3 p = t.localPosition();
        p.x += speed * dt;
        t.setLocalPosition(p);
        t.rotate({0, 0.1f * dt, 0});
    }
};

class Idle : public Behaviour<Idle> {};

template <class Mover>
void BM_Scripts(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const auto idle = static_cast<int>(state.range(1));
    Runtime rt;
    std::vector<Mover*> movers;
    movers.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        movers.push_back(&rt.createObject("mover").template addComponent<Mover>());
        movers.back()->speed = 1 + static_cast<float>(i % 7) * 0.1f;
    }
    for (int i = 0; i < idle; ++i) rt.createObject("idle").addComponent<Idle>();
    for (int i = 0; i < 10; ++i) rt.frame(kFrame);  // starts and first-frame growth
    const long before = testsupport::heapAllocations();
    for (auto _ : state) rt.frame(kFrame);
    const long allocs = testsupport::heapAllocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    // Seconds per moving object per frame (shown as ns), the frame's fixed cost included.
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (movers.front()->transform().localPosition().x <= 0)
        state.SkipWithError("the scripts did not move their objects");
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000})
        for (int t : {0, 1000, 10000}) b->Args({n, t});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(BM_Scripts, EulerMover)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Scripts, RotateMover)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
