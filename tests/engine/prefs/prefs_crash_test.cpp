// Kills and failing disks: real files in child processes, since the point is what survives them.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/prefs/prefs.h"
#include "prefs_test_support.h"
#include "support/case_name.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::integrity;
using prefs_test::killAfterAcks;
using prefs_test::ScratchDir;

int keyValue(int n) {
    return n * 7 + 1;
}

// Writes "k<n>" and then "last" for n = first, first+1, ... and acknowledges each n on `ack`
// once both calls have returned. Never returns; the parent kills it.
[[noreturn]] void writeUntilKilled(const std::string& file, int first, int ack) {
    auto store = eng::PrefStore::open(file);
    if (!store->persistent()) _exit(3);
    for (int n = first;; ++n) {
        store->setInt("k" + std::to_string(n), keyValue(n));
        store->setFloat("last", static_cast<float>(n));
        std::int32_t done = n;
        if (write(ack, &done, sizeof done) != sizeof done) _exit(4);
    }
}

class PrefKill : public testing::TestWithParam<int> {};

TEST_P(PrefKill, every_acknowledged_value_survives_kill_9_and_the_file_stays_sound) {
    const int acksBeforeKill = GetParam();
    ScratchDir dir;
    const std::string file = (dir / "prefs.sqlite").string();
    int first = 0;
    // The same file is killed several times, so opening after a kill is exercised as well.
    for (int round = 0; round < 3; ++round) {
        const auto run =
            killAfterAcks(acksBeforeKill, [&](int ack) { writeUntilKilled(file, first, ack); });
        const int received = run.received, lastAck = run.lastAck;
        ASSERT_TRUE(run.killed()) << "the writer ended by itself, status " << run.status;
        ASSERT_GE(received, acksBeforeKill);

        ASSERT_EQ(integrity(file), "ok") << "round " << round;
        auto store = eng::PrefStore::open(file);
        ASSERT_TRUE(store->persistent());
        for (int k = 0; k <= lastAck; ++k)
            ASSERT_EQ(store->getInt("k" + std::to_string(k)), keyValue(k))
                << "acknowledged key k" << k << " lost in round " << round;
        // Written after the key it follows: at least the last acknowledged, at most one more.
        const float last = store->getFloat("last");
        EXPECT_GE(last, static_cast<float>(lastAck));
        EXPECT_LE(last, static_cast<float>(lastAck + 1));
        first = lastAck + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PrefKill, testing::Values(1, 17, 150),
                         testsupport::caseNames([](int n) {
                             return "killed_after_" + std::to_string(n) + "_acks";
                         }));

// The child reports what went wrong as text; an empty report is a pass.
std::string failingDiskChild(const std::string& file) {
    std::string report;
    auto check = [&](bool ok, const char* what) {
        if (!ok) report += std::string(what) + "\n";
    };
    signal(SIGXFSZ, SIG_IGN);
    auto sink = std::make_shared<eng::MemoryLogSink>();
    eng::log::addSink(sink);
    auto errors = [&] {
        return std::count_if(sink->lines.begin(), sink->lines.end(),
                             [](const eng::LogLine& l) { return l.level == eng::LogLevel::Error; });
    };

    auto store = eng::PrefStore::open(file);
    check(store->persistent(), "store did not open");
    store->setInt("before", 1);
    // No file may grow any more: the next commit cannot be appended to the log.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    full.rlim_cur = std::max(fs::file_size(file), fs::file_size(file + "-wal"));
    setrlimit(RLIMIT_FSIZE, &full);

    store->setInt("during", 2);
    store->setFloat("during2", 2.5f);
    store->setInt("during", 2);
    check(store->getInt("during") == 2 && store->getFloat("during2") == 2.5f,
          "values written while the disk was full are not kept in memory");
    check(errors() == 1, "expected exactly one error line for a run of failed writes");
    bool named = !sink->lines.empty() &&
                 sink->lines.back().text.find("could not save") != std::string::npos &&
                 sink->lines.back().text.find(file) != std::string::npos;
    check(named, "the error line does not say what failed where");

    setrlimit(RLIMIT_FSIZE, &old);
    store->setInt("after", 3);
    check(sink->contains("prefs: saving to " + file + " works again"),
          "no line saying saving works again");
    check(errors() == 1, "an error was logged after the disk recovered");
    return report;
}

TEST(PrefDisk, a_full_disk_is_reported_values_stay_in_memory_and_are_saved_once_it_recovers) {
    ScratchDir dir;
    const std::string file = (dir / "prefs.sqlite").string();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string report = failingDiskChild(file);
        bool sent =
            write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(sent ? 0 : 4);
    }
    close(fds[1]);
    std::string report;
    char buf[256];
    for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(report, "");

    ASSERT_EQ(integrity(file), "ok");
    auto store = eng::PrefStore::open(file);
    EXPECT_EQ(store->getInt("before"), 1);
    EXPECT_EQ(store->getInt("during"), 2);
    EXPECT_EQ(store->getFloat("during2"), 2.5f);
    EXPECT_EQ(store->getInt("after"), 3);
}

}  // namespace
