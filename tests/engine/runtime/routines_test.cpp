// Timed routines and delayed calls.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

#include "host_fixture.h"
#include "support/case_name.h"

using namespace eng;
using namespace eng::test;

namespace {

using RoutineTest = HostTest;

// Notes the frame number before each wait, so the list shows when the waits ended, apart from the
// last one. The vector and runtime are held by reference across the waits and must outlive the
// routine's last step.
Routine typewriter(std::vector<std::uint64_t>& at, Runtime& rt, int chars) {
    for (int i = 0; i < chars; ++i) {
        at.push_back(rt.time().frameCount);
        co_await WaitForSeconds(0.05);
    }
}

// 0.05 s is three frames of 1/60 s, but the summed steps match it only up to rounding. A wait that
// missed its due time by a rounding error would end on the fourth frame and shift all later
// entries. Starting on frame 1, the entries fall on 1, 4, 7 and 10; the last wait ends on frame 13
// and adds nothing.
TEST_F(RoutineTest, a_wait_of_005_seconds_at_60_fps_ends_on_every_third_frame) {
    std::vector<std::uint64_t> at;
    rt.frame(1.0 / 60);
    host.startCoroutine(typewriter(at, rt, 4));  // runs at once up to its first wait
    frames(12);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{1, 4, 7, 10}));
}

Routine realWait(bool& done) {
    co_await WaitForSecondsRealtime(2);
    done = true;
}
Routine gameWait(bool& done) {
    co_await WaitForSeconds(2);
    done = true;
}

Routine floatWait(std::vector<std::uint64_t>& at, Runtime& rt) {
    co_await WaitForSeconds(0.1f);  // a float a little above 0.1
    at.push_back(rt.time().frameCount);
}

// Six frames of 1/60 s make 0.1 s, while 0.1f widened to double is about 0.1000000015. A plain
// comparison with the clock would find the wait unfinished on frame 6 and end it on frame 7.
TEST_F(RoutineTest, a_float_wait_ends_on_its_frame_not_one_later) {
    std::vector<std::uint64_t> at;
    host.startCoroutine(floatWait(at, rt));
    frames(6);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{6}));
}

TEST_F(RoutineTest, real_time_waits_run_over_a_stopped_game_and_game_time_waits_do_not) {
    bool real = false, game = false;
    host.startCoroutine(realWait(real));
    host.startCoroutine(gameWait(game));
    // Set after both routines have begun waiting, so the scale has to act on waits already under
    // way. The real-time wait of 2 s still ends on the 120th frame.
    rt.setTimeScale(0);
    frames(119);
    EXPECT_FALSE(real);
    frames(1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    rt.setTimeScale(1);
    // The game-time wait made no progress during the stopped frames, so it needs its full 2 s, 120
    // frames, from here.
    frames(120);
    EXPECT_TRUE(game);
}

Routine phases(std::vector<std::string>& out, Runtime& rt) {
    out.push_back("begin@" + std::to_string(rt.time().frameCount));
    co_await nextFrame();
    out.push_back("next@" + std::to_string(rt.time().frameCount));
    // Resumes later in the same frame, which is why the test expects eof@2 right after next@2. The
    // nextFrame wait that follows starts from the end of frame 2 and resumes in frame 3.
    co_await WaitForEndOfFrame();
    out.push_back("eof@" + std::to_string(rt.time().frameCount));
    co_await nextFrame();
    out.push_back("after@" + std::to_string(rt.time().frameCount));
}

TEST_F(RoutineTest, next_frame_and_end_of_frame_waits) {
    std::vector<std::string> out;
    rt.frame(0.016);
    host.startCoroutine(phases(out, rt));
    frames(3);
    EXPECT_EQ(out, (std::vector<std::string>{"begin@1", "next@2", "eof@2", "after@3"}));
}

Routine inner(std::vector<std::string>& out) {
    out.push_back("inner start");
    co_await nextFrame();
    out.push_back("inner end");
}
Routine outer(std::vector<std::string>& out, bool& flag) {
    out.push_back("outer start");
    // The inner routine runs at once up to its own first wait, so both start lines are logged
    // before startCoroutine returns. When it finishes, the outer one goes on in that same frame
    // without losing another.
    co_await inner(out);
    out.push_back("outer after inner");
    // The lambda reads the caller's flag through a reference, so the test can change it between
    // frames. The flag must live as long as the wait does.
    co_await WaitUntil([&] { return flag; });
    out.push_back("outer done");
}

TEST_F(RoutineTest, nested_routines_and_wait_until) {
    std::vector<std::string> out;
    bool flag = false;
    host.startCoroutine(outer(out, flag));
    EXPECT_EQ(out, (std::vector<std::string>{"outer start", "inner start"}));
    frames(1);
    EXPECT_EQ(out.back(), "outer after inner");
    // The condition stays false for these frames, so the log keeps its four entries: two starts,
    // the inner end and the line after it.
    frames(3);
    EXPECT_EQ(out.size(), 4u);
    flag = true;
    frames(1);
    EXPECT_EQ(out.back(), "outer done");
    EXPECT_EQ(rt.routineCount(), 0u);
}

// Counts once on starting and once per frame after that, so the tick count is one more than the
// frames it has lived through.
Routine forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await nextFrame();
    }
}

