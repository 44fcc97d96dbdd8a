// Boxing: the countdown's texts and times, its pause and its single run, the camera lock, and
// the bout's start and victory.
#include "minigames/boxing.h"

#include <gtest/gtest.h>

#include <string>

#include "game/minigames/fixture.h"

using namespace eng;

namespace {

// Checks the countdown and the bout separately. Activating the countdown's object sets it going;
// it changes the label, locks the camera for a second and fires an event that the fixture counts.
// The bout is driven by StartBoxing, which moves the player and swaps the buttons, and by
// EndBoxing, which plays the victory and completes the fighter's step after a delay. Both kinds of
// wait follow the runtime's time scale, so a scale of 0 holds them.
class BoxingTest : public minigame_test::MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        auto& canvas = object("Canvas");
        canvas.addComponent<Canvas>();
        countdownObject = &object("FightText", {}, &canvas);
        label = &countdownObject->addComponent<Text>();
        label->text = "Ready?";
        // Deactivated before the countdown component is added, so that nothing runs until a test
        // activates the object.
        countdownObject->setActive(false);
        countdown = &countdownObject->addComponent<FightText>();
        // The listener captures the fixture, so its connection is kept as a member alongside the
        // counter it raises.
        started = countdown->completeEvent.addListener([this] { ++fightsStarted; });

        ring = &object("RingSpot", {20, 0.5f, 3});
        // A half turn makes the rotation check meaningful, since a player left unrotated would
        // fail it.
        ring->transform().setEulerAngles({0, 180, 0});
        fightControls = &object("FightButtons", {}, &canvas);
        fightControls->setActive(false);
        joystick = &object("Joystick", {}, &canvas);
        inventory = &object("Inventory", {}, &canvas);
        fighter = &object("Fighter", {20, 0, 5});
        // The fighter has a step of its own, separate from the one in the base fixture.
        fighterStep = &fighter->addComponent<StepHandler>();
        game = &object("Boxing").addComponent<BoxingGame>();
        game->playerPosition = ring;
        game->Fighter = fighter;
        game->enableButtons = fightControls;
        game->disableButtons = {joystick, inventory};
        frames(1);
    }

    GameObject *countdownObject = nullptr, *ring = nullptr, *fightControls = nullptr;
    GameObject *joystick = nullptr, *inventory = nullptr, *fighter = nullptr;
    Text* label = nullptr;
    FightText* countdown = nullptr;
    StepHandler* fighterStep = nullptr;
    BoxingGame* game = nullptr;
    int fightsStarted = 0;
    Connection started;
};

TEST_F(BoxingTest, the_countdown_waits_while_the_game_is_paused) {
    countdownObject->setActive(true);
    seconds(1);
    // Frames go on running at a scale of 0, but no game time passes, so 5 s of frames must leave
    // the label at "3".
    rt.setTimeScale(0);
    seconds(5);
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(fightsStarted, 0);
    rt.setTimeScale(1);
    // Game time is now 1 + 2.9 = 3.9 s, enough for the fight to start; the 5 paused seconds do not
    // count.
    seconds(2.9);
    EXPECT_EQ(fightsStarted, 1);
}

TEST_F(BoxingTest, the_countdown_runs_once_per_scene) {
    countdownObject->setActive(true);
    // Longer than the 3.9 s within which the pause test sees the fight start, so the first run is
    // over before the second activation.
    seconds(4);
    countdownObject->setActive(true);
    seconds(4);
    EXPECT_EQ(fightsStarted, 1);
    EXPECT_EQ(label->text, "1");
}

TEST_F(BoxingTest, the_countdown_locks_the_player_camera_for_a_second) {
    countdownObject->setActive(true);
    frames(1);
    EXPECT_TRUE(camera->lockCamera);
    seconds(1.1);
    EXPECT_FALSE(camera->lockCamera);
}

TEST_F(BoxingTest, the_start_puts_the_player_in_the_ring_and_swaps_the_buttons) {
    game->StartBoxing();
    EXPECT_EQ(player->transform().position(), ring->transform().position());
    // The angle between the rotations is compared, not their components, because a quaternion and
    // its negative are the same rotation.
    EXPECT_NEAR(Quat::angle(player->transform().rotation(), ring->transform().rotation()), 0,
                1e-3f);
    EXPECT_FALSE(joystick->activeSelf());
    EXPECT_FALSE(inventory->activeSelf());
    EXPECT_TRUE(fightControls->activeSelf());
}

struct VictoryCase {
    const char* name;
    bool armed;
    float timeScale;
    // Seconds of frames at normal speed, not of game time, so the paused case runs 600 frames
    // while its delay stands still.
    double wait;
    bool completed;
};
class VictoryTest : public BoxingTest, public ::testing::WithParamInterface<VictoryCase> {};

TEST_P(VictoryTest, victory_plays_at_once_and_completes_the_armed_step_3_s_later) {
    const VictoryCase c = GetParam();
    // The number given here is the one the log line names on completion.
    if (c.armed) fighterStep->setMe(2);
    rt.setTimeScale(c.timeScale);
    game->EndBoxing();
    // Checked before any frame runs, so the victory must show at once even in the paused case.
    EXPECT_TRUE(playerAnimator->getBool("VictoryBool"));
    EXPECT_EQ(playerAnimator->currentState(), "Victory");
    seconds(c.wait);
    // An armed step stays active until it completes, and a step that was never armed is inactive
    // throughout.
    EXPECT_EQ(fighterStep->StepActive, c.armed && !c.completed);
    EXPECT_EQ(logMentions("step 2 completed"), c.completed);
}

// The waits of 2.9 and 3.1 s bracket the 3 s delay. The unarmed case waits just as long but must
// log nothing.
INSTANTIATE_TEST_SUITE_P(Cases, VictoryTest,
                         ::testing::Values(VictoryCase{"not_before_3_s", true, 1, 2.9, false},
                                           VictoryCase{"after_3_s", true, 1, 3.1, true},
                                           VictoryCase{"paused", true, 0, 10, false},
                                           VictoryCase{"step_not_armed", false, 1, 3.1, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
