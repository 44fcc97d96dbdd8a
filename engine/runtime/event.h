#pragma once
// Wired events: listeners set in scene data (a target component and an operation name with a
// fixed argument, or the event's own argument) plus listeners added by code at run time.
// Invoking calls the scene-data listeners in order, then the run-time ones in order.
// Adding or removing during an invoke is safe and takes effect from the next invoke.
// A run-time listener lives as long as the connection that adding it returns: the listener's
// owner keeps the connection, so the listener goes when its owner goes.
#include <cstdint>
#include <functional>
#include <memory>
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

namespace detail {
/// The run-time listeners of one event, shared with its connections, which may outlive it.
class ListenerTable {
  public:
    virtual ~ListenerTable() = default;
    virtual void remove(std::uint32_t id) = 0;
    virtual bool contains(std::uint32_t id) const = 0;
};
}  // namespace detail

/// One run-time listener's registration, removing the listener when it is destroyed, assigned
/// over or disconnected (whichever of it and the event goes first is fine). A copy is empty, as
/// a copied component's events keep no run-time listeners.
class [[nodiscard]] Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<detail::ListenerTable> table, std::uint32_t id)
        : table_(std::move(table)), id_(id) {}
    Connection(const Connection&) {}
    Connection(Connection&& o) noexcept
        : table_(std::move(o.table_)), id_(std::exchange(o.id_, 0)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            table_ = std::move(o.table_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto t = table_.lock()) t->remove(id_);
        table_.reset();
        id_ = 0;
    }
    /// The listener is still on its event (false once removed in any way, or the event is gone).
    bool connected() const {
        auto t = table_.lock();
        return t && t->contains(id_);
    }

  private:
    std::weak_ptr<detail::ListenerTable> table_;
    std::uint32_t id_ = 0;
};

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Copies keep the scene-data listeners only, as template copies do.
    Event(const Event& o) : persistent_(o.persistent_) {}
    Event& operator=(const Event& o) {
        persistent_ = o.persistent_;
        return *this;
    }

    /// Adds a run-time listener, which stays while the returned connection lives.
    Connection addListener(Listener fn) {
        if (!table_) table_ = std::make_shared<Table>();
        return {table_, table_->add(std::move(fn))};
    }
    /// Removes the run-time listeners only; scene-data ones stay.
    void removeAllListeners() {
        if (table_) table_->remove(0);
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
        ++invocations_;
        Table* t = table_.get();
        if (t) ++t->invoking;
        // Only the listeners present when the invoke began are called.
        const std::size_t np = persistent_.size();
        for (std::size_t i = 0; i < np; ++i) callPersistent(persistent_[i], args...);
        if (t) t->invoke(args...);
    }

    std::size_t persistentCount() const { return persistent_.size(); }
    std::size_t runtimeCount() const { return table_ ? table_->entries.size() : 0; }
    /// How often this event was invoked since it was made (a copy starts again at 0).
    std::uint32_t invocationCount() const { return invocations_; }

  private:
    using Id = std::uint32_t;
    struct Entry {
        Id id;
        Listener fn;
    };
    struct Pending {
        Id id;  ///< 0 with `remove`: every run-time listener
        Listener fn;
        bool remove;
    };
    struct Table final : detail::ListenerTable {
        std::vector<Entry> entries;
        std::vector<Pending> pending;
        Id nextId = 0;
        int invoking = 0;

        Id add(Listener fn) {
            Id id = ++nextId;
            if (invoking > 0)
                pending.push_back({id, std::move(fn), false});
            else
                entries.push_back({id, std::move(fn)});
            return id;
        }
        void remove(Id id) override {
            if (invoking > 0)
                pending.push_back({id, {}, true});
            else
                erase(id);
        }
        bool contains(Id id) const override {
            bool present = false;
            for (const Entry& e : entries) present = present || e.id == id;
            // The changes still to apply decide, in order.
            for (const Pending& p : pending)
                if (p.id == id || (p.remove && p.id == 0)) present = !p.remove;
            return id != 0 && present;
        }
        /// Called with `invoking` already counted for this invoke.
        void invoke(Args... args) {
            const std::size_t n = entries.size();
            for (std::size_t i = 0; i < n && i < entries.size(); ++i)
                if (entries[i].fn) entries[i].fn(args...);
            if (--invoking == 0) applyPending();
        }
        void erase(Id id) {
            if (id == 0)
                entries.clear();
            else
                std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
        }
        void applyPending() {
            // Swap out first: a listener added while applying goes through the normal path.
            std::vector<Pending> ps;
            ps.swap(pending);
            for (auto& p : ps) {
                if (!p.remove)
                    entries.push_back({p.id, std::move(p.fn)});
                else
                    erase(p.id);
            }
        }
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

    std::vector<PersistentListener> persistent_;
    std::shared_ptr<Table> table_;
    std::uint32_t invocations_ = 0;
};

}  // namespace eng
