// The commands a recorded session is written in reach the runtime as the window fed it.
#include "tests/engine/scenario/fixture.h"

namespace scenario_test {
namespace {

TEST_F(ScenarioRunnerTest, a_recorded_frame_runs_with_its_own_real_seconds) {
    // The start line runs no frame itself: the two frame lines alone give a frameCount of 2 and
    // 0.25 + 0.0125 = 0.2625 s.
    ASSERT_EQ(play("start 0\nframe 0.25\nframe 0.0125").exitCode, kScenarioPassed) << transcript();
    EXPECT_DOUBLE_EQ(rt.time().unscaledTime, 0.2625);
    EXPECT_EQ(rt.time().frameCount, 2u);
}

// The second play() has no start line and carries on in the scene and screen size the first one
// left. Half of 800x600 is 400, 300. Press and release both arrive ahead of a single frame, which
// must be enough for a click.
TEST_F(ScenarioRunnerTest, recorded_input_reaches_the_runtime) {
    ASSERT_EQ(play("start 0\nscreen size 800 600\nmouse position 10 20\nmouse delta 1.5 -2\n"
                   "frame 0.02")
                  .exitCode,
              kScenarioPassed)
        << transcript();
    EXPECT_EQ(rt.screenWidth(), 800);
    EXPECT_EQ(rt.screenHeight(), 600);
    EXPECT_FLOAT_EQ(rt.input().mousePosition().x, 10);
    EXPECT_FLOAT_EQ(rt.input().getAxis("Mouse X"), 1.5f);
    // The centre of the smaller screen is where the Ok button now is.
    ASSERT_EQ(play("pointer event down 400 300 0\npointer event up 400 300 0\nframe 0.02\n"
                   "expect log \"ping\"")
                  .exitCode,
              kScenarioPassed)
        << transcript();
}

TEST_F(ScenarioRunnerTest, quit_asks_the_game_to_quit_and_no_frame_runs_after_it) {
    // The script goes on after quit, as "expect quit" shows, and still passes. The frame line has
    // no effect, so frameCount stays 0.
    ASSERT_EQ(play("start 0\nquit\nexpect quit\nframe 0.02").exitCode, kScenarioPassed);
    EXPECT_EQ(rt.time().frameCount, 0u);
}

TEST_F(ScenarioRunnerTest, a_frame_longer_than_a_second_does_not_parse) {
    // The limit is checked while parsing, so the result is a bad script and not a failed run.
    EXPECT_EQ(play("frame 2").exitCode, kScenarioBadScript);
}

TEST(ScenarioKeyNames, name_each_key_a_script_can_press) {
    EXPECT_EQ(scenarioKeyName(KeyCode::Space), "Space");
    EXPECT_EQ(scenarioKeyName(KeyCode::Escape), "Escape");
    EXPECT_EQ(scenarioKeyName(KeyCode::None), "");
}

}  // namespace
}  // namespace scenario_test
