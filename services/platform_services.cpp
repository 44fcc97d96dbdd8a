#include "services/platform_services.h"

#include <cstdlib>
#include <utility>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "sdk/analytics/desktop_analytics.h"
#include "sdk/analytics/recording_analytics.h"

int PrefsKeyValueStore::getInt(std::string_view key) {
    return eng::prefs().getInt(key);
}

void PrefsKeyValueStore::setInt(std::string_view key, int value) {
    eng::prefs().setInt(key, value);
}

std::string SentAnalyticsEvent::describe() const {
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
            return "progression " + name + " " + environment + " " + stage;
        case Kind::Ad:
            return "ad " + name + " " + location + " " + adId + " " + provider;
    }
    return name;
}

ServiceAnalytics::ServiceAnalytics(std::unique_ptr<eng::AnalyticsService> inner)
    : inner_(std::move(inner)) {}

bool ServiceAnalytics::initialize() {
    return inner_->initialize();
}

bool ServiceAnalytics::isInitialized() const {
    return inner_->isInitialized();
}

void ServiceAnalytics::customEvent(std::string_view name) {
    SentAnalyticsEvent e;
    e.name = std::string(name);
    sent_.push_back(std::move(e));
    inner_->customEvent(name);
}

void ServiceAnalytics::customEvent(std::string_view name, const eng::AnalyticsParams& params) {
    SentAnalyticsEvent e;
    e.name = std::string(name);
    e.params = params;
    sent_.push_back(std::move(e));
    inner_->customEvent(name, params);
}

void ServiceAnalytics::progressionEvent(eng::ProgressionStatus status, std::string_view environment,
                                        std::string_view stage) {
    SentAnalyticsEvent e;
    e.kind = SentAnalyticsEvent::Kind::Progression;
    e.name = eng::toString(status);
    e.environment = std::string(environment);
    e.stage = std::string(stage);
    sent_.push_back(std::move(e));
    inner_->progressionEvent(status, environment, stage);
}

void ServiceAnalytics::adEvent(eng::AnalyticsAdType type, std::string_view location,
                               std::string_view adId, std::string_view provider) {
    SentAnalyticsEvent e;
    e.kind = SentAnalyticsEvent::Kind::Ad;
    e.name = eng::toString(type);
    e.location = std::string(location);
    e.adId = std::string(adId);
    e.provider = std::string(provider);
    sent_.push_back(std::move(e));
    inner_->adEvent(type, location, adId, provider);
}

void ServiceAnalytics::requestRemoteConfig(std::function<void()> onReceived) {
    if (!serveConfig_) {
        inner_->requestRemoteConfig(std::move(onReceived));
        return;
    }
    // Like the real service: never from inside the request, and only once initialised.
    if (!inner_->isInitialized()) return;
    if (onReceived) waiting_.push_back(std::move(onReceived));
}

std::string ServiceAnalytics::remoteConfigValue(std::string_view key,
                                                std::string_view defaultText) const {
    if (received_) {
        auto it = overrides_.find(key);
        if (it != overrides_.end()) return it->second;
    }
    return inner_->remoteConfigValue(key, defaultText);
}

void ServiceAnalytics::update(double realSeconds) {
    inner_->update(realSeconds);
    if (waiting_.empty()) return;
    received_ = true;
    delivering_.swap(waiting_);
    for (auto& callback : delivering_) callback();
    delivering_.clear();
}

void ServiceAnalytics::setRemoteValue(std::string key, std::string value) {
    overrides_[std::move(key)] = std::move(value);
    serveConfig_ = true;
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
            service = std::make_unique<eng::RecordingAnalytics>();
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
    analytics_ = std::make_unique<ServiceAnalytics>(std::move(service));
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
