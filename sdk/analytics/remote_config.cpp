#include "sdk/analytics/remote_config.h"

#include <utility>

namespace eng {

void RemoteConfigDelivery::wait(std::function<void()> onReceived) {
    if (onReceived) waiting_.push_back(std::move(onReceived));
}

void RemoteConfigDelivery::deliver(RemoteValues values) {
    values_ = std::move(values);
    received_ = true;
    delivering_.swap(waiting_);
    for (auto& callback : delivering_) callback();
    delivering_.clear();
}

std::string RemoteConfigDelivery::value(std::string_view key, std::string_view defaultText) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultText) : it->second;
}

}  // namespace eng