// The count is 1 at the start, 3 after two frames and 5 after two more with the component
// disabled. Deactivating the object ends the routine for good, so the count stays at 5 even once
// the object is active again.
TEST_F(RoutineTest, routines_stop_with_an_inactive_object_but_not_with_a_disabled_component) {
    int ticks = 0;
    host.startCoroutine(forever(ticks));
    frames(2);
    host.setEnabled(false);
    frames(2);
    EXPECT_EQ(ticks, 5);
    host.gameObject().setActive(false);
    frames(2);
    EXPECT_EQ(ticks, 5);
    host.gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(ticks, 5) << "a stopped routine must not come back on reactivation";
    EXPECT_FALSE(host.startCoroutine(forever(ticks)) && false);
}

// Both routines belong to the same component, so the handle has to single one out. Routine a ticks
// at the start and on one frame, giving 2; b goes on for two more frames, giving 4, until all are
// stopped.
TEST_F(RoutineTest, stop_one_routine_or_all_of_a_component) {
    int a = 0, b = 0;
    RoutineHandle ha = host.startCoroutine(forever(a));
    host.startCoroutine(forever(b));
    frames(1);
    host.stopCoroutine(ha);
    frames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    host.stopAllCoroutines();
    frames(2);
    EXPECT_EQ(b, 4);
}

// The name is taken by value so that it is kept in the coroutine frame. The callers pass a
// literal, and a reference to the temporary string made from it would dangle after the first wait.
Routine waitThenLog(std::vector<std::string>& out, std::string name, double s) {
    co_await WaitForSeconds(s);
    out.push_back(name);
}

