// Queues and collectors that go wrong: rows that cannot be sent, batches the collector refuses,
// queue files that are damaged or not files, and a quit while a request is on the wire.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "analytics_fixture.h"
#include "sdk/analytics/event_queue.h"
#include "support/analytics_collector.h"

namespace eng::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using QueueFaults = AnalyticsTest;

// Pads on the left with 'a' to 32 characters: 7 becomes 31 times 'a' and then "7". The number must
// not be negative, since a minus sign is no hex digit.
std::string hexId(int n) {
    std::string id = std::to_string(n);
    return std::string(32 - id.size(), 'a') + id;
}

// Rows as a tampered or older file may hold them, written straight into the queue.
void appendRows(const std::string& path, const std::vector<QueuedEvent>& rows) {
    std::string error;
    // The queue is local, so it is let go when the helper returns and before a service opens the
    // same file.
    auto queue = EventQueue::open(path, false, error);
    ASSERT_TRUE(queue) << error;
    for (const auto& row : rows) ASSERT_TRUE(queue->append(row, error)) << error;
}

// For 2 this gives the name good2 and the parameters {"n":"2"}.
QueuedEvent goodRow(int n) {
    return {0, hexId(n), "good" + std::to_string(n), R"({"n":")" + std::to_string(n) + "\"}",
            1'700'000'000'000};
}

// Counts log lines, not occurrences: a line that holds the piece twice adds one.
std::size_t countWith(const MemoryLogSink& log, const std::string& piece) {
    std::size_t n = 0;
    for (const auto& l : log.lines) n += l.text.find(piece) != std::string::npos;
    return n;
}

TEST_F(QueueFaults, rows_that_cannot_be_sent_go_aside_once_and_every_other_event_arrives) {
    // Three rows cannot be sent: one with broken JSON, one with a quote in its id and one whose
    // JSON is well formed but nested. Good rows stand between them, so dropping a whole batch for
    // one bad row would show.
    appendRows(queuePath(), {goodRow(0),
                             {0, hexId(1), "bad_params", "{not json", 1},
                             goodRow(2),
                             {0, "quote\"in-id", "bad_id", "{}", 2},
                             {0, hexId(4), "nested", R"({"a":{"b":"c"}})", 3},
                             goodRow(5)});
    AnalyticsCollector collector;
    auto s = settings(collector.address());
    // Large enough for all six stored rows to share a batch, good and bad together.
    s.batchSize = 10;
    DesktopAnalytics service(s);
    ASSERT_TRUE(service.initialize());
    service.customEvent("after");
    ASSERT_TRUE(collector.waitForUnique(4, 10s));
    ASSERT_TRUE(pumpUntil(service, [&] { return service.pendingEvents() == 0; }));
    // A second round after the queue has drained shows that the rows set aside are neither sent
    // nor logged again.
    service.customEvent("later");
    ASSERT_TRUE(collector.waitForUnique(5, 10s));
    ASSERT_TRUE(pumpUntil(service, [&] { return service.pendingEvents() == 0; }));

    std::vector<std::string> names;
    for (const auto& e : collector.events()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"good0", "good2", "good5", "after", "later"}));
    EXPECT_EQ(service.quarantinedEvents(), 3);
    EXPECT_EQ(countWith(*log, "moved to the quarantine table"), 1u) << "logged once";
    EXPECT_TRUE(logContains("its parameters are not a JSON object"));
}

TEST_F(QueueFaults, a_batch_the_collector_refuses_is_set_aside_and_delivery_goes_on) {
    AnalyticsCollector collector;
    // A refusal is final, unlike the 503 that is retried elsewhere. Of ten events the first 4 go
    // aside and the rest leave as 4 and 2: three requests, six arrivals, e4 first.
    collector.failNextRequests(1, AnalyticsCollector::Failure::Refused);
    DesktopAnalytics service(settings(collector.address()));
    for (int i = 0; i < 10; ++i) service.customEvent("e" + std::to_string(i));
    ASSERT_TRUE(service.initialize());
    ASSERT_TRUE(collector.waitForUnique(6, 10s));
    ASSERT_TRUE(pumpUntil(service, [&] { return service.pendingEvents() == 0; }));
    EXPECT_EQ(service.quarantinedEvents(), 4) << "the refused batch of 4";
    EXPECT_EQ(collector.events().front().name, "e4");
    EXPECT_TRUE(logContains("refused its batch: HTTP 400"));
    EXPECT_EQ(collector.eventRequests(), 3u) << "the refused batch was not retried";
}

// What lies at the queue's path before the game starts.
struct DamageCase {
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture and get the path as an
    // argument.
    void (*make)(const std::string& path);
};

