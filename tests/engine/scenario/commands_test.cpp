// Running commands: start, frames and seconds, until, clicks, keys, calls and extensions.
#include "fixture.h"
#include "support/case_name.h"

namespace scenario_test {
namespace {

TEST_F(ScenarioRunnerTest, the_first_frame_starts_build_index_0_when_the_script_does_not_say) {
    ScenarioResult r = play("set int Start 1\nframes 2");
    ASSERT_EQ(r.exitCode, kScenarioPassed) << transcript();
    EXPECT_EQ(rt.activeSceneIndex(), 0);
    EXPECT_EQ(rt.time().frameCount, 2u);
    // The log reaches the transcript with frame and time; the runner's lines are prefixed.
    EXPECT_NE(transcript().find("> line 2: frames 2\n> started scene 0 \"Test\"\n"
                                "[frame 1 t=0.017] probe started\n"),
              std::string::npos)
        << transcript();
    EXPECT_NE(transcript().find("PASS script: 2 commands, 2 frames"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, start_takes_an_index_or_a_name_and_fails_on_unknown_scenes) {
    EXPECT_EQ(play("start 1\nexpect scene Other").exitCode, kScenarioPassed) << transcript();

    Runtime other;
    std::ostringstream o2;
    ScenarioRunner byName(other, o2);
    other.addScene(0, "Test", buildTest);
    other.addScene(1, "Other", buildOther);
    byName.load("start Other\nframes 1\nexpect scene 1\nexpect active Elsewhere");
    EXPECT_EQ(byName.run().exitCode, kScenarioPassed) << o2.str();

    Runtime third;
    std::ostringstream o3;
    ScenarioRunner bad(third, o3);
    third.addScene(0, "Test", buildTest);
    bad.load("start 5");
    ScenarioResult r = bad.run();
    EXPECT_EQ(r.exitCode, kScenarioFailed);
    EXPECT_NE(r.message.find("no scene with build index 5"), std::string::npos) << r.message;
}

TEST_F(ScenarioRunnerTest, load_changes_scene_with_the_next_frame_and_seed_reaches_the_game) {
    ASSERT_EQ(play("seed 5\nstart 0\nload Other\nexpect scene Test\nframes 1\n"
                   "expect scene Other\nload 0\nframes 1\nexpect scene 0")
                  .exitCode,
              kScenarioPassed)
        << transcript();
    Random same(5);
    // The scene loads drew nothing, so the game's generator is where seed 5 left it.
    EXPECT_EQ(rt.random().range(0, 1 << 30), same.range(0, 1 << 30));
    EXPECT_EQ(play("load Nowhere").exitCode, kScenarioFailed);
}

TEST_F(ScenarioRunnerTest, a_second_start_fails) {
    ScenarioResult r = play("frames 1\nstart 1");
    EXPECT_EQ(r.exitCode, kScenarioFailed);
    EXPECT_NE(r.message.find("already started"), std::string::npos);
}

struct Rounding {
    int fps;
    const char* seconds;
    std::uint64_t frames;
};

class ScenarioSecondsTest : public ScenarioRunnerTest,
                            public ::testing::WithParamInterface<Rounding> {};

TEST_P(ScenarioSecondsTest, seconds_round_up_to_whole_frames) {
    const Rounding& c = GetParam();
    ScenarioResult r = play("fps " + std::to_string(c.fps) + "\nseconds " + c.seconds);
    ASSERT_EQ(r.exitCode, kScenarioPassed) << transcript();
    EXPECT_EQ(rt.time().frameCount, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioSecondsTest,
                         ::testing::Values(Rounding{60, "0.05", 3}, Rounding{60, "1", 60},
                                           Rounding{60, "0.01", 1}, Rounding{60, "0.051", 4},
                                           Rounding{30, "0.1", 3}, Rounding{60, "0", 0},
                                           Rounding{24, "2.5", 60}),
                         testsupport::caseNames([](const Rounding& c) {
                             return std::string(c.seconds) + "_s_at_" + testsupport::num(c.fps) +
                                    "_fps";
                         }));

TEST_F(ScenarioRunnerTest, frames_run_at_the_fixed_rate) {
    ASSERT_EQ(play("fps 30\nframes 15").exitCode, kScenarioPassed);
    EXPECT_NEAR(rt.time().time, 0.5, 1e-9);
}

TEST_F(ScenarioRunnerTest, until_stops_on_the_frame_the_expectation_first_holds) {
    // A delayed call 0.5 s after frame 1: due on frame 31 at 60 frames per second.
    runner.addCommand("later", [](ScenarioArgs&) -> ScenarioAction {
        return [](ScenarioContext& ctx) {
            GameObject* o = ctx.object("Probe");
            if (!o) return false;
            o->getComponent<Probe>()->invoke("Later", 0.5f);
            return true;
        };
    });
    ScenarioResult r = play("frames 1\nlater\nuntil log \"later\" within 1 seconds");
    ASSERT_EQ(r.exitCode, kScenarioPassed) << transcript();
    EXPECT_EQ(rt.time().frameCount, 31u);
}

TEST_F(ScenarioRunnerTest, until_that_already_holds_runs_no_frame) {
    ASSERT_EQ(play("frames 1\nuntil scene Test within 1 seconds").exitCode, kScenarioPassed);
    EXPECT_EQ(rt.time().frameCount, 1u);
}

TEST_F(ScenarioRunnerTest, until_fails_when_the_expectation_never_holds) {
    ScenarioResult r = play("until log \"never\" within 0.5 seconds\necho \"after\"");
    EXPECT_EQ(r.exitCode, kScenarioFailed);
    EXPECT_NE(r.message.find("did not hold within 0.5 seconds (30 frames): the log has no line "
                             "\"never\""),
              std::string::npos)
        << r.message;
    EXPECT_EQ(rt.time().frameCount, 30u);
    EXPECT_EQ(transcript().find("after\n"), std::string::npos);
}

struct BadClick {
    const char* path;
    const char* failure;
};

class ScenarioBadClickTest : public ScenarioRunnerTest,
                             public ::testing::WithParamInterface<BadClick> {};

TEST_P(ScenarioBadClickTest, fails_and_sends_nothing) {
    for (const char* cmd : {"click", "pointer down", "pointer up"}) {
        Runtime fresh;
        std::ostringstream o;
        ScenarioRunner r(fresh, o);
        fresh.addScene(0, "Test", buildTest);
        r.load(std::string(cmd) + " " + GetParam().path);
        ScenarioResult res = r.run();
        EXPECT_EQ(res.exitCode, kScenarioFailed) << cmd;
        EXPECT_NE(res.message.find(GetParam().failure), std::string::npos)
            << cmd << ": " << res.message;
        EXPECT_EQ(fresh.findIncludingInactive("Probe")->getComponent<Probe>()->pings, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScenarioBadClickTest,
    ::testing::Values(BadClick{"Canvas/Off", "\"Canvas/Off\" is not interactable"},
                      BadClick{"Canvas/Hidden", "\"Canvas/Hidden\" is inactive"},
                      BadClick{"Canvas/Panel/Inner", "is inactive (a parent is inactive)"},
                      BadClick{"Canvas/Disabled", "the Button on \"Canvas/Disabled\" is disabled"},
                      BadClick{"Canvas/Nope", "no object at \"Canvas/Nope\""},
                      BadClick{"Canvas/Label",
                               "\"Canvas/Label\" has no Button (components: "
                               "Text)"}),
    testsupport::caseNames([](const BadClick& c) { return std::string(c.path); }));

TEST_F(ScenarioRunnerTest, click_and_tap_reach_the_wired_operation) {
    ASSERT_EQ(play("click Canvas/Ok\nexpect log count \"ping\" 1").exitCode, kScenarioPassed)
        << transcript();
    // A tap is delivered in the next frame's input phase, where the hit test finds the button.
    ASSERT_EQ(play("tap 640 360\nexpect log count \"ping\" 1\nframes 1\n"
                   "expect log count \"ping\" 2")
                  .exitCode,
              kScenarioPassed)
        << transcript();
    EXPECT_EQ(probe().pings, 2);
}

TEST_F(ScenarioRunnerTest, pointer_down_and_up_press_the_button_without_clicking) {
    ASSERT_EQ(play("pointer down Canvas/Ok").exitCode, kScenarioPassed);
    auto* b = rt.find("Canvas/Ok")->getComponent<Button>();
    EXPECT_TRUE(b->pressed());
    ASSERT_EQ(play("pointer up Canvas/Ok").exitCode, kScenarioPassed);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(probe().pings, 0);
}

TEST_F(ScenarioRunnerTest, press_holds_a_key_for_exactly_one_frame_and_hold_until_released) {
    ASSERT_EQ(play("press Space\nframes 3\nhold Space\nframes 2\nrelease Space\nframes 1").exitCode,
              kScenarioPassed);
    auto* k = rt.find("Probe")->getComponent<KeyProbe>();
    EXPECT_EQ(k->seen, "DH.U..DH.H.U.");
}

TEST_F(ScenarioRunnerTest, axes_and_touches_feed_the_input) {
    ASSERT_EQ(
        play("axis Horizontal -0.5\naxis \"Mouse X\" 2\ntouch begin 3 10 20\nframes 1").exitCode,
        kScenarioPassed);
    Input& in = rt.input();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 2.0f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 3);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    ASSERT_EQ(play("touch move 3 15 20\nframes 1").exitCode, kScenarioPassed);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.getTouch(0).deltaPosition.x, 5.0f);
    ASSERT_EQ(play("touch end 3 15 20\nframes 1\nframes 1").exitCode, kScenarioPassed);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(ScenarioRunnerTest, a_touch_can_hold_still_be_cancelled_or_drag_in_even_steps) {
    Input& in = rt.input();
    ASSERT_EQ(play("touch begin 1 10 20\nframes 1\ntouch stationary 1 10 20\nframes 1").exitCode,
              kScenarioPassed);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    ASSERT_EQ(play("touch cancel 1 10 20\nframes 1").exitCode, kScenarioPassed);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);

    // Down at the start, four moves of 5 px, up at the end: six frames.
    const std::uint64_t before = rt.time().frameCount;
    ASSERT_EQ(play("touch drag 2 0 0 20 0 4").exitCode, kScenarioPassed);
    EXPECT_EQ(rt.time().frameCount - before, 6u);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(in.getTouch(0).position.x, 20.0f);
}

TEST_F(ScenarioRunnerTest, call_passes_each_kind_of_argument) {
    ScenarioResult r = play(
        "call Probe Probe.SetInt 42\n"
        "call Probe Probe.SetFloat 2.5\n"
        "call Probe Probe.SetFlag true\n"
        "call Probe Probe.SetName \"a \\\"quoted\\\" name\"\n"
        "call Probe Probe.SetTarget @Canvas/Hidden\n"
        "call Probe Probe.Ping\n"
        "call Canvas/Slider Slider.set_value 1\n");  // a whole number where a float is taken
    ASSERT_EQ(r.exitCode, kScenarioPassed) << transcript();
    Probe& p = probe();
    EXPECT_EQ(p.i, 42);
    EXPECT_FLOAT_EQ(p.f, 2.5f);
    EXPECT_TRUE(p.b);
    EXPECT_EQ(p.s, "a \"quoted\" name");
    EXPECT_EQ(p.target, rt.findIncludingInactive("Canvas/Hidden"));
    EXPECT_EQ(p.pings, 1);
    EXPECT_FLOAT_EQ(rt.find("Canvas/Slider")->getComponent<Slider>()->value(), 1.0f);
}

struct BadCall {
    const char* line;
    const char* failure;
};

class ScenarioBadCallTest : public ScenarioRunnerTest,
                            public ::testing::WithParamInterface<BadCall> {};

TEST_P(ScenarioBadCallTest, fails_with_what_the_object_offers) {
    ScenarioResult r = play(GetParam().line);
    EXPECT_EQ(r.exitCode, kScenarioFailed);
    EXPECT_NE(r.message.find(GetParam().failure), std::string::npos) << r.message;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ScenarioBadCallTest,
    ::testing::Values(
        BadCall{"call Probe Probe.Fly",
                "Probe has no operation \"Fly\"; its operations: Ping(), SetInt(a whole number), "
                "SetFloat(a number), SetFlag(true or false), SetName(a text), SetTarget(an "
                "object (@PATH)), Later()"},
        BadCall{"call Probe Mover.Go",
                "\"Probe\" has no component Mover (components: Probe, KeyProbe)"},
        BadCall{"call Canvas/Ok Button.Press",
                "Button has no operation \"Press\"; its "
                "operations: none"},
        BadCall{"call Nowhere Probe.Ping", "no object at \"Nowhere\""},
        BadCall{"call Probe Probe.SetInt \"ten\"",
                "Probe.SetInt takes a whole number, not "
                "\"ten\""},
        BadCall{"call Probe Probe.SetInt 1.5", "takes a whole number, not \"1.5\""},
        BadCall{"call Probe Probe.SetInt", "Probe.SetInt takes a whole number, none given"},
        BadCall{"call Probe Probe.Ping 3", "Probe.Ping takes no argument, given \"3\""},
        BadCall{"call Probe Probe.SetTarget @Gone", "no object at \"Gone\""}),
    testsupport::caseNames([](const BadCall& c) { return std::string(c.line); }));

TEST_F(ScenarioRunnerTest, set_active_and_place_change_the_scene) {
    ASSERT_EQ(play("set active Canvas/Panel true\nexpect active Canvas/Panel/Inner\n"
                   "set active Canvas/Ok false\nexpect inactive Canvas/Ok")
                  .exitCode,
              kScenarioPassed)
        << transcript();
    rt.find("Spot")->transform().setEulerAngles({0, 90, 0});
    ASSERT_EQ(play("place Probe at Spot").exitCode, kScenarioPassed);
    const Transform& t = rt.find("Probe")->transform();
    EXPECT_NEAR((t.position() - Vec3{1, 2, 3}).length(), 0, 1e-5);
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
}

TEST_F(ScenarioRunnerTest, no_frames_run_once_the_game_asked_to_quit) {
    ASSERT_EQ(play("frames 2").exitCode, kScenarioPassed);
    rt.quit();
    ASSERT_EQ(play("frames 5\nexpect quit").exitCode, kScenarioPassed);
    EXPECT_EQ(rt.time().frameCount, 2u);
    EXPECT_NE(transcript().find("the game asked to quit"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, added_commands_parse_up_front_and_run_in_order) {
    std::string fill = "on";
    runner.addCommand("ads fill", [&fill](ScenarioArgs& a) -> ScenarioAction {
        std::size_t which = a.choice("an ad format", {"interstitial", "rewarded"});
        bool on = a.flag("on or off");
        return [&fill, which, on](ScenarioContext& ctx) {
            fill = std::string(which == 0 ? "interstitial " : "rewarded ") + (on ? "on" : "off");
            ctx.print("> ads: " + fill);
            return true;
        };
    });
    // An added expectation is usable after "until" as the built-in ones are.
    int polls = 0;
    runner.addCommand("expect ad polls", [&polls](ScenarioArgs& a) -> ScenarioAction {
        int n = a.integer("a count");
        return [&polls, n](ScenarioContext& ctx) {
            return ++polls >= n || ctx.fail("only " + std::to_string(polls) + " polls");
        };
    });
    EXPECT_TRUE(runner.hasCommand("ads fill"));
    EXPECT_FALSE(runner.hasCommand("ads"));

    ScenarioResult bad = play("ads fill banner off");
    EXPECT_EQ(bad.exitCode, kScenarioBadScript);
    EXPECT_NE(bad.message.find("expected an ad format (interstitial|rewarded), found \"banner\""),
              std::string::npos)
        << bad.message;
    EXPECT_EQ(fill, "on");

    ScenarioResult r = play("ads fill interstitial off\nuntil ad polls 3 within 1 seconds");
    ASSERT_EQ(r.exitCode, kScenarioPassed) << transcript();
    EXPECT_EQ(fill, "interstitial off");
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(rt.time().frameCount, 2u);
    EXPECT_NE(transcript().find("> ads: interstitial off"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, added_commands_replace_built_in_ones_of_the_same_name) {
    bool mine = false;
    runner.addCommand("echo", [&mine](ScenarioArgs& a) -> ScenarioAction {
        a.text("a text");
        return [&mine](ScenarioContext&) { return mine = true; };
    });
    ASSERT_EQ(play("echo \"x\"").exitCode, kScenarioPassed);
    EXPECT_TRUE(mine);
}

}  // namespace
}  // namespace scenario_test
