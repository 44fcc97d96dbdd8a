// The executable's way out while the analytics sender is mid-request: run as a user would,
// against a collector that keeps every answer back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "sdk/analytics/desktop_analytics.h"
#include "sdk/analytics/event_queue.h"
#include "support/analytics_collector.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs schoolgame with args (and the collector in its environment); the raw wait status.
// Its standard error goes to errFile when given.
int runGame(const std::vector<std::string>& args, const std::string& collector,
            const std::string& errFile = "/dev/null") {
    // The child turns into the game through execv while the parent waits for it, so no shell takes
    // part and each argument arrives exactly as given, even an empty one.
    pid_t child = fork();
    if (child == 0) {
        // Set after the fork, so the variable reaches only the game and the test process keeps its
        // own environment. With an empty collector, whatever was inherited stays.
        if (!collector.empty()) setenv("SCHOOLGAME_COLLECTOR", collector.c_str(), 1);
        // execv wants an array of non-const pointers but does not change the strings, so the casts
        // are harmless. The first entry is the program's own path, and the list must end with a
        // null pointer.
        std::vector<char*> argv{const_cast<char*>(SCHOOLGAME_PROGRAM)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen(errFile.c_str(), "w", stderr))
            _exit(126);
        execv(SCHOOLGAME_PROGRAM, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stream buffers
        // copied from the test process, which a plain exit would run and flush a second time.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(CommandLine, an_empty_scene_is_a_bad_option) {
    const std::string err =
        (fs::temp_directory_path() / ("empty_scene_" + std::to_string(getpid()) + ".txt")).string();
    // The empty string is passed as a real argument after --scene, which is different from leaving
    // the value out.
    const int status = runGame({"--headless", "--scene", ""}, "", err);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("--scene needs a build index or a scene name"), std::string::npos) << text;
    std::remove(err.c_str());
}

// Fills a queue on disk, then launches the game ten times against a collector that never answers,
// and finally delivers from the same queue within this process.
TEST(Quit, with_a_delivery_in_flight_exits_cleanly_and_sends_the_rest_next_launch) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("quit_test_" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string queuePath = (dir / "analytics.sqlite").string();
    {
        // This block ends before the first launch, so the queue opened here is closed by the time
        // the game uses the file.
        std::string error;
        auto queue = eng::EventQueue::open(queuePath, false, error);
        ASSERT_TRUE(queue) << error;
        for (int i = 0; i < 300; ++i) {
            // Pads every id to 32 characters: 7 becomes 31 letters and "7", 299 becomes 29 letters
            // and "299". The ids stay distinct, which the count of unique events at the end
            // depends on.
            std::string id = std::to_string(i);
            ASSERT_TRUE(queue->append(
                {0, std::string(32 - id.size(), 'c') + id, "queued", "{}", 1'700'000'000'000},
                error));
        }
    }
    eng::AnalyticsCollector collector;
    ASSERT_TRUE(collector.running());
    collector.holdResponsesAfter(0);
    const std::vector<std::string> args{
        "--headless", "--scene", "0", "--frames", "30", "--prefs", (dir / "prefs.sqlite").string()};
    // All runs share one directory, so events that one launch could not deliver are still there
    // for the next.
    for (int run = 0; run < 10; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const int status = runGame(args, collector.address());
        // A crash during shutdown shows up here as death by signal, not as an exit code, so it is
        // checked before WEXITSTATUS is read.
        ASSERT_TRUE(WIFEXITED(status))
            << "run " << run << " ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run;
        // The limit covers the whole launch, with start-up and 30 frames, so a quit that waited
        // for the held answer would exceed it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "run " << run;
    }
    // Without a single request over the ten runs, the quits above would have had no delivery to
    // interrupt and would prove nothing.
    EXPECT_GE(collector.eventRequests(), 1u) << "a delivery was under way at each quit";
    collector.releaseResponses();
    // A later launch, with time to send: every event arrives once.
    eng::AnalyticsSettings next;
    next.queuePath = queuePath;
    next.collectorAddress = collector.address();
    eng::DesktopAnalytics service(next);
    ASSERT_TRUE(service.initialize());
    // Unique ids are counted because an event whose answer was held back may be sent again. The
    // wait catches missing events, and the equality after it also rejects extra ones.
    ASSERT_TRUE(collector.waitForUnique(300, 10s));
    EXPECT_EQ(collector.uniqueCount(), 300u);
    std::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(dir, ec);
}

}  // namespace