class DamagedQueue : public QueueFaults, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedQueue, is_moved_aside_with_a_time_stamp_and_a_fresh_queue_keeps_events) {
    // The damage must be in place before the service is constructed, since the constructor already
    // opens the queue.
    GetParam().make(queuePath());
    {
        DesktopAnalytics service(settings());
        ASSERT_TRUE(service.queueOpen());
        EXPECT_TRUE(logContains("moved aside to"));
        service.customEvent("kept");
        EXPECT_EQ(service.pendingEvents(), 1);
    }
    std::size_t aside = 0;
    // rfind with position 0 matches at the start of the name only, so this counts the entries with
    // that prefix.
    for (const auto& entry : fs::directory_iterator(fs::path(queuePath()).parent_path()))
        aside += entry.path().filename().string().rfind("analytics.db.damaged-", 0) == 0;
    EXPECT_GE(aside, 1u);
    // Cleared so that the last check sees nothing but what the restart logs.
    log->lines.clear();
    DesktopAnalytics restarted(settings());
    EXPECT_EQ(restarted.pendingEvents(), 1) << "the new queue is sound and is not replaced again";
    EXPECT_FALSE(logContains("moved aside"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedQueue,
    ::testing::Values(DamageCase{"garbage",
                                 [](const std::string& p) {
                                     std::ofstream(p, std::ios::binary)
                                         << std::string(4096, '\x5a');
                                 }},
                      DamageCase{"a_directory",
                                 [](const std::string& p) { fs::create_directories(p + "/x"); }},
                      DamageCase{"another_table_shape",
                                 [](const std::string& p) {
                                     // An older file whose events table has other columns.
                                     sqlite3* db = nullptr;
                                     // This file is a sound SQLite database, so the case shows
                                     // that a wrong table layout is treated like damage.
                                     ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
                                     EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE events(x);", nullptr,
                                                            nullptr, nullptr),
                                               SQLITE_OK);
                                     sqlite3_close(db);
                                 }},
                      DamageCase{"a_truncated_queue",
                                 [](const std::string& p) {
                                     appendRows(p, {goodRow(0), goodRow(1)});
                                     // SQLite pages are powers of two from 512 bytes up, so a file
                                     // of 1500 bytes ends in the middle of a page.
                                     fs::resize_file(p, 1500);
                                 }}),
    [](const auto& param) { return std::string(param.param.label); });

// Here the folder is missing, not the file damaged. There is nothing to move aside, and a fresh
// file could not be created there either.
TEST_F(QueueFaults, an_unusable_folder_is_reported_and_not_moved) {
    auto s = settings();
    s.queuePath = path("missing/analytics.db");
    DesktopAnalytics service(s);
    EXPECT_FALSE(service.queueOpen());
    EXPECT_FALSE(logContains("moved aside"));
    EXPECT_TRUE(logContains("cannot open"));
}

TEST_F(QueueFaults, quitting_with_a_delivery_in_flight_returns_promptly_a_hundred_times) {
    AnalyticsCollector collector;
    // Answers are held from the first request on, so a request that has left is still waiting when
    // the service quits.
    collector.holdResponsesAfter(0);
    auto s = settings(collector.address());
    s.readTimeoutSeconds = 10;  // a stranded request would be seen
    // The fixed seed repeats the same delays, 0 to 2999 microseconds, on each run. Where the
    // sender stands at that moment still varies.
    std::mt19937 random(7);
    const auto start = std::chrono::steady_clock::now();
    auto slowest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 100; ++i) {
        auto service = std::make_unique<DesktopAnalytics>(s);
        service->customEvent("e" + std::to_string(i));
        service->initialize();
        // Quit at any moment: before, during or after the request leaves.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        // Timed around the destructor alone, and the slowest of the hundred is kept, because an
        // average would hide a single stuck quit.
        const auto quit = std::chrono::steady_clock::now();
        service.reset();
        slowest = std::max(slowest, std::chrono::steady_clock::now() - quit);
    }
    // A request stranded by a quit would hold its quit for the whole read timeout (10 s); a quit
    // that only waits for the disk stays well below that even on a loaded machine.
    EXPECT_LT(slowest, 5s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    collector.releaseResponses();
    // Nothing was lost: the next launch sends what was not acknowledged.
    DesktopAnalytics next(settings(collector.address()));
    ASSERT_TRUE(next.initialize());
    ASSERT_TRUE(pumpUntil(next, [&] { return next.pendingEvents() == 0; }));
    // All launches shared one queue file, so e0 to e99 piled up in it. Events sent again after a
    // quit count once here.
    EXPECT_EQ(collector.uniqueCount(), 100u);
}

}  // namespace
}  // namespace eng::testing
