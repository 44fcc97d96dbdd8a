#pragma once
// Timed routines as C++20 coroutines. A routine is started on a component, runs at once up to
// its first wait, and is then resumed by the frame loop:
//
//   Routine Blink(Light& l) {
//       co_await WaitForSeconds(0.5f);      // game time: stops while the time scale is 0
//       co_await WaitForSecondsRealtime(2); // real time
//       co_await nextFrame();
//       co_await WaitForEndOfFrame();
//       co_await WaitUntil([&] { return l.on; });
//       co_await Other();                   // nested: resumes when Other finishes
//   }
//
// A routine ends with its component's object: when the object becomes inactive or is
// destroyed (not when only the component is disabled).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/runtime/handle.h"

namespace eng {

class Component;

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Nested };

struct RoutineState;

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;   ///< scheduler record shared along a nested chain
        std::coroutine_handle<> parent;  ///< the routine awaiting this one, if nested
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    /// Hands the coroutine frame to the scheduler.
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it nested.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

/// Scheduler record of one started routine (the outermost frame plus its current wait).
struct RoutineState {
    std::uint64_t id = 0;
    Ref<Component> owner;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  ///< innermost frame to resume
    WaitKind wait = WaitKind::None;
    double until = 0;         ///< game or real seconds, for the timed waits
    std::uint64_t frame = 0;  ///< frame in which the wait began
    std::function<bool()> condition;
    bool finished = false;
    bool running = false;
    bool killed = false;
    bool retired = false;       ///< queued to be freed
    std::uint32_t slot = 0;     ///< place in the runtime's routine table
    std::uint64_t waitSeq = 0;  ///< number of the current wait
};

namespace detail {
/// Records the current wait on the routine being resumed.
void beginWait(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> cond);
template <class P>
RoutineState* stateOf(std::coroutine_handle<P> h) {
    return h.promise().state;
}
}  // namespace detail

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Routine::Handle h) const {
        detail::beginWait(h.promise().state, WaitKind::GameTime, seconds, {});
    }
};

struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Routine::Handle h) const {
        detail::beginWait(h.promise().state, WaitKind::RealTime, seconds, {});
    }
};

struct WaitForEndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) const {
        detail::beginWait(h.promise().state, WaitKind::EndOfFrame, 0, {});
    }
};

struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const {
        detail::beginWait(h.promise().state, WaitKind::NextFrame, 0, {});
    }
};
inline NextFrame nextFrame() {
    return {};
}

struct WaitUntil : WaitBase {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(Routine::Handle h) {
        detail::beginWait(h.promise().state, WaitKind::Until, 0, std::move(condition));
    }
};

/// Identifies a started routine so it can be stopped.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace eng
