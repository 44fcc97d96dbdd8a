/*
 * Simulates the ad SDK: the settings decide whether a load fills or an ad opens, and the pump
 * delivers the results later. One shared core holds the banner records and counters, and each
 * view, ad and load task keeps it alive. A load fixes its outcome when asked for and hands it over
 * after the configured latency. A shown full-screen ad goes to the ad screen as a session, through
 * which clicks, the end of the countdown and closing come back.
 */
#include "sdk/mobileads/mobile_ads_standin.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace sdk {

namespace detail {

struct MobileAdsCore {
    MobileAdsCore(SdkPump& p, AdScreen& s, StandInSettings& st)
        : pump(p), screen(s), settings(st) {}

    SdkPump& pump;
    AdScreen& screen;
    StandInSettings& settings;
    std::vector<BannerState> banners;
    // Weak, so this list does not keep a dropped view alive; the view's destructor removes its own
    // entry.
    std::vector<std::pair<std::uint32_t, std::weak_ptr<BannerView>>> views;
    std::uint32_t nextBannerId = 1;
    std::uint64_t nextResponse = 1;
    int initializeCalls = 0;
    bool initialized = false;
    bool raiseOnMainThread = false;

    // Pads the counter to six digits: 42 gives standin-000042. The size test stops the unsigned
    // subtraction from wrapping once the number has more than six.
    ResponseInfo newResponse() {
        std::string id = std::to_string(nextResponse++);
        return {"standin-" + std::string(id.size() < 6 ? 6 - id.size() : 0, '0') + id,
                "sdk.mobileads.StandInAdapter"};
    }
    void log(const std::string& text) const { sdkLog(settings, "MobileAds: " + text); }
    AdValue paidValue() const {
        return {AdValue::Precision::Estimated, settings.mobileAds.paidValueMicros,
                settings.mobileAds.currencyCode};
    }
    BannerState* banner(std::uint32_t id) {
        for (BannerState& b : banners) {
            if (b.id == id) return &b;
        }
        return nullptr;
    }
};

}  // namespace detail

namespace {

using detail::MobileAdsCore;
constexpr const char* kDomain = "sdk.mobileads";

/// The load's outcome is fixed when it is requested: nullopt means it fills.
std::optional<LoadAdError> loadOutcome(const StandInSettings& s, const LoadBehaviour& b,
                                       const std::string& adUnitId) {
    // The first matching cause wins: an empty id reports InvalidRequest even while the network is
    // unreachable.
    LoadAdError e;
    e.domain = kDomain;
    if (adUnitId.empty()) {
        e.code = LoadErrorCode::InvalidRequest;
        e.message = "Invalid request: the ad unit id is empty.";
    } else if (!s.reachable) {
        e.code = LoadErrorCode::NetworkError;
        e.message = "Network error.";
    } else if (!b.fill) {
        e.code = b.errorCode;
        e.message = b.errorMessage;
    } else {
        return std::nullopt;
    }
    return e;
}

// The view owns its state and sync() copies it to the core's record, which is what gets drawn.
// Loading and hiding are independent: a view hidden before its ad arrives stays hidden. Queued
// tasks hold a shared pointer, so the view lives at least until they have run or been cancelled.
class BannerViewImpl final : public BannerView,
                             public std::enable_shared_from_this<BannerViewImpl> {
  public:
    BannerViewImpl(std::shared_ptr<MobileAdsCore> core, std::uint32_t id, std::string adUnitId,
                   AdSize size, AdPosition position)
        : core_(std::move(core)),
          id_(id),
          adUnitId_(std::move(adUnitId)),
          size_(size),
          position_(position) {}
    // Dropping the last reference takes the strip off screen, as destroy() would.
    ~BannerViewImpl() override { forget(); }

    void loadAd(const AdRequest&) override {
        if (ignoredWhenDestroyed("loadAd")) return;
        // Recorded before the outcome is known, so failed loads count too; automatic refreshes go
        // straight to startLoad() and are not recorded.
        core_->screen.activity().loads.push_back({"MobileAds", "Banner", adUnitId_});
        startLoad();
    }
    void show() override {
        if (ignoredWhenDestroyed("show")) return;
        hidden_ = false;
        sync();
        impressWhenVisible();
    }
    void hide() override {
        if (ignoredWhenDestroyed("hide")) return;
        hidden_ = true;
        sync();
    }
    void destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        ++generation_;  // drops the load or refresh under way
        forget();
    }
    bool isDestroyed() const override { return destroyed_; }
    AdSize adSize() const override { return size_; }
    AdPosition position() const override { return position_; }
    ResponseInfo responseInfo() const override { return response_; }

