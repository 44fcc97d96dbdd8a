#include "sdk/common/pump.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/log.h"

namespace sdk {

namespace {
// Accumulated frame times drift below an exact sum; a due time that close counts as reached.
constexpr double kTimeSlack = 1e-9;
}  // namespace

SdkPump::SdkPump() {
    queue_.reserve(32);
    batch_.reserve(32);
}

void SdkPump::insert(Entry entry) {
    auto pos =
        std::upper_bound(queue_.begin(), queue_.end(), entry, [](const Entry& a, const Entry& b) {
            return a.due < b.due || (a.due == b.due && a.seq < b.seq);
        });
    queue_.insert(pos, std::move(entry));
}

void SdkPump::post(const void* owner, Action action) {
    postAfter(owner, 0, std::move(action));
}

void SdkPump::postAfter(const void* owner, double delaySeconds, Action action) {
    if (!action) return;
    insert(Entry{now_ + std::max(0.0, delaySeconds), seq_++, owner, std::move(action)});
}

void SdkPump::cancel(const void* owner) {
    std::erase_if(queue_, [owner](const Entry& e) { return e.owner == owner; });
    // Entries already taken for this update are blanked, not erased: update() walks them by index.
    for (Entry& e : batch_) {
        if (e.owner == owner) e.action = nullptr;
    }
}

void SdkPump::attach(Client& client) {
    if (std::find(clients_.begin(), clients_.end(), &client) == clients_.end()) {
        clients_.push_back(&client);
    }
}

void SdkPump::detach(Client& client) {
    auto it = std::find(clients_.begin(), clients_.end(), &client);
    if (it == clients_.end()) return;
    if (delivering_) {
        *it = nullptr;  // compacted after the walk
    } else {
        clients_.erase(it);
    }
}

double SdkPump::nextDueIn() const {
    if (queue_.empty()) return -1;
    return std::max(0.0, queue_.front().due - now_);
}

void SdkPump::update(double realSeconds) {
    if (delivering_) return;  // an update from inside a callback would deliver re-entrantly
    now_ += std::max(0.0, realSeconds);
    ++updates_;
    delivering_ = true;

    // Clients first, so what they post or finish this frame is delivered this frame.
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        if (clients_[i]) clients_[i]->pumpUpdate(now_);
    }

    std::size_t due = 0;
    while (due < queue_.size() && queue_[due].due <= now_ + kTimeSlack) ++due;
    for (std::size_t i = 0; i < due; ++i) batch_.push_back(std::move(queue_[i]));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(due));

    for (std::size_t i = 0; i < batch_.size(); ++i) {
        Action action = std::move(batch_[i].action);
        if (!action) continue;
        // A throwing game callback must not take the other SDK callbacks of this frame with it.
        try {
            action();
        } catch (const std::exception& e) {
            eng::log::error(std::string("SdkPump: a callback threw: ") + e.what());
        } catch (...) {
            eng::log::error("SdkPump: a callback threw a non-standard exception");
        }
    }
    batch_.clear();
    std::erase(clients_, nullptr);
    delivering_ = false;
}

}  // namespace sdk
