// Input state across frames: keys, axes and touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/input.h"
#include "engine/runtime/runtime.h"
#include "support/case_name.h"

using namespace eng;

namespace {

// Feeds raw key, axis, mouse and touch input to an Input and reads back what a game sees in each
// frame. Feeding only queues a change, and beginFrame(), or Runtime::frame() where a whole runtime
// is used, makes it visible, so tests feed first, step a frame and then query. A press and release
// that fall between two frames are spread over two, so short taps are not lost. KeyState bundles
// the three key queries so that one comparison covers them. The last tests suspend the runtime to
// check what survives while the game is covered.
struct KeyState {
    bool held, pressed, released;
    bool operator==(const KeyState&) const = default;
};
KeyState state(const Input& in, KeyCode k) {
    return {in.getKey(k), in.getKeyDown(k), in.getKeyUp(k)};
}

TEST(InputKeys, a_key_is_pressed_for_one_frame_held_while_down_and_released_for_one_frame) {
    Runtime rt;
    Input& in = rt.input();
    rt.input().setKey(KeyCode::Space, true);
    EXPECT_EQ(state(in, KeyCode::Space), (KeyState{false, false, false}));  // from next frame
    // The press shows in the first frame only, while held stays true for as long as the key is
    // down.
    const KeyState expected[] = {{true, true, false}, {true, false, false}, {true, false, false}};
    for (const KeyState& want : expected) {
        rt.frame(1.0 / 60);
        EXPECT_EQ(state(in, KeyCode::Space), want);
    }
    in.setKey(KeyCode::Space, false);
    rt.frame(1.0 / 60);
    EXPECT_EQ(state(in, KeyCode::Space), (KeyState{false, false, true}));
    rt.frame(1.0 / 60);
    EXPECT_EQ(state(in, KeyCode::Space), (KeyState{false, false, false}));
    // A key that was not touched stays clear throughout.
    EXPECT_EQ(state(in, KeyCode::Enter), (KeyState{false, false, false}));
}

TEST(InputKeys, a_tap_shorter_than_a_frame_goes_down_in_the_next_frame_and_up_in_the_one_after) {
    Input in;
    in.setKey(KeyCode::Escape, true);
    // Applying both changes in one frame would leave the key up and the tap unseen. The release is
    // therefore held back: the next frame reads held and pressed, the one after reads released.
    in.setKey(KeyCode::Escape, false);  // both between two frames
    in.beginFrame();
    EXPECT_EQ(state(in, KeyCode::Escape), (KeyState{true, true, false}));
    EXPECT_TRUE(in.backPressed());
    in.beginFrame();
    EXPECT_EQ(state(in, KeyCode::Escape), (KeyState{false, false, true}));
    in.beginFrame();
    EXPECT_EQ(state(in, KeyCode::Escape), (KeyState{false, false, false}));
}

TEST(InputKeys, two_short_taps_in_two_frames_are_two_presses) {
    Input in;
    int presses = 0;
    for (int tap = 0; tap < 2; ++tap) {
        in.setKey(KeyCode::Space, true);
        in.setKey(KeyCode::Space, false);
        in.beginFrame();
        presses += in.getKeyDown(KeyCode::Space);
        // This second frame takes in the held-back release, so the next tap starts from a key that
        // is up and counts as a new press.
        in.beginFrame();
    }
    EXPECT_EQ(presses, 2);
}

TEST(InputKeys, escape_is_the_back_key) {
    Input in;
    in.setKey(KeyCode::Escape, true);
    in.beginFrame();
    EXPECT_TRUE(in.backPressed());
    in.beginFrame();
    // Escape has not been released here, so back follows the moment of pressing and not the
    // holding.
    EXPECT_FALSE(in.backPressed());
}

// Keys held down and axis values set together, with the result expected from their sum. The
// vertical axis is positive for W and Up.
struct AxisCase {
    std::vector<KeyCode> keys;
    float setH, setV;  ///< values held by setAxis (a joystick)
    float horizontal, vertical;
};
class InputAxisTest : public ::testing::TestWithParam<AxisCase> {};

// Joins the key names with underscores for use in a test name: A and Left give "A_Left", and no
// keys give "none". A key without a case here reads "other", so two such keys would look alike,
// and names within a suite must differ.
std::string keyNames(const std::vector<KeyCode>& keys) {
    std::string s;
    for (KeyCode k : keys) {
        const char* name = "other";
        switch (k) {
            case KeyCode::W:
                name = "W";
                break;
            case KeyCode::A:
                name = "A";
                break;
            case KeyCode::S:
                name = "S";
                break;
            case KeyCode::D:
                name = "D";
                break;
            case KeyCode::Up:
                name = "Up";
                break;
            case KeyCode::Down:
                name = "Down";
                break;
            case KeyCode::Left:
                name = "Left";
                break;
            case KeyCode::Right:
                name = "Right";
                break;
            default:
                break;
        }
        s += (s.empty() ? "" : "_") + std::string(name);
    }
    return s.empty() ? "none" : s;
}

TEST_P(InputAxisTest, movement_axes_combine_keys_and_held_values_within_minus_1_to_1) {
    const AxisCase c = GetParam();
    Input in;
    for (KeyCode k : c.keys) in.setKey(k, true);
    in.setAxis("Horizontal", c.setH);
    in.setAxis("Vertical", c.setV);
    // Keys and axis values are both fed before this single frame, so they are combined in the same
    // reading.
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), c.vertical);
}

