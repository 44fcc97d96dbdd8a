#include "engine/runtime/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/runtime/event.h"
#include "engine/runtime/object.h"
#include "engine/runtime/runtime.h"

namespace eng {

namespace {
// Ties of due time run in the order the calls were scheduled: the order is the key's high bits.
constexpr int kSlotBits = 24;
constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
constexpr std::uint32_t kNoCall = ~std::uint32_t{0};

// The wheel: 8,192 lists of 1/1,024 s each reach 8 s ahead, past the intervals games repeat at,
// so a re-armed call is one link into a list. A power of two makes ticks exact multiples.
constexpr int kWheelBits = 13;
constexpr std::int64_t kWheelSlots = std::int64_t{1} << kWheelBits;
constexpr double kTicksPerSecond = 1024;

std::int64_t tickOf(double t) {
    const double x = std::floor(t * kTicksPerSecond);
    if (!(x < 0x1p62)) return std::numeric_limits<std::int64_t>::max();  // also NaN: never
    return x < -0x1p62 ? std::numeric_limits<std::int64_t>::min() : static_cast<std::int64_t>(x);
}
}  // namespace

Scheduler::Scheduler(const TimeState& time) : time_(time) {
    calls_.reserve(256);
    wheel_.assign(kWheelSlots, kNoCall);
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
        // A run handles each call once at most: its lists never grow in a steady frame.
        dueNow_.reserve(calls_.capacity());
        notYet_.reserve(calls_.capacity());
        delayedLater_.reserve(calls_.capacity());
        freeCalls_.reserve(calls_.capacity());
        far_.reserve(calls_.capacity());
    }
    calls_[slot] = {.target = &target,
                    .op = o,
                    .interval = interval,
                    .due = time_.time + seconds,
                    .key = (++delayedCounter_ << kSlotBits) | slot,
                    .next = kNoCall};
    // One scheduled while calls run waits for the next frame's run, even when due now.
    if (runningDelayed_)
        delayedLater_.push_back(slot);
    else
        fileCall(slot);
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

void Scheduler::fileCall(std::uint32_t slot) {
    DelayedCall& d = calls_[slot];
    const std::int64_t tick = std::max(tickOf(d.due), wheelTick_);
    if (tick >= wheelTick_ + kWheelSlots) {
        far_.push_back({detail::DueCall::order(d.due), d.key});
        std::push_heap(far_.begin(), far_.end(), detail::DueCall::later);
        return;
    }
    std::uint32_t& head = wheel_[static_cast<std::size_t>(tick & (kWheelSlots - 1))];
    d.next = head;
    head = slot;
}

void Scheduler::collectDueCalls(double now) {
    // Only the lists of the ticks the wheel passes are looked at, so calls far in the future
    // cost nothing per frame; the last list is due only in part. Ticks follow one another in
    // time, so sorting each tick's few calls puts them all in order.
    constexpr auto earlier = [](const detail::DueCall& a, const detail::DueCall& b) {
        return detail::DueCall::later(b, a);
    };
    dueNow_.clear();
    notYet_.clear();
    const std::int64_t nowTick = std::max(tickOf(now), wheelTick_);
    const std::int64_t last = std::min(nowTick, wheelTick_ + kWheelSlots - 1);
    for (std::int64_t t = wheelTick_; t <= last; ++t) {
        std::uint32_t& head = wheel_[static_cast<std::size_t>(t & (kWheelSlots - 1))];
        if (head == kNoCall) continue;
        const auto first = static_cast<std::ptrdiff_t>(dueNow_.size());
        for (std::uint32_t s = head; s != kNoCall;) {
            const DelayedCall& d = calls_[s];
            if (d.due <= now)
                dueNow_.push_back({detail::DueCall::order(d.due), d.key});
            else
                notYet_.push_back(s);
            s = d.next;
        }
        head = kNoCall;
        std::sort(dueNow_.begin() + first, dueNow_.end(), earlier);
    }
    wheelTick_ = nowTick;
    for (std::uint32_t s : notYet_) fileCall(s);
    // Calls the wheel now reaches leave the far heap; after a long frame some are due already.
    bool merge = false;
    while (!far_.empty() &&
           tickOf(detail::DueCall::time(far_.front().due)) < wheelTick_ + kWheelSlots) {
        std::pop_heap(far_.begin(), far_.end(), detail::DueCall::later);
        const detail::DueCall e = far_.back();
        far_.pop_back();
        if (calls_[e.key & kSlotMask].due <= now) {
            dueNow_.push_back(e);
            merge = true;
        } else {
            fileCall(static_cast<std::uint32_t>(e.key & kSlotMask));
        }
    }
    if (merge) std::sort(dueNow_.begin(), dueNow_.end(), earlier);
}

void Scheduler::runDelayedCalls() {
    const double now = time_.time + kTimeEpsilon;
    if (freeCalls_.size() == calls_.size()) {  // none pending: the wheel has nothing to pass
        wheelTick_ = std::max(tickOf(now), wheelTick_);
        return;
    }
    runningDelayed_ = true;
    collectDueCalls(now);
    // By index: a call that schedules calls can grow the lists, this one among them.
    for (std::size_t i = 0; i < dueNow_.size(); ++i) {
        const auto slot = static_cast<std::uint32_t>(dueNow_[i].key & kSlotMask);
        DelayedCall& d = calls_[slot];
        Component* t = d.target.get();
        const Operation* op = d.op;
        const bool live = t && !d.cancelled;
        if (!live || d.interval < 0) {
            freeCall(slot);
            if (live) callOperation(t, op, Value(), "delayed call");
            continue;
        }
        // Repeats go back for a later frame: an interval of 0 means once per frame. One behind
        // by more than its interval runs once now and again next frame.
        d.due += d.interval > 0 ? d.interval : std::max(time_.deltaTime, kTimeEpsilon * 2);
        if (d.due > now)
            fileCall(slot);
        else
            delayedLater_.push_back(slot);
        callOperation(t, op, Value(), "delayed call");
    }
    runningDelayed_ = false;
    for (std::uint32_t slot : delayedLater_) {
        if (calls_[slot].cancelled)
            freeCall(slot);
        else
            fileCall(slot);
    }
    delayedLater_.clear();
}

}  // namespace eng