    void click() {
        if (destroyed_ || !loaded_ || hidden_) return;
        core_->pump.post(core_.get(), [self = shared_from_this()] {
            if (!self->destroyed_) self->onAdClicked.emit();
        });
    }

  private:
    void forget() {
        std::erase_if(core_->banners, [this](const BannerState& b) { return b.id == id_; });
        std::erase_if(core_->views, [this](const auto& v) { return v.first == id_; });
    }

    bool ignoredWhenDestroyed(const char* call) const {
        if (destroyed_) core_->log(std::string(call) + "() on a destroyed banner view ignored.");
        return destroyed_;
    }

    void startLoad() {
        // Makes older tasks stale: if loadAd() is called twice on a new view, the loads get 1 and
        // 2, and the first one's task finds 1 against 2 and stops without an event.
        const std::uint64_t gen = ++generation_;
        const LoadBehaviour& b = core_->settings.mobileAds.banner;
        // Outcome and latency are read now, so settings changed while the load is under way apply
        // from the next load.
        auto outcome = loadOutcome(core_->settings, b, adUnitId_);
        core_->pump.postAfter(core_.get(), b.latency,
                              [self = shared_from_this(), gen, outcome = std::move(outcome)] {
                                  self->finishLoad(gen, outcome);
                              });
    }

    void finishLoad(std::uint64_t gen, const std::optional<LoadAdError>& outcome) {
        if (destroyed_ || gen != generation_) return;
        if (outcome) {
            // A failed refresh keeps the ad already on show.
            core_->log("banner failed to load: " + outcome->message);
            onBannerAdLoadFailed.emit(*outcome);
        } else {
            loaded_ = true;
            impressed_ = false;
            response_ = core_->newResponse();
            sync();
            onBannerAdLoaded.emit();
            if (destroyed_ || gen != generation_) return;  // a listener destroyed or reloaded it
            impressWhenVisible();
        }
        const double refresh = core_->settings.mobileAds.bannerRefreshSeconds;
        // A first load that fails schedules no retry, since nothing is loaded; after one fill,
        // failed refreshes keep the cycle going. Zero or less turns refreshing off. If a failure
        // listener destroyed or reloaded the view, the task posted here does nothing.
        if (loaded_ && refresh > 0) {
            core_->pump.postAfter(core_.get(), refresh, [self = shared_from_this(), gen] {
                if (!self->destroyed_ && gen == self->generation_) self->startLoad();
            });
        }
    }

    void impressWhenVisible() {
        if (!loaded_ || hidden_ || impressed_) return;
        // Set when the task is queued rather than when it runs, so calling show() twice in one
        // frame reports a single impression.
        impressed_ = true;
        core_->pump.post(core_.get(), [self = shared_from_this()] {
            if (self->destroyed_) return;
            self->onAdImpressionRecorded.emit();
            if (!self->destroyed_) self->onAdPaid.emit(self->core_->paidValue());
        });
    }

    void sync() {
        if (BannerState* b = core_->banner(id_)) {
            b->loaded = loaded_;
            b->visible = loaded_ && !hidden_;
        }
    }

    std::shared_ptr<MobileAdsCore> core_;
    std::uint32_t id_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    ResponseInfo response_;
    // Number of the newest load; destroy() bumps it too. Load and refresh tasks carry the number
    // they were queued with and act only on a match.
    std::uint64_t generation_ = 0;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool impressed_ = false;
};

// What sets the three formats apart. The member pointer picks the format's own settings block, so
// one template and one load function serve them all.
struct FullScreenKind {
    const char* format;  ///< as shown on the test ad and in log lines
    bool rewarded;
    FullScreenBehaviour MobileAdsBehaviour::*behaviour;
};

