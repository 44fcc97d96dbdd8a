// Cut-scenes, the object that jumps to a position, and the day clock's readings and hands.
// Teleports in the school are played by scenarios/school_guidance.scenario.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/school_fixture.h"
#include "missions/clock.h"
#include "missions/cut_scene.h"
#include "support/case_name.h"

using namespace school_test;

namespace {

// ---- Cut-scenes ---------------------------------------------------------------------------------

class CutScene : public ::testing::Test {
  protected:
    // Builds the handler on a hidden object, so that the delay and both listeners are in place
    // before a test shows it. Showing the object is what starts the cut-scene; a listener added
    // after that would miss the start.
    CutSceneHandler& make(float delay) {
        auto& o = rt.createObject("CutScene");
        o.setActive(false);
        auto& c = o.addComponent<CutSceneHandler>();
        c.DelayToComplete = delay;
        keep.push_back(
            c.OnCutSceneStart.addListener([this] { seen.push_back(frameNow("start")); }));
        keep.push_back(c.OnCutSceneEnd.addListener([this] { seen.push_back(frameNow("end")); }));
        return c;
    }
    // Tags an event with the number of frames run so far: "start@1" is an event raised after frame
    // 1 began and before frame 2.
    std::string frameNow(const char* what) {
        return std::string(what) + "@" + std::to_string(rt.time().frameCount);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    eng::Runtime rt;
    std::vector<std::string> seen;
    // Declared last and so destroyed first: the connections go while the runtime and the list
    // their listeners write to still exist.
    std::vector<eng::Connection> keep;
};

TEST_F(CutScene, each_activation_announces_the_start_and_after_the_delay_the_end) {
    CutSceneHandler& c = make(0.5f);
    frames(1);
    c.gameObject().setActive(true);  // between frames 1 and 2
    // Half a second is 30 frames, so a start at 1 puts the end at 31. These 29 frames stop at
    // frame 30, one short; the next two pass the end and leave the count at 32, where the second
    // showing starts.
    frames(29);
    EXPECT_EQ(seen, (std::vector<std::string>{"start@1"}));
    frames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"start@1", "end@31"}));
    c.gameObject().setActive(false);
    c.gameObject().setActive(true);
    frames(32);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], "start@32");
}

TEST_F(CutScene, a_zero_delay_ends_on_the_next_frame_at_the_earliest) {
    CutSceneHandler& c = make(0);
    frames(1);
    c.gameObject().setActive(true);
    // The end is not raised from within the activation, even with no delay to wait for; it needs a
    // frame of its own.
    EXPECT_EQ(seen, (std::vector<std::string>{"start@1"}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"start@1", "end@2"}));
}

TEST_F(CutScene, hiding_the_cut_scene_drops_its_end_and_the_next_showing_starts_anew) {
    CutSceneHandler& c = make(0.5f);
    c.gameObject().setActive(true);
    frames(10);
    c.gameObject().setActive(false);
    // Only 10 of the 30 frames had passed when the object was hidden. Forty more would cover the
    // rest, so a single entry proves that the pending end was dropped.
    frames(40);
    EXPECT_EQ(seen.size(), 1u);
    c.gameObject().setActive(true);
    frames(31);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CutScene, vChangePosition_moves_its_object_to_the_final_position) {
    auto& o = rt.createObject("Mover");
    auto& parent = rt.createObject("Parent");
    parent.transform().setPosition({5, 0, 0});
    o.transform().setParent(&parent.transform());
    auto& v = o.addComponent<vChangePosition>();
    // The position is meant in world space: with the parent at x = 5, a local reading would put
    // the object at (6, 2, 3).
    v.FinalPosition = {1, 2, 3};
    v.ChangePosition();
    EXPECT_TRUE(eng::nearlyEqual(o.transform().position(), {1, 2, 3}));
}

// ---- The day clock ------------------------------------------------------------------------------

struct ReadingCase {
    // Hours since midnight with a decimal part: 13.75 is a quarter to two in the afternoon and
    // reads "01:45:00".
    float time;
    const char* text;
    // Degrees from the top of the dial. The hour hand moves with whole minutes and the minute hand
    // does not move with seconds: at 3.0125 h, which is 3:00:45, they stand at 90 and 0 while the
    // second hand is at 45 * 6 = 270.
    float hourAngle, minuteAngle, secondAngle;
};
class ClockReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ClockReading, reads_a_twelve_hour_time_and_sets_the_hands) {
    const ReadingCase& c = GetParam();
    const Clock::Reading r = Clock::read(c.time);
    std::string text;
    Clock::format(r, text);
    EXPECT_EQ(text, c.text);
    EXPECT_NEAR(r.hourAngle, c.hourAngle, 1e-2f);
    EXPECT_NEAR(r.minuteAngle, c.minuteAngle, 1e-2f);
    EXPECT_NEAR(r.secondAngle, c.secondAngle, 1e-2f);
}

