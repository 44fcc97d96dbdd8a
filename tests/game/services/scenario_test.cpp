// The services' scenario commands, run through the scenario runner.
#include <sstream>

#include "engine/scenario/scenario.h"
#include "fixture.h"
#include "services/scenario_commands.h"

using namespace services_test;

namespace {

// Feeds short scripts to the scenario runner and checks the result, the message and the state the
// commands leave behind. play() registers a boot scene that builds the service objects, adds the
// service commands, then loads and runs the script, whose "start 0" brings that scene up. The
// fixture's settings, device and platform are the ones the commands act on, so a test can inspect
// them afterwards.
class ServiceScenario : public ServicesTest {
  protected:
    eng::ScenarioResult play(const char* script) {
        rt.addScene(0, "Boot", [](eng::Runtime& r, eng::Scene&) { buildServiceObjects(r); });
        eng::ScenarioRunner runner(rt, transcript);
        // Must come before load(), which parses the script and has to know these commands by then.
        addServiceCommands(runner);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function returns a result.
        EXPECT_TRUE(runner.load(script)) << transcript.str();
        return runner.run();
    }
    std::ostringstream transcript;
};

TEST_F(ServiceScenario, steers_the_stand_ins_and_checks_what_was_sent) {
    auto r = play(R"(
remote bannerDisplay "false"
ads fill interstitial off
ads user watch
consent status not-required
consent answer consent
consent form available on
start 0
seconds 3
expect banner shown
expect custom-banner shown
expect analytics none "Level Started"
)");
    EXPECT_EQ(r.exitCode, eng::kScenarioPassed) << r.message << "\n" << transcript.str();
    // The script's changes outlast the run, so they can be read here.
    EXPECT_FALSE(settings().mobileAds.interstitial.load.fill);
    EXPECT_FALSE(ByteBrewConnection::instance->returnBannerState());
}

TEST_F(ServiceScenario, analytics_expectations_match_words_and_fail_with_what_was_sent) {
    auto r = play(R"(
start 0
seconds 1
internet off
expect analytics "Play_Pressed"
)");
    EXPECT_EQ(r.exitCode, eng::kScenarioFailed);
    // The script is meant to fail: nothing pressed play, and the message must name the pattern
    // that found no match.
    EXPECT_NE(r.message.find("no analytics event matches \"Play_Pressed\""), std::string::npos)
        << r.message;
    EXPECT_FALSE(device.reachable);
    EXPECT_FALSE(settings().reachable);
}

TEST_F(ServiceScenario, a_game_run_keeps_no_record_and_its_analytics_checks_say_so) {
    // Replaces the fixture's services with ones that have no recorder. The fixture's recording
    // pointer belongs to the replaced services and must not be used from here on.
    installPlatform(std::make_unique<PlatformServices>());
    platform().attach(rt);
    ASSERT_EQ(platform().analyticsRecorder(), nullptr);
    // These events are really sent, yet a "none" check must not pass or fail on them: without a
    // record it fails and says why.
    for (int i = 0; i < 10; ++i) platform().analytics().customEvent("Play_Pressed");
    auto r = play(R"(
start 0
seconds 1
expect analytics none "Play_Pressed"
)");
    EXPECT_EQ(r.exitCode, eng::kScenarioFailed);
    EXPECT_NE(r.message.find("does not record its analytics"), std::string::npos) << r.message;
}

TEST_F(ServiceScenario, a_bad_format_is_a_parse_error) {
    rt.addScene(0, "Boot", [](eng::Runtime&, eng::Scene&) {});
    eng::ScenarioRunner runner(rt, transcript);
    addServiceCommands(runner);
    // The unknown format is caught while loading, so the script never runs.
    EXPECT_FALSE(runner.load("ads fill poster on\n"));
}

}  // namespace
