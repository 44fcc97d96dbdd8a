// Wired events: scene-data and run-time listeners.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/event.h"
#include "host_fixture.h"

using namespace eng;
using namespace eng::test;

namespace {

using EventTest = HostTest;

TEST_F(EventTest, events_call_scene_data_listeners_then_run_time_ones_in_order) {
    Event<> e;
    std::vector<std::string> order;
    e.addListener([&] { order.push_back("rt1"); });
    ASSERT_TRUE(e.addPersistent(host, "Label", Value("p1")));
    e.addListener([&] { order.push_back("rt2"); });
    ASSERT_TRUE(e.addPersistent(host, "Label", Value("p2")));
    e.invoke();
    order.insert(order.begin(), host.log.begin(), host.log.end());
    EXPECT_EQ(order, (std::vector<std::string>{"p1", "p2", "rt1", "rt2"}));
}

TEST_F(EventTest, remove_all_listeners_keeps_the_scene_data_ones) {
    Event<> e;
    int runtimeCalls = 0;
    e.addPersistent(host, "Ping");
    e.addListener([&] { ++runtimeCalls; });
    e.removeAllListeners();
    e.invoke();
    EXPECT_EQ(host.pings, 1);
    EXPECT_EQ(runtimeCalls, 0);
}

TEST_F(EventTest, changes_during_an_invoke_apply_from_the_next_invoke) {
    Event<> e;
    int a = 0, b = 0;
    Event<>::Id idA = 0;
    idA = e.addListener([&] {
        ++a;
        e.removeListener(idA);
        e.addListener([&] { ++b; });
    });
    e.addListener([&] { ++a; });
    e.invoke();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    e.invoke();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
}

TEST_F(EventTest, event_arguments_pass_to_dynamic_listeners_and_fit_fixed_ones) {
    Event<int> e;
    e.addPersistentDynamic(host, "SetValue");
    e.invoke(42);
    EXPECT_EQ(host.value, 42);
    Event<> fixed;
    EXPECT_FALSE(fixed.addPersistent(host, "Missing"));
    fixed.addPersistent(host, "SetValue", Value(7));
    fixed.invoke();
    EXPECT_EQ(host.value, 7);
}

TEST_F(EventTest, a_listener_whose_target_was_destroyed_is_skipped_with_an_error) {
    Event<> e;
    auto& other = rt.createObject("other").addComponent<Host>();
    e.addPersistent(other, "Ping");
    rt.destroy(other.gameObject());
    frames(1);
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    e.invoke();
    log::removeSink(sink);
    EXPECT_EQ(sink->lines.size(), 1u);
}

}  // namespace
