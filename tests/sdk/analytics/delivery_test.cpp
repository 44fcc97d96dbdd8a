/*
 * Runs the desktop service against a local collector and checks that queued events arrive in order
 * and are counted once through outages, lost acknowledgements, restarts and a killed process.
 * Events go into the queue file, leave in batches of 4 and stay pending until acknowledged, so a
 * new service on the same file carries on where the last one stopped. The collector's unique count
 * tells what arrived, while its received count also includes repeats. Remote config and the
 * handling of account settings are tested over the same connection.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "analytics_fixture.h"
#include "support/analytics_collector.h"

namespace eng::testing {
namespace {

using namespace std::chrono_literals;
using DeliveryTest = AnalyticsTest;

// The range is half open: (0, 6) followed by (6, 9) gives e0 to e8 without a gap, so one order
// check can span two services.
void sendNumbered(AnalyticsService& service, int from, int to) {
    for (int i = from; i < to; ++i)
        service.customEvent("e" + std::to_string(i), {{"n", std::to_string(i)}, {"a", "x"}});
}

void expectNumberedInOrder(const std::vector<AnalyticsCollector::Event>& events, int count) {
    // Guards the indexing below. A failed ASSERT leaves this helper but not the test that called
    // it.
    ASSERT_EQ(events.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(events[static_cast<std::size_t>(i)].name, "e" + std::to_string(i));
    }
}

std::string readAll(const std::string& file) {
    // A file that does not exist reads as an empty string, which lets callers ask for SQLite side
    // files that may be absent.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DeliveryTest, every_event_is_delivered_once_in_order_and_leaves_the_queue) {
    AnalyticsCollector collector;
    ASSERT_TRUE(collector.running());
    DesktopAnalytics service(settings(collector.address()));
    ASSERT_TRUE(service.initialize());

    sendNumbered(service, 0, 10);
    service.progressionEvent(ProgressionStatus::Failed, "Scene", "7");
    ASSERT_TRUE(collector.waitForUnique(11, 10s));
    // Arrival at the collector comes before the acknowledgement is handled here, so the queue may
    // still hold events for a moment after the wait above.
    ASSERT_TRUE(pumpUntil(service, [&] { return service.pendingEvents() == 0; }));

    auto events = collector.events();
    // Takes off the progression event, the eleventh, so that the numbered ones can be checked
    // alone.
    events.pop_back();
    expectNumberedInOrder(events, 10);
    EXPECT_EQ(collector.receivedCount(), 11u) << "no repeats without failures";
    EXPECT_EQ(events[3].params,
              (std::vector<std::pair<std::string, std::string>>{{"n", "3"}, {"a", "x"}}));
    auto last = collector.events().back();
    EXPECT_EQ(last.name, "$progression");
    EXPECT_EQ(last.params, (std::vector<std::pair<std::string, std::string>>{
                               {"status", "failed"}, {"environment", "Scene"}, {"stage", "7"}}));
    EXPECT_GT(last.ts, 1'600'000'000'000) << "milliseconds since the epoch";
}

TEST_F(DeliveryTest, nothing_is_sent_without_a_collector_and_events_wait_for_one) {
    {
        // The inner scope ends this service before the next one opens the same queue file. Its six
        // events have to come from disk.
        DesktopAnalytics offline(settings());
        ASSERT_TRUE(offline.initialize());
        sendNumbered(offline, 0, 6);
        EXPECT_EQ(offline.pendingEvents(), 6);
    }
    AnalyticsCollector collector;
    DesktopAnalytics online(settings(collector.address()));
    ASSERT_TRUE(online.initialize());
    sendNumbered(online, 6, 9);
    ASSERT_TRUE(collector.waitForUnique(9, 10s));
    expectNumberedInOrder(collector.events(), 9);
}

TEST_F(DeliveryTest, events_wait_while_the_network_is_down_and_go_once_it_is_back) {
    AnalyticsCollector collector;
    // Declared before the service, so it outlives the callback that captures it by reference.
    std::atomic<bool> online = true;
    auto s = settings(collector.address());
    s.reachable = [&] { return online.load(); };
    DesktopAnalytics service(s);
    ASSERT_TRUE(service.initialize());
    online = false;
    // An update follows each change of the flag, so the service can take up the new state before
    // the test goes on.
    service.update(0);
    sendNumbered(service, 0, 5);
    EXPECT_EQ(service.pendingEvents(), 5);
    online = true;
    service.update(0);
    ASSERT_TRUE(collector.waitForUnique(5, 10s));
    expectNumberedInOrder(collector.events(), 5);
}

struct FailureCase {
    // Also used as the test name, where googletest accepts letters, digits and underscores but no
    // spaces.
    const char* label;
    int failures;
    AnalyticsCollector::Failure how;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }
};

class FailingCollectorTest : public AnalyticsTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCollectorTest, retries_until_acknowledged_and_counts_each_event_once) {
    const FailureCase& c = GetParam();
    AnalyticsCollector collector;
    collector.failNextRequests(c.failures, c.how);
    DesktopAnalytics service(settings(collector.address()));
    // Queued before initialize(), so that the batches are full and their number does not depend on
    // timing.
    sendNumbered(service, 0, 10);
    ASSERT_TRUE(service.initialize());

    ASSERT_TRUE(collector.waitForUnique(10, 10s));
    // The sender's notes reach the log on a later update than its last acknowledgement.
    ASSERT_TRUE(pumpUntil(service, [&] {
        return service.pendingEvents() == 0 && logContains("resumed");
    }));
    expectNumberedInOrder(collector.events(), 10);
    // Ten events need three batches, and each failed request adds one: five refusals make at least
    // 8 requests.
    EXPECT_GE(collector.eventRequests(), static_cast<std::size_t>(c.failures) + 3);
    // In this mode the collector records the batch and then fails the request. The sender cannot
    // tell that from a refusal and sends the batch again.
    if (c.how == AnalyticsCollector::Failure::AfterRecording) {
        EXPECT_GT(collector.receivedCount(), 10u) << "lost acknowledgements cause resends";
    }
    EXPECT_EQ(log->count("Analytics: delivery to " + collector.address() +
                         " failed (HTTP 503); retrying with back-off"),
              1u)
        << "one warning per outage, not one per retry";
    EXPECT_TRUE(logContains("resumed"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FailingCollectorTest,
    ::testing::Values(FailureCase{"one_refused", 1, AnalyticsCollector::Failure::BeforeRecording},
                      FailureCase{"five_refused", 5, AnalyticsCollector::Failure::BeforeRecording},
                      FailureCase{"acks_lost", 3, AnalyticsCollector::Failure::AfterRecording}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(DeliveryTest, a_collector_that_is_not_there_yet_gets_everything_once_it_starts) {
    int port;
    {
        AnalyticsCollector probe;  // a port nobody listens on once it is gone
        port = probe.port();
    }
    {
        auto s = settings("http://127.0.0.1:" + std::to_string(port));
        DesktopAnalytics service(s);
        ASSERT_TRUE(service.initialize());
        sendNumbered(service, 0, 3);
        ASSERT_TRUE(pumpUntil(service, [&] { return logContains("retrying with back-off"); }));
    }
    // The new collector's address is passed in afresh, while the three events come from the queue
    // file the first service left behind.
    AnalyticsCollector collector;
    DesktopAnalytics service(settings(collector.address()));
    ASSERT_TRUE(service.initialize());
    ASSERT_TRUE(collector.waitForUnique(3, 10s));
    expectNumberedInOrder(collector.events(), 3);
}

TEST_F(DeliveryTest, a_service_destroyed_while_waiting_for_the_ack_resends_and_nothing_doubles) {
    AnalyticsCollector collector;
    // The first batch of 4 is answered. The second is recorded but its answer is held, so it is
    // still unacknowledged when the service goes: 12 events plus 4 repeats make the 16 received
    // below.
    collector.holdResponsesAfter(1);
    {
        DesktopAnalytics service(settings(collector.address()));
        sendNumbered(service, 0, 12);
        ASSERT_TRUE(service.initialize());
        ASSERT_TRUE(collector.waitForEventRequests(2, 10s));
    }  // the destructor abandons the held request
    // Has to come before the restart, or the new service would wait on held answers as well.
    collector.releaseResponses();
    DesktopAnalytics restarted(settings(collector.address()));
    ASSERT_TRUE(restarted.initialize());
    ASSERT_TRUE(collector.waitForUnique(12, 10s));
    ASSERT_TRUE(pumpUntil(restarted, [&] { return restarted.pendingEvents() == 0; }));
    expectNumberedInOrder(collector.events(), 12);
    EXPECT_EQ(collector.receivedCount(), 16u) << "the unacknowledged batch of 4 came twice";
}

TEST_F(DeliveryTest, a_sender_killed_mid_delivery_loses_nothing_and_doubles_nothing) {
    // The collector is created after the fork, so its port can reach the child only through this
    // pipe.
    int toChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    // Forked before any thread of this test exists, so the child starts clean.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own copy of the write end closed, the child's read ends at once if the parent
        // closes the pipe without sending a port. It then leaves through _exit, which skips the
        // exit handlers inherited from the test process.
        close(toChild[1]);
        int port = 0;
        if (read(toChild[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) _exit(2);
        DesktopAnalytics service(settings("http://127.0.0.1:" + std::to_string(port)));
        sendNumbered(service, 0, 20);
        service.initialize();
        for (int i = 0; i < 2000; ++i) usleep(10'000);  // killed long before this ends
        _exit(3);
    }
    close(toChild[0]);
    AnalyticsCollector collector;
    ASSERT_TRUE(collector.running());
    // Two batches are answered and the third is held. Of 20 events 8 are then acknowledged and 12
    // still pending, and the third batch is sent twice, which makes 24 received.
    collector.holdResponsesAfter(2);
    int port = collector.port();
    ASSERT_EQ(write(toChild[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(toChild[1]);

    bool held = collector.waitForEventRequests(3, 10s);
    // The child is killed and reaped before the wait's result is asserted, so a failed wait leaves
    // no process behind. Reaping also ensures that the child has let go of the queue file before
    // it is opened again.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(held) << "the child never reached the third batch";
    EXPECT_TRUE(WIFSIGNALED(status));
    collector.releaseResponses();

    DesktopAnalytics restarted(settings(collector.address()));
    // Read before initialize(), while the count still shows what the killed process left.
    EXPECT_EQ(restarted.pendingEvents(), 12) << "two batches were acknowledged before the kill";
    ASSERT_TRUE(restarted.initialize());
    ASSERT_TRUE(collector.waitForUnique(20, 10s));
    ASSERT_TRUE(pumpUntil(restarted, [&] { return restarted.pendingEvents() == 0; }));
    expectNumberedInOrder(collector.events(), 20);
    EXPECT_EQ(collector.receivedCount(), 24u) << "only the batch in flight came twice";
}

TEST_F(DeliveryTest, remote_config_from_the_collector_arrives_through_update) {
    AnalyticsCollector collector;
    collector.setConfig({{"bannerDisplay", "false"}, {"openAppDisplay", "true"}});
    // Makes the first config request fail with HTTP 503. Its callback must not run then, but is
    // kept for the next answer.
    collector.failNextRequests(1);
    DesktopAnalytics service(settings(collector.address()));
    ASSERT_TRUE(service.initialize());

    int runs = 0;
    service.requestRemoteConfig([&] { ++runs; });
    ASSERT_TRUE(pumpUntil(service, [&] { return logContains("/v1/config failed: HTTP 503"); }));
    EXPECT_EQ(runs, 0);

    // As the game does: ask again later; both callbacks run with the answer.
    service.requestRemoteConfig([&] { ++runs; });
    ASSERT_TRUE(pumpUntil(service, [&] { return runs > 0; }));
    // One successful answer serves both requests: the callback left from the failed one and the
    // new one.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(service.remoteConfigValue("bannerDisplay", "true"), "false");
    EXPECT_EQ(service.remoteConfigValue("openAppDisplay", "false"), "true");
    // The collector's config does not have this key, so the caller's default comes back.
    EXPECT_EQ(service.remoteConfigValue("customBannerDisplay", "true"), "true");
    EXPECT_EQ(collector.configRequests(), 2u);
}

TEST_F(DeliveryTest, account_settings_go_in_headers_and_never_into_the_queue_or_the_log) {
    const std::string appId = "app-7f3e1c9d";
    const std::string secret = "sk-5b8d2e0a41c6f937";
    AnalyticsCollector collector;
    // The failures make the service log its warning and recovery lines, so the search below covers
    // those messages too.
    collector.failNextRequests(2, AnalyticsCollector::Failure::AfterRecording);
    auto s = settings(collector.address());
    s.appId = appId;
    s.secret = secret;
    {
        DesktopAnalytics service(s);
        ASSERT_TRUE(service.initialize());
        sendNumbered(service, 0, 3);
        service.requestRemoteConfig(nullptr);
        ASSERT_TRUE(collector.waitForUnique(3, 10s));
        ASSERT_TRUE(pumpUntil(service, [&] { return logContains("resumed"); }));
        // Pending again for the file checks below.
        sendNumbered(service, 3, 5);
        EXPECT_EQ(collector.lastAuthorization(), "Bearer " + secret);
        EXPECT_EQ(collector.lastAppId(), appId);
    }
    // Settings with credentials where they must not be: address and queue errors stay clean.
    auto bad = s;
    // The two bad values provoke one error about the address and one about the queue. No update()
    // follows, so the messages must be logged by the time the service is gone.
    bad.collectorAddress = "http://" + appId + ":" + secret + "@127.0.0.1:1";
    bad.queuePath = path("no_such_dir/q.db");
    { DesktopAnalytics broken(bad); }
    EXPECT_TRUE(logContains("must not carry credentials"));

    // In write-ahead mode SQLite keeps recent rows in the -wal file until a checkpoint, so
    // searching the main file alone could miss them.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string bytes = readAll(queuePath() + suffix);
        EXPECT_EQ(bytes.find(secret), std::string::npos) << suffix;
        EXPECT_EQ(bytes.find(appId), std::string::npos) << suffix;
    }
    // Missing files read as empty and would pass the searches above, so some bytes must have been
    // there to search.
    EXPECT_NE(readAll(queuePath() + "-wal").size() + readAll(queuePath()).size(), 0u);
    ASSERT_FALSE(log->lines.empty());
    for (const auto& line : log->lines) {
        EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(appId), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace eng::testing
