/*
 * Simulates an ad network on top of a settings object, a pump and a shared ad screen. Initialising
 * and loading decide their outcome when called and deliver it later through the pump; showing is
 * decided inside the pumped call itself. A successful load sets a per-placement flag, which a show
 * needs and uses up, so the working order is initialise, load, show. While an ad is on screen, a
 * session object turns the screen's events into listener calls. The state sits in a shared core
 * that the queued calls and the session also hold.
 */
#include "sdk/secondaryads/secondary_ads_standin.h"

#include <optional>
#include <utility>

namespace sdk {

namespace detail {

struct SecondaryAdsCore {
    SecondaryAdsCore(SdkPump& p, AdScreen& s, StandInSettings& st)
        : pump(p), screen(s), settings(st) {}

    enum class State { Idle, Initializing, Initialized };

    void log(const std::string& text) const { sdkLog(settings, "SecondaryAds: " + text); }
    /// The behaviour of a known placement, or nullptr.
    const SecondaryLoadBehaviour* placement(const std::string& id) const {
        // Any kind other than "rewarded" gets the interstitial behaviour. The result points into
        // the live settings, so edits there show through it.
        auto it = settings.secondaryAds.placements.find(id);
        if (it == settings.secondaryAds.placements.end()) return nullptr;
        return it->second == "rewarded" ? &settings.secondaryAds.rewarded
                                        : &settings.secondaryAds.interstitial;
    }
    // False for an unknown placement too, so callers that must tell the cases apart check
    // placement() first.
    bool rewarded(const std::string& id) const {
        auto it = settings.secondaryAds.placements.find(id);
        return it != settings.secondaryAds.placements.end() && it->second == "rewarded";
    }

    SdkPump& pump;
    AdScreen& screen;
    StandInSettings& settings;
    State state = State::Idle;
    std::string gameId;
    bool testMode = false;
    // A missing entry means the same as false: no ad held. It is a flag and not a count, so two
    // loads followed by one show leave nothing to show.
    std::map<std::string, bool, std::less<>> loaded;
};

}  // namespace detail

namespace {

using detail::SecondaryAdsCore;

std::string missing(const std::string& placementId) {
    return "Placement \"" + placementId + "\" does not exist.";
}

// Lives for one show. It keeps the core alive, since closing still reads the settings, but holds
// the listener as a plain pointer that must outlast the ad.
class ShowSession final : public FullScreenSession {
  public:
    ShowSession(std::shared_ptr<SecondaryAdsCore> core, std::string placementId,
                SecondaryAdsShowListener* listener)
        : core_(std::move(core)), placementId_(std::move(placementId)), listener_(listener) {}

    void onClicked() override {
        if (listener_) listener_->onShowClick(placementId_);
    }
    // Only remembered here; the listener hears of it when the ad closes, so this has to arrive
    // before onClosed() to count.
    void onWatchedToEnd() override { watched_ = true; }
    void onClosed() override {
        ShowCompletionState state =
            watched_ ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        // Overrides both outcomes: with this setting on, even a video watched to its end is
        // reported as Unknown.
        if (core_->settings.secondaryAds.reportUnknownCompletion) {
            state = ShowCompletionState::Unknown;
        }
        if (listener_) listener_->onShowComplete(placementId_, state);
    }

