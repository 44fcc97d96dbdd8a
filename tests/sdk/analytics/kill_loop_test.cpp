// kill -9 of the game at random moments, round after round on one queue file, with a row in it
// that can never be sent: every acknowledged event arrives, none twice, the bad row goes aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>

#include "analytics_fixture.h"
#include "sdk/analytics/event_queue.h"
#include "support/analytics_collector.h"
#include "support/killed_writer.h"

namespace eng::testing {
namespace {

using namespace std::chrono_literals;
using KillLoop = AnalyticsTest;

// SCHOOL_KILL_ROUNDS raises the count for a longer soak.
int rounds() {
    const char* v = std::getenv("SCHOOL_KILL_ROUNDS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 12;
}

// Appends "k<n>" for n = first, first+1, ... and acknowledges each on `ack` once the call has
// returned (the event is then on disk); the parent kills it at some point.
[[noreturn]] void appendUntilKilled(const AnalyticsSettings& s, std::int32_t first, int ack) {
    DesktopAnalytics service(s);
    service.initialize();
    for (std::int32_t n = first;; ++n) {
        service.customEvent("k" + std::to_string(n));
        if (write(ack, &n, sizeof n) != sizeof n) _exit(4);
        usleep(static_cast<useconds_t>(n % 7) * 300);
    }
}

TEST_F(KillLoop, every_acknowledged_event_arrives_exactly_once_across_random_kills) {
    {
        std::string error;
        auto queue = EventQueue::open(queuePath(), false, error);
        ASSERT_TRUE(queue) << error;
        ASSERT_TRUE(queue->append({0, "poisoned\"id", "poisoned", "{", 1}, error)) << error;
    }
    AnalyticsCollector collector;
    ASSERT_TRUE(collector.running());
    auto s = settings(collector.address());
    std::mt19937 random(11);
    std::int32_t next = 0, lastAck = -1;
    std::set<std::int32_t> acknowledged;
    for (int round = 0; round < rounds(); ++round) {
        if (round % 3 == 2)  // now and then the collector keeps the batch but loses the ack
            collector.failNextRequests(1, AnalyticsCollector::Failure::AfterRecording);
        const auto run = testsupport::killAfterAcks(
            1 + static_cast<int>(random() % 25), [&](int ack) { appendUntilKilled(s, next, ack); },
            [&](std::int32_t n) { acknowledged.insert(n); });
        ASSERT_TRUE(run.killed()) << "round " << round << ": status " << run.status;
        lastAck = run.lastAck;
        // An append that was on disk but not yet acknowledged is sent too; numbering goes on
        // past it so that no two events share a name.
        next = lastAck + 2;
    }
    DesktopAnalytics last(s);
    ASSERT_TRUE(last.initialize());
    ASSERT_TRUE(pumpUntil(
        last, [&] { return last.pendingEvents() == 0; }, 20s));
    EXPECT_EQ(last.quarantinedEvents(), 1);

    std::map<std::string, int> arrived;
    for (const auto& e : collector.events()) ++arrived[e.name];
    int lost = 0, doubled = 0;
    for (std::int32_t k : acknowledged) lost += arrived.count("k" + std::to_string(k)) == 0;
    for (const auto& [name, count] : arrived) doubled += count > 1;
    EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged events";
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(arrived.count("poisoned"), 0u);
    std::printf("  %d kills: %zu events acknowledged, %zu arrived, %d lost, %d doubled\n", rounds(),
                acknowledged.size(), arrived.size(), lost, doubled);
}

}  // namespace
}  // namespace eng::testing
