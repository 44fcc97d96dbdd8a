#include "sdk/analytics/recording_analytics.h"

namespace eng {

bool RecordingAnalytics::initialize() {
    ++initializeRequests;
    if (reachable) initialized_ = true;
    return initialized_;
}

void RecordingAnalytics::customEvent(std::string_view name) {
    customEvent(name, {});
}

void RecordingAnalytics::customEvent(std::string_view name, const AnalyticsParams& params) {
    Call c;
    c.kind = Kind::Custom;
    c.name = std::string(name);
    c.params = params;
    calls.push_back(std::move(c));
}

void RecordingAnalytics::progressionEvent(ProgressionStatus status, std::string_view environment,
                                          std::string_view stage) {
    Call c;
    c.kind = Kind::Progression;
    c.status = status;
    c.environment = std::string(environment);
    c.stage = std::string(stage);
    calls.push_back(std::move(c));
}

void RecordingAnalytics::adEvent(AnalyticsAdType type, std::string_view location,
                                 std::string_view adId, std::string_view provider) {
    Call c;
    c.kind = Kind::Ad;
    c.adType = type;
    c.location = std::string(location);
    c.adId = std::string(adId);
    c.provider = std::string(provider);
    calls.push_back(std::move(c));
}

void RecordingAnalytics::requestRemoteConfig(std::function<void()> onReceived) {
    ++configRequests;
    if (onReceived) waiting_.push_back(std::move(onReceived));
}

std::string RecordingAnalytics::remoteConfigValue(std::string_view key,
                                                  std::string_view defaultText) const {
    if (!received_) return std::string(defaultText);
    auto it = installed_.find(key);
    return it == installed_.end() ? std::string(defaultText) : it->second;
}

void RecordingAnalytics::update(double) {
    if (!configAvailable || waiting_.empty()) return;
    installed_ = remoteValues;
    received_ = true;
    delivering_.swap(waiting_);
    for (auto& callback : delivering_) callback();
    delivering_.clear();
}

}  // namespace eng
