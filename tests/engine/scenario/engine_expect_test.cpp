// Expectations on the log's order and levels, the device, input, tweens, sound, animators and
// the application's focus.
#include "support/case_name.h"
#include "tests/engine/scenario/fixture.h"

namespace scenario_test {
namespace {

/// Writes the log lines, plays the clips and moves the animator the tests look for.
class Noisy : public Behaviour<Noisy> {
  public:
    // Written by onApplicationPause alone, while the scripted cases see the same change through
    // the log lines written there.
    bool paused = false;
    // Everything the cases look for is produced here in one go, so each script needs only a single
    // frame before its check. The order of the log calls matters: the log order cases rely on
    // "Level Started 1" coming before "Level Started 2" and "done".
    void start() override {
        log::info("Level Started 1");
        log::warning("low fuel");
        log::info("Level Started 2");
        log::error("broken door");
        log::info("done");
        // Bound by reference so that the name lands in the component's own clip; a copy would
        // leave the source's clip unnamed and the "Click" cases would fail.
        auto& src = getComponent<AudioSource>()->clip;
        src.name = "Click";
        getComponent<AudioSource>()->setVolume(0.5f);
        getComponent<AudioSource>()->play();
        // The scale multiplies the volume set above: 0.5 * 0.5 = 0.25, the volume the "Win" cases
        // expect. Changing either factor changes that number.
        getComponent<AudioSource>()->playOneShot({"Win"}, 0.5f);
        auto* an = getComponent<Animator>();
        an->setBool("Sitting", true);
        an->setFloat("Speed", 2.5f);
        an->play("Sit");
        Runtime& r = gameObject().runtime();
        r.device().vibrate();
        r.device().setSleepTimeout(-1);
        r.device().showToast("Saved");
        r.input().multiTouchEnabled = false;
        // Ten is long enough for the tween to be still running after one frame, which "expect
        // tweens 1" depends on.
        r.tweens().localMove(gameObject(), {1, 0, 0}, 10);
    }
    void onApplicationPause(bool p) override {
        paused = p;
        log::info(p ? "paused" : "resumed");
    }
};

// Noisy's start() uses the AudioSource and Animator without a null check, so both must be on the
// object with it. "Quiet" carries neither, which gives the failure cases an object without an
// Animator.
void buildNoisy(Runtime& rt, Scene&) {
    GameObject& o = rt.createObject("Noisy");
    o.addComponent<AudioSource>();
    o.addComponent<Animator>();
    o.addComponent<Noisy>();
    rt.createObject("Quiet");
}

class EngineExpectTest : public ScenarioRunnerTest,
                         public ::testing::WithParamInterface<const char*> {
  protected:
    EngineExpectTest() { rt.addScene(2, "Noisy", buildNoisy); }
};

TEST_P(EngineExpectTest, holds_after_the_first_frame) {
    // The parameter is appended as script text, so one case may hold several lines, as the pause
    // and resume case does.
    ScenarioResult r = play(std::string("start 2\nframes 1\n") + GetParam());
    EXPECT_EQ(r.exitCode, kScenarioPassed) << transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Holding, EngineExpectTest,
    ::testing::Values("expect log order \"Level Started 1\" \"Level Started 2\" \"done\"",
                      "expect error \"broken door\"", "expect warning \"low fuel\"",
                      "expect log starting \"Level Started\"",
                      "expect log count starting \"Level Started\" 2",
                      "expect clip \"Click\" times 1 volume 0.5", "expect clip \"Win\" volume 0.25",
                      "expect no clip \"Lose\"", "expect clip \"Lose\" times 0",
                      "expect vibrations 1", "expect sleep timeout -1", "expect toast \"Saved\"",
                      "expect multitouch off", "expect tweens 1", "expect animator Noisy state Sit",
                      "expect animator Noisy bool Sitting true",
                      "expect animator Noisy float Speed 2.5",
                      "expect animator Noisy trigger Jump clear", "expect app running",
                      "app pause\nexpect app paused\nexpect log \"paused\"\napp resume\n"
                      "expect log order \"paused\" \"resumed\"",
                      "clear clips\nexpect no clip \"Click\""),
    testsupport::caseNames([](const char* line) { return std::string(line); }));

// One failing check and a fragment that must occur in its failure message; the rest of the message
// is left free.
struct Bad {
    const char* line;
    const char* failure;
};
class EngineExpectFails : public ScenarioRunnerTest, public ::testing::WithParamInterface<Bad> {
  protected:
    EngineExpectFails() { rt.addScene(2, "Noisy", buildNoisy); }
};

TEST_P(EngineExpectFails, saying_what_it_found) {
    ScenarioResult r = play(std::string("start 2\nframes 1\n") + GetParam().line);
    // Asking for kScenarioFailed rather than any non-pass keeps a malformed line, which ends in
    // kScenarioBadScript, from counting as a failed expectation.
    EXPECT_EQ(r.exitCode, kScenarioFailed) << transcript();
    EXPECT_NE(r.message.find(GetParam().failure), std::string::npos) << r.message;
}

// Eighteen plays in all: the failure names the latest sixteen and counts the rest.
std::string manyPlays() {
    std::string s;
    // start() has already played "Click" and "Win", so these sixteen calls push exactly those two
    // out of the list. The message then reads "2 earlier" and goes on with "Click" entries only.
    for (int i = 0; i < 16; ++i) s += "call Noisy AudioSource.Play\n";
    return s + "expect clip \"Lose\"";
}
// Bad keeps only a pointer, so the text needs static storage; the c_str() of a temporary would
// dangle by the time the case runs.
const std::string kManyPlays = manyPlays();

INSTANTIATE_TEST_SUITE_P(
    Failing, EngineExpectFails,
    ::testing::Values(
        Bad{"expect log order \"done\" \"Level Started 1\"",
            "no line \"Level Started 1\" after \"done\""},
        Bad{"expect error \"low fuel\"", "no error \"low fuel\" (it has it at another level)"},
        Bad{"expect log count starting \"Level\" 1", "has 2 lines starting \"Level\", expected 1"},
        Bad{"expect clip \"Click\" times 2", "played 1 times, expected 2"},
        Bad{"expect clip \"Lose\"", "did not play (played: \"Click\" at 0.5, \"Win\" at 0.25)"},
        Bad{kManyPlays.c_str(),
            "did not play (played: 2 earlier, then \"Click\" at 0.5, \"Click\""},
        Bad{"expect vibrations 2", "vibrated 1 times, expected 2"},
        Bad{"expect toast \"Lost\"", "no toast \"Lost\" (toasts: \"Saved\")"},
        Bad{"expect tweens 0", "1 tweens are running, expected 0"},
        Bad{"expect animator Noisy state Idle", "is in \"Sit\", expected \"Idle\""},
        Bad{"expect animator Quiet state Idle", "\"Quiet\" has no Animator"},
        Bad{"expect app paused", "the application is running"}),
    testsupport::caseNames([](const Bad& c) { return std::string(c.line); }));

TEST_F(ScenarioRunnerTest, log_order_needs_at_least_two_lines) {
    ScenarioResult r = play("expect log order \"a\"");
    // Too few lines is an error in the script itself, so the result differs from an order that did
    // not hold, and no scene has to be started to see it.
    EXPECT_EQ(r.exitCode, kScenarioBadScript);
    EXPECT_NE(r.message.find("at least two log lines"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace scenario_test
