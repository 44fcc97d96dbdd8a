#include "engine/runtime/scheduler.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/runtime/event.h"
#include "engine/runtime/object.h"
#include "engine/runtime/runtime.h"

namespace eng {

Scheduler::Scheduler(const TimeState& time) : time_(time) {
    calls_.reserve(256);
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

namespace {
// Ties of due time run in the order the calls were scheduled: the order is the key's high bits.
constexpr int kSlotBits = 24;
constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
}  // namespace

// The delayed calls' heap has four children a node (1 + 4i to 4 + 4i): half the depth of a
// binary heap, and a node's children sit side by side in memory.
namespace {
using Due = std::vector<detail::DueCall>;

void siftUp(Due& heap, std::size_t i) {
    auto* h = heap.data();
    const auto v = h[i];
    while (i > 0) {
        std::size_t parent = (i - 1) / 4;
        if (!detail::DueCall::later(h[parent], v)) break;
        h[i] = h[parent];
        i = parent;
    }
    h[i] = v;
}

// The first entry's time grew (or it was replaced by the last): the hole goes down to a leaf
// along the earliest children and the entry climbs back the little it must, as a re-armed call
// mostly belongs near the bottom.
void siftDownFirst(Due& heap) {
    auto* h = heap.data();
    const std::size_t n = heap.size();
    const auto v = h[0];
    std::size_t i = 0;
    for (std::size_t c = 1; c < n; c = 4 * i + 1) {
        std::size_t best = c;
        const std::size_t end = std::min(c + 4, n);
        for (std::size_t k = c + 1; k < end; ++k)
            best = detail::DueCall::later(h[best], h[k]) ? k : best;
        h[i] = h[best];
        i = best;
    }
    h[i] = v;
    siftUp(heap, i);
}

void push(Due& heap, const detail::DueCall& d) {
    heap.push_back(d);
    siftUp(heap, heap.size() - 1);
}

void popFirst(Due& heap) {
    heap[0] = heap.back();
    heap.pop_back();
    if (!heap.empty()) siftDownFirst(heap);
}
}  // namespace

void Scheduler::addDelayedCall(Component& target, std::string_view op, double seconds,
                               double interval) {
    const Operation* o = target.typeInfo().findOperation(op);
    if (!o || o->arg != ArgKind::None) {
        log::error("delayed call: " + target.typeInfo().name + " on " + target.owner_->path() +
                   " has no operation \"" + std::string(op) + "\" without arguments");
        return;
    }
    std::uint32_t slot;
    if (!freeCalls_.empty()) {
        slot = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        if (calls_.size() > kSlotMask) {
            log::error("delayed call: more than " + std::to_string(kSlotMask) + " calls pending; " +
                       std::string(op) + " not scheduled");
            return;
        }
        slot = static_cast<std::uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    calls_[slot] = {&target, o, interval, false};
    detail::DueCall d{detail::DueCall::order(time_.time + seconds),
                      (++delayedCounter_ << kSlotBits) | slot};
    // One scheduled while calls run waits for the next frame's run, even when due now.
    if (runningDelayed_) {
        delayedLater_.push_back(d);
        return;
    }
    push(delayed_, d);
}

void Scheduler::cancelDelayedCalls(Component& target, std::string_view op) {
    for (auto& d : calls_)
        if (d.op && d.target.get() == &target && (op.empty() || d.op->name == op))
            d.cancelled = true;
}

bool Scheduler::hasDelayedCall(const Component& target, std::string_view op) const {
    for (auto& d : calls_)
        if (d.op && !d.cancelled && d.target.get() == &target && (op.empty() || d.op->name == op))
            return true;
    return false;
}

std::size_t Scheduler::delayedCallCount() const {
    std::size_t n = 0;
    for (auto& d : calls_)
        if (d.op && !d.cancelled && d.target) ++n;
    return n;
}

void Scheduler::freeCall(std::uint32_t slot) {
    calls_[slot] = {};
    freeCalls_.push_back(slot);
}

void Scheduler::runDelayedCalls() {
    // Due calls come off a heap by due time, so calls far in the future cost nothing per frame.
    runningDelayed_ = true;
    const double now = time_.time + kTimeEpsilon;
    const std::uint64_t nowOrder = detail::DueCall::order(now);
    while (!delayed_.empty() && delayed_.front().due <= nowOrder) {
        detail::DueCall& first = delayed_.front();
        const auto slot = static_cast<std::uint32_t>(first.key & kSlotMask);
        DelayedCall& d = calls_[slot];
        Component* t = d.target.get();
        const Operation* op = d.op;
        const bool live = t && !d.cancelled;
        if (!live || d.interval < 0) {
            popFirst(delayed_);
            freeCall(slot);
            if (live) callOperation(t, op, Value(), "delayed call");
            continue;
        }
        // Repeats go back for a later frame: an interval of 0 means once per frame.
        const double due =
            detail::DueCall::time(first.due) +
            (d.interval > 0 ? d.interval : std::max(time_.deltaTime, kTimeEpsilon * 2));
        if (due > now) {
            first.due = detail::DueCall::order(due);  // re-armed where it stands
            siftDownFirst(delayed_);
        } else {
            // Behind by more than its interval: it runs once now and again next frame.
            const detail::DueCall again{detail::DueCall::order(due), first.key};
            popFirst(delayed_);
            delayedLater_.push_back(again);
        }
        callOperation(t, op, Value(), "delayed call");
    }
    runningDelayed_ = false;
    for (const detail::DueCall& d : delayedLater_) {
        const auto slot = static_cast<std::uint32_t>(d.key & kSlotMask);
        if (calls_[slot].cancelled) {
            freeCall(slot);
            continue;
        }
        push(delayed_, d);
    }
    delayedLater_.clear();
}

}  // namespace eng
