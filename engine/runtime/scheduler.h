#pragma once
// The scheduler: timed routines (routine.h) and delayed calls of a component's operations by
// name. The runtime holds one and runs it in the frame's routine, delayed-call and end-of-frame
// phases; what it schedules ends quietly with its component.
#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/routine.h"

namespace eng {

class Component;
struct Operation;
struct TimeState;

/// Times are sums of frame lengths in double, and content gives waits as floats (0.1f is
/// 1.5e-9 above 0.1); this absorbs both so that a wait of 0.05 s at 60 frames per second ends
/// on the third frame, not the fourth. Far below any frame length.
inline constexpr double kTimeEpsilon = 1e-5;

namespace detail {
/// What the far heap and a frame's due calls are ordered by: small, and compared without a call
/// or a branch.
struct DueCall {
    std::uint64_t due;  ///< the due time's bits, mapped so that they order as the times do
    std::uint64_t key;  ///< scheduling order above the record's slot
    static bool later(const DueCall& a, const DueCall& b) {
        return (a.due > b.due) | ((a.due == b.due) & (a.key > b.key));
    }
    static std::uint64_t order(double t) {
        auto bits = std::bit_cast<std::uint64_t>(t + 0.0);  // + 0.0: -0 as +0
        return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
    }
    static double time(std::uint64_t ordered) {
        return std::bit_cast<double>(ordered >> 63 ? ordered & ~(std::uint64_t{1} << 63)
                                                   : ~ordered);
    }
};
}  // namespace detail

class Scheduler {
  public:
    explicit Scheduler(const TimeState& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- Routines ----------------------------------------------------------------------------
    /// Runs `routine` at once up to its first wait; nothing (and an error) when the owner's
    /// object is inactive.
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineHandle h);
    void stopRoutinesOf(Component& owner);
    /// Routines started and not yet ended.
    std::size_t routineCount() const { return liveRoutines_; }
    /// Files the routine's current wait (called as a routine begins a wait).
    void scheduleWait(RoutineState& s);
    RoutineState* runningRoutine() const { return runningRoutine_; }
    /// Resumes the routines whose waits are over: the frame, timed and condition waits after
    /// update, the end-of-frame waits at the end.
    void resumeRoutines(bool endOfFrame);

    // ---- Delayed calls -----------------------------------------------------------------------
    /// Calls `op` (no arguments) after `seconds` of game time; again every `interval` seconds
    /// when `interval` >= 0 (0: once per frame).
    void addDelayedCall(Component& target, std::string_view op, double seconds, double interval);
    void cancelDelayedCalls(Component& target, std::string_view op);  ///< empty op: all
    bool hasDelayedCall(const Component& target, std::string_view op) const;
    /// Delayed calls still to run (not cancelled, target alive).
    std::size_t delayedCallCount() const;
    /// Runs the calls that are due.
    void runDelayedCalls();

    /// Ends every routine, freeing its frames (the runtime's end).
    void clear();

  private:
    /// A delayed call's record. Its slot is named once: in a wheel list, in the far heap or
    /// among the calls waiting for the next run.
    struct DelayedCall {
        Ref<Component> target;
        const Operation* op = nullptr;  ///< null: a free slot
        double interval = -1;           ///< repeating when >= 0
        double due = 0;
        std::uint64_t key = 0;   ///< scheduling order above the slot, for ties of due time
        std::uint32_t next = 0;  ///< the next call in the same wheel slot
        bool cancelled = false;
    };
    /// A routine's wait, as filed in the heaps and lists below.
    struct WaitEntry {
        double until;
        std::uint64_t seq;  ///< the wait's number; stale once the routine waits again or ends
        std::uint32_t slot;
        std::uint32_t pad;
        static bool later(const WaitEntry& a, const WaitEntry& b) {
            return a.until != b.until ? a.until > b.until : a.seq > b.seq;
        }
    };

    void resume(RoutineState& s);
    void retire(RoutineState& s);
    RoutineState* waiting(const WaitEntry& e) const;
    void resumeDue(std::vector<WaitEntry>& heap, double now);
    void freeCall(std::uint32_t slot);
    void fileCall(std::uint32_t slot);
    void collectDueCalls(double now);

    const TimeState& time_;
    std::vector<std::unique_ptr<RoutineState>> routines_;  ///< by slot; null slots are free
    std::vector<std::uint32_t> freeRoutineSlots_, deadRoutines_;
    std::size_t liveRoutines_ = 0;
    std::uint64_t nextRoutineId_ = 0, waitCounter_ = 0;
    RoutineState* runningRoutine_ = nullptr;
    std::vector<WaitEntry> gameWaits_, realWaits_;  ///< heaps by due time
    std::vector<WaitEntry> frameWaits_, endOfFrameWaits_, scratchList_, scratchWaits_;
    std::vector<DelayedCall> calls_;
    std::vector<std::uint32_t> freeCalls_;
    /// Calls due within the wheel's reach, in lists by tick (wheelTick_ onwards, round the
    /// wheel); later ones wait in a heap by due time until the wheel reaches them.
    std::vector<std::uint32_t> wheel_;
    std::int64_t wheelTick_ = 0;
    std::vector<detail::DueCall> far_;
    std::vector<detail::DueCall> dueNow_;
    std::vector<std::uint32_t> notYet_, delayedLater_;
    std::uint64_t delayedCounter_ = 0;
    bool runningDelayed_ = false;
};

}  // namespace eng
