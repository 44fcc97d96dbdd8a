// Remote ad switches: when the service starts, when the configuration is asked for, and what
// each switch reads.
#include <string>

#include "fixture.h"

using namespace services_test;

namespace {

// Checks how ByteBrewConnection starts the service, fetches the remote configuration and turns it
// into four ad switches. The recorder plays the server: a test sets whether it is reachable,
// whether a configuration is available and which values it holds, then lets frames pass and reads
// the request counts and the switches. The first request comes about 2 s of game time after start,
// which is why many tests run 2.2 s before reading a switch.
class RemoteSwitches : public ServicesTest {
  protected:
    // Runs one frame so that start has happened on return. Anything start should find, such as
    // recorder settings, must be set before the call.
    ByteBrewConnection& make() {
        auto& c = rt.createObject("ByteBrewConnection").addComponent<ByteBrewConnection>();
        frame();
        return c;
    }
    static bool all(const ByteBrewConnection& c) {
        return c.returnBannerState() && c.returnCustomBannerState() && c.returnInterstitial() &&
               c.returnOpenApp();
    }
};

TEST_F(RemoteSwitches, online_the_service_is_asked_each_frame_until_it_has_started) {
    recording->reachable = false;  // the service itself refuses
    make();
    run(0.5);
    // Half a second is 30 frames, and make() has already run one, so one request a frame reaches
    // this bound.
    EXPECT_GE(recording->initializeRequests, 30);
    recording->reachable = true;
    frame();
    const int asked = recording->initializeRequests;
    run(0.5);
    // Once the service has started the count stays put, although another 30 frames pass.
    EXPECT_EQ(recording->initializeRequests, asked);
}

TEST_F(RemoteSwitches, the_configuration_is_asked_for_every_17_game_seconds_until_it_arrives) {
    recording->configAvailable = false;
    make();
    // With the frame from make() this is 115 frames, about 1.92 s: just short of the first request
    // at 2 s.
    run(1.9);
    EXPECT_EQ(recording->configRequests, 0);
    run(0.2);
    EXPECT_EQ(recording->configRequests, 1);
    // Brings game time to 1141 frames, about 19.02 s, one frame past the second request at 2 + 17
    // = 19 s. The next 17 s end as close behind 36 s, so a small change to these durations can
    // move a count.
    run(16.9);
    EXPECT_EQ(recording->configRequests, 2);  // at 19 s
    run(17);
    EXPECT_EQ(recording->configRequests, 3);  // at 36 s
    // Requests without an answer stay pending; a new one does not replace the one before it.
    EXPECT_EQ(recording->waitingCallbacks(), 3u);
}

TEST_F(RemoteSwitches, the_routine_waits_in_game_time_so_a_paused_game_asks_nothing) {
    recording->configAvailable = false;
    make();
    rt.setTimeScale(0);
    // These 1800 frames pass in real time only; game time stands still and the first wait does not
    // advance.
    run(30);
    EXPECT_EQ(recording->configRequests, 0);
    EXPECT_TRUE(recording->isInitialized());  // the per-frame check goes on
    rt.setTimeScale(1);
    run(2.1);
    EXPECT_EQ(recording->configRequests, 1);
}

TEST_F(RemoteSwitches, once_configured_no_more_requests_are_made) {
    recording->remoteValues = {{"bannerDisplay", "false"}};
    auto& c = make();
    run(2.2);
    EXPECT_EQ(recording->configRequests, 1);
    EXPECT_TRUE(c.configured());
    EXPECT_FALSE(c.returnBannerState());
    // Longer than two 17 s periods, so a repeating request would show up here.
    run(40);
    EXPECT_EQ(recording->configRequests, 1);
}

struct SwitchCase {
    const char* label;
    const char* remote;  ///< null: key absent
    // The reading expected of all four switches, since the test gives each key the same text.
    bool on;
};

// Derives from RemoteSwitches to reuse make() and all(), adding only the parameter.
class RemoteSwitchTexts : public RemoteSwitches,
                          public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RemoteSwitchTexts, only_the_exact_text_true_keeps_a_format_on) {
    const SwitchCase& sc = GetParam();
    // For a null text nothing is stored, so the keys stay absent and the switches keep their
    // starting value.
    for (const char* key :
         {"bannerDisplay", "customBannerDisplay", "interstitialDisplay", "openAppDisplay"})
        if (sc.remote) recording->remoteValues[key] = sc.remote;
    auto& c = make();
    run(2.2);
    // Without this the rows that expect "on" could pass on the starting values alone, before any
    // configuration arrived.
    ASSERT_TRUE(c.configured());
    EXPECT_EQ(c.returnBannerState(), sc.on);
    EXPECT_EQ(c.returnCustomBannerState(), sc.on);
    EXPECT_EQ(c.returnInterstitial(), sc.on);
    EXPECT_EQ(c.returnOpenApp(), sc.on);

    // Without remote configuration in use, every switch reads on whatever was received.
    c.isUsingRemoteConfig = false;
    EXPECT_TRUE(all(c));
}

