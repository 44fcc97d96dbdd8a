// Each expectation passes when its condition holds and fails, naming what it found, when not.
#include "fixture.h"

namespace scenario_test {
namespace {

// One row of the table below: the setup brings about a state, the check is the single line under
// test, and the failure decides which way it should go.
struct Expectation {
    // Becomes the test's name unchanged, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* setup;  ///< lines run first (the scene is started before them)
    // Must be a single line exactly as the script has it, because the failing path looks for this
    // text after "FAIL line N: ".
    const char* check;
    const char* failure;  ///< null: the check passes; else part of the failure message
};

// Adds only the parameter; the scene and its objects come from the base fixture.
class ScenarioExpectationTest : public ScenarioRunnerTest,
                                public ::testing::WithParamInterface<Expectation> {};

TEST_P(ScenarioExpectationTest, holds_or_fails_with_a_clear_message) {
    const Expectation& e = GetParam();
    // Builds a script of start, setup, check and a closing echo. An empty setup leaves a blank
    // line between start and check, so blank lines have to be accepted. The echo is there for the
    // failing path, which uses its absence to show that the run stopped.
    ScenarioResult r =
        play("start 0\n" + std::string(e.setup) + "\n" + e.check + "\necho \"after\"");
    // A passing row ends here. The checks further down need a failure text, and building a
    // std::string search from a null pointer would be undefined.
    if (!e.failure) {
        // The message and the whole transcript are printed on a mismatch, since the exit code
        // alone does not tell which script line went wrong.
        EXPECT_EQ(r.exitCode, kScenarioPassed) << r.message << "\n" << transcript();
        return;
    }
    EXPECT_EQ(r.exitCode, kScenarioFailed) << transcript();
    // Searches for a fragment, so a row can pin just the telling part, such as "no line", or
    // nearly the whole message.
    EXPECT_NE(r.message.find(e.failure), std::string::npos) << r.message;
    // The failure names the line and stops the run there.
    EXPECT_NE(transcript().find("FAIL line " + std::to_string(r.line) + ": " + e.check),
              std::string::npos)
        << transcript();
    // The newline in the search text matters: it matches the echoed output but not the command
    // itself, where a quote follows the word.
    EXPECT_EQ(transcript().find("after\n"), std::string::npos);
}

// Most kinds come as a holding row and one or more failing ones. Some rows mark limits: log text
// must match a whole line, so "probe" does not find "probe started"; 0.3 equals 0.30001 for a
// float preference, but 0.4 does not; a float 3 is not the int 3. Canvas/Panel/Inner counts as
// inactive because of its parent, and a missing object is neither active nor inactive.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScenarioExpectationTest,
    ::testing::Values(
        Expectation{"log", "frames 1", "expect log \"probe started\"", nullptr},
        Expectation{"log_absent", "", "expect log \"ping\"", "the log has no line \"ping\""},
        Expectation{"log_whole_line_only", "frames 1", "expect log \"probe\"", "no line"},
        Expectation{"log_cleared", "frames 1\nclear log", "expect log \"probe started\"",
                    "no line"},
        Expectation{"no_log", "frames 1", "expect no log \"ping\"", nullptr},
        Expectation{"no_log_present", "click Canvas/Ok\nclick Canvas/Ok", "expect no log \"ping\"",
                    "has the line \"ping\" 2 times"},
        Expectation{"log_count", "click Canvas/Ok\nclick Canvas/Ok", "expect log count \"ping\" 2",
                    nullptr},
        Expectation{"log_count_wrong", "click Canvas/Ok", "expect log count \"ping\" 2",
                    "1 times, expected 2"},
        Expectation{"pref_int", "set int Mission 3", "expect pref Mission 3", nullptr},
        Expectation{"pref_int_wrong", "set int Mission 3", "expect pref Mission 4",
                    "\"Mission\" is 3, expected 4"},
        Expectation{"pref_float_tolerance", "set float Music 0.3", "expect pref Music 0.30001",
                    nullptr},
        Expectation{"pref_float_wrong", "set float Music 0.3", "expect pref Music 0.4",
                    "is 0.3, expected 0.4"},
        Expectation{"pref_type_strict", "set float Mission 3", "expect pref Mission 3",
                    "holds the float 3, expected the int 3"},
        Expectation{"pref_absent_for_value", "", "expect pref Mission 0", "is absent"},
        Expectation{"pref_absent", "", "expect pref Mission absent", nullptr},
        Expectation{"pref_present", "set int Mission 0", "expect pref Mission absent",
                    "is 0, expected it absent"},
        Expectation{"active", "", "expect active Canvas/Ok", nullptr},
        Expectation{"active_but_inactive", "", "expect active Canvas/Hidden",
                    "\"Canvas/Hidden\" is inactive"},
        Expectation{"active_parent_inactive", "", "expect active Canvas/Panel/Inner",
                    "is inactive (a parent is inactive)"},
        Expectation{"active_missing", "", "expect active Canvas/Nope",
                    "no object at \"Canvas/Nope\""},
        Expectation{"inactive", "", "expect inactive Canvas/Hidden", nullptr},
        Expectation{"inactive_in_hierarchy", "", "expect inactive Canvas/Panel/Inner", nullptr},
        Expectation{"inactive_but_active", "", "expect inactive Canvas/Ok", "is active"},
        // A misspelt path must not pass for an inactive object.
        Expectation{"inactive_missing", "", "expect inactive Canvas/Nope", "no object at"},
        Expectation{"missing", "", "expect missing Canvas/Nope", nullptr},
        Expectation{"missing_but_there", "", "expect missing Canvas/Hidden",
                    "there is an object at \"Canvas/Hidden\" (inactive)"},
        Expectation{"text", "", "expect text Canvas/Label \"Hello\"", nullptr},
        Expectation{"styled_text", "", "expect text Canvas/Styled \"Struck\"", nullptr},
        Expectation{"text_wrong", "", "expect text Canvas/Label \"Bye\"",
                    "is \"Hello\", expected \"Bye\""},
        Expectation{"text_no_label", "", "expect text Canvas/Ok \"x\"",
                    "has no Text or StyledText (components: UiRect, Image, Button)"},
        Expectation{"interactable", "", "expect interactable Canvas/Off false", nullptr},
        Expectation{"interactable_wrong", "", "expect interactable Canvas/Ok false",
                    "\"Canvas/Ok\" is interactable"},
        Expectation{"scene_index", "", "expect scene 0", nullptr},
        Expectation{"scene_name", "", "expect scene Test", nullptr},
        Expectation{"scene_wrong", "", "expect scene Other",
                    "the active scene is 0 \"Test\", expected \"Other\""},
        Expectation{"slider", "", "expect slider Canvas/Slider 0.25", nullptr},
        Expectation{"slider_wrong", "", "expect slider Canvas/Slider 0.5",
                    "is at 0.25, expected 0.5"},
        Expectation{"fill", "", "expect fill Canvas/Fill 0.75", nullptr},
        Expectation{"fill_wrong", "", "expect fill Canvas/Fill 1", "is 0.75, expected 1"},
        Expectation{"fill_not_image", "", "expect fill Canvas/Label 1", "has no Image"},
        Expectation{"timescale", "timescale 0.5", "expect timescale 0.5", nullptr},
        Expectation{"timescale_wrong", "", "expect timescale 0", "is 1, expected 0"},
        Expectation{"position", "place Probe at Spot", "expect position Probe 1 2 3", nullptr},
        Expectation{"position_wrong", "", "expect position Probe 1 2 3",
                    "is at (0, 0, 0), expected (1, 2, 3)"},
        Expectation{"quit_not_asked", "", "expect quit", "has not asked to quit"},
        Expectation{"opened_none", "", "expect opened \"https://x.org\"",
                    "was not opened (opened: none)"}),
    [](const ::testing::TestParamInfo<Expectation>& i) { return std::string(i.param.name); });

// Both plays act on the same runtime, so the second starts from what the first left. Switching off
// before on makes the last check prove a change and not merely a default.
TEST_F(ScenarioRunnerTest, internet_reachability_reaches_the_runtime_device) {
    // An ASSERT, because the device check after it would say nothing if the script had not run to
    // its end.
    ASSERT_EQ(play("internet reachable off").exitCode, kScenarioPassed);
    EXPECT_FALSE(rt.device().internetReachable());
    ASSERT_EQ(play("internet reachable on").exitCode, kScenarioPassed);
    EXPECT_TRUE(rt.device().internetReachable());
}

TEST_F(ScenarioRunnerTest, preferences_set_before_the_start_are_seen_by_the_scene) {
    // The preference line stands ahead of the frame, so the value must already be stored when the
    // scene's code runs.
    ASSERT_EQ(play("set int Start 7\nframes 1").exitCode, kScenarioPassed) << transcript();
    // The two checks cover both ends: the value the probe holds in the scene, and the value left
    // in the store under the same key.
    EXPECT_EQ(probe().startPref, 7);
    EXPECT_EQ(prefs().getInt("Start"), 7);
}

}  // namespace
}  // namespace scenario_test
