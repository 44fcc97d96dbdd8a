#pragma once
// The one recorder of analytics calls, for tests and scenarios (never a shipped run: it keeps
// every call): hands out the configuration the test sets, with the real service's callback
// timing.
#include <string>
#include <vector>

#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/remote_config.h"

namespace eng {

class RecordingAnalytics final : public AnalyticsService {
  public:
    enum class Kind { Custom, Progression, Ad };
    struct Call {
        Kind kind = Kind::Custom;
        std::string name;  ///< custom: event name
        AnalyticsParams params;
        ProgressionStatus status = ProgressionStatus::Started;
        std::string environment, stage;
        AnalyticsAdType adType = AnalyticsAdType::Interstitial;
        std::string location, adId, provider;
        /// One line: "Level {Number=3, Status=Started}", "progression started Level 3",
        /// "ad interstitial Loading_Scene 0 Admob".
        std::string describe() const;
    };

    bool initialize() override;
    bool isInitialized() const override { return initialized_; }
    void customEvent(std::string_view name) override;
    void customEvent(std::string_view name, const AnalyticsParams& params) override;
    void progressionEvent(ProgressionStatus status, std::string_view environment,
                          std::string_view stage) override;
    void adEvent(AnalyticsAdType type, std::string_view location, std::string_view adId,
                 std::string_view provider) override;
    void requestRemoteConfig(std::function<void()> onReceived) override;
    std::string remoteConfigValue(std::string_view key,
                                  std::string_view defaultText) const override;
    void update(double realSeconds) override;

    /// Whether initialize() succeeds; tests flip it to model the network.
    bool reachable = true;
    /// What the next delivery installs; delivery happens only while configAvailable.
    RemoteValues remoteValues;
    bool configAvailable = true;

    std::vector<Call> calls;
    int initializeRequests = 0;
    int configRequests = 0;
    std::size_t waitingCallbacks() const { return remote_.waiting(); }

  private:
    bool initialized_ = false;
    RemoteConfigDelivery remote_;
};

}  // namespace eng