// These have static storage, so ads and queued load tasks can hold a reference to them instead of
// a copy.
constexpr FullScreenKind kInterstitial{"Interstitial", false, &MobileAdsBehaviour::interstitial};
constexpr FullScreenKind kRewarded{"Rewarded", true, &MobileAdsBehaviour::rewarded};
constexpr FullScreenKind kAppOpen{"App open", false, &MobileAdsBehaviour::appOpen};

// One ad from fill to close. The first show() uses it up, it opens from a pump task, and while on
// screen it gets the session calls. Once destroyed_ is set, no path starts a new event.
template <class Interface>
class FullScreenAdImpl : public Interface,
                         public FullScreenSession,
                         public std::enable_shared_from_this<FullScreenAdImpl<Interface>> {
  public:
    // Expiry runs from here, when the load completes: with expirySeconds at 60, an ad filled at
    // pump time 100 can be shown before 160, not at 160. The later members read core_ because the
    // parameter has been moved from, so core_ must stay declared ahead of them.
    FullScreenAdImpl(std::shared_ptr<MobileAdsCore> core, const FullScreenKind& kind,
                     std::string adUnitId)
        : core_(std::move(core)),
          kind_(kind),
          adUnitId_(std::move(adUnitId)),
          response_(core_->newResponse()),
          expiresAt_(core_->pump.now() + (core_->settings.mobileAds.*kind.behaviour).expirySeconds),
          reward_{core_->settings.mobileAds.rewardType,
                  static_cast<double>(core_->settings.mobileAds.rewardAmount)} {}

    // True does not promise a successful show: a configured opening failure or another ad on
    // screen is found only by showing.
    bool canShowAd() const override { return !destroyed_ && !used_ && !expired(); }
    void destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        // Only an ad that is up touches the screen, so destroying a waiting one leaves another
        // ad's display alone. Both flags change before dismiss(), so a close reported from inside
        // it would emit nothing.
        if (onScreen_) {
            onScreen_ = false;
            core_->screen.dismiss(this);
        }
    }
    ResponseInfo responseInfo() const override { return response_; }
    const std::string& adUnitId() const override { return adUnitId_; }

    void onClicked() override {
        if (!destroyed_) this->onAdClicked.emit();
    }
    void onWatchedToEnd() override {
        if (destroyed_ || !kind_.rewarded || earned_ || !onReward_) return;
        earned_ = true;
        // A copy, because the callback may call show() again, which assigns onReward_ and would
        // destroy the function while it runs.
        auto callback = onReward_;
        callback(reward_);
    }
    void onClosed() override {
        // Cleared first, so a listener that destroys the ad does not dismiss a screen it has
        // already left.
        onScreen_ = false;
        if (!destroyed_) this->onAdFullScreenContentClosed.emit();
    }

  protected:
    // Picks the failure now but reports it from open(), so no event fires inside show(). The order
    // of the tests matters: an ad both shown and expired reports AdReused.
    void showAd(std::function<void(const Reward&)> onReward) {
        if (destroyed_) {
            core_->log(std::string("show() on a destroyed ") + kind_.format + " ad ignored.");
            return;
        }
        const FullScreenBehaviour& b = core_->settings.mobileAds.*kind_.behaviour;
        std::optional<AdError> failure;
        if (used_) {
            failure = AdError{ShowErrorCode::AdReused, kDomain, "The ad has already been shown."};
        } else if (expired()) {
            failure = AdError{ShowErrorCode::AdNotReady, kDomain, "The ad has expired."};
        } else if (b.failToOpen) {
            failure = AdError{b.openErrorCode, kDomain, b.openErrorMessage};
        }
        // Even a failed attempt uses the ad up; showing it once more then reports AdReused.
        used_ = true;
        onReward_ = std::move(onReward);
        core_->pump.post(core_.get(),
                         [self = this->shared_from_this(), failure] { self->open(failure); });
    }

  private:
    bool expired() const { return core_->pump.now() >= expiresAt_; }

    void open(std::optional<AdError> failure) {
        if (destroyed_) return;
        // Tested at opening time because two ads can be shown in the same frame: both pass
        // showAd(), one opens, and the other fails here.
        if (!failure && core_->screen.isOpen()) {
            failure = AdError{ShowErrorCode::AppNotInForeground, kDomain,
                              "Another full-screen ad is already showing."};
        }
        if (failure) {
            core_->log(std::string(kind_.format) + " ad failed to show: " + failure->message);
            this->onAdFullScreenContentFailed.emit(*failure);
            return;
        }
        PresentedAd ad{"MobileAds", kind_.format, adUnitId_, kind_.rewarded,
                       core_->settings.adLengthSeconds};
        // Set before the events, so a listener that destroys the ad takes it off the screen; the
        // checks below then hold back the remaining events.
        onScreen_ = true;
        core_->screen.open(ad, this->shared_from_this());
        this->onAdFullScreenContentOpened.emit();
        if (!destroyed_) this->onAdImpressionRecorded.emit();
        if (!destroyed_) this->onAdPaid.emit(core_->paidValue());
    }

  protected:
    std::shared_ptr<MobileAdsCore> core_;
    const FullScreenKind& kind_;
    std::string adUnitId_;
    ResponseInfo response_;
    double expiresAt_;
    Reward reward_;
    std::function<void(const Reward&)> onReward_;
    bool used_ = false;
    bool destroyed_ = false;
    bool onScreen_ = false;
    bool earned_ = false;
};

