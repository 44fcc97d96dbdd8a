// Counts heap allocations made by the calling thread, so the sender's own work does not count.
#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "support/analytics_collector.h"
#include "support/alloc_counter.h"

namespace eng::testing {
namespace {

using namespace std::chrono_literals;
using AllocTest = AnalyticsTest;

// Events and a config request are settled first, because their start-up work would otherwise be
// charged to the idle loop. The second wait also pumps update(), which the first does not.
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

    // The counter is read before and after and compared by difference, so a single allocation in
    // any of the 1000 updates fails the test.
    long before = testsupport::threadHeapAllocations();
    for (int i = 0; i < 1000; ++i) service.update(0.016);
    EXPECT_EQ(testsupport::threadHeapAllocations() - before, 0);
    long lookups = testsupport::threadHeapAllocations();
    EXPECT_EQ(service.remoteConfigValue("missing", ""), "");
    EXPECT_EQ(testsupport::threadHeapAllocations() - lookups, 0)
        << "short default texts fit the small-string buffer";
}

}  // namespace
}  // namespace eng::testing
