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

// Wires listeners to an Event, invokes it and counts what was called. Persistent listeners name an
// operation of a Host component, while run-time ones are callables whose lifetime is tied to the
// Connection that addListener() returns. Ending, overwriting or destroying that Connection removes
// its listener, so the tests keep each one in a variable for as long as the listener should be
// heard. Changes made while an invoke is running take effect from the next one.
TEST_F(EventTest, events_call_scene_data_listeners_then_run_time_ones_in_order) {
    Event<> e;
    std::vector<std::string> order;
    Connection rt1 = e.addListener([&] { order.push_back("rt1"); });
    ASSERT_TRUE(e.addPersistent(host, "Label", Value("p1")));
    Connection rt2 = e.addListener([&] { order.push_back("rt2"); });
    ASSERT_TRUE(e.addPersistent(host, "Label", Value("p2")));
    e.invoke();
    order.insert(order.begin(), host.log.begin(), host.log.end());
    EXPECT_EQ(order, (std::vector<std::string>{"p1", "p2", "rt1", "rt2"}));
}

TEST_F(EventTest, remove_all_listeners_keeps_the_scene_data_ones) {
    Event<> e;
    int runtimeCalls = 0;
    e.addPersistent(host, "Ping");
    Connection c = e.addListener([&] { ++runtimeCalls; });
    // Drops the run-time listener although its Connection is still in scope, and that Connection
    // then reads as not connected.
    e.removeAllListeners();
    e.invoke();
    EXPECT_EQ(host.pings, 1);
    EXPECT_EQ(runtimeCalls, 0);
    EXPECT_FALSE(c.connected());
}

TEST_F(EventTest, changes_during_an_invoke_apply_from_the_next_invoke) {
    Event<> e;
    int a = 0, b = 0;
    Connection first, second, added;
    // The callback reaches its own Connection by reference, because the variable is assigned only
    // after the callback has been made. In the first invoke both listeners raise a, giving 2, and
    // the one added meanwhile stays silent. In the second the first is gone, so a becomes 3 and b
    // becomes 1.
    first = e.addListener([&] {
        ++a;
        first.disconnect();
        added = e.addListener([&] { ++b; });
    });
    second = e.addListener([&] { ++a; });
    e.invoke();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    e.invoke();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
}

TEST_F(EventTest, event_arguments_pass_to_dynamic_listeners_and_fit_fixed_ones) {
    Event<int> e;
    // A dynamic listener receives the argument of the invoke, here 42, whereas addPersistent()
    // with a Value passes that stored value, here 7.
    e.addPersistentDynamic(host, "SetValue");
    e.invoke(42);
    EXPECT_EQ(host.value, 42);
    Event<> fixed;
    // An operation name the component has not registered is refused when wiring, not at the
    // invoke.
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
    // The sink is attached only now, so the single line counted comes from the invoke and not from
    // the destruction.
    log::addSink(sink);
    e.invoke();
    log::removeSink(sink);
    EXPECT_EQ(sink->lines.size(), 1u);
}

// ---- Connections ----------------------------------------------------------------------------

// Ways a run-time listener's connection can end, each of which removes the listener.
struct Ending {
    const char* name;
    // The caller supplies the list so that an ending can move the Connection elsewhere before
    // dropping it.
    void (*end)(Connection& c, std::vector<Connection>& moved);
};

const Ending kEndings[] = {
    {"disconnect", [](Connection& c, std::vector<Connection>&) { c.disconnect(); }},
    {"assigned_over", [](Connection& c, std::vector<Connection>&) { c = Connection(); }},
    {"moved_then_dropped",
     [](Connection& c, std::vector<Connection>& moved) {
         // After the move the list owns the listener, so clearing the list is what removes it; c
         // is already empty.
         moved.push_back(std::move(c));
         moved.clear();
     }},
};

// HostTest already derives from the test base class, so the parameter comes in through the
// interface class rather than TestWithParam, which would bring a second base.
class ConnectionEnding : public HostTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ConnectionEnding, removes_the_listener_from_its_event) {
    Event<> e;
    int calls = 0;
    std::vector<Connection> moved;
    Connection c = e.addListener([&] { ++calls; });
    Connection other = e.addListener([] {});
    GetParam().end(c, moved);
    e.invoke();
    EXPECT_EQ(calls, 0);
    // The one left is the empty listener held by other, which shows that ending c touches no
    // neighbour.
    EXPECT_EQ(e.runtimeCount(), 1u);
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(other.connected());
}

INSTANTIATE_TEST_SUITE_P(Ways, ConnectionEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& param) { return std::string(param.param.name); });

// Holds its connection as a member, as game components do.
class Listening : public Behaviour<Listening> {
  public:
    int heard = 0;
    Connection connection;
    void listen(Event<>& e) {
        Ref<Listening> self(this);
        // The member Connection is destroyed with the component, and that takes the listener out
        // of the event without any explicit disconnect.
        connection = e.addListener([self] { ++self->heard; });
    }
};

TEST_F(EventTest, a_listener_goes_with_the_component_that_holds_its_connection) {
    Event<> e;
    auto& owner = rt.createObject("listener").addComponent<Listening>();
    owner.listen(e);
    e.invoke();
    EXPECT_EQ(owner.heard, 1);
    rt.destroy(owner.gameObject());
    frames(1);
    EXPECT_EQ(e.runtimeCount(), 0u);
    e.invoke();  // nothing left to call
}

TEST_F(EventTest, listeners_that_come_and_go_over_a_long_session_do_not_pile_up) {
    Event<> e;
    Connection held;
    for (int i = 0; i < 1000; ++i) {
        // Each assignment drops the listener of the round before, so one remains after 1000
        // rounds. The invoke in between gives the event a chance to clear out removed entries.
        held = e.addListener([] {});
        e.invoke();
    }
    EXPECT_EQ(e.runtimeCount(), 1u);
}

TEST_F(EventTest, a_connection_may_outlive_its_event) {
    Connection c;
    {
        Event<> e;
        c = e.addListener([] {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();  // harmless once the event is gone
}

TEST_F(EventTest, a_copied_connection_holds_nothing_and_the_original_keeps_its_listener) {
    Event<> e;
    int calls = 0;
    Connection original = e.addListener([&] { ++calls; });
    {
        // Had the copy shared the listener, its destruction at the end of this block would have
        // removed it, and the invoke below would count 0.
        Connection copy(original);
        EXPECT_FALSE(copy.connected());
    }
    e.invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(original.connected());
}

TEST_F(EventTest, a_disconnect_during_an_invoke_applies_from_the_next_invoke) {
    Event<> e;
    int later = 0;
    Connection late;
    Connection early = e.addListener([&] {
        // The Connection reads as disconnected at once, yet its listener still runs in this
        // invoke. The second invoke calls disconnect() again on the ended Connection, which does
        // nothing.
        late.disconnect();
        EXPECT_FALSE(late.connected());
    });
    late = e.addListener([&] { ++later; });
    e.invoke();
    EXPECT_EQ(later, 1);  // present when the invoke began
    e.invoke();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(e.runtimeCount(), 1u);
}

}  // namespace