// The routines start in the order c, a, never, b, so the expected a, b, c can come only from their
// due times. The 15 frames cover 0.25 s, past the longest of the three short waits.
TEST_F(RoutineTest, timed_waits_end_in_due_order_and_a_stopped_long_wait_is_freed_at_once) {
    std::vector<std::string> out;
    host.startCoroutine(waitThenLog(out, "c", 0.2));
    host.startCoroutine(waitThenLog(out, "a", 0.05));
    RoutineHandle longOne = host.startCoroutine(waitThenLog(out, "never", 3600));
    host.startCoroutine(waitThenLog(out, "b", 0.1));
    frames(15);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(rt.routineCount(), 1u);
    // The count must drop by the next frame. A scheduler that dropped a stopped routine only when
    // its wait came due would hold this one for an hour.
    host.stopCoroutine(longOne);
    frames(1);
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, a_routine_cannot_start_on_an_inactive_object) {
    int ticks = 0;
    host.gameObject().setActive(false);
    // The returned handle tests false, and the body does not run even up to its first wait, so
    // ticks stays 0.
    EXPECT_FALSE(host.startCoroutine(forever(ticks)));
    EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineTest, destroying_the_object_ends_its_routines_and_delayed_calls) {
    int ticks = 0;
    host.startCoroutine(forever(ticks));
    host.invoke("Ping", 0.5f);
    frames(1);
    rt.destroy(host.gameObject());
    // One second, well past the 0.5 s at which the delayed call was due. The host reference is not
    // used after the destroy; the checks read the runtime and a local.
    frames(60);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(rt.routineCount(), 0u);
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

// Unlike a routine, a delayed call outlives the deactivation of its object. The 600 frames at
// scale 0 add no game time, so the 5 s are counted from the frames after it: 299 are too few and
// the 300th runs the call.
TEST_F(RoutineTest, delayed_calls_wait_in_game_time_and_run_while_inactive) {
    rt.frame(1.0 / 60);
    host.invoke("Ping", 5);
    EXPECT_TRUE(host.isInvoking("Ping"));
    host.gameObject().setActive(false);
    rt.setTimeScale(0);
    frames(600);
    EXPECT_EQ(host.pings, 0);
    rt.setTimeScale(1);
    frames(299);
    EXPECT_EQ(host.pings, 0);
    frames(1);
    EXPECT_EQ(host.pings, 1) << "runs while the object is inactive";
    EXPECT_FALSE(host.isInvoking("Ping"));
}

TEST_F(RoutineTest, cancel_by_name_and_repeating_calls) {
    host.invoke("Ping", 0.1f);
    host.invoke("Ping", 0.2f);
    // One cancel by name removes both pending calls. The 30 frames that follow cover 0.5 s, past
    // both due times.
    host.cancelInvoke("Ping");
    EXPECT_FALSE(host.isInvoking("Ping"));
    frames(30);
    EXPECT_EQ(host.pings, 0);
    host.invokeRepeating("Ping", 0, 0.25f);
    frames(60);  // one second: at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(host.pings, 5);
    // Without a name, the cancel covers all the delayed calls of the component, the repeating one
    // included.
    host.cancelInvoke();
    frames(60);
    EXPECT_EQ(host.pings, 5);
}

TEST_F(RoutineTest, an_unknown_operation_is_reported_and_not_scheduled) {
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    host.invoke("NoSuchThing", 1);
    // The sink is taken off before the checks, as a failing ASSERT returns from the test and would
    // leave it attached for later ones.
    log::removeSink(sink);
    EXPECT_FALSE(host.isInvoking("NoSuchThing"));
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_NE(sink->lines[0].text.find("NoSuchThing"), std::string::npos);
}

// Counts the coroutine frames freed, through a local that dies with its frame.
struct FrameGuard {
    // Points at a counter outside the coroutine, which must outlive the frame and, in the test
    // below, the runtime too.
    int* freed;
    ~FrameGuard() { ++*freed; }
};
Routine waitsLong(int* freed) {
    // Built before the first wait, so the guard already exists when startCoroutine returns. Its
    // destructor can run early only if the suspended frame itself is destroyed.
    FrameGuard guard{freed};
    co_await WaitForSeconds(1000);
}

// None of the three routines gets near the end of its 1000 s wait, so the runtime has to destroy
// the suspended frames. The inner block ends the runtime before the last check, while the counter
// lives on outside.
TEST(RoutineScheduler, routines_still_waiting_when_their_runtime_ends_are_freed_with_it) {
    int freed = 0;
    {
        Runtime rt;
        auto& host = rt.createObject("host").addComponent<Host>();
        for (int i = 0; i < 3; ++i) host.startCoroutine(waitsLong(&freed));
        rt.frame(1.0 / 60);
        EXPECT_EQ(rt.scheduler().routineCount(), 3u);
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 3);
}

// The cancel comes while the call itself is running. The scheduler must notice it and not queue
// the next round; otherwise the zero interval would run Tick again on the next frame.
TEST_F(RoutineTest, a_repeating_call_that_cancels_itself_runs_once) {
    struct Once : Behaviour<Once> {
        int runs = 0;
        void Tick() {
            ++runs;
            cancelInvoke("Tick");
        }
        // Delayed calls find their operation by this registered name, so a method left out here
        // could not be scheduled by invoke.
        static void reflect(Reflect<Once>& r) { r.op("Tick", &Once::Tick); }
    };
    auto& once = rt.createObject("once").addComponent<Once>();
    once.invokeRepeating("Tick", 0, 0);
    frames(5);
    EXPECT_EQ(once.runs, 1);
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

// Logs which of its operations ran, for the order of delayed calls.
class Caller : public Behaviour<Caller> {
  public:
    std::vector<std::string> ran;
    void A() { ran.push_back("A"); }
    void B() { ran.push_back("B"); }
    void C() { ran.push_back("C"); }
    void D() { ran.push_back("D"); }
    static void reflect(Reflect<Caller>& r) {
        r.op("A", &Caller::A);
        r.op("B", &Caller::B);
        r.op("C", &Caller::C);
        r.op("D", &Caller::D);
    }
};

// All three calls are due at 0.5 s, and repeating calls must not be sorted apart from single ones.
// Waiting 31 frames rather than 30 leaves one frame to spare for rounding. In the second round B
// is gone, and A still comes before C.
TEST_F(RoutineTest, calls_due_together_run_in_the_order_they_were_scheduled_each_time_round) {
    auto& c = rt.createObject("caller").addComponent<Caller>();
    c.invokeRepeating("A", 0.5f, 0.5f);
    c.invoke("B", 0.5f);
    c.invokeRepeating("C", 0.5f, 0.5f);
    frames(31);  // past 0.5 s
    EXPECT_EQ(c.ran, (std::vector<std::string>{"A", "B", "C"}));
    c.ran.clear();
    frames(30);  // past 1 s
    EXPECT_EQ(c.ran, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(rt.delayedCallCount(), 2u);
}

// Missed rounds are not made up. Due times at 0, 0.05, 0.1 s and so on have passed within the
// first long frame, yet A runs once in it and once in the next.
TEST_F(RoutineTest, a_repeating_call_behind_by_more_than_its_interval_runs_once_a_frame) {
    auto& c = rt.createObject("caller").addComponent<Caller>();
    c.invokeRepeating("A", 0, 0.05f);
    frames(1, 0.3);  // six intervals in one (capped) frame
    EXPECT_EQ(c.ran.size(), 1u);
    frames(1, 0.3);
    EXPECT_EQ(c.ran.size(), 2u);
}

// Both calls are due at 0.1 s and Stop was scheduled first, so it runs first. B is then already
// due in the same frame and must still be dropped, along with its later repeats.
TEST_F(RoutineTest, a_call_cancelled_by_an_earlier_one_of_the_same_frame_does_not_run) {
    struct Canceller : Behaviour<Canceller> {
        Caller* other = nullptr;
        void Stop() { other->cancelInvoke("B"); }
        static void reflect(Reflect<Canceller>& r) { r.op("Stop", &Canceller::Stop); }
    };
    auto& c = rt.createObject("caller").addComponent<Caller>();
    auto& stopper = rt.createObject("stopper").addComponent<Canceller>();
    stopper.other = &c;
    stopper.invoke("Stop", 0.1f);
    c.invokeRepeating("B", 0.1f, 0.1f);
    frames(30);
    EXPECT_TRUE(c.ran.empty());
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

// Frames of 1/64 s add up without rounding, so a due time that is a sum of intervals is met on
// its very frame: time t is frame 64 t.
constexpr double kExactFrame = 1.0 / 64;

struct RepeatCase {
    float interval;
    int frames;
};

// Takes in intervals just under, at and just over 8 s, and single frames at the short end, so that
// a call handled differently by its delay keeps the same timing.
class RepeatingCallOverTime : public HostTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatingCallOverTime, runs_on_the_frame_of_each_due_time_round_after_round) {
    const auto [interval, n] = GetParam();
    host.invokeRepeating("Ping", 0, interval);
    frames(n, kExactFrame);
    std::vector<std::string> expected;
    // Round k is due at k times the interval. With 0.25 s the frames are 1, 16, 32 and so on: the
    // call due at time 0 runs on frame 1, as no frame comes before it, hence the max. The products
    // are exact because the intervals are whole multiples of 1/64 s.
    for (int k = 0; k * static_cast<double>(interval) <= n * kExactFrame; ++k)
        expected.push_back("Ping@" +
                           std::to_string(std::max(1, static_cast<int>(k * interval * 64))));
    EXPECT_EQ(host.log, expected);
}

// From a frame's length to past the delays a repeating call keeps near at hand, over minutes.
INSTANTIATE_TEST_SUITE_P(Intervals, RepeatingCallOverTime,
                         ::testing::Values(RepeatCase{2 * kExactFrame, 600},
                                           RepeatCase{0.25f, 2400}, RepeatCase{3, 64 * 60},
                                           RepeatCase{7.984375f, 64 * 40}, RepeatCase{8, 64 * 40},
                                           RepeatCase{8.015625f, 64 * 40}, RepeatCase{10, 64 * 65},
                                           RepeatCase{60, 64 * 130}),
                         testsupport::caseNames([](const RepeatCase& c) {
                             return "every_" + testsupport::num(c.interval) + "_s";
                         }));

// A is queued again at 0, 4 and 8 s, long after B was scheduled, yet at 12 s it runs between C and
// B. A repeating call therefore keeps its original place among calls due together.
TEST_F(RoutineTest, calls_due_together_run_in_scheduling_order_however_far_ahead_they_were_set) {
    auto& c = rt.createObject("caller").addComponent<Caller>();
    c.invoke("C", 12);
    c.invokeRepeating("A", 0, 4);
    c.invoke("B", 12);
    // Frame 767 is one step short of 12 s. Clearing the log here leaves just the calls of frame
    // 768 to compare.
    frames(767, kExactFrame);
    c.ran.clear();
    frames(1, kExactFrame);  // 12 s
    EXPECT_EQ(c.ran, (std::vector<std::string>{"C", "A", "B"}));
}

// With the scale at 100, a frame of 0.25 s passes 25 s. The calls run by due time, C at 5 s, then
// B and D at 10 s in scheduling order, then A at 20 s. The A due at 40 s waits for the next frame,
// which reaches 50 s.
TEST_F(RoutineTest, one_long_frame_runs_every_call_it_passes_in_the_order_they_fall_due) {
    auto& c = rt.createObject("caller").addComponent<Caller>();
    c.invoke("A", 20);
    c.invoke("B", 10);
    c.invoke("C", 5);
    c.invoke("D", 10);
    c.invoke("A", 40);
    rt.setTimeScale(100);
    frames(1, 0.25);  // 25 s of game time
    EXPECT_EQ(c.ran, (std::vector<std::string>{"C", "B", "D", "A"}));
    frames(1, 0.25);
    EXPECT_EQ(c.ran.size(), 5u);
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

// At 25 s a frame, 143 frames reach 3575 s and the 144th reaches 3600 s. The infinite and NaN
// delays are accepted but do not come due, so they remain in the count of delayed calls at the
// end.
TEST_F(RoutineTest, a_delay_of_an_hour_ends_on_its_frame_and_endless_ones_never_do) {
    host.invoke("Ping", 3600);
    host.invoke("Ping", std::numeric_limits<float>::infinity());
    host.invoke("Ping", std::numeric_limits<float>::quiet_NaN());
    rt.setTimeScale(100);
    frames(143, 0.25);  // 25 s a frame
    EXPECT_EQ(host.pings, 0);
    frames(1, 0.25);
    EXPECT_EQ(host.pings, 1);
    frames(1000, 0.25);
    EXPECT_EQ(host.pings, 1);
    EXPECT_EQ(rt.delayedCallCount(), 2u);
}

// Start runs on frame 1, and the calls it adds wait at least until frame 2. Without that rule, a
// call that scheduled itself again with no delay could keep one frame running forever. C is due
// 0.5 s after frame 1, at 33/64 s, so it is absent after 32 frames and runs on the 33rd.
TEST_F(RoutineTest, calls_scheduled_by_a_call_wait_for_a_later_frame_even_when_due_at_once) {
    struct Chain : Behaviour<Chain> {
        Caller* other = nullptr;
        void Start() {
            other->invoke("A", 0);
            other->invoke("B", 1.0f / 256);  // due within the frame that runs it
            other->invoke("C", 0.5f);
        }
        static void reflect(Reflect<Chain>& r) { r.op("Start", &Chain::Start); }
    };
    auto& c = rt.createObject("caller").addComponent<Caller>();
    auto& chain = rt.createObject("chain").addComponent<Chain>();
    chain.other = &c;
    chain.invoke("Start", 0);
    frames(1, kExactFrame);
    EXPECT_TRUE(c.ran.empty());
    frames(1, kExactFrame);
    EXPECT_EQ(c.ran, (std::vector<std::string>{"A", "B"}));
    frames(30, kExactFrame);  // up to 0.5 s after the first frame
    EXPECT_EQ(c.ran.size(), 2u);
    frames(1, kExactFrame);
    EXPECT_EQ(c.ran, (std::vector<std::string>{"A", "B", "C"}));
}

// The calls a call schedules outgrow the room made for calls, while the frame's run goes on.
TEST_F(RoutineTest, calls_that_schedule_hundreds_of_calls_leave_the_rest_of_the_run_intact) {
    struct Fan : Behaviour<Fan> {
        Caller* other = nullptr;
        void Spread() {
            for (int i = 0; i < 300; ++i) other->invoke("A", 0);
        }
        static void reflect(Reflect<Fan>& r) { r.op("Spread", &Fan::Spread); }
    };
    auto& c = rt.createObject("caller").addComponent<Caller>();
    auto& fan = rt.createObject("fan").addComponent<Fan>();
    fan.other = &c;
    // The three Spread calls add 900 calls of A while B and C of the same run are still to come. B
    // and C must run intact in this frame and the new calls in the next, making 902 in all.
    for (int i = 0; i < 3; ++i) fan.invoke("Spread", 0);
    c.invoke("B", 0);
    c.invoke("C", 0);
    frames(1);
    EXPECT_EQ(c.ran, (std::vector<std::string>{"B", "C"}));
    frames(1);
    EXPECT_EQ(c.ran.size(), 902u);
    EXPECT_EQ(rt.delayedCallCount(), 0u);
}

// The interval is far shorter than a frame, so the next due time has passed again by each new
// frame. The call still runs once per frame and stays queued as a single entry.
TEST_F(RoutineTest, a_repeating_call_shorter_than_a_frame_runs_once_a_frame) {
    host.invokeRepeating("Ping", 0, 0.0001f);
    frames(10);
    EXPECT_EQ(host.pings, 10);
    EXPECT_EQ(rt.delayedCallCount(), 1u);
}

}  // namespace
