#include "services/platform_services.h"

#include <cstdlib>
#include <utility>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "sdk/analytics/desktop_analytics.h"
#include "sdk/analytics/offline_analytics.h"

int PrefsKeyValueStore::getInt(std::string_view key) {
    return eng::prefs().getInt(key);
}

void PrefsKeyValueStore::setInt(std::string_view key, int value) {
    eng::prefs().setInt(key, value);
}

namespace {
std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

PlatformOptions PlatformOptions::fromEnvironment(std::string analyticsQueuePath) {
    PlatformOptions o;
    o.analyticsQueuePath = std::move(analyticsQueuePath);
    o.collectorAddress = envOrEmpty("SCHOOLGAME_COLLECTOR");
    o.analyticsAppId = envOrEmpty("SCHOOLGAME_ANALYTICS_APP_ID");
    o.analyticsSecret = envOrEmpty("SCHOOLGAME_ANALYTICS_SECRET");
    return o;
}

// Pumps from the frame's end, after destruction: the SDK callbacks see a settled world, and
// real seconds keep ads and consent moving while the game's time scale is 0.
class PlatformServices::FramePump final : public eng::System {
  public:
    explicit FramePump(PlatformServices& owner) : owner_(owner) {}
    void endFrame() override {
        if (owner_.runtime_) owner_.update(owner_.runtime_->time().unscaledDeltaTime);
    }

  private:
    PlatformServices& owner_;
};

PlatformServices::PlatformServices(PlatformOptions options)
    : screen_(pump_, settings_),
      mobileAds_(pump_, screen_, settings_),
      secondaryAds_(pump_, screen_, settings_),
      consent_(pump_, settings_, consentStore_),
      framePump_(std::make_unique<FramePump>(*this)) {
    std::unique_ptr<eng::AnalyticsService> service = std::move(options.analytics);
    if (!service) {
        if (options.analyticsQueuePath.empty()) {
            service = std::make_unique<eng::OfflineAnalytics>();
        } else {
            eng::AnalyticsSettings a;
            a.queuePath = std::move(options.analyticsQueuePath);
            a.collectorAddress = std::move(options.collectorAddress);
            a.configFile = std::move(options.remoteConfigFile);
            a.appId = std::move(options.analyticsAppId);
            a.secret = std::move(options.analyticsSecret);
            a.reachable = [this] {
                return runtime_ == nullptr || runtime_->device().internetReachable();
            };
            service = std::make_unique<eng::DesktopAnalytics>(std::move(a));
        }
    }
    recorder_ = dynamic_cast<eng::RecordingAnalytics*>(service.get());
    analytics_ = std::move(service);
    screen_.setApplicationPauseHook([this](bool paused) {
        if (runtime_) runtime_->setApplicationPaused(paused);
    });
}

PlatformServices::~PlatformServices() {
    detach();
    screen_.setApplicationPauseHook({});
}

void PlatformServices::update(double realSeconds) {
    pump_.update(realSeconds);
    analytics_->update(realSeconds);
}

void PlatformServices::attach(eng::Runtime& runtime) {
    if (runtime_ == &runtime) return;
    detach();
    runtime_ = &runtime;
    runtime.addSystem(framePump_.get());
}

void PlatformServices::detach() {
    if (!runtime_) return;
    runtime_->removeSystem(framePump_.get());
    runtime_ = nullptr;
}

namespace {
std::unique_ptr<PlatformServices>& platformSlot() {
    static std::unique_ptr<PlatformServices> slot;
    return slot;
}
}  // namespace

PlatformServices& platform() {
    auto& slot = platformSlot();
    if (!slot) {
        slot = std::make_unique<PlatformServices>();
        if (auto* r = eng::Runtime::current()) slot->attach(*r);
    }
    return *slot;
}

std::unique_ptr<PlatformServices> installPlatform(std::unique_ptr<PlatformServices> services) {
    return std::exchange(platformSlot(), std::move(services));
}

bool loadStandInSettings(const std::string& path) {
    return sdk::loadSettingsFile(platform().settings(), path).empty();
}
