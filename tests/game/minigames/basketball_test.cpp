// Basketball: the charge bar and its strength, the drawn path, the throw along it, the locks on
// the throw button, goals through the hoop's trigger, and the end of the game.
#include "minigames/basketball.h"

#include <gtest/gtest.h>

#include <string>

#include "game/minigames/fixture.h"
#include "support/case_name.h"

using namespace eng;

namespace {

// Plays the basketball game from start to end on a small court and checks what each stage leaves
// behind. A press charges the throw from the bar and draws the path, a release starts the throw
// animation, and Shoot launches a copy of the ball template with the strength last drawn. Tests
// mostly call Shoot themselves; one lets an animation event do it. Goal, the reload and the end of
// the game are then read from the shooter, the step counter, the labels and the camera. A press
// needs the game started and its first second over, which startReady provides.
class BasketballTest : public minigame_test::MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        auto& court = object("Court", {0, 0, 10});
        spot = &object("PlayingSpot", {0, 0, 10}, &court);
        spot->addComponent<BoxCollider>().isTrigger = true;
        // The hand is 0.1 lower than the shooting point, so the throw test can tell which of the
        // two the ball starts from.
        hand = &object("BallInHand", {0.3f, 1.5f, 10.4f}, &court);
        hand->setActive(false);
        aim = &object("ShootingPoint", {0.3f, 1.6f, 10.4f}, &court);
        // Its right axis, reversed, points along +z and a little up.
        aim->transform().setEulerAngles({0, 90, -20});
        auto& shelf = object("Templates");
        // The ball template stays under an inactive parent, so it takes no part in the scene
        // itself; throws use copies of it.
        shelf.setActive(false);
        ballTemplate = &object("Ball", {}, &shelf);
        ballTemplate->addComponent<SphereCollider>().radius = 0.12f;
        ballTemplate->addComponent<Rigidbody>().setKinematic(true);
        ballTemplate->addComponent<BasketBall>();

        auto& canvas = object("Canvas");
        canvas.addComponent<Canvas>();
        throwButton = &uiObject<Button>("Throw", &canvas);
        throwButton->gameObject().setActive(false);
        bar = &uiObject<Slider>("Bar", &canvas);
        bar->gameObject().setActive(false);
        goalPanel = &object("GoalPanel", {}, &canvas);
        goalLabel = &uiObject<Text>("GoalCount", goalPanel);
        // A leftover value, so that reading "0" after the start proves the label was rewritten.
        goalLabel->text = "7";
        // These objects begin active. A test that finds one of them hidden therefore shows that
        // the game hid it.
        goalText = &object("GoalText", {}, &canvas);
        basketText = &object("BasketText", {}, &canvas);
        exitButton = &object("Exit", {}, &canvas);
        movement = &object("Movement", {}, &canvas);
        confetti = &object("Confetti", {0, 3, 20}).addComponent<ParticleSystem>();

        auto& game = object("BasketballGame", {}, &court);
        shooter = &game.addComponent<BasketballShooter>();
        shooter->ball = ballTemplate;
        shooter->ballInHand = hand;
        shooter->ShootingPoint = aim;
        shooter->playingPosition = spot;
        shooter->trajectoryLine = &object("Path").addComponent<LineRenderer>();
        shooter->playerAnimator = playerAnimator;
        shooter->inputManager = input;
        shooter->ThrowingButton = throwButton;
        shooter->Bar = bar;
        shooter->GoalText = goalText;
        shooter->BasketText = basketText;
        shooter->ExitButton = exitButton;
        shooter->MovementCanvas = movement;
        shooter->GoalTextObject = goalPanel;
        shooter->GoalTextUI = goalLabel;
        shooter->Confegti = {confetti};
        shooter->stepHandler = &step->gameObject();
        // The game's start-up runs in this frame, so every reference above has to be set before
        // it.
        frames(1);
    }

    /// Starts the game and waits out the first second's lock.
    void startReady() {
        shooter->StartPlayingBasketBall();
        // This is 63 frames, three more than the one-second lock lasts. A press made earlier would
        // be ignored.
        seconds(1.05);
    }
    /// The aim as the game takes it: the shooting point's right axis reversed.
    Vec3 aimDirection() const { return (-aim->transform().right()).normalized(); }
    Vec3 gravity() const { return world.gravity(); }

    GameObject *spot = nullptr, *hand = nullptr, *aim = nullptr, *ballTemplate = nullptr;
    GameObject *goalPanel = nullptr, *goalText = nullptr, *basketText = nullptr;
    GameObject *exitButton = nullptr, *movement = nullptr;
    Button* throwButton = nullptr;
    Slider* bar = nullptr;
    Text* goalLabel = nullptr;
    ParticleSystem* confetti = nullptr;
    BasketballShooter* shooter = nullptr;
};

