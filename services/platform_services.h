#pragma once
// The platform SDKs as the game's services see them: the ad, consent and analytics stand-ins,
// owned in the order they need each other, pumped once a frame with real seconds.
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/runtime.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/recording_analytics.h"
#include "sdk/common/ad_screen.h"
#include "sdk/common/key_value_store.h"
#include "sdk/common/pump.h"
#include "sdk/common/settings.h"
#include "sdk/consent/consent_standin.h"
#include "sdk/mobileads/mobile_ads_standin.h"
#include "sdk/secondaryads/secondary_ads_standin.h"

namespace eng {
class PrefStore;
}

/// The stand-ins' own state (the consent decision on record), in a store of its own beside
/// the game's, so that the game's preference store holds the game's keys only.
class StandInStore final : public sdk::KeyValueStore {
  public:
    /// Prefix of every key the stand-ins keep.
    static constexpr std::string_view kPrefix = "sdk.";
    /// `path` empty: in memory. Keys an earlier build kept in the game's preference store move
    /// here (kept here when both have one) and leave the game's store.
    explicit StandInStore(const std::string& path);
    ~StandInStore() override;
    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    eng::PrefStore& store() { return *store_; }

  private:
    std::unique_ptr<eng::PrefStore> store_;
};

/// How the app builds the services. The account settings are never logged.
struct PlatformOptions {
    /// SQLite file of the analytics queue, beside the preference store. Empty: events go
    /// nowhere (OfflineAnalytics).
    std::string analyticsQueuePath;
    std::string collectorAddress;  ///< SCHOOLGAME_COLLECTOR
    std::string analyticsAppId;    ///< SCHOOLGAME_ANALYTICS_APP_ID
    std::string analyticsSecret;   ///< SCHOOLGAME_ANALYTICS_SECRET
    std::string remoteConfigFile;  ///< JSON object of remote values when there is no collector
    /// SQLite file of the stand-ins' own state, beside the preference store. Empty: in memory.
    std::string standInStorePath;
    /// Replaces the analytics service (tests and scenarios hand in a RecordingAnalytics).
    std::unique_ptr<eng::AnalyticsService> analytics;

    /// The three account settings from the environment variables above.
    static PlatformOptions fromEnvironment(std::string analyticsQueuePath);
};

/// Forms and ads handed out to components need the stand-ins alive: destroy the runtime (and
/// with it every component) before the services, detaching them first.
class PlatformServices {
  public:
    explicit PlatformServices(PlatformOptions options = {});
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    sdk::StandInSettings& settings() { return settings_; }
    sdk::SdkPump& pump() { return pump_; }
    sdk::AdScreen& adScreen() { return screen_; }
    sdk::MobileAds& mobileAds() { return mobileAds_; }
    sdk::SecondaryAds& secondaryAds() { return secondaryAds_; }
    sdk::Consent& consent() { return consent_; }
    eng::AnalyticsService& analytics() { return *analytics_; }

    // The stand-ins themselves, for the desktop player, scenarios and tests.
    sdk::MobileAdsStandIn& mobileAdsStandIn() { return mobileAds_; }
    sdk::SecondaryAdsStandIn& secondaryAdsStandIn() { return secondaryAds_; }
    sdk::ConsentStandIn& consentStandIn() { return consent_; }
    StandInStore& standInStore() { return standInStore_; }
    /// The recorder tests and scenarios installed; null in a game run.
    eng::RecordingAnalytics* analyticsRecorder() { return recorder_; }

    /// Pumps the SDKs and the analytics service by `realSeconds`.
    void update(double realSeconds);

    /// Pumps from `runtime`'s frame with its real frame time (also while the time scale is 0),
    /// sends the ad screen's pause and resume to it and reads reachability from its device.
    /// Detaches from an earlier runtime. The runtime must outlive the attachment.
    void attach(eng::Runtime& runtime);
    void detach();
    eng::Runtime* attachedRuntime() const { return runtime_; }

  private:
    class FramePump;
    /// A full-screen ad or the consent form went up (true) or away: the game is suspended
    /// while anything covers it.
    void cover(bool on);
    int covers_ = 0;

    // Declared in the order the stand-ins need each other; destroyed in reverse.
    sdk::StandInSettings settings_;
    sdk::SdkPump pump_;
    sdk::AdScreen screen_;
    sdk::MobileAdsStandIn mobileAds_;
    sdk::SecondaryAdsStandIn secondaryAds_;
    StandInStore standInStore_;
    sdk::ConsentStandIn consent_;
    std::unique_ptr<eng::AnalyticsService> analytics_;
    eng::RecordingAnalytics* recorder_ = nullptr;
    std::unique_ptr<FramePump> framePump_;
    eng::Runtime* runtime_ = nullptr;
};

/// The process-wide services. Created with default options on first use when none were
/// installed.
PlatformServices& platform();
/// Installs the process-wide services (null drops them); returns the previous ones so a test
/// can put them back.
std::unique_ptr<PlatformServices> installPlatform(std::unique_ptr<PlatformServices> services);

/// Applies an ads settings file (--ads-settings FILE) to the process-wide services' stand-in
/// settings; problems go to the error log. True when the file applied without a problem.
bool loadStandInSettings(const std::string& path);