using K = KeyCode;
// Keys count as 1 or -1 and are added to the held value, then the sum is limited: D with 0.7 makes
// 1.7 and reads 1, while A with 0.5 reads -0.5. A and D cancel to 0, and A with Left still reads
// -1. Held values of 3 and -3 are cut to 1 and -1 without any key.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputAxisTest,
    ::testing::Values(AxisCase{{}, 0, 0, 0, 0}, AxisCase{{K::D}, 0, 0, 1, 0},
                      AxisCase{{K::Left}, 0, 0, -1, 0}, AxisCase{{K::A, K::Left}, 0, 0, -1, 0},
                      AxisCase{{K::A, K::D}, 0, 0, 0, 0}, AxisCase{{K::W, K::Up}, 0, 0, 0, 1},
                      AxisCase{{K::S, K::Right}, 0, 0, 1, -1}, AxisCase{{K::D}, 0.7f, 0, 1, 0},
                      AxisCase{{K::A}, 0.5f, 0, -0.5f, 0}, AxisCase{{K::Down}, 0, -0.4f, 0, -1},
                      AxisCase{{}, 3, -3, 1, -1}),
    testsupport::caseNames([](const AxisCase& c) {
        // The name is built from the inputs alone, so two cases with the same keys and held values
        // would clash.
        return "keys_" + keyNames(c.keys) + "_axes_" + testsupport::num(c.setH) + "_" +
               testsupport::num(c.setV);
    }));

TEST(InputAxes, mouse_deltas_last_one_frame_and_unknown_axes_read_zero) {
    Input in;
    in.addMouseDelta({2, -1});
    // Deltas that arrive between two frames add up, 2 + 1 = 3 across and -1 + 0 = -1 down, and the
    // following frame starts again from zero.
    in.addMouseDelta({1, 0});
    EXPECT_EQ(in.getAxis("Mouse X"), 0);
    in.beginFrame();
    EXPECT_EQ(in.getAxis("Mouse X"), 3);
    EXPECT_EQ(in.getAxis("Mouse Y"), -1);
    in.beginFrame();
    EXPECT_EQ(in.getAxis("Mouse X"), 0);
    EXPECT_EQ(in.getAxis("Jump"), 0);
    // Setting a value does not create an axis: no frame runs in between, and the name still reads
    // 0.
    in.setAxis("Jump", 1);
    EXPECT_EQ(in.getAxis("Jump"), 0);
}

// ---- Touches --------------------------------------------------------------------------------

TEST(InputTouches, a_touch_goes_began_stationary_moved_stationary_ended_then_disappears) {
    Input in;
    in.touchBegin(7, {100, 100});
    EXPECT_EQ(in.touchCount(), 0);
    // One step of the touch's life: what to feed before the frame, which may be nothing, and what
    // to read after it.
    struct Frame {
        void (*feed)(Input&);
        int count;
        TouchPhase phase;
        Vec2 position, delta;
    };
    // The delta is measured from the position of the previous frame: moving from (100, 100) to
    // (130, 90) gives (30, -10), and lifting at (140, 90) gives (10, 0). The frame in which the
    // finger lifts still reports the touch, and only the next one drops it.
    const Frame frames[] = {
        {nullptr, 1, TouchPhase::Began, {100, 100}, {0, 0}},
        {nullptr, 1, TouchPhase::Stationary, {100, 100}, {0, 0}},
        {[](Input& i) {
             i.touchMove(7, {130, 90});
         },
         1,
         TouchPhase::Moved,
         {130, 90},
         {30, -10}},
        {nullptr, 1, TouchPhase::Stationary, {130, 90}, {0, 0}},
        {[](Input& i) {
             i.touchEnd(7, {140, 90});
         },
         1,
         TouchPhase::Ended,
         {140, 90},
         {10, 0}},
        {nullptr, 0, TouchPhase::Began, {}, {}},
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(n++));
        if (f.feed) f.feed(in);
        in.beginFrame();
        ASSERT_EQ(in.touchCount(), f.count);
        // With no touch left there is nothing to read, so the phase and positions in the last row
        // are mere fillers.
        if (f.count == 0) continue;
        const Touch& t = in.getTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, f.phase);
        EXPECT_EQ(t.position, f.position);
        EXPECT_EQ(t.deltaPosition, f.delta);
    }
}

