// kill -9 in the middle of a burst of writes: what survives is every acknowledged write and
// possibly a few after it, in order, never a later write without an earlier one.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/prefs/prefs.h"
#include "prefs_test_support.h"
#include "support/case_name.h"

namespace {

using prefs_test::integrity;
using prefs_test::ScratchDir;

constexpr int kAckEvery = 10;

// Writes "b<n>" = n for n = 0, 1, ... and acknowledges every kAckEvery-th write on `ack` once
// it has returned. Never returns; the parent kills it.
[[noreturn]] void burstUntilKilled(const std::string& file, int ack) {
    auto store = eng::PrefStore::open(file);
    if (!store->persistent()) _exit(3);
    for (std::int32_t n = 0;; ++n) {
        store->setInt("b" + std::to_string(n), n);
        if (n % kAckEvery == kAckEvery - 1 && write(ack, &n, sizeof n) != sizeof n) _exit(4);
    }
}

class PrefBurstKill : public testing::TestWithParam<int> {};

TEST_P(PrefBurstKill, the_store_holds_a_prefix_of_the_writes_that_covers_every_acknowledged_one) {
    ScratchDir dir;
    const std::string file = (dir / "prefs.sqlite").string();
    const auto run =
        prefs_test::killAfterAcks(GetParam(), [&](int ack) { burstUntilKilled(file, ack); });
    ASSERT_TRUE(run.killed()) << "the writer ended by itself, status " << run.status;
    const int lastAck = run.lastAck;

    ASSERT_EQ(integrity(file), "ok");
    auto store = eng::PrefStore::open(file);
    ASSERT_TRUE(store->persistent());
    int held = 0;
    while (store->hasKey("b" + std::to_string(held))) {
        EXPECT_EQ(store->getInt("b" + std::to_string(held)), held);
        ++held;
    }
    EXPECT_GT(held, lastAck) << "an acknowledged write was lost";
    EXPECT_EQ(store->entries().size(), static_cast<std::size_t>(held))
        << "a later write survived without an earlier one";
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PrefBurstKill, testing::Values(1, 7, 40, 120),
                         testsupport::caseNames([](int n) {
                             return "killed_after_" + std::to_string(n) + "_acks";
                         }));

}  // namespace