// Compares each component on its own, so a failure names the axis that is off.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// ---- Charge and strength --------------------------------------------------------------------

struct ChargeCase {
    float bar;
    float charge;
    float factor;  ///< charge over maxChargeTime (2)
};
class ChargeTest : public BasketballTest, public ::testing::WithParamInterface<ChargeCase> {};

// The bar is set before the press, so the press must leave its value alone. One frame is needed
// because the charge is taken from the bar during the update, not at the press.
TEST_P(ChargeTest, the_bar_value_sets_the_charge_and_the_strength_factor) {
    const ChargeCase c = GetParam();
    startReady();
    bar->setValue(c.bar);  // a bar speed of 0 holds it there
    shooter->ButtonDownHandle();
    frames(1);
    EXPECT_FLOAT_EQ(shooter->charge(), c.charge);
    EXPECT_FLOAT_EQ(shooter->charge() / shooter->maxChargeTime, c.factor);
}

INSTANTIATE_TEST_SUITE_P(BarValues, ChargeTest,
                         ::testing::Values(ChargeCase{0.2f, 0.3f, 0.15f},
                                           ChargeCase{0.29f, 0.3f, 0.15f}, ChargeCase{0.3f, 2, 1},
                                           ChargeCase{0.5f, 2, 1}, ChargeCase{0.7f, 2, 1},
                                           ChargeCase{0.8f, 1.2f, 0.6f},
                                           ChargeCase{0.95f, 1.2f, 0.6f}),
                         testsupport::caseNames([](const ChargeCase& c) {
                             return "bar_at_" + testsupport::num(c.bar);
                         }));

TEST_F(BasketballTest, the_first_frame_of_a_press_draws_the_path_with_a_charge_of_0_3) {
    startReady();
    bar->setValue(0.5f);
    shooter->ButtonDownHandle();
    // The bar at 0.5 stands for a full charge, but this first frame draws before the charge is
    // updated, so the path still uses the 0.3 set by the press.
    frames(1);
    const auto& p = shooter->path();
    ASSERT_EQ(p.size(), 30u);
    EXPECT_GT(aimDirection().z, 0.8f);  // towards the hoop, a little up
    EXPECT_GT(aimDirection().y, 0.2f);
    // Thirty points cover 2 s, so neighbours are 1/15 s apart.
    const float t = 2.0f / 30;
    const Vec3 first = aim->transform().position();
    expectNear(p[0], first);
    // The factor 0.15 gives a speed of 1.5, so the second point lies 0.1 further along the aim and
    // about 0.022 lower through gravity.
    expectNear(p[1], first + aimDirection() * (10 * 0.15f) * t + gravity() * (t * t * 0.5f));
    EXPECT_EQ(shooter->trajectoryLine->positionCount(), 30u);
    // The drawn line must hold the same points as the path that the throw relies on.
    expectNear(shooter->trajectoryLine->points[1], p[1]);
}

TEST_F(BasketballTest, the_bar_turns_just_past_0_9_and_just_below_0_1) {
    startReady();
    // At 60 frames per second this moves the bar 0.02 a frame. The direction changes only after a
    // limit is passed, so the bar may overshoot by up to one such step.
    shooter->speedOfBar = 1.2f;
    bar->setValue(0);
    shooter->ButtonDownHandle();
    float top = 0, bottomAfterTop = 1;
    bool fell = false;
    // The rise to 0.9 takes about 46 frames and the fall to 0.1 about 41, so 120 frames hold both
    // turns with some to spare.
    for (int i = 0; i < 120; ++i) {
        const float before = bar->value();
        frames(1);
        if (bar->value() < before) fell = true;
        // The top is recorded only until the first fall and the bottom only from then on.
        // Otherwise the starting value of 0 would pass for the lower turn.
        if (!fell) top = std::max(top, bar->value());
        if (fell) bottomAfterTop = std::min(bottomAfterTop, bar->value());
    }
    EXPECT_GT(top, 0.9f);
    EXPECT_LT(top, 0.9f + 1.2f / 60 + 1e-4f);
    // The turn must lie below 0.1 but by no more than one step of 0.02; the extra 1e-4 covers
    // float rounding.
    EXPECT_LT(bottomAfterTop, 0.1f);
    EXPECT_GT(bottomAfterTop, 0.1f - 1.2f / 60 - 1e-4f);
}