class InterstitialAdImpl final : public FullScreenAdImpl<InterstitialAd> {
  public:
    InterstitialAdImpl(std::shared_ptr<MobileAdsCore> core, std::string adUnitId)
        : FullScreenAdImpl(std::move(core), kInterstitial, std::move(adUnitId)) {}
    void show() override { showAd(nullptr); }
};

class RewardedAdImpl final : public FullScreenAdImpl<RewardedAd> {
  public:
    RewardedAdImpl(std::shared_ptr<MobileAdsCore> core, std::string adUnitId)
        : FullScreenAdImpl(std::move(core), kRewarded, std::move(adUnitId)) {}
    void show(std::function<void(const Reward&)> onUserEarnedReward) override {
        showAd(std::move(onUserEarnedReward));
    }
    Reward rewardItem() const override { return reward_; }
};

class AppOpenAdImpl final : public FullScreenAdImpl<AppOpenAd> {
  public:
    AppOpenAdImpl(std::shared_ptr<MobileAdsCore> core, std::string adUnitId)
        : FullScreenAdImpl(std::move(core), kAppOpen, std::move(adUnitId)) {}
    void show() override { showAd(nullptr); }
};

template <class Impl, class Ad>
void loadFullScreen(const std::shared_ptr<MobileAdsCore>& core, const FullScreenKind& kind,
                    const std::string& adUnitId, AdLoadCallback<Ad> callback) {
    const FullScreenBehaviour& b = core->settings.mobileAds.*kind.behaviour;
    core->screen.activity().loads.push_back({"MobileAds", kind.format, adUnitId});
    auto outcome = loadOutcome(core->settings, b.load, adUnitId);
    core->pump.postAfter(
        core.get(), b.load.latency,
        [core, &kind, adUnitId, outcome = std::move(outcome), callback = std::move(callback)] {
            if (outcome) {
                core->log(std::string(kind.format) + " ad failed to load: " + outcome->message);
                if (callback) callback(nullptr, &*outcome);
                return;
            }
            auto ad = std::make_shared<Impl>(core, adUnitId);
            if (callback) callback(std::move(ad), nullptr);
        });
}

}  // namespace

MobileAdsStandIn::MobileAdsStandIn(SdkPump& pump, AdScreen& screen, StandInSettings& settings)
    : core_(std::make_shared<detail::MobileAdsCore>(pump, screen, settings)) {}

// Queued tasks share ownership of the core, so it would not die with this object; cancelling is
// what keeps their callbacks from running afterwards.
MobileAdsStandIn::~MobileAdsStandIn() {
    core_->pump.cancel(core_.get());
}

void MobileAdsStandIn::setRaiseAdEventsOnMainThread(bool onMainThread) {
    core_->raiseOnMainThread = onMainThread;
}

bool MobileAdsStandIn::raiseAdEventsOnMainThread() const {
    return core_->raiseOnMainThread;
}

