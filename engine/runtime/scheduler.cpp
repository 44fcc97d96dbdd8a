#include "engine/runtime/scheduler.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/runtime/event.h"
#include "engine/runtime/object.h"
#include "engine/runtime/runtime.h"

namespace eng {

Scheduler::Scheduler(const TimeState& time) : time_(time) {
    delayed_.reserve(256);
    routines_.reserve(256);
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    for (auto& r : routines_)
        if (r && r->root) r->root.destroy();
    routines_.clear();
}

// ---- Routines -------------------------------------------------------------------------------

namespace detail {
void beginWait(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> cond) {
    if (!state) return;
    Runtime& r = rt();
    state->wait = kind;
    state->frame = r.time().frameCount;
    state->until = (kind == WaitKind::RealTime ? r.time().unscaledTime : r.time().time) + seconds;
    state->condition = std::move(cond);
    r.scheduler().scheduleWait(*state);
}
}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.state) p.state->leaf = p.parent;
        return p.parent;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log::error("routine ended by an exception");
    }
    if (state) state->killed = true;
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) {
    // The awaiting frame is one of ours: find its state through the running routine.
    Runtime* r = Runtime::current();
    RoutineState* st = r ? r->scheduler().runningRoutine() : nullptr;
    h_.promise().parent = awaiting;
    h_.promise().state = st;
    if (st) st->leaf = h_;
    return h_;
}

RoutineHandle Scheduler::startRoutine(Component& owner, Routine routine) {
    if (!owner.owner_->activeInHierarchy_ || owner.owner_->destroying_) {
        log::error("routine not started: " + owner.owner_->path() + " is inactive");
        return {};
    }
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::uint32_t slot;
    if (!freeRoutineSlots_.empty()) {
        slot = freeRoutineSlots_.back();
        freeRoutineSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    routines_[slot] = std::make_unique<RoutineState>();
    RoutineState& st = *routines_[slot];
    st.id = ++nextRoutineId_;
    st.slot = slot;
    st.owner = &owner;
    st.root = h;
    st.leaf = h;
    h.promise().state = &st;
    ++liveRoutines_;
    ++owner.routines_;
    // Runs at once up to its first wait.
    resume(st);
    return {st.id};
}

void Scheduler::resume(RoutineState& s) {
    s.wait = WaitKind::None;
    s.condition = nullptr;
    s.running = true;
    RoutineState* prev = runningRoutine_;
    runningRoutine_ = &s;
    s.leaf.resume();
    runningRoutine_ = prev;
    s.running = false;
    if (s.finished || s.killed) retire(s);
}

void Scheduler::retire(RoutineState& s) {
    if (s.retired) return;
    s.retired = true;
    deadRoutines_.push_back(s.slot);
}

void Scheduler::stopRoutine(RoutineHandle h) {
    for (auto& r : routines_)
        if (r && r->id == h.id && !r->killed) {
            r->killed = true;
            if (!r->running) retire(*r);
        }
}

void Scheduler::stopRoutinesOf(Component& owner) {
    if (owner.routines_ == 0) return;
    for (auto& r : routines_)
        if (r && !r->killed && r->owner.get() == &owner) {
            r->killed = true;
            if (!r->running) retire(*r);
        }
}

void Scheduler::scheduleWait(RoutineState& s) {
    // Each wait gets a fresh number, so an entry left by an earlier wait (or by a routine whose
    // slot was reused) is recognised as stale when it comes up.
    WaitEntry e{s.until, ++waitCounter_, s.slot, 0};
    s.waitSeq = e.seq = waitCounter_;
    switch (s.wait) {
        case WaitKind::GameTime:
            gameWaits_.push_back(e);
            std::push_heap(gameWaits_.begin(), gameWaits_.end(), WaitEntry::later);
            break;
        case WaitKind::RealTime:
            realWaits_.push_back(e);
            std::push_heap(realWaits_.begin(), realWaits_.end(), WaitEntry::later);
            break;
        case WaitKind::EndOfFrame:
            endOfFrameWaits_.push_back(e);
            break;
        default:
            frameWaits_.push_back(e);
            break;
    }
}

RoutineState* Scheduler::waiting(const WaitEntry& e) const {
    if (e.slot >= routines_.size()) return nullptr;
    RoutineState* s = routines_[e.slot].get();
    if (!s || s->waitSeq != e.seq || s->killed || s->finished || s->running) return nullptr;
    if (!s->owner) return nullptr;
    return s;
}

void Scheduler::resumeDue(std::vector<WaitEntry>& heap, double now) {
    // Pops what is due; a wait that began in this very frame goes back for the next one.
    scratchWaits_.clear();
    while (!heap.empty() && heap.front().until <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), WaitEntry::later);
        WaitEntry e = heap.back();
        heap.pop_back();
        RoutineState* s = waiting(e);
        if (!s) continue;
        if (time_.frameCount <= s->frame)
            scratchWaits_.push_back(e);
        else
            resume(*s);
    }
    for (const WaitEntry& e : scratchWaits_) {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), WaitEntry::later);
    }
}

