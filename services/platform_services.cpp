#include "services/platform_services.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "sdk/analytics/analytics_factory.h"
#include "sdk/analytics/offline_analytics.h"

StandInStore::StandInStore(const std::string& path)
    : store_(path.empty() ? eng::PrefStore::inMemory() : eng::PrefStore::open(path)) {
    eng::PrefStore& game = eng::prefs();
    for (const eng::PrefEntry& e : game.entries()) {
        // Float entries stay in the game's store even with the prefix, since only integers are
        // moved. With "sdk.x" at 1 there and 2 here, the 2 is kept and the game's entry is still
        // removed.
        if (e.key.compare(0, kPrefix.size(), kPrefix) != 0 || e.isFloat) continue;
        if (!store_->hasKey(e.key)) store_->setInt(e.key, e.i);
        game.remove(e.key);
    }
}

StandInStore::~StandInStore() = default;

int StandInStore::getInt(std::string_view key) {
    return store_->getInt(key);
}

void StandInStore::setInt(std::string_view key, int value) {
    store_->setInt(key, value);
}

namespace {
std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable gives null, which std::string must not be built from; unset and empty
    // therefore look the same to callers.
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
    // The stand-in's own screen keeps running in real time while it covers the game.
    void suspendedFrame(double realSeconds) override { owner_.update(realSeconds); }

  private:
    PlatformServices& owner_;
};

PlatformServices::PlatformServices(PlatformOptions options)
    : screen_(pump_, settings_),
      mobileAds_(pump_, screen_, settings_),
      secondaryAds_(pump_, screen_, settings_),
      standInStore_(options.standInStorePath),
      consent_(pump_, settings_, standInStore_),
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
            // Reads runtime_ at each call, so it follows attach and detach; with no runtime
            // attached the network counts as reachable.
            a.reachable = [this] {
                return runtime_ == nullptr || runtime_->device().internetReachable();
            };
            service = eng::makeAnalytics(std::move(a));
        }
    }
    // Taken before the move, but still valid afterwards: moving the unique_ptr leaves the object
    // where it is. Null when the service is of another type.
    recorder_ = dynamic_cast<eng::RecordingAnalytics*>(service.get());
    analytics_ = std::move(service);
    // The game hears of the pause before its loop stops and of the resume after it goes on.
    screen_.setApplicationPauseHook([this](bool paused) {
        // Going to the background: the preferences reach the disk now, not within the second.
        if (paused) eng::prefs().sync();
        if (paused && runtime_) runtime_->setApplicationPaused(true);
        cover(paused);
        if (!paused && runtime_) runtime_->setApplicationPaused(false);
    });
    // The form only suspends the runtime; unlike an ad, it sends no application pause.
    consent_.setFormHook([this](bool showing) { cover(showing); });
}

void PlatformServices::cover(bool on) {
    // A count, not a flag, because covers can overlap: ad and form up give 2, closing one leaves 1
    // and the game stays suspended, closing the other gives 0. The clamp keeps an unmatched close
    // from going to -1, which would make the next open count as 0.
    covers_ = std::max(0, covers_ + (on ? 1 : -1));
    if (runtime_) runtime_->setSuspended(covers_ > 0);
}

PlatformServices::~PlatformServices() {
    // Unregisters framePump_ while it still exists; the hooks are then emptied because they
    // capture this.
    detach();
    screen_.setApplicationPauseHook({});
    consent_.setFormHook({});
}

void PlatformServices::update(double realSeconds) {
    pump_.update(realSeconds);
    analytics_->update(realSeconds);
}

void PlatformServices::attach(eng::Runtime& runtime) {
    // Attaching the same runtime again must not register the pump twice.
    if (runtime_ == &runtime) return;
    detach();
    runtime_ = &runtime;
    runtime.addSystem(framePump_.get());
    // A cover that went up before the attachment suspends the new runtime too.
    runtime.setSuspended(covers_ > 0);
}

void PlatformServices::detach() {
    if (!runtime_) return;
    // Leaves the old runtime running; covers_ is kept for the next attach.
    runtime_->setSuspended(false);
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
        // Only services created here attach themselves; installed ones need their own attach call.
        if (auto* r = eng::Runtime::current()) slot->attach(*r);
    }
    return *slot;
}

std::unique_ptr<PlatformServices> installPlatform(std::unique_ptr<PlatformServices> services) {
    // The new services are in the slot before the caller can destroy the old ones.
    return std::exchange(platformSlot(), std::move(services));
}

bool loadStandInSettings(const std::string& path) {
    return sdk::loadSettingsFile(platform().settings(), path).empty();
}
