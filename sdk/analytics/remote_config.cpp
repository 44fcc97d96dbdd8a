/*
 * Reads JSON into a flat map of texts, and holds the current map together with the callbacks
 * waiting for a new one. deliver() stores the map before it runs them, so a callback that calls
 * value() sees the new arrival.
 */
#include "sdk/analytics/remote_config.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/base/json_text.h"

namespace eng {

std::string parseRemoteValues(std::string_view json, RemoteValues& out) {
    using Json = nlohmann::json;
    if (!jsonDepthWithin(json)) return "is " + jsonTooDeep();
    // With exceptions off, malformed text gives a discarded value instead of a throw.
    Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded()) return "is not valid JSON";
    if (!j.is_object()) return "is not a JSON object of key -> text";
    RemoteValues values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->is_string())
            values.emplace(it.key(), it->get<std::string>());
        else if (it->is_primitive() && !it->is_null())
            values.emplace(it.key(), it->dump());
    }
    out = std::move(values);
    return {};
}

void RemoteConfigDelivery::wait(std::function<void()> onReceived) {
    if (!onReceived) return;
    // At the limit the oldest callback is dropped without being called.
    if (waiting_.size() == kMaxWaiting) waiting_.erase(waiting_.begin());
    waiting_.push_back(std::move(onReceived));
}

void RemoteConfigDelivery::deliver(RemoteValues values) {
    values_ = std::move(values);
    received_ = true;
    // The swap leaves waiting_ empty, so a callback that calls wait() doesn't grow the vector
    // being walked.
    delivering_.swap(waiting_);
    for (auto& callback : delivering_) callback();
    delivering_.clear();
}

std::string RemoteConfigDelivery::value(std::string_view key, std::string_view defaultText) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultText) : it->second;
}

}  // namespace eng