TEST(InputTouches, a_touch_that_began_and_moved_in_one_frame_reads_began_and_cancel_ends_it) {
    Input in;
    in.touchBegin(1, {10, 10});
    in.touchMove(1, {20, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    // Began wins over Moved within the first frame, so a game waiting for the start of a touch
    // does not miss it, though the position is already the later one.
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).position, (Vec2{20, 10}));
    // The last argument marks the end as a cancellation, which is reported for one frame just as a
    // normal end is.
    in.touchEnd(1, {20, 10}, true);
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, a_touch_that_began_and_ended_between_two_frames_begins_then_ends) {
    Input in;
    in.touchBegin(2, {30, 40});
    in.touchEnd(2, {32, 40});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    // The lift is held back a frame together with its position, so this frame shows (30, 40) and
    // only the next shows (32, 40).
    EXPECT_EQ(in.getTouch(0).position, (Vec2{30, 40}));
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.getTouch(0).position, (Vec2{32, 40}));
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, two_fingers_are_tracked_apart_and_the_first_may_lift_alone) {
    Input in;
    in.touchBegin(0, {10, 10});
    in.touchBegin(1, {500, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    in.touchEnd(0, {10, 10});
    in.touchMove(1, {520, 10});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Moved);
    in.beginFrame();
    // With finger 0 gone, finger 1 moves from index 1 to index 0. Code that follows a finger over
    // several frames has to go by fingerId, not by index.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 1);
    EXPECT_EQ(in.getTouch(0).position, (Vec2{520, 10}));
}

TEST(InputTouches, with_multi_touch_off_a_second_finger_is_ignored_until_the_first_lifts) {
    Input in;
    // The setting is changed before any touch begins; the test does not cover switching it while
    // two fingers are down.
    in.multiTouchEnabled = false;
    in.touchBegin(0, {10, 10});
    in.beginFrame();
    in.touchBegin(1, {500, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    // Its moves and its lift are ignored too.
    in.touchMove(1, {510, 10});
    in.touchEnd(1, {510, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    // Stationary shows that the ignored finger's move and lift were not credited to the first one.
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    in.touchEnd(0, {10, 10});
    in.beginFrame();
    // The first of these two frames reports the end and the second removes the touch. Finger 1 is
    // put down afresh after that; its earlier attempt is not revived.
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    in.touchBegin(1, {500, 10});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 1);
}

TEST(InputTouches, at_most_ten_touches_are_kept) {
    Input in;
    for (int f = 0; f < 12; ++f) in.touchBegin(f, {static_cast<float>(f), 0});
    in.beginFrame();
    // Twelve fingers go down and the first ten stay, so the last index, 9, holds finger 9, while
    // fingers 10 and 11 are dropped rather than pushing out earlier ones.
    EXPECT_EQ(in.touchCount(), Input::kMaxTouches);
    EXPECT_EQ(in.getTouch(Input::kMaxTouches - 1).fingerId, Input::kMaxTouches - 1);
}

// While another activity covers the game (an ad, the consent form) its frames stop, and what the
// user does meanwhile is that activity's.
TEST(InputCovered, taps_touches_and_mouse_motion_while_covered_never_reach_the_game) {
    Runtime rt;
    Input& in = rt.input();
    rt.setSuspended(true);
    in.setKey(KeyCode::Escape, true);
    // A frame call while suspended does not advance the game, which is why frameCount ends at 1
    // after three calls. The key goes down before this call and up after it, so the tap spans a
    // suspended frame.
    rt.frame(1.0 / 60);
    in.setKey(KeyCode::Escape, false);
    in.touchBegin(0, {100, 100});
    in.addMouseDelta({5, 0});
    rt.frame(1.0 / 60);
    rt.setSuspended(false);
    // The first frame after the return must not deliver what has gathered: neither the tap, nor
    // the touch that is still down, nor the mouse motion.
    rt.frame(1.0 / 60);
    EXPECT_EQ(state(in, KeyCode::Escape), (KeyState{false, false, false}));
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.getAxis("Mouse X"), 0);
    EXPECT_EQ(rt.time().frameCount, 1u);
}

TEST(InputCovered, a_key_held_while_covered_is_still_held_when_the_game_comes_back) {
    Runtime rt;
    Input& in = rt.input();
    in.setKey(KeyCode::W, true);
    rt.frame(1.0 / 60);
    rt.setSuspended(true);
    rt.frame(1.0 / 60);
    rt.setSuspended(false);
    rt.frame(1.0 / 60);
    // Held without pressed: the cover neither released the key nor made it count as a second press
    // on return.
    EXPECT_EQ(state(in, KeyCode::W), (KeyState{true, false, false}));
}

}  // namespace
