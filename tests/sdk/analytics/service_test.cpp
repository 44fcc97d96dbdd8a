/*
 * Checks the desktop analytics service through what it leaves behind: the queue file, the log and
 * the answers to remote config lookups. Most event tests call the service and then reopen the same
 * file with queuedEvents, so they judge the stored names, JSON and order. The remote config tests
 * write a config.json, make a request and step update() by hand, because values and callbacks
 * arrive there and not in the request. A request needs a successful initialize() first, while
 * events are queued without one. Each test adjusts its own copy of the settings before it builds
 * the service.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "analytics_fixture.h"
#include "sdk/analytics/event_queue.h"

namespace eng::testing {
namespace {

using ServiceTest = AnalyticsTest;

// Opens the queue file through a second EventQueue, independent of the service under test. A
// failed open is reported as a test failure and gives an empty list, so callers assert the size
// before they index into it.
std::vector<QueuedEvent> queuedEvents(const std::string& path) {
    std::string error;
    auto q = EventQueue::open(path, false, error);
    EXPECT_TRUE(q) << error;
    std::vector<QueuedEvent> out;
    if (q) {
        EXPECT_TRUE(q->readOldest(1000, out, error)) << error;
    }
    return out;
}

TEST_F(ServiceTest, initialize_is_refused_while_the_internet_is_unreachable) {
    bool online = false;
    auto s = settings();
    // The probe captures the flag by reference, so flipping online later changes what the service
    // sees without rebuilding it.
    s.reachable = [&] { return online; };
    DesktopAnalytics service(s);

    EXPECT_FALSE(service.initialize());
    EXPECT_FALSE(service.initialize());
    EXPECT_FALSE(service.isInitialized());

    online = true;
    EXPECT_TRUE(service.initialize());
    EXPECT_TRUE(service.isInitialized());
    online = false;
    EXPECT_TRUE(service.initialize()) << "initialised stays initialised";
    // initialize() has succeeded twice by now, yet the log line may appear once only: the second
    // success must not start anything again.
    EXPECT_EQ(log->count("Analytics: initialised"), 1u);
}

TEST_F(ServiceTest, events_are_queued_in_call_order_with_parameters_in_insertion_order) {
    {
        // The inner scope destroys the service before the file is read, so the checks below see
        // what reached the disk.
        DesktopAnalytics service(settings());
        // Queued before initialisation too: reports are handed over whatever the state.
        service.customEvent("Play_Pressed");
        service.customEvent("Level", {{"Mode", "Arcade"}, {"Number", "3"}, {"Status", "Started"}});
        service.progressionEvent(ProgressionStatus::Completed, "Level", "Arcade_3");
        service.adEvent(AnalyticsAdType::Reward, "", "0", "Admob");
        // A repeated key keeps its first place but takes its last value: Zeta=1, Alpha=2, Zeta=3
        // is stored as Zeta=3, Alpha=2.
        service.customEvent("Level", {{"Zeta", "1"}, {"Alpha", "2"}, {"Zeta", "3"}});
        EXPECT_EQ(service.pendingEvents(), 5);
    }
    auto events = queuedEvents(queuePath());
    // Must be an ASSERT: the lines below index events[0] to events[4] and would read past the end
    // of a shorter list.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].name, "Play_Pressed");
    EXPECT_EQ(events[0].paramsJson, "{}");
    EXPECT_EQ(events[1].paramsJson, R"({"Mode":"Arcade","Number":"3","Status":"Started"})");
    EXPECT_EQ(events[2].name, "$progression");
    EXPECT_EQ(events[2].paramsJson,
              R"({"status":"completed","environment":"Level","stage":"Arcade_3"})");
    EXPECT_EQ(events[3].name, "$ad");
    EXPECT_EQ(events[3].paramsJson,
              R"({"type":"reward","location":"","adId":"0","provider":"Admob"})");
    EXPECT_EQ(events[4].paramsJson, R"({"Zeta":"3","Alpha":"2"})");

    std::set<std::string> ids;
    for (std::size_t i = 0; i < events.size(); ++i) {
        ids.insert(events[i].id);
        EXPECT_EQ(events[i].id.size(), 32u);
        // The first event has no predecessor to compare with. From the second on, seq must rise
        // strictly, so an equal number fails as well.
        if (i) {
            EXPECT_LT(events[i - 1].seq, events[i].seq);
        }
    }
    // The set drops duplicates, so its size matches the number of events only if no two ids are
    // equal.
    EXPECT_EQ(ids.size(), events.size()) << "every event has its own id";
}

TEST_F(ServiceTest, queued_events_survive_a_restart_and_new_ones_follow_them) {
    {
        DesktopAnalytics first(settings());
        first.customEvent("a");
        first.customEvent("b");
    }
    {
        DesktopAnalytics second(settings());
        // The second service has sent nothing yet, so this count can only come from the events the
        // first one left in the file.
        EXPECT_EQ(second.pendingEvents(), 2);
        second.customEvent("c");
    }
    auto events = queuedEvents(queuePath());
    ASSERT_EQ(events.size(), 3u);
    // Joining the names checks content and order at once: a new event placed before the old ones
    // would give "cab".
    EXPECT_EQ(events[0].name + events[1].name + events[2].name, "abc");
}

TEST_F(ServiceTest, odd_event_texts_are_kept_or_refused_without_throwing) {
    DesktopAnalytics service(settings());
    service.customEvent("");
    EXPECT_TRUE(logContains("event without a name ignored"));
    // The bytes ff fe can't occur in UTF-8, and nlohmann's dump() throws on such text by default.
    // The test asks only that the stored parameters are valid JSON, not which replacement text is
    // used.
    service.customEvent("quote\"and\\slash", {{"bad utf8", std::string("\xff\xfe")}});
    auto events = queuedEvents(queuePath());
    // One event, not two: the nameless one was logged and never reached the queue.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "quote\"and\\slash");
    EXPECT_TRUE(nlohmann::json::accept(events[0].paramsJson)) << events[0].paramsJson;
}

TEST_F(ServiceTest, an_unusable_queue_file_is_named_in_the_error_and_events_are_dropped) {
    auto s = settings();
    // The folder doesn't exist, so the database file can't be created in it. The service must
    // still be constructed and accept calls.
    s.queuePath = path("missing_dir/analytics.db");
    DesktopAnalytics service(s);
    EXPECT_FALSE(service.queueOpen());
    EXPECT_TRUE(logContains(s.queuePath));
    service.customEvent("x");
    service.customEvent("y");
    // -1 marks a queue that isn't open, which keeps it apart from an open but empty queue with 0
    // events.
    EXPECT_EQ(service.pendingEvents(), -1);
}

TEST_F(ServiceTest, asking_again_and_again_with_no_source_keeps_a_bounded_number_of_callbacks) {
    RemoteConfigDelivery delivery;
    int ran = 0;
    // Only requests 936 to 999 add to ran, and those are the last 64 of 1000. Had the oldest 64
    // been kept instead, ran would stay 0. The index is captured by value because the loop is over
    // before the callbacks run.
    for (int i = 0; i < 1000; ++i) delivery.wait([&ran, i] { ran += i >= 936; });
    EXPECT_EQ(delivery.waiting(), RemoteConfigDelivery::kMaxWaiting);
    delivery.deliver({{"bannerDisplay", "false"}});
    EXPECT_EQ(ran, 64) << "the latest requests are the ones kept";
    EXPECT_EQ(delivery.waiting(), 0u);
    EXPECT_EQ(delivery.value("bannerDisplay", "true"), "false");
}

TEST_F(ServiceTest, remote_config_callback_arrives_on_update_not_during_the_request) {
    writeFile("config.json", R"({"bannerDisplay":"false","openAppDisplay":true})");
    auto s = settings();
    s.configFile = path("config.json");
    DesktopAnalytics service(s);
    ASSERT_TRUE(service.initialize());

    int runs = 0;
    // The lookup inside the callback shows the order within update(): the new values are in place
    // before the callback runs.
    service.requestRemoteConfig([&] {
        ++runs;
        EXPECT_EQ(service.remoteConfigValue("bannerDisplay", "true"), "false");
    });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(service.remoteConfigValue("bannerDisplay", "true"), "true")
        << "values are installed with the callback, not before";
    service.update(0.016);
    EXPECT_EQ(runs, 1);
    service.update(0.016);
    EXPECT_EQ(runs, 1) << "a callback runs once per request";

    // The file holds a JSON boolean here, not a string; lookups return it as the text "true".
    EXPECT_EQ(service.remoteConfigValue("openAppDisplay", "x"), "true");
    EXPECT_EQ(service.remoteConfigValue("interstitialDisplay", "dflt"), "dflt");
    EXPECT_EQ(service.remoteConfigValue("", ""), "");
}

TEST_F(ServiceTest, a_request_made_inside_the_callback_is_answered_on_a_later_update) {
    writeFile("config.json", R"({"k":"v"})");
    auto s = settings();
    s.configFile = path("config.json");
    DesktopAnalytics service(s);
    ASSERT_TRUE(service.initialize());

    std::vector<std::string> order;
    service.requestRemoteConfig([&] {
        order.push_back("outer");
        // The inner request is made while the outer callback is being delivered. If it were
        // answered in the same pass, a callback that always asks again would never let update()
        // return.
        service.requestRemoteConfig([&] { order.push_back("inner"); });
    });
    // A step of zero seconds is enough, so delivery depends on the call to update() and not on
    // elapsed time.
    service.update(0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    service.update(0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(ServiceTest, a_request_before_initialisation_is_ignored_with_a_warning) {
    writeFile("config.json", R"({"k":"v"})");
    auto s = settings();
    s.configFile = path("config.json");
    s.reachable = [] { return false; };
    DesktopAnalytics service(s);
    bool ran = false;
    service.requestRemoteConfig([&] { ran = true; });
    service.update(0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(service.remoteConfigValue("k", "default"), "default");
    EXPECT_TRUE(logContains("before initialisation"));
}

// The brackets balance, so this is well-formed JSON and fails for its depth alone. It lives at
// namespace scope because the test case keeps only its c_str() pointer, which must stay valid
// while the tests run.
const std::string kDeep = "{\"a\":" + std::string(20000, '[') + std::string(20000, ']') + "}";

// One unusable config file and the part of the error message that identifies it. PrintTo makes
// gtest show the label in place of the raw bytes of the struct.
struct BadConfigCase {
    const char* label;
    const char* contents;  // null: the file does not exist
    const char* message;
    friend void PrintTo(const BadConfigCase& c, std::ostream* os) { *os << c.label; }
};

class LocalConfigErrorTest : public AnalyticsTest,
                             public ::testing::WithParamInterface<BadConfigCase> {};

TEST_P(LocalConfigErrorTest, names_the_file_and_leaves_every_lookup_at_its_default) {
    const BadConfigCase& c = GetParam();
    if (c.contents) writeFile("config.json", c.contents);
    auto s = settings();
    s.configFile = path("config.json");
    DesktopAnalytics service(s);
    ASSERT_TRUE(service.initialize());

    bool ran = false;
    service.requestRemoteConfig([&] { ran = true; });
    // Several updates, so that a callback delivered late would be noticed too.
    for (int i = 0; i < 3; ++i) service.update(0.016);

    EXPECT_FALSE(ran) << "nothing was received";
    EXPECT_EQ(service.remoteConfigValue("bannerDisplay", "true"), "true");
    ASSERT_FALSE(log->lines.empty());
    // The error has to be the last line logged: anything the service logs after it, even during
    // the updates, fails this test.
    const LogLine& line = log->lines.back();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("'" + s.configFile + "'"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.message), std::string::npos) << line.text;

    // Fixed on disk: the next request picks it up and the waiting callback runs too.
    writeFile("config.json", R"({"bannerDisplay":"false"})");
    int later = 0;
    // The first callback was left waiting by the failed request, not dropped. One successful
    // request therefore answers both, and each runs on the same update.
    service.requestRemoteConfig([&] { ++later; });
    service.update(0.016);
    EXPECT_TRUE(ran);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(service.remoteConfigValue("bannerDisplay", "true"), "false");
}

// "missing" and "empty" differ: a null pointer writes no file, while "" writes one of zero bytes,
// which is read but doesn't parse. The labels become part of the test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalConfigErrorTest,
    ::testing::Values(BadConfigCase{"missing", nullptr, "cannot read"},
                      BadConfigCase{"truncated", R"({"bannerDisplay":)", "not valid JSON"},
                      BadConfigCase{"array", R"(["true"])", "not a JSON object"},
                      BadConfigCase{"empty", "", "not valid JSON"},
                      BadConfigCase{"nested_deep", kDeep.c_str(), "nested deeper than 32 levels"}),
    [](const auto& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace eng::testing
