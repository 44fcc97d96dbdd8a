// Pebble pick-up points coming back, the slingshot's shot animation, and the spray bar's
// half-way reaction.
#include "minigames/slingshot_spray.h"

#include <gtest/gtest.h>

#include <string>

#include "game/minigames/fixture.h"
#include "minigames/balloon_filling.h"
#include "support/case_name.h"

using namespace eng;

namespace {

// Builds one pick-up point with its trigger box and a child object as its effect. The tests play
// the pick-up themselves, so what they measure is only how the collector brings the point back.
class PebbleTest : public minigame_test::MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        point = &object("PebblePoint", {3, 0, 3});
        box = &point->addComponent<BoxCollider>();
        box->isTrigger = true;
        effect = &object("Sparkle", {}, point);
        collector = &point->addComponent<PebbleCollector>();
        collector->particles = effect;
        frames(1);
    }
    /// What a pick-up does before it asks for the point back.
    void pickUp() {
        effect->setActive(false);
        box->setEnabled(false);
    }
    // Both halves have to be back: a point with its effect showing but its trigger still off
    // counts as taken.
    bool available() const { return box->enabled() && effect->activeSelf(); }

    GameObject *point = nullptr, *effect = nullptr;
    BoxCollider* box = nullptr;
    PebbleCollector* collector = nullptr;
};

TEST_F(PebbleTest, a_point_comes_back_10_s_after_enable_back) {
    pickUp();
    collector->EnableBack();
    // The two waits close in on the 10 s from both sides: still gone at 9.9 s, back at 10.1 s.
    seconds(9.9);
    EXPECT_FALSE(available());
    seconds(0.2);
    EXPECT_TRUE(available());
}

// Each call keeps its own wait. With calls at 0 s and 4 s the point returns at 10 s and again at
// 14 s; if the second call restarted the first wait, the check at 10.1 s would fail.
TEST_F(PebbleTest, two_calls_within_10_s_bring_the_point_back_10_s_after_each) {
    pickUp();
    collector->EnableBack();
    seconds(4);
    collector->EnableBack();
    seconds(6.1);
    EXPECT_TRUE(available());
    pickUp();  // taken again at once
    // The clock now stands at 10.1 + 3.7 = 13.8 s, just short of the second return.
    seconds(3.7);
    EXPECT_FALSE(available());
    seconds(0.3);  // 14 s after the start, 10 s after the second call
    EXPECT_TRUE(available());
}

TEST_F(PebbleTest, the_shot_sets_the_slingshot_animators_action_trigger) {
    auto& model = object("SlingshotModel");
    auto& anim = model.addComponent<Animator>();
    auto& shot = model.addComponent<slingshotanimation>();
    shot.anim = &anim;
    shot.ChangeAnim();
    // Read straight after the call, with no frame in between during which the animator could use
    // up the trigger.
    EXPECT_TRUE(anim.triggerSet("Action"));
}

// ---- Spray bar ------------------------------------------------------------------------------

class SprayBarTest : public minigame_test::MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        auto& canvas = object("Canvas");
        canvas.addComponent<Canvas>();
        exit = &object("SprayExit", {}, &canvas);
        exit->addComponent<Button>();
        auto& hint = object("Hint", {}, exit);
        hint.addComponent<HandIndicator>();
        hand = &uiObject<Image>("Hand", &hint);
        hand->setEnabled(false);
        exit->setActive(false);
        auto& barObject = object("SprayBar", {}, &canvas);
        fill = &barObject.addComponent<Image>();
        // The bar is emptied before the first frame runs, so the watcher cannot spend its single
        // reaction during set-up. The hand and the exit start switched off for a similar reason: a
        // test can then see them come on.
        fill->setFillAmount(0);
        watcher = &barObject.addComponent<SprayBarFilling>();
        watcher->ExitButton = exit;
        frames(1);
    }
    GameObject* exit = nullptr;
    Image *hand = nullptr, *fill = nullptr;
    SprayBarFilling* watcher = nullptr;
};

struct FillCase {
    float fill;
    bool reacts;
};
class SprayFillTest : public SprayBarTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SprayFillTest, only_a_bar_more_than_half_full_shows_the_exit_with_its_hint) {
    const FillCase c = GetParam();
    fill->setFillAmount(c.fill);
    // Two frames, not one: the bar is still over half on the second, and the sound must
    // nevertheless have played once.
    frames(2);
    EXPECT_EQ(exit->activeSelf(), c.reacts);
    EXPECT_EQ(hand->enabled(), c.reacts);
    EXPECT_EQ(played("goal"), c.reacts ? 1 : 0);
    EXPECT_EQ(watcher->filled(), c.reacts);
}

// 0.5 and 0.51 sit on either side of the limit: exactly half does not count as more than half.
INSTANTIATE_TEST_SUITE_P(Fills, SprayFillTest,
                         ::testing::Values(FillCase{0.3f, false}, FillCase{0.5f, false},
                                           FillCase{0.51f, true}, FillCase{1, true}),
                         testsupport::caseNames([](const FillCase& c) {
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, so the fill cannot go in with its decimal point.
                             return "filled_to_" + testsupport::num(c.fill);
                         }));

TEST_F(SprayBarTest, the_reaction_happens_once_even_if_the_bar_falls_and_rises_again) {
    fill->setFillAmount(0.6f);
    frames(1);
    // Switched off by hand so that a second reaction would show, as it would turn the exit on
    // again. The drop to 0.2 and the rise to 0.9 cross the half-way limit a second time.
    exit->setActive(false);
    fill->setFillAmount(0.2f);
    frames(1);
    fill->setFillAmount(0.9f);
    frames(3);
    EXPECT_EQ(played("goal"), 1);
    EXPECT_FALSE(exit->activeSelf());
}

}  // namespace