// ---- The throw ------------------------------------------------------------------------------

TEST_F(BasketballTest, a_full_strength_throw_leaves_with_the_aim_times_10_plus_gravity_over_30) {
    startReady();
    bar->setValue(0.5f);
    shooter->ButtonDownHandle();
    frames(2);  // the second frame draws with the full charge of the first
    shooter->ButtonUpHandle();
    EXPECT_EQ(playerAnimator->currentState(), "ThrowBall");
    // The button locks at the release, before any ball exists, so a second press cannot slip in
    // during the animation.
    EXPECT_FALSE(throwButton->interactable);
    // Called directly in place of the animation's event, which this test does not set up.
    shooter->Shoot();
    ASSERT_NE(shooter->lastBall(), nullptr);
    // No frame has run since the launch, so this is the pure starting velocity: 10 along the aim
    // plus gravity over 30, about 0.33 downwards.
    expectNear(shooter->lastBall()->velocity(), aimDirection() * 10 + gravity() / 30);
    EXPECT_FALSE(hand->activeSelf());
    expectNear(shooter->lastBall()->transform().position(), hand->transform().position());
}

TEST_F(BasketballTest, the_throw_animation_launches_the_ball_at_its_release_moment) {
    // Binds the method by name to the throw state. It has to be added before the release, since
    // that is what starts the state.
    playerAnimator->addEvent("ThrowBall", 0.3f).addPersistent(*shooter, "Shoot");
    startReady();
    shooter->ButtonDownHandle();
    frames(1);
    shooter->ButtonUpHandle();
    // Fifteen frames are 0.25 s, before the event at 0.3; five more reach 0.33 s, after it.
    frames(15);
    EXPECT_EQ(shooter->lastBall(), nullptr);
    frames(5);
    EXPECT_NE(shooter->lastBall(), nullptr);
}

// ---- Locks on the throw button ----------------------------------------------------------------

TEST_F(BasketballTest, a_press_while_a_ball_is_in_flight_is_ignored_until_the_reload) {
    startReady();
    bar->setValue(0.5f);
    shooter->ButtonDownHandle();
    frames(2);
    shooter->ButtonUpHandle();
    shooter->Shoot();
    seconds(1);
    // An accepted press would put the charge back to 0.3, so the 2 read below shows that this one
    // was ignored.
    shooter->ButtonDownHandle();
    frames(1);
    EXPECT_TRUE(shooter->locked());
    EXPECT_FLOAT_EQ(shooter->charge(), 2);  // unchanged since the release
    // Brings the time since the throw to about 2.6 s, by which the reload is over: the lock is
    // gone, the bar is at 0 and the player holds a ball again.
    seconds(1.6);
    EXPECT_FALSE(shooter->locked());
    EXPECT_TRUE(throwButton->interactable);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(basketText->activeSelf());
    EXPECT_EQ(playerAnimator->currentState(), "HoldingBall");
    shooter->ButtonDownHandle();
    // Read without a frame in between, so the press itself sets the charge to 0.3.
    EXPECT_FLOAT_EQ(shooter->charge(), 0.3f);
}

// ---- Goals ----------------------------------------------------------------------------------

