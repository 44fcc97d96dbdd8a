// The combination locker: the dial's window around each target, drags and their turn, the
// third step's effects in order, a fresh combination per opening, and a locker that starts
// unlocked.
#include "interactions/locker_handler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/level_manager.h"
#include "game/interactions/door_fixture.h"

using namespace doors;

namespace {

// Puts a locker and its dial screen on top of DoorTest's door. A test opens the screen, sets its
// own targets and drags one finger; the dial drives the locker and the locker drives the door.
// Locker and door both report into the inherited events list, so their order can be compared.
class LockerTest : public DoorTest {
  protected:
    void SetUp() override {
        DoorTest::SetUp();
        rt.setScreenSize(1280, 720);
        auto& director = rt.createObject("Level");
        lm = &director.addComponent<LevelManager>();
        lm->setEnabled(false);  // its references without its start-up
        for (auto* ref :
             {&lm->Joystick, &lm->MovementButtons, &lm->ActionButton, &lm->InventoryPanel})
            *ref = &rt.createObject("Control");

        // The door has to exist first: makeDoor sets frame and door, which the locker and the
        // listeners below use. It starts with autoOpen and its trigger collider off, so a test can
        // tell that unlocking turned them on.
        makeDoor([](vLocker& d) { d.autoOpen = false; });
        frame->getComponent<eng::BoxCollider>()->setEnabled(false);
        auto& lockerObj = rt.createObject("Locker");
        locker = &lockerObj.addComponent<LockerHandler>();
        locker->lockerDoor = frame;
        // Stores the door's state at the moment of the call, which shows whether the unlocking
        // came before the swing.
        keep.push_back(locker->onUnlocked.addListener([this] {
            events.push_back(std::string("onUnlocked, door ") + fieldToString(door->state));
        }));
        // Registered after the fixture's own onStartOpen recorder, so "door opens" follows
        // "onStartOpen" in the list.
        keep.push_back(door->onStartOpen.addListener([this] { events.push_back("door opens"); }));

        auto& screen = rt.createObject("DialScreen");
        screen.addComponent<eng::UiRect>();
        auto& dialObj = rt.createObject("Dial", &screen);
        auto& paddle = rt.createObject("Paddle", &screen);
        indication = &rt.createObject("Indication");
        indication->setActive(false);
        dial = &screen.addComponent<RotateAndAnimateUI>();
        dial->dialer = &dialObj.addComponent<eng::UiRect>();
        dial->LockPaddle = &paddle;
        dial->Indication = indication;
        // Start-up runs here, once the dial's references are set, and leaves the screen hidden.
        // The clear then drops whatever start-up announced.
        frames(1);
        events.clear();
    }
    void TearDown() override {
        // The instance is static while this test's dial belongs to rt, which goes away with the
        // fixture, so it is cleared before the next test builds its own dial.
        RotateAndAnimateUI::instance.reset();
        DoorTest::TearDown();
    }

    void openScreen() {
        locker->StartMiniGame();
        locker->SetLocker(frame);
        frames(1);
    }
    // Call this after openScreen, because an opening draws a new combination and would replace
    // these angles.
    void setTargets(float a, float b, float c) { dial->combinationAngles = {a, b, c}; }
    /// Puts a finger down, then moves it so that the dial stands at `degrees`.
    void turnTo(float degrees) {
        begin();
        // The angle grows as the finger goes left: at 2 degrees a pixel, 30 degrees is a move of
        // -15 pixels. The sum counts from 0, so it holds only while the dial has not been turned
        // since the screen opened.
        moveBy(-degrees / dial->rotationSpeed, 0);
    }
    void begin(eng::Vec2 at = {640, 360}) {
        finger = at;
        // Each finger helper runs one frame after its touch call, so the dial sees press, move and
        // release as separate updates.
        rt.input().touchBegin(0, finger);
        frames(1);
    }
    void moveBy(float dx, float dy) {
        // touchMove takes a screen position, not an offset, so the running position is kept here.
        finger = {finger.x + dx, finger.y + dy};
        rt.input().touchMove(0, finger);
        frames(1);
    }
    void end() {
        rt.input().touchEnd(0, finger);
        frames(1);
    }
    int logged(const std::string& text) { return static_cast<int>(log->count(text)); }