// The comparison is exact: other capitals or a leading space turn a switch off, while an absent
// key leaves it on.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteSwitchTexts,
    ::testing::Values(SwitchCase{"true", "true", true}, SwitchCase{"absent", nullptr, true},
                      SwitchCase{"false", "false", false}, SwitchCase{"False", "False", false},
                      SwitchCase{"TRUE", "TRUE", false}, SwitchCase{"zero", "0", false},
                      SwitchCase{"empty", "", false}, SwitchCase{"padded", " true", false}),
    [](const auto& p) { return std::string(p.param.label); });

// Neighbouring keys get opposite values, so a switch that read its neighbour's key would fail.
TEST_F(RemoteSwitches, each_switch_follows_its_own_key) {
    recording->remoteValues = {{"bannerDisplay", "true"},
                               {"customBannerDisplay", "false"},
                               {"interstitialDisplay", "true"},
                               {"openAppDisplay", "false"}};
    auto& c = make();
    run(2.2);
    EXPECT_TRUE(c.returnBannerState());
    EXPECT_FALSE(c.returnCustomBannerState());
    EXPECT_TRUE(c.returnInterstitial());
    EXPECT_FALSE(c.returnOpenApp());
}

TEST_F(RemoteSwitches, start_overwrites_the_handlers_from_scene_data) {
    auto& c = rt.createObject("C").addComponent<ByteBrewConnection>();
    // Set between creation and the first frame, where a value from scene data would already be in
    // place; start then replaces it.
    c.BannerHandler = "false";
    frame();
    EXPECT_EQ(c.BannerHandler, "true");
}

TEST_F(RemoteSwitches, a_second_connection_destroys_its_object_and_the_first_stays) {
    recording->remoteValues = {{"interstitialDisplay", "false"}};
    auto& first = make();
    run(2.2);
    auto& secondObject = rt.createObject("ByteBrewConnection");
    secondObject.addComponent<ByteBrewConnection>();
    // The Ref reads empty once the object is destroyed; the plain reference must not be used after
    // the next frame.
    eng::Ref<eng::GameObject> second(secondObject);
    frame();
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(ByteBrewConnection::instance.get(), &first);
    // The first connection still holds the value it received, so the duplicate did not reset the
    // switches.
    EXPECT_FALSE(first.returnInterstitial());
}

TEST_F(RemoteSwitches, the_platform_s_recorder_plays_the_configuration_server) {
    // The fixture's pointer and the platform's recorder are one object, so values set through
    // either reach the connection.
    ASSERT_EQ(platform().analyticsRecorder(), recording);
    platform().analyticsRecorder()->remoteValues["openAppDisplay"] = "false";
    auto& c = make();
    run(2.2);
    EXPECT_TRUE(c.configured());
    EXPECT_FALSE(c.returnOpenApp());
    EXPECT_TRUE(c.returnBannerState());
    EXPECT_EQ(recording->configRequests, 1);
}

}  // namespace
