// Counts heap allocations made by the calling thread, so the sender's own work does not count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "analytics_fixture.h"
#include "sdk/analytics/collector.h"

namespace {
thread_local long tAllocs = 0;
}

// The library's default operator new[] calls this one, so array allocations are counted as well.
void* operator new(std::size_t size) {
    ++tAllocs;
    // A zero size asks malloc for one byte, since malloc(0) may return null and would then look
    // like running out of memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace eng::testing {
namespace {

using namespace std::chrono_literals;
using AllocTest = AnalyticsTest;

TEST_F(AllocTest, an_idle_update_allocates_nothing_once_delivery_has_settled) {
    AnalyticsCollector collector;
    auto s = settings(collector.address());
    s.reachable = [] { return true; };
    DesktopAnalytics service(s);
    ASSERT_TRUE(service.initialize());
    service.customEvent("warm-up");
    service.requestRemoteConfig([] {});
    ASSERT_TRUE(collector.waitForUnique(1, 10s));
    ASSERT_TRUE(pumpUntil(service, [&] { return collector.configRequests() == 1; }));
    for (int i = 0; i < 20; ++i) service.update(0.016);  // drain callbacks and notes

    long before = tAllocs;
    // A thousand steps of 0.016 make 16 seconds of game time, so work done only every few seconds
    // shows up too.
    for (int i = 0; i < 1000; ++i) service.update(0.016);
    EXPECT_EQ(tAllocs - before, 0);
    // A fresh baseline keeps whatever the assertion above allocates out of the second measurement.
    long lookups = tAllocs;
    EXPECT_EQ(service.remoteConfigValue("missing", ""), "");
    EXPECT_EQ(tAllocs - lookups, 0) << "short default texts fit the small-string buffer";
}

}  // namespace
}  // namespace eng::testing
