// Commands that play a mini-game: holding a button over frames, and looking at a drawn line
// and at a body's velocity.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/scenario/scenario.h"
#include "engine/world/world.h"
#include "support/case_name.h"

using namespace eng;

namespace {

// Counts the frames its button is held.
class Charger : public Behaviour<Charger> {
  public:
    bool held = false;
    int heldFrames = 0, downs = 0, ups = 0;
    void Down() { held = true, ++downs; }
    void Up() { held = false, ++ups; }
    // Counts updates and not events, so a press that is never released would keep raising the
    // number.
    void update() override { heldFrames += held ? 1 : 0; }
    static void reflect(Reflect<Charger>& r) {
        r.op("Down", &Charger::Down);
        r.op("Up", &Charger::Up);
    }
};

// Sets its body moving once the scene has woken (the body exists from then on).
class Launcher : public Behaviour<Launcher> {
  public:
    void start() override { getComponent<Rigidbody>()->setVelocity({1, 2, 3}); }
};

void buildCourt(Runtime& rt, Scene&) {
    auto& charger = rt.createObject("Charger").addComponent<Charger>();
    auto& canvas = rt.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& b = rt.createObject("Throw", &canvas).addComponent<Button>();
    b.onPointerDown.addPersistent(charger, "Down");
    b.onPointerUp.addPersistent(charger, "Up");
    auto& path = rt.createObject("Path").addComponent<LineRenderer>();
    // Only the number of points is tested, so they all stay at the origin.
    path.points.assign(30, Vec3{});
    auto& ball = rt.createObject("Ball");
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    // With gravity on, one 0.02 s step at 9.81 would take about 0.2 from y, and the expected
    // velocity of 1 2 3 would no longer hold.
    rb.setUseGravity(false);
    ball.addComponent<Launcher>();
}

class PlayCommandsTest : public ::testing::Test {
  protected:
    PlayCommandsTest() : world(rt), runner(rt, out) {
        world.navCacheDir.clear();
        setPrefs(PrefStore::inMemory());
        rt.addScene(0, "Court", buildCourt);
    }
    ~PlayCommandsTest() override { setPrefs(nullptr); }
    ScenarioResult play(const std::string& script) {
        // A script that does not parse comes back as kScenarioBadScript, so a typo in a case meant
        // to fail cannot be mistaken for the kScenarioFailed it expects.
        if (!runner.load(script)) return {kScenarioBadScript, 0, "parse"};
        return runner.run();
    }
    Charger& charger() { return *rt.find("Charger")->getComponent<Charger>(); }

    Runtime rt;
    // Built from rt, so it is declared after it and destroyed before it.
    World world;
    std::ostringstream out;
    ScenarioRunner runner;
};

TEST_F(PlayCommandsTest, hold_button_presses_for_the_given_frames_then_lets_go) {
    // The three frames after the hold would raise heldFrames to 15 if the button were not let go.
    ASSERT_EQ(play("frames 1\nhold button Canvas/Throw 12\nframes 3").exitCode, kScenarioPassed)
        << out.str();
    EXPECT_EQ(charger().downs, 1);
    EXPECT_EQ(charger().ups, 1);
    EXPECT_EQ(charger().heldFrames, 12);
    EXPECT_FALSE(rt.find("Canvas/Throw")->getComponent<Button>()->pressed());
}

struct CheckCase {
    const char* script;
    bool passes;
};
class PlayCheckTest : public PlayCommandsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PlayCheckTest, line_and_velocity_expectations_compare_what_the_game_holds) {
    const CheckCase c = GetParam();
    // The leading frame lets Launcher::start() set the velocity before the check reads it.
    const ScenarioResult r = play(std::string("frames 1\n") + c.script);
    EXPECT_EQ(r.exitCode, c.passes ? kScenarioPassed : kScenarioFailed) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, PlayCheckTest,
    ::testing::Values(CheckCase{"expect line Path points 30", true},
                      CheckCase{"expect line Path points 29", false},
                      CheckCase{"expect line Ball points 30", false},  // no LineRenderer there
                      CheckCase{"expect velocity Ball 1 2 3", true},
                      CheckCase{"expect velocity Ball 1 2 3.005", true},
                      CheckCase{"expect velocity Ball 1 2 3.5", false},
                      CheckCase{"expect velocity Ball 1 2 3.5 within 0.6", true},
                      CheckCase{"expect velocity Path 0 0 0", false},  // no Rigidbody there
                      CheckCase{"hold button Nowhere 3", false}),
    testsupport::caseNames([](const CheckCase& c) { return std::string(c.script); }));

TEST_F(PlayCommandsTest, malformed_lines_are_refused_before_anything_runs) {
    for (const char* bad : {"hold button Canvas/Throw", "hold button Canvas/Throw -2",
                            "expect line Path 30", "expect velocity Ball 1 2"}) {
        // A new runner for each line keeps one line's errors from counting against the next. The
        // lines lack, in turn, a frame count, a count of at least 0, the word "points" and the z
        // component.
        ScenarioRunner fresh(rt, out);
        EXPECT_FALSE(fresh.load(bad)) << bad;
    }
}

}  // namespace
