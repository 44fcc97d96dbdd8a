/*
 * Turns each event call into a Call appended to a list that tests read back, and parks
 * configuration callbacks in a RemoteConfigDelivery. A configuration request installs nothing by
 * itself; update() does that, so a test has to call it before values appear or callbacks run.
 * Events and requests made before initialize() are recorded like the others.
 */
#include "sdk/analytics/recording_analytics.h"

#include <utility>

namespace eng {

std::string RecordingAnalytics::Call::describe() const {
    switch (kind) {
        case Kind::Custom: {
            if (params.empty()) return name;
            std::string s = name + " {";
            for (std::size_t i = 0; i < params.size(); ++i) {
                if (i) s += ", ";
                s += params[i].first + "=" + params[i].second;
            }
            return s + "}";
        }
        case Kind::Progression:
            return std::string("progression ") + toString(status) + " " + environment + " " + stage;
        case Kind::Ad:
            return std::string("ad ") + toString(adType) + " " + location + " " + adId + " " +
                   provider;
    }
    // Reached only when kind holds none of the enumerators, since each case above returns.
    return name;
}

bool RecordingAnalytics::initialize() {
    ++initializeRequests;
    // Nothing sets initialized_ back, so once this has succeeded later calls return true even with
    // reachable switched off.
    if (reachable) initialized_ = true;
    return initialized_;
}

void RecordingAnalytics::customEvent(std::string_view name) {
    // The empty parameter list makes describe() print the bare name.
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
    remote_.wait(std::move(onReceived));
}

std::string RecordingAnalytics::remoteConfigValue(std::string_view key,
                                                  std::string_view defaultText) const {
    return remote_.value(key, defaultText);
}

void RecordingAnalytics::update(double) {
    // remoteValues is copied into the delivery, so it stays set for later requests. While
    // configAvailable is false the callbacks keep waiting and are not dropped.
    if (configAvailable && remote_.waiting() > 0) remote_.deliver(remoteValues);
}

}  // namespace eng