    LevelManager* lm = nullptr;
    LockerHandler* locker = nullptr;
    RotateAndAnimateUI* dial = nullptr;
    eng::GameObject* indication = nullptr;
    eng::Vec2 finger;
};

TEST_F(LockerTest, the_dial_screen_starts_hidden_and_opens_with_the_indicator) {
    EXPECT_FALSE(dial->gameObject().activeSelf());
    EXPECT_EQ(RotateAndAnimateUI::instance.get(), dial);
    openScreen();
    EXPECT_TRUE(dial->gameObject().activeSelf());
    EXPECT_TRUE(indication->activeSelf());
    EXPECT_FALSE(lm->Joystick->activeSelf());
    EXPECT_FALSE(lm->InventoryPanel->activeSelf());
}

struct WindowCase {
    float target;
    float r;  ///< the dial's angle when the check runs
    bool met;
};
class Window : public LockerTest, public ::testing::WithParamInterface<WindowCase> {};

// The cases fit a window from |r - 5| to r + 5 that does not wrap at 360. At 25 it is 20..30 and
// takes 30; at 1 it is 4..6 and takes 4 but not 3 or 7; at 358 it is 353..363, so 3 is not met
// although it lies five degrees further round.
TEST_P(Window, a_target_is_met_only_inside_the_unwrapped_window_around_the_dial) {
    const WindowCase& c = GetParam();
    openScreen();
    // No case turns the dial near 200, so the step can only be 0 or 1 afterwards.
    setTargets(c.target, 200, 300);
    turnTo(c.r);
    ASSERT_NEAR(dial->dialAngle(), c.r, 1e-2f);
    EXPECT_EQ(dial->step(), c.met ? 1 : 0);
    EXPECT_EQ(logged("Step 1 Correct!"), c.met ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Window,
                         ::testing::Values(WindowCase{358, 2, false}, WindowCase{2, 0, false},
                                           WindowCase{5, 0, true}, WindowCase{355, 0, false},
                                           WindowCase{3, 358, false}, WindowCase{30, 25, true},
                                           WindowCase{30, 35, true}, WindowCase{30, 24, false},
                                           WindowCase{30, 36, false}, WindowCase{4, 1, true},
                                           WindowCase{3, 1, false}, WindowCase{7, 1, false}),
                         [](const auto& p) {
                             // Test names must be unique and made of letters, digits and
                             // underscores; the cases use whole degrees, so the casts lose
                             // nothing.
                             return "target_" + std::to_string(static_cast<int>(p.param.target)) +
                                    "_at_" + std::to_string(static_cast<int>(p.param.r));
                         });

TEST_F(LockerTest, a_drag_of_ten_pixels_turns_the_dial_twenty_degrees_and_can_jump_a_window) {
    openScreen();
    setTargets(30, 200, 300);
    begin();
    moveBy(10, 0);  // to the right: clockwise, the angle falls
    EXPECT_NEAR(dial->dialAngle(), 340, 1e-2f);
    moveBy(-20, 0);
    EXPECT_NEAR(dial->dialAngle(), 20, 1e-2f);
    moveBy(-10, 0);  // 40: the window around 30 was passed in one move
    EXPECT_NEAR(dial->dialAngle(), 40, 1e-2f);
    // The stops at 340, 20 and 40 have the windows 335..345, 15..25 and 35..45, and none of them
    // holds 30.
    EXPECT_EQ(dial->step(), 0);
}

TEST_F(LockerTest, a_vertical_drag_keeps_the_angle_but_still_runs_the_check) {
    openScreen();
    setTargets(5, 200, 300);  // at 0 degrees only a target of exactly 5 is met
    begin();
    moveBy(0, 40);
    EXPECT_NEAR(dial->dialAngle(), 0, 1e-2f);
    EXPECT_EQ(dial->step(), 1);
}

TEST_F(LockerTest, a_second_target_within_the_window_is_met_on_the_very_next_move) {
    openScreen();
    // At 30 degrees both 30 and 33 lie in the window 25..35, yet one move advances one step at
    // most.
    setTargets(30, 33, 300);
    turnTo(30);
    EXPECT_EQ(dial->step(), 1);
    moveBy(0, 1);
    EXPECT_EQ(dial->step(), 2);
    EXPECT_EQ(logged("Step 2 Correct!"), 1);
}

TEST_F(LockerTest, a_new_drag_starts_from_where_the_dial_stands) {
    openScreen();
    setTargets(100, 200, 300);
    turnTo(60);
    end();
    begin({100, 100});
    // Five pixels left of the new starting point add 10 degrees to the 60 already there; where the
    // finger lands does not matter.
    moveBy(-5, 0);
    EXPECT_NEAR(dial->dialAngle(), 70, 1e-2f);
}

TEST_F(LockerTest, the_third_step_unlocks_opens_the_door_and_a_second_later_closes_the_screen) {
    openScreen();
    setTargets(10, 20, 30);
    begin();
    for (int k = 0; k < 3; ++k) moveBy(-5, 0);  // 10, 20, 30 degrees
    ASSERT_EQ(dial->step(), 3);
    // In order: the log, the locker unlocked (door still shut), then the door swings.
    EXPECT_EQ(events, (std::vector<std::string>{"onUnlocked, door Closed", "onStartOpen",
                                                "door opens", "onStartOpenRight"}));
    const auto& lines = log->lines;
    auto pos = [&](const char* t) {
        return std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.text == t; });
    };
    // The smaller position belongs to the line that was logged earlier.
    EXPECT_LT(pos("Step 3 Correct!"), pos("Lock Opened!"));
    EXPECT_TRUE(locker->isUnlocked);
    EXPECT_TRUE(door->autoOpen);
    EXPECT_TRUE(frame->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_TRUE(dial->solved());

    // Touches no longer turn the dial.
    const float held = dial->dialAngle();
    // If the dial still followed the finger, 30 pixels to the left would add 60 degrees.
    moveBy(-30, 0);
    EXPECT_NEAR(dial->dialAngle(), held, 1e-3f);

    // With the move above, 56 frames have passed since the third step, still under one second; the
    // ten frames further down go past it.
    frames(55);  // the paddle is lifting
    EXPECT_TRUE(dial->gameObject().activeSelf());
    EXPECT_GT(dial->LockPaddle->transform().localPosition().y, 60);
    frames(10);
    EXPECT_FALSE(dial->gameObject().activeSelf());
    EXPECT_FALSE(indication->activeSelf());
    EXPECT_NEAR(dial->LockPaddle->transform().localPosition().y, 75, 1e-3f);
    EXPECT_TRUE(lm->Joystick->activeSelf());
    EXPECT_TRUE(lm->MovementButtons->activeSelf());
    // Of the four controls, only this one stays hidden when the screen closes.
    EXPECT_FALSE(lm->ActionButton->activeSelf());
    EXPECT_TRUE(lm->InventoryPanel->activeSelf());
    EXPECT_EQ(door->state, DoorState::Opened);
}

TEST_F(LockerTest, every_opening_draws_a_new_combination_and_resets_the_dial) {
    // A fixed seed makes both draws repeatable, so the inequality below cannot fail by chance on a
    // single run.
    rt.random().seed(7);
    openScreen();
    // This is a copy, since setTargets replaces the dial's own angles below.
    const auto first = dial->combinationAngles;
    for (float a : first) {
        EXPECT_EQ(a, static_cast<float>(static_cast<int>(a)));
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 360);
    }
    setTargets(10, 20, 30);
    begin();
    for (int k = 0; k < 3; ++k) moveBy(-5, 0);
    // 70 frames outlast the one-second lift, so the screen has closed by itself before it is
    // opened again.
    frames(70);
    ASSERT_FALSE(dial->gameObject().activeSelf());