// The call is counted at once, while initialized turns true after the latency. Only the first
// completion is logged. The reported latency is in whole milliseconds: 0.25 s gives 250. Loads do
// not look at the flag.
void MobileAdsStandIn::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    ++core_->initializeCalls;
    const double latency = core_->settings.mobileAds.initLatency;
    core_->pump.postAfter(
        core_.get(), latency, [core = core_, latency, cb = std::move(onComplete)] {
            if (!core->initialized) core->log("initialisation complete.");
            core->initialized = true;
            InitializationStatus status;
            status.adapterStatusMap["sdk.mobileads.StandInAdapter"] = {
                AdapterStatus::State::Ready, "Ready", static_cast<int>(latency * 1000)};
            if (cb) cb(status);
        });
}

void MobileAdsStandIn::executeInUpdate(std::function<void()> action) {
    core_->pump.post(core_.get(), std::move(action));
}

std::shared_ptr<BannerView> MobileAdsStandIn::createBannerView(const std::string& adUnitId,
                                                               AdSize size, AdPosition position) {
    // The values run from 0 to 6 without gaps, so a range check catches a bad cast: 9 is logged
    // and becomes Top.
    int p = static_cast<int>(position);
    if (p < 0 || p > static_cast<int>(AdPosition::Center)) {
        core_->log("banner position " + std::to_string(p) + " is not a position; using top.");
        position = AdPosition::Top;
    }
    std::uint32_t id = core_->nextBannerId++;
    // Both flags start false, so nothing is drawn until a load fills. Appending keeps the newest
    // last, which BannerOverlay::press() relies on to find the topmost banner.
    core_->banners.push_back(BannerState{id, adUnitId, size, position, false, false});
    auto view = std::make_shared<BannerViewImpl>(core_, id, adUnitId, size, position);
    core_->views.emplace_back(id, view);
    return view;
}

void MobileAdsStandIn::loadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                          AdLoadCallback<InterstitialAd> callback) {
    loadFullScreen<InterstitialAdImpl>(core_, kInterstitial, adUnitId, std::move(callback));
}

void MobileAdsStandIn::loadRewardedAd(const std::string& adUnitId, const AdRequest&,
                                      AdLoadCallback<RewardedAd> callback) {
    loadFullScreen<RewardedAdImpl>(core_, kRewarded, adUnitId, std::move(callback));
}

void MobileAdsStandIn::loadAppOpenAd(const std::string& adUnitId, const AdRequest&,
                                     AdLoadCallback<AppOpenAd> callback) {
    loadFullScreen<AppOpenAdImpl>(core_, kAppOpen, adUnitId, std::move(callback));
}

const std::vector<BannerState>& MobileAdsStandIn::banners() const {
    return core_->banners;
}

void MobileAdsStandIn::clickBanner(std::uint32_t id) {
    for (auto& [viewId, view] : core_->views) {
        if (viewId != id) continue;
        // Every entry was made as a BannerViewImpl by createBannerView(), so the cast holds; a
        // view already dropped is skipped.
        if (auto v = view.lock()) static_cast<BannerViewImpl&>(*v).click();
        return;
    }
}

int MobileAdsStandIn::initializeCalls() const {
    return core_->initializeCalls;
}

bool MobileAdsStandIn::initialized() const {
    return core_->initialized;
}

// Scales dp so that 400 fill the window's height, with the origin bottom-left. In a 1600 x 800
// window the scale is 2, so a 320 x 50 banner is 640 x 100: Top puts it at (480, 700), BottomRight
// at (960, 0) and Center at (480, 350).
eng::Rect bannerArea(AdSize size, AdPosition position, int width, int height) {
    const float s = static_cast<float>(height) / 400.0f;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float w = size.fullWidth() ? W : static_cast<float>(size.width) * s;
    const float h = static_cast<float>(size.height) * s;
    float x = (W - w) / 2, y = H - h;  // top centre
    switch (position) {
        case AdPosition::Top:
            break;
        case AdPosition::Bottom:
            y = 0;
            break;
        case AdPosition::TopLeft:
            x = 0;
            break;
        case AdPosition::TopRight:
            x = W - w;
            break;
        case AdPosition::BottomLeft:
            x = 0, y = 0;
            break;
        case AdPosition::BottomRight:
            x = W - w, y = 0;
            break;
        case AdPosition::Center:
            y = (H - h) / 2;
            break;
    }
    return {x, y, w, h};
}

}  // namespace sdk
