// Tweens of local transforms, stepped by the frame in game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/runtime/runtime.h"
#include "support/case_name.h"

using namespace eng;

namespace {

constexpr double kFps60 = 1.0 / 60;

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() : obj(rt.createObject("mover")) {}
    void frames(int n, double dt = kFps60) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
    Vec3 pos() const { return obj.transform().localPosition(); }
    Runtime rt;
    GameObject& obj;
};

// Durations that are and are not whole numbers of 60 fps frames; each must land on its frame.
struct MoveCase {
    float duration;
    int frames;
};
class TweenMoveTest : public TweenTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TweenMoveTest,
       a_local_move_reaches_the_target_exactly_on_its_last_frame_and_completes_once) {
    const MoveCase c = GetParam();
    obj.transform().setLocalPosition({1, 2, 3});
    int completions = 0;
    Tween t = rt.tweens().localMove(obj, {4, -2, 9}, c.duration).onComplete([&] { ++completions; });
    frames(c.frames - 1);
    EXPECT_NE(pos(), (Vec3{4, -2, 9}));
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.active());
    frames(1);
    EXPECT_EQ(pos(), (Vec3{4, -2, 9}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.active());
    frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(rt.tweens().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Durations, TweenMoveTest,
                         ::testing::Values(MoveCase{0.5f, 30}, MoveCase{1.0f, 60},
                                           MoveCase{0.25f, 15}, MoveCase{2.0f, 120},
                                           MoveCase{0.1f, 6}, MoveCase{0.3f, 18}),
                         testsupport::caseNames([](const MoveCase& c) {
                             return "over_" + testsupport::num(c.duration) + "_s";
                         }));

TEST_F(TweenTest, the_start_delay_holds_the_object_and_its_start_value_is_read_when_it_begins) {
    rt.tweens().localMove(obj, {10, 0, 0}, 0.5f).setDelay(0.5f).setEase(Ease::Linear);
    frames(15);
    // Moved by someone else during the delay: the tween starts from there.
    obj.transform().setLocalPosition({4, 0, 0});
    frames(14);
    EXPECT_EQ(pos(), (Vec3{4, 0, 0}));
    frames(16);
    EXPECT_NEAR(pos().x, 7, 1e-3);
    frames(15);
    EXPECT_EQ(pos(), (Vec3{10, 0, 0}));
}

TEST_F(TweenTest, tweens_run_in_scaled_time_and_stand_still_at_time_scale_zero) {
    int completions = 0;
    rt.tweens().localMove(obj, {6, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] {
        ++completions;
    });
    rt.setTimeScale(0);
    frames(120);
    EXPECT_EQ(pos(), Vec3{});
    rt.setTimeScale(2);
    frames(15);
    EXPECT_NEAR(pos().x, 3, 1e-3);
    frames(15);
    EXPECT_EQ(pos(), (Vec3{6, 0, 0}));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, a_local_rotation_goes_the_shortest_way_round) {
    obj.transform().setLocalEulerAngles({0, 350, 0});
    rt.tweens().localRotate(obj, {0, 10, 0}, 1.0f).setEase(Ease::Linear);
    std::vector<float> yaw;
    for (int i = 0; i < 60; ++i) {
        rt.frame(kFps60);
        // Signed distance from 0 degrees: the path must stay within [-10, 10].
        yaw.push_back(deltaAngle(0, obj.transform().localEulerAngles().y));
    }
    EXPECT_NEAR(yaw[29], 0, 0.5);
    for (float y : yaw) {
        EXPECT_GE(y, -10.01f);
        EXPECT_LE(y, 10.01f);
    }
    EXPECT_TRUE(std::is_sorted(yaw.begin(), yaw.end()));
    EXPECT_NEAR(yaw.back(), 10, 1e-3);
}

TEST_F(TweenTest, a_jump_lands_at_height_zero_and_peaks_near_its_height) {
    int completions = 0;
    rt.tweens().localJump(obj, {3, 0, 0}, 2.0f, 1, 1.0f).onComplete([&] { ++completions; });
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        rt.frame(kFps60);
        peak = std::max(peak, pos().y);
    }
    EXPECT_NEAR(peak, 2.0f, 0.01f);
    EXPECT_EQ(pos(), (Vec3{3, 0, 0}));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, two_hops_touch_down_between_them) {
    rt.tweens().localJump(obj, {4, 0, 0}, 1.0f, 2, 1.0f).setEase(Ease::Linear);
    frames(15);
    EXPECT_NEAR(pos().y, 1.0f, 1e-3);
    frames(15);
    EXPECT_NEAR(pos().y, 0.0f, 1e-3);
    EXPECT_NEAR(pos().x, 2.0f, 1e-3);
    frames(15);
    EXPECT_NEAR(pos().y, 1.0f, 1e-3);
    frames(15);
    EXPECT_EQ(pos(), (Vec3{4, 0, 0}));
}

TEST_F(TweenTest, kill_all_ends_every_tween_without_completions) {
    GameObject& other = rt.createObject("other");
    int completions = 0;
    rt.tweens().localMove(obj, {1, 0, 0}, 0.5f).onComplete([&] { ++completions; });
    rt.tweens().scaleTo(other, {2, 2, 2}, 0.5f).onComplete([&] { ++completions; });
    frames(10);
    Vec3 where = pos();
    rt.tweens().killAll();
    EXPECT_EQ(rt.tweens().count(), 0u);
    frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(pos(), where);
}

TEST_F(TweenTest, a_tween_whose_target_is_destroyed_ends_quietly) {
    GameObject& doomed = rt.createObject("doomed");
    int completions = 0;
    Tween t = rt.tweens().localMove(doomed, {1, 0, 0}, 0.5f).onComplete([&] { ++completions; });
    rt.tweens().localMove(obj, {1, 0, 0}, 0.5f);
    frames(5);
    rt.destroy(doomed);
    frames(60);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(rt.tweens().count(), 0u);
    EXPECT_EQ(pos(), (Vec3{1, 0, 0}));
    // The handle stays usable after its tween is gone.
    t.setDelay(1).onComplete([] {}).kill();
}

TEST_F(TweenTest, a_completion_may_start_the_next_tween_which_runs_from_the_next_frame) {
    std::vector<int> done;
    rt.tweens().localMove(obj, {1, 0, 0}, 0.25f).onComplete([&] {
        done.push_back(1);
        rt.tweens().localMove(obj, {1, 1, 0}, 0.25f).onComplete([&] { done.push_back(2); });
    });
    frames(15);
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_EQ(pos(), (Vec3{1, 0, 0}));
    EXPECT_EQ(rt.tweens().count(), 1u);
    frames(15);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    EXPECT_EQ(pos(), (Vec3{1, 1, 0}));
}

TEST_F(TweenTest, a_killed_tween_stops_where_it_is_and_others_go_on) {
    GameObject& other = rt.createObject("other");
    Tween a = rt.tweens().localMove(obj, {1, 0, 0}, 0.5f);
    rt.tweens().localMoveAxis(other, 1, 5, 0.5f);
    frames(10);
    a.kill();
    Vec3 where = pos();
    frames(30);
    EXPECT_EQ(pos(), where);
    EXPECT_EQ(other.transform().localPosition(), (Vec3{0, 5, 0}));
}

}  // namespace