  private:
    std::shared_ptr<SecondaryAdsCore> core_;
    std::string placementId_;
    SecondaryAdsShowListener* listener_;
    bool watched_ = false;
};

}  // namespace

SecondaryAdsStandIn::SecondaryAdsStandIn(SdkPump& pump, AdScreen& screen, StandInSettings& settings)
    : core_(std::make_shared<detail::SecondaryAdsCore>(pump, screen, settings)) {}

SecondaryAdsStandIn::~SecondaryAdsStandIn() {
    core_->pump.cancel(core_.get());
}

void SecondaryAdsStandIn::initialize(const std::string& gameId, bool testMode,
                                     SecondaryAdsInitializationListener* listener) {
    using State = SecondaryAdsCore::State;
    using Error = SecondaryAdsInitializationError;
    SecondaryAdsCore& core = *core_;
    // Counted before the state check, so ignored calls are included.
    ++core.screen.activity().secondaryInitializeCalls;
    if (core.state != State::Idle) {
        core.log("initialize() called again; ignored.");
        return;
    }
    // Stored only past the check, so an ignored call leaves the earlier id and mode in place,
    // while a retry after a failure replaces them.
    core.gameId = gameId;
    core.testMode = testMode;

    const SecondaryAdsBehaviour& b = core.settings.secondaryAds;
    std::optional<std::pair<Error, std::string>> failure;
    double delay = b.initLatency;
    // The first matching cause wins. An unsupported platform or an empty id is reported without
    // delay, while the other failures take as long as a success: with initLatency 2, being
    // unreachable is reported after 2 and an unsupported platform after 0.
    if (!b.supported) {
        failure = {Error::InternalError, "This platform is not supported."};
        delay = 0;
    } else if (gameId.empty()) {
        failure = {Error::InvalidArgument, "The game id is empty."};
        delay = 0;
    } else if (!core.settings.reachable) {
        failure = {Error::InternalError, "No internet connection."};
    } else if (b.initFails) {
        failure = {Error::InternalError, b.initErrorMessage};
    }
    // Set before posting, so a second call made during the wait is ignored. The failure is
    // captured by value: settings changed during the wait no longer alter this result.
    core.state = State::Initializing;
    core.pump.postAfter(core_.get(), delay, [core = core_, listener, failure] {
        if (failure) {
            core->state = State::Idle;  // a later initialize() may try again
            core->log("initialisation failed: " + failure->second);
            if (listener) listener->onInitializationFailed(failure->first, failure->second);
            return;
        }
        core->state = State::Initialized;
        core->log("initialised with game id " + core->gameId +
                  (core->testMode ? " in test mode." : "."));
        if (listener) listener->onInitializationComplete();
    });
}

bool SecondaryAdsStandIn::isInitialized() const {
    return core_->state == detail::SecondaryAdsCore::State::Initialized;
}

bool SecondaryAdsStandIn::isSupported() const {
    return core_->settings.secondaryAds.supported;
}

void SecondaryAdsStandIn::load(const std::string& placementId, SecondaryAdsLoadListener* listener) {
    using Error = SecondaryAdsLoadError;
    SecondaryAdsCore& core = *core_;
    std::optional<std::pair<Error, std::string>> failure;
    double delay = 0;
    const SecondaryLoadBehaviour* b = core.placement(placementId);
    // Every request is recorded, even one about to fail; an unknown placement is listed as
    // "Interstitial".
    core.screen.activity().loads.push_back(
        {"SecondaryAds", core.rewarded(placementId) ? "Rewarded" : "Interstitial", placementId});
    // Both caller mistakes keep a delay of 0; only a known placement on an initialised network
    // waits for its latency, whether it then fills or not.
    if (!isInitialized()) {
        failure = {Error::InitializeFailed, "The network is not initialised."};
    } else if (!b) {
        failure = {Error::InvalidArgument, missing(placementId)};
    } else {
        delay = b->latency;
        if (!core.settings.reachable) {
            failure = {Error::InternalError, "Network error."};
        } else if (!b->fill) {
            failure = {Error::NoFill, b->errorMessage};
        }
    }
    core.pump.postAfter(core_.get(), delay, [core = core_, placementId, listener, failure] {
        // A failed load leaves the flag alone, so an ad loaded earlier for this placement can
        // still be shown.
        if (failure) {
            core->log("placement " + placementId + " failed to load: " + failure->second);
            if (listener) listener->onAdFailedToLoad(placementId, failure->first, failure->second);
            return;
        }
        core->loaded[placementId] = true;
        if (listener) listener->onAdLoaded(placementId);
    });
}

void SecondaryAdsStandIn::show(const std::string& placementId, SecondaryAdsShowListener* listener) {
    // All checks run when the pump makes this call, so a load delivered between show() and that
    // moment counts.
    core_->pump.post(core_.get(), [core = core_, placementId, listener] {
        using Error = SecondaryAdsShowError;
        std::optional<std::pair<Error, std::string>> failure;
        const SecondaryLoadBehaviour* b = core->placement(placementId);
        if (core->state != SecondaryAdsCore::State::Initialized) {
            failure = {Error::NotInitialized, "The network is not initialised."};
        } else if (!b) {
            failure = {Error::InvalidArgument, missing(placementId)};
        } else if (core->screen.isOpen()) {
            failure = {Error::AlreadyShowing, "An ad is already showing."};
        } else if (!core->loaded[placementId]) {
            // An open screen is tested before readiness, so asking for an unloaded placement
            // during another ad gives AlreadyShowing, not NotReady.
            failure = {Error::NotReady, "Placement \"" + placementId + "\" is not ready."};
        } else if (b->failToShow) {
            failure = {Error::VideoPlayerError, b->showErrorMessage};
        }
        // No failure clears the loaded flag; after a VideoPlayerError the same ad can be tried
        // again without a new load.
        if (failure) {
            core->log("placement " + placementId + " failed to show: " + failure->second);
            if (listener) listener->onShowFailure(placementId, failure->first, failure->second);
            return;
        }
        // The ad is used up as it opens, not when it closes, so a new load may already be made
        // while it is on screen.
        core->loaded[placementId] = false;
        bool rewarded = core->rewarded(placementId);
        PresentedAd ad{"SecondaryAds", rewarded ? "Rewarded" : "Interstitial", placementId,
                       rewarded, core->settings.adLengthSeconds};
        core->screen.open(ad, std::make_shared<ShowSession>(core, placementId, listener));
        if (listener) listener->onShowStart(placementId);
    });
}

const std::string& SecondaryAdsStandIn::gameId() const {
    return core_->gameId;
}

bool SecondaryAdsStandIn::testMode() const {
    return core_->testMode;
}

bool SecondaryAdsStandIn::isLoaded(const std::string& placementId) const {
    // Uses find() because operator[] would insert an entry and cannot be called on a const map.
    auto it = core_->loaded.find(placementId);
    return it != core_->loaded.end() && it->second;
}

}  // namespace sdk