    openScreen();
    EXPECT_NE(dial->combinationAngles, first);
    EXPECT_EQ(dial->step(), 0);
    EXPECT_FALSE(dial->solved());
    EXPECT_NEAR(dial->dialAngle(), 0, 1e-3f);
    EXPECT_EQ(dial->LockPaddle->transform().localPosition(), (eng::Vec3{0, 0, 0}));
}

TEST_F(LockerTest, a_finger_that_was_down_before_the_screen_opened_does_not_turn_the_dial) {
    begin();  // the joystick's finger
    openScreen();
    // Had the dial taken over this touch, 20 pixels to the left would have turned it to 40
    // degrees.
    moveBy(-20, 0);
    EXPECT_NEAR(dial->dialAngle(), 0, 1e-3f);
}

TEST_F(LockerTest, a_locker_unlocked_in_scene_data_unlocks_on_start_once) {
    auto& other = rt.createObject("OpenLocker");
    auto& h = other.addComponent<LockerHandler>();
    // Set before the first frame so that start-up finds it; the second frame shows that the event
    // is not repeated.
    h.isUnlocked = true;
    h.lockerDoor = frame;
    int fired = 0;
    eng::Connection counting = h.onUnlocked.addListener([&] { ++fired; });
    frames(2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(door->autoOpen);
    EXPECT_TRUE(frame->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(door->state, DoorState::Closed);  // unlocking does not swing the door
}

}  // namespace
