#pragma once
// A listener list of an SDK object: the events the game attaches to and detaches from.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sdk {

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    /// Attaches a listener; the returned id detaches it. Listeners stay until removed.
    std::uint32_t add(Handler handler) {
        std::uint32_t id = next_++;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    Event& operator+=(Handler handler) {
        add(std::move(handler));
        return *this;
    }
    void remove(std::uint32_t id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                return;
            }
        }
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    /// Calls the listeners attached when the emit began, in attachment order. A listener may
    /// add, remove or even destroy the object that owns this event: the walk is over a copy.
    void emit(Args... args) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (auto& entry : snapshot) {
            if (entry.second) entry.second(args...);
        }
    }

  private:
    std::vector<std::pair<std::uint32_t, Handler>> handlers_;
    std::uint32_t next_ = 1;
};

}  // namespace sdk