void Scheduler::resumeRoutines(bool endOfFrame) {
    // Only waits that can end are looked at: timed waits come off heaps by due time, so a
    // thousand long waits cost nothing per frame.
    if (endOfFrame) {
        std::swap(endOfFrameWaits_, scratchList_);
        for (const WaitEntry& e : scratchList_)
            if (RoutineState* s = waiting(e)) resume(*s);
        scratchList_.clear();
    } else {
        std::swap(frameWaits_, scratchList_);
        for (const WaitEntry& e : scratchList_) {
            RoutineState* s = waiting(e);
            if (!s) continue;
            bool over = time_.frameCount > s->frame &&
                        (s->wait != WaitKind::Until || !s->condition || s->condition());
            if (over)
                resume(*s);
            else
                frameWaits_.push_back(e);
        }
        scratchList_.clear();
        resumeDue(gameWaits_, time_.time);
        resumeDue(realWaits_, time_.unscaledTime);
    }
    // Free finished and stopped routines (never while one is running: it may be us).
    if (runningRoutine_) return;
    for (std::uint32_t slot : deadRoutines_) {
        auto& s = routines_[slot];
        if (!s) continue;
        if (Component* o = s->owner.get()) --o->routines_;
        if (s->root) s->root.destroy();
        s.reset();
        --liveRoutines_;
        freeRoutineSlots_.push_back(slot);
    }
    deadRoutines_.clear();
}

// ---- Delayed calls --------------------------------------------------------------------------

void Scheduler::addDelayedCall(Component& target, std::string_view op, double seconds,
                               double interval) {
    const Operation* o = target.typeInfo().findOperation(op);
    if (!o || o->arg != ArgKind::None) {
        log::error("delayed call: " + target.typeInfo().name + " on " + target.owner_->path() +
                   " has no operation \"" + std::string(op) + "\" without arguments");
        return;
    }
    DelayedCall d{&target, o, time_.time + seconds, interval, false, ++delayedCounter_};
    // One scheduled while calls run waits for the next frame's run, even when due now.
    if (runningDelayed_) {
        delayedLater_.push_back(d);
        return;
    }
    delayed_.push_back(d);
    std::push_heap(delayed_.begin(), delayed_.end(), DelayedCall::later);
}

void Scheduler::cancelDelayedCalls(Component& target, std::string_view op) {
    for (auto* v : {&delayed_, &delayedLater_})
        for (auto& d : *v)
            if (d.target.get() == &target && (op.empty() || d.op->name == op)) d.cancelled = true;
}

bool Scheduler::hasDelayedCall(const Component& target, std::string_view op) const {
    for (auto* v : {&delayed_, &delayedLater_})
        for (auto& d : *v)
            if (!d.cancelled && d.target.get() == &target && (op.empty() || d.op->name == op))
                return true;
    return false;
}

std::size_t Scheduler::delayedCallCount() const {
    std::size_t n = 0;
    for (auto* v : {&delayed_, &delayedLater_})
        for (auto& d : *v)
            if (!d.cancelled && d.target) ++n;
    return n;
}

void Scheduler::runDelayedCalls() {
    // Due calls come off a heap by due time, so calls far in the future cost nothing per frame.
    runningDelayed_ = true;
    while (!delayed_.empty() && delayed_.front().due <= time_.time + kTimeEpsilon) {
        std::pop_heap(delayed_.begin(), delayed_.end(), DelayedCall::later);
        DelayedCall d = delayed_.back();
        delayed_.pop_back();
        Component* t = d.target.get();
        if (d.cancelled || !t) continue;
        if (d.interval >= 0) {
            // Repeats go back after this run: an interval of 0 means once per frame.
            DelayedCall again = d;
            again.due += d.interval > 0 ? d.interval : std::max(time_.deltaTime, kTimeEpsilon * 2);
            delayedLater_.push_back(again);
        }
        callOperation(t, d.op, Value(), "delayed call");
    }
    runningDelayed_ = false;
    for (const DelayedCall& d : delayedLater_) {
        if (d.cancelled) continue;
        delayed_.push_back(d);
        std::push_heap(delayed_.begin(), delayed_.end(), DelayedCall::later);
    }
    delayedLater_.clear();
}

}  // namespace eng
