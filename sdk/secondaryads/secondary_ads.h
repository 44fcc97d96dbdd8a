#pragma once
// The secondary ad network as the game calls it: initialise once, then load and show
// placements. Listener calls arrive on the main thread from the SDK's update.
#include <string>
#include <string_view>

namespace sdk {

enum class SecondaryAdsInitializationError {
    Unknown,
    InternalError,
    InvalidArgument,
    AdBlockerDetected
};
enum class SecondaryAdsLoadError {
    Unknown,
    InitializeFailed,
    InternalError,
    InvalidArgument,
    NoFill,
    Timeout
};
enum class SecondaryAdsShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
    Timeout
};
/// How a show ended. A skipped video still ends in a completion call.
enum class ShowCompletionState { Completed, Skipped, Unknown };
/// "completed", "skipped" or "unknown", as logs and traces print it.
constexpr const char* toString(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::Completed:
            return "completed";
        case ShowCompletionState::Skipped:
            return "skipped";
        case ShowCompletionState::Unknown:
            return "unknown";
    }
    return "unknown";
}

class SecondaryAdsInitializationListener {
  public:
    virtual ~SecondaryAdsInitializationListener() = default;
    virtual void onInitializationComplete() = 0;
    virtual void onInitializationFailed(SecondaryAdsInitializationError error,
                                        std::string_view message) = 0;
};

class SecondaryAdsLoadListener {
  public:
    virtual ~SecondaryAdsLoadListener() = default;
    virtual void onAdLoaded(std::string_view placementId) = 0;
    virtual void onAdFailedToLoad(std::string_view placementId, SecondaryAdsLoadError error,
                                  std::string_view message) = 0;
};

class SecondaryAdsShowListener {
  public:
    virtual ~SecondaryAdsShowListener() = default;
    virtual void onShowFailure(std::string_view placementId, SecondaryAdsShowError error,
                               std::string_view message) = 0;
    virtual void onShowStart(std::string_view placementId) = 0;
    virtual void onShowClick(std::string_view placementId) = 0;
    virtual void onShowComplete(std::string_view placementId, ShowCompletionState state) = 0;
};

/// Listeners are not owned and must stay alive until their calls have been delivered
/// (the game's ad orchestrator lives for the whole run). A null listener hears nothing.
class SecondaryAds {
  public:
    virtual ~SecondaryAds() = default;
    /// Starts the network once; a second call while starting or started is ignored.
    virtual void initialize(const std::string& gameId, bool testMode,
                            SecondaryAdsInitializationListener* listener) = 0;
    virtual bool isInitialized() const = 0;
    /// Whether the network runs on this device at all.
    virtual bool isSupported() const = 0;
    /// Fetches an ad for `placementId`; each successful show needs a new load.
    virtual void load(const std::string& placementId, SecondaryAdsLoadListener* listener) = 0;
    virtual void show(const std::string& placementId, SecondaryAdsShowListener* listener) = 0;
};

}  // namespace sdk
