// What an analytics call costs the main thread: the durable append, with and without fsync,
// and the per-frame update while nothing is due.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/analytics_collector.h"
#include "sdk/analytics/desktop_analytics.h"

namespace {

std::string freshQueue() {
    auto dir =
        std::filesystem::temp_directory_path() / ("bench_analytics_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "queue.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    return file.string();
}

void BM_CustomEventWithParams(benchmark::State& state) {
    eng::AnalyticsSettings s;
    s.queuePath = freshQueue();
    s.fullSync = state.range(0) != 0;
    eng::DesktopAnalytics service(s);
    const eng::AnalyticsParams params{{"Number", "12"}, {"Status", "Started"}};
    for (auto _ : state) service.customEvent("Level", params);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CustomEventWithParams)->ArgName("fullSync")->Arg(0)->Arg(1);

// Appending while the sender drains the same file to a live collector.
void BM_CustomEventWhileDelivering(benchmark::State& state) {
    eng::AnalyticsCollector collector;
    eng::AnalyticsSettings s;
    s.queuePath = freshQueue();
    s.collectorAddress = collector.address();
    s.fullSync = false;
    eng::DesktopAnalytics service(s);
    service.initialize();
    for (auto _ : state) {
        service.customEvent("Play_Pressed");
        service.update(0.016);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CustomEventWhileDelivering);

void BM_IdleUpdate(benchmark::State& state) {
    eng::AnalyticsSettings s;
    s.queuePath = freshQueue();
    s.reachable = [] { return true; };
    eng::DesktopAnalytics service(s);
    service.initialize();
    for (auto _ : state) service.update(0.016);
}
BENCHMARK(BM_IdleUpdate);

}  // namespace

BENCHMARK_MAIN();