TEST_F(BasketballTest, a_ball_through_the_goal_point_counts_a_goal_and_steps_the_counter) {
    // Arms the step with a count of 3; a single goal must leave 2.
    step->setMe(0, 3);
    startReady();
    bar->setValue(0.5f);
    shooter->ButtonDownHandle();
    frames(2);
    shooter->ButtonUpHandle();
    // The goal trigger where the path passes half a second out.
    const Vec3 at = shooter->path()[7];
    // The trigger is made after the release because its place comes from the final path. Point 7
    // is 7/15 s out, about 0.47 s.
    auto& goal = object("GoalPoint", at);
    goal.addComponent<BoxCollider>().isTrigger = true;
    // A ball at speed 10 moves about 0.17 a frame, so it cannot skip a box of 0.8. The size also
    // absorbs the 0.1 between the hand, where the ball starts, and the drawn path.
    goal.getComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
    shooter->Shoot();
    seconds(1);
    EXPECT_EQ(shooter->goals(), 1);
    EXPECT_EQ(goalLabel->text, "1");
    EXPECT_EQ(step->stepCounter, 2);
    EXPECT_TRUE(goalText->activeSelf());
    EXPECT_FALSE(basketText->activeSelf());
    // Exactly one burst: passing through the trigger counts once, not once for each frame inside
    // it.
    EXPECT_EQ(confetti->playCount, 1);
}

TEST_F(BasketballTest, a_goal_after_the_game_ended_steps_only_the_counter) {
    step->setMe(0, 3);
    startReady();
    // Goal still reaches the step after the game has ended, but the score, the text and the
    // confetti depend on the game running.
    shooter->CancelThrowing();
    shooter->Goal();
    EXPECT_EQ(step->stepCounter, 2);
    EXPECT_EQ(shooter->goals(), 0);
    EXPECT_FALSE(goalText->activeSelf());
    EXPECT_EQ(confetti->playCount, 0);
}

TEST_F(BasketballTest, a_goal_while_the_step_is_not_armed_changes_only_the_display) {
    startReady();
    shooter->Goal();
    shooter->Goal();
    EXPECT_EQ(shooter->goals(), 2);
    EXPECT_EQ(goalLabel->text, "2");
    // The step was never armed here, and scoring must not arm it.
    EXPECT_FALSE(step->StepActive);
}

// ---- Start and end --------------------------------------------------------------------------

TEST_F(BasketballTest, the_start_places_the_player_and_swaps_the_controls_and_the_camera) {
    shooter->StartPlayingBasketBall();
    EXPECT_EQ(player->transform().parent(), &spot->transform());
    EXPECT_EQ(player->transform().position(), spot->transform().position());
    // The spot's trigger is off while the game runs and comes back on when it ends.
    EXPECT_FALSE(spot->getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(hand->activeSelf());
    // The camera can only enter this state because the fixture registers one by that name.
    EXPECT_EQ(camera->currentStateName(), "BasketBall");
    EXPECT_EQ(playerAnimator->currentState(), "HoldingBall");
    EXPECT_FALSE(miniMap->activeSelf());
    EXPECT_FALSE(movement->activeSelf());
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_TRUE(exitButton->activeSelf());
    EXPECT_EQ(goalLabel->text, "0");
    EXPECT_EQ(played("click"), 1);
}

TEST_F(BasketballTest, the_start_button_pressed_again_ends_the_game_and_gives_back_the_controls) {
    startReady();
    // The start call works as a toggle: while the game runs, it ends it.
    shooter->StartPlayingBasketBall();
    EXPECT_FALSE(shooter->running());
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(spot->getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(camera->currentStateName(), "Default");
    EXPECT_EQ(playerAnimator->currentState(), "BallCancelThrow");
    EXPECT_TRUE(miniMap->activeSelf());
    EXPECT_TRUE(movement->activeSelf());
    EXPECT_FALSE(exitButton->activeSelf());
    // Ending also deactivates the object that holds the shooter, so a new start has to work from
    // an inactive object, as the next test does.
    EXPECT_FALSE(shooter->gameObject().activeSelf());
    EXPECT_EQ(played("click"), 2);
}

TEST_F(BasketballTest, starting_again_after_an_end_shows_a_goal_count_of_0) {
    startReady();
    shooter->Goal();
    shooter->CancelThrowing();
    shooter->StartPlayingBasketBall();
    EXPECT_EQ(goalLabel->text, "0");
    EXPECT_EQ(shooter->goals(), 0);
}

TEST_F(BasketballTest, a_later_controller_leaves_the_first_as_the_instance) {
    auto& other = object("OtherGame").addComponent<BasketballShooter>();
    frames(1);
    // The first shooter keeps the shared instance, and the later one stays active rather than
    // being removed.
    EXPECT_EQ(BasketballShooter::instance.get(), shooter);
    EXPECT_TRUE(other.gameObject().activeSelf());
}

}  // namespace