// Noon reads 00 and not 12, because the hour is taken modulo twelve. In the last case 0.999 h is
// 59 minutes and 56.4 seconds; the fraction is cut off, so the second hand stands at 56 * 6 = 336.
INSTANTIATE_TEST_SUITE_P(Times, ClockReading,
                         ::testing::Values(ReadingCase{0, "00:00:00", 0, 0, 0},
                                           ReadingCase{12.0f, "00:00:00", 0, 0, 0},
                                           ReadingCase{13.5f, "01:30:00", 45, 180, 0},
                                           ReadingCase{13.75f, "01:45:00", 52.5f, 270, 0},
                                           ReadingCase{9.25f, "09:15:00", 277.5f, 90, 0},
                                           ReadingCase{14.0f, "02:00:00", 60, 0, 0},
                                           ReadingCase{3.0125f, "03:00:45", 90, 0, 270},
                                           ReadingCase{23.999f, "11:59:56", 359.5f, 354, 336}),
                         testsupport::caseNames([](const ReadingCase& c) {
                             return "at_" + testsupport::num(c.time) + "_h";
                         }));

class ClockTest : public ::testing::Test {
  protected:
    // Wires a clock with its label and three hands before any frame runs; the tests then set
    // currentTime and step the runtime. The log sink is registered globally, so TearDown() has to
    // remove it or it would go on collecting lines from later tests.
    void SetUp() override {
        eng::log::addSink(log);
        auto& o = rt.createObject("Clock");
        clock = &o.addComponent<Clock>();
        auto& label = rt.createObject("Digital");
        clock->TimerText = &label.addComponent<eng::Text>();
        clock->hourHand = &rt.createObject("Hour", &o);
        clock->minuteHand = &rt.createObject("Minute", &o);
        clock->secondHand = &rt.createObject("Second", &o);
    }
    void TearDown() override { eng::log::removeSink(log); }
    float z(eng::Ref<eng::GameObject>& hand) { return hand->transform().localEulerAngles().z; }
    eng::Runtime rt;
    Clock* clock = nullptr;
    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
};

TEST_F(ClockTest, advances_4_8_clock_minutes_a_second_and_turns_the_hands) {
    clock->currentTime = 9;
    // Sixty frames make one second, worth 0.08 h or 4 min 48 s. The minute hand follows whole
    // minutes, so it is expected at 4 * 6 = 24 degrees.
    for (int i = 0; i < 60; ++i) rt.frame(kFrame);
    EXPECT_NEAR(clock->currentTime, 9.08f, 1e-3f);
    EXPECT_EQ(clock->TimerText->text, "09:04:47");  // 9.08 in floats falls just short of 9:04:48
    EXPECT_NEAR(z(clock->minuteHand), 4.0f / 60 * 360, 1e-2f);
    EXPECT_NEAR(z(clock->hourHand), (9 + 4.0f / 60) / 12 * 360, 1e-2f);
    const eng::Vec3 e = clock->secondHand->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
}

TEST_F(ClockTest, from_14_on_the_day_is_complete_every_frame_and_the_clock_runs_on) {
    clock->currentTime = 13.99f;
    for (int i = 0; i < 6; ++i) rt.frame(kFrame);  // 0.008 h: not there yet
    EXPECT_EQ(log->count("DayCompleted"), 0u);
    // Twenty frames add about 0.027 h and take the clock from 13.998 past 14.
    for (int i = 0; i < 20; ++i) rt.frame(kFrame);
    EXPECT_GE(clock->currentTime, 14);
    const std::size_t n = log->count("DayCompleted");
    EXPECT_GT(n, 0u);
    rt.frame(kFrame);
    // The message is no one-off: once past 14, a single frame adds exactly one more line.
    EXPECT_EQ(log->count("DayCompleted"), n + 1);
    const float t = clock->currentTime;
    rt.frame(kFrame);
    EXPECT_GT(clock->currentTime, t);
}

TEST_F(ClockTest, stops_with_game_time) {
    clock->currentTime = 10;
    rt.frame(kFrame);
    const float t = clock->currentTime;
    rt.setTimeScale(0);
    for (int i = 0; i < 30; ++i) rt.frame(kFrame);
    // Exact equality is intended: with the time scale at 0 the frames still run, but nothing may
    // be added.
    EXPECT_EQ(clock->currentTime, t);
}

}  // namespace
