#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "sdk/common/pump.h"
#include "support/case_name.h"

namespace {

struct DelayCase {
    double delay;
    int framesBefore;  ///< 1/60 s frames that must pass without the action
};

class PumpDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(PumpDelay, action_runs_at_the_first_update_past_its_delay_and_not_before) {
    sdk::SdkPump pump;
    int runs = 0;
    pump.postAfter(nullptr, GetParam().delay, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "never inside the call that posted it";
    for (int i = 0; i < GetParam().framesBefore; ++i) {
        pump.update(1.0 / 60);
        ASSERT_EQ(runs, 0) << "ran early at frame " << i + 1;
    }
    pump.update(1.0 / 60);
    EXPECT_EQ(runs, 1);
    pump.update(1.0 / 60);
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Delays, PumpDelay,
                         ::testing::Values(DelayCase{0, 0}, DelayCase{0.2, 11}, DelayCase{1.0, 59}),
                         testsupport::caseNames([](const DelayCase& c) {
                             return "after_" + testsupport::num(c.delay) + "_s";
                         }));

TEST(SdkPump, work_posted_while_delivering_waits_for_the_next_update) {
    sdk::SdkPump pump;
    std::vector<std::string> order;
    pump.post(nullptr, [&] {
        order.push_back("first");
        pump.post(nullptr, [&] { order.push_back("posted by first"); });
        pump.update(1);  // ignored: would deliver re-entrantly
    });
    pump.post(nullptr, [&] { order.push_back("second"); });
    pump.update(0.016);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    pump.update(0.016);
    EXPECT_EQ(order.back(), "posted by first");
}

TEST(SdkPump, due_actions_run_in_due_order_then_post_order) {
    sdk::SdkPump pump;
    std::vector<int> order;
    pump.postAfter(nullptr, 0.3, [&] { order.push_back(3); });
    pump.postAfter(nullptr, 0.1, [&] { order.push_back(1); });
    pump.postAfter(nullptr, 0.1, [&] { order.push_back(2); });
    pump.update(0.5);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SdkPump, cancel_drops_pending_work_of_its_owner_even_later_in_the_same_update) {
    sdk::SdkPump pump;
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    pump.post(&ownerB, [&] { pump.cancel(&ownerA); });
    pump.post(&ownerA, [&] { ++a; });
    pump.postAfter(&ownerA, 5, [&] { ++a; });
    pump.post(&ownerB, [&] { ++b; });
    pump.update(10);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(pump.pending(), 0u);
}

TEST(SdkPump, a_throwing_callback_is_logged_and_the_rest_still_run) {
    auto sink = std::make_shared<eng::MemoryLogSink>();
    eng::log::addSink(sink);
    sdk::SdkPump pump;
    int after = 0;
    pump.post(nullptr, [] { throw std::runtime_error("boom"); });
    pump.post(nullptr, [&] { ++after; });
    pump.update(0.016);
    eng::log::removeSink(sink);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(sink->contains("SdkPump: a callback threw: boom"));
}

TEST(SdkPump, clients_tick_before_delivery_and_may_detach_while_ticking) {
    struct Ticker : sdk::SdkPump::Client {
        sdk::SdkPump* pump = nullptr;
        std::vector<double>* seen = nullptr;
        void pumpUpdate(double now) override {
            seen->push_back(now);
            pump->detach(*this);
        }
    };
    sdk::SdkPump pump;
    std::vector<double> seen;
    Ticker ticker;
    ticker.pump = &pump;
    ticker.seen = &seen;
    pump.attach(ticker);
    pump.update(0.25);
    pump.update(0.25);
    EXPECT_EQ(seen, (std::vector<double>{0.25}));
}

}  // namespace
