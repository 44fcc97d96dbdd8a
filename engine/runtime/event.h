#pragma once
// Wired events: listeners set in scene data (a target component and an operation name with a
// fixed argument, or the event's own argument) plus listeners added by code at run time.
// Invoking calls the scene-data listeners in order, then the run-time ones in order.
// Adding or removing during an invoke is safe and takes effect from the next invoke.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/reflect.h"

namespace eng {

class Component;

/// Calls `op` on `target` with `arg`; logs an error naming the operation when the target is gone
/// or the argument does not fit. Shared by events and delayed calls.
void callOperation(Component* target, const Operation* op, const Value& arg, std::string_view why);

/// A scene-data listener: resolved once when it is wired.
struct PersistentListener {
    Ref<Component> target;
    const Operation* op = nullptr;
    Value arg;  ///< fixed argument (ignored when `passEventArg`)
    bool passEventArg = false;
};

/// Wires `op` of `target` by name; returns false (and logs the names) when the type has no such
/// operation, so content faults surface when the scene is built.
bool resolveListener(Component& target, std::string_view opName, PersistentListener& out);

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Event() = default;
    // Copies keep the scene-data listeners only, as template copies do.
    Event(const Event& o) : persistent_(o.persistent_) {}
    Event& operator=(const Event& o) {
        persistent_ = o.persistent_;
        return *this;
    }

    /// Adds a run-time listener; the id removes it.
    Id addListener(Listener fn) {
        Id id = ++nextId_;
        if (invoking_ > 0)
            pending_.push_back({id, std::move(fn), false});
        else
            runtime_.push_back({id, std::move(fn)});
        return id;
    }
    void removeListener(Id id) {
        if (invoking_ > 0) {
            pending_.push_back({id, {}, true});
            return;
        }
        std::erase_if(runtime_, [id](const Entry& e) { return e.id == id; });
    }
    /// Removes the run-time listeners only; scene-data ones stay.
    void removeAllListeners() {
        if (invoking_ > 0) {
            pending_.push_back({0, {}, true});
            return;
        }
        runtime_.clear();
    }
    /// Adds a scene-data listener calling `opName` on `target` with a fixed argument.
    bool addPersistent(Component& target, std::string_view opName, Value arg = {}) {
        PersistentListener l;
        if (!resolveListener(target, opName, l)) return false;
        l.arg = std::move(arg);
        persistent_.push_back(std::move(l));
        return true;
    }
    /// Adds a scene-data listener that receives the event's own argument.
    bool addPersistentDynamic(Component& target,
                              std::string_view opName) requires(sizeof...(Args) == 1) {
        PersistentListener l;
        if (!resolveListener(target, opName, l)) return false;
        l.passEventArg = true;
        persistent_.push_back(std::move(l));
        return true;
    }

    void invoke(Args... args) {
        ++invoking_;
        // Only the listeners present when the invoke began are called.
        const std::size_t np = persistent_.size(), nr = runtime_.size();
        for (std::size_t i = 0; i < np; ++i) callPersistent(persistent_[i], args...);
        for (std::size_t i = 0; i < nr && i < runtime_.size(); ++i)
            if (runtime_[i].fn) runtime_[i].fn(args...);
        if (--invoking_ == 0) applyPending();
    }

    std::size_t persistentCount() const { return persistent_.size(); }
    std::size_t runtimeCount() const { return runtime_.size(); }

  private:
    struct Entry {
        Id id;
        Listener fn;
    };
    struct Pending {
        Id id;
        Listener fn;
        bool remove;
    };

    void callPersistent(const PersistentListener& l, Args... args) {
        if constexpr (sizeof...(Args) == 1) {
            if (l.passEventArg) {
                callOperation(l.target.get(), l.op, Value(args...), "event listener");
                return;
            }
        }
        ((void)args, ...);
        callOperation(l.target.get(), l.op, l.arg, "event listener");
    }
    void applyPending() {
        // Swap out first: a listener added while applying goes through the normal path.
        std::vector<Pending> pending;
        pending.swap(pending_);
        for (auto& p : pending) {
            if (!p.remove)
                runtime_.push_back({p.id, std::move(p.fn)});
            else if (p.id == 0)
                runtime_.clear();
            else
                std::erase_if(runtime_, [&](const Entry& e) { return e.id == p.id; });
        }
    }

    std::vector<PersistentListener> persistent_;
    std::vector<Entry> runtime_;
    std::vector<Pending> pending_;
    Id nextId_ = 0;
    int invoking_ = 0;
};

}  // namespace eng
