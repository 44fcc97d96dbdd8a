#pragma once
// The service of a run that keeps no queue (headless runs without a preference store): events
// go nowhere, and a configuration request is answered at the next update with no values, so
// the game's switches keep their defaults.
#include <utility>

#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/remote_config.h"

namespace eng {

class OfflineAnalytics final : public AnalyticsService {
  public:
    bool initialize() override { return initialized_ = true; }
    bool isInitialized() const override { return initialized_; }
    void customEvent(std::string_view) override {}
    void customEvent(std::string_view, const AnalyticsParams&) override {}
    void progressionEvent(ProgressionStatus, std::string_view, std::string_view) override {}
    void adEvent(AnalyticsAdType, std::string_view, std::string_view, std::string_view) override {}
    void requestRemoteConfig(std::function<void()> onReceived) override {
        remote_.wait(std::move(onReceived));
    }
    std::string remoteConfigValue(std::string_view key,
                                  std::string_view defaultText) const override {
        return remote_.value(key, defaultText);
    }
    void update(double) override {
        if (remote_.waiting() > 0) remote_.deliver({});
    }

  private:
    bool initialized_ = false;
    RemoteConfigDelivery remote_;
};

}  // namespace eng
