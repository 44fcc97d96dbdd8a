#pragma once
// The primary ad SDK as the game calls it: initialisation, banner views, interstitial,
// rewarded and app-open ads. Every callback and event arrives on the main thread from the
// SDK's update, never inside the call that asked for it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/common/event.h"

namespace sdk {

/// Screen position of a banner; the values are the SDK's own.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

/// Banner size in density-independent pixels.
struct AdSize {
    static constexpr int kFullWidth = -1;  ///< the width of the screen
    int width = 320;
    int height = 50;
    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize smartBanner() { return {kFullWidth, 50}; }
    static constexpr AdSize mediumRectangle() { return {300, 250}; }
    constexpr bool fullWidth() const { return width == kFullWidth; }
    constexpr bool operator==(const AdSize&) const = default;
};

/// Targeting for one load. The game only ever sends the default request.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

/// Which ad source served a response.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    /// A readable dump of the response, for log lines.
    std::string toString() const;
};

struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    std::string toString() const;
};

/// Codes of a load error.
struct LoadErrorCode {
    static constexpr int InternalError = 0;
    static constexpr int InvalidRequest = 1;
    static constexpr int NetworkError = 2;
    static constexpr int NoFill = 3;
};
/// Codes of an ad that fails to open.
struct ShowErrorCode {
    static constexpr int InternalError = 0;
    static constexpr int AdReused = 1;
    static constexpr int AdNotReady = 2;
    static constexpr int AppNotInForeground = 3;  ///< e.g. another full-screen ad is up
};

struct LoadAdError : AdError {
    ResponseInfo responseInfo;
    std::string toString() const;
};

/// Revenue of one impression.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    Precision precision = Precision::Estimated;
    std::int64_t valueMicros = 0;  ///< millionths of the currency unit
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State initializationState = State::Ready;
    std::string description;
    int latencyMillis = 0;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

/// A banner ad in a fixed place on screen. A loaded view shows unless hide() was called.
class BannerView {
  public:
    virtual ~BannerView() = default;
    Event<> onBannerAdLoaded;
    Event<const LoadAdError&> onBannerAdLoadFailed;
    Event<const AdValue&> onAdPaid;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;

    /// Loads an ad into the view, replacing a load still under way. Refreshes by itself later.
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    /// Removes the view. Every later call on it is ignored and no more events arrive.
    virtual void destroy() = 0;
    virtual bool isDestroyed() const = 0;
    virtual AdSize adSize() const = 0;
    virtual AdPosition position() const = 0;
    virtual ResponseInfo responseInfo() const = 0;
};

/// Events and operations shared by the full-screen formats. An ad shows once.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    Event<> onAdFullScreenContentOpened;
    Event<> onAdFullScreenContentClosed;
    Event<const AdError&> onAdFullScreenContentFailed;
    Event<const AdValue&> onAdPaid;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;

    /// False once shown, destroyed or expired.
    virtual bool canShowAd() const = 0;
    /// Frees the ad; if it is on screen it is taken down without a closed event.
    virtual void destroy() = 0;
    virtual ResponseInfo responseInfo() const = 0;
    virtual const std::string& adUnitId() const = 0;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
  public:
    /// `onUserEarnedReward` runs when the user has watched to the end, before the closed event.
    virtual void show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
    virtual Reward rewardItem() const = 0;
};

class AppOpenAd : public FullScreenAd {
  public:
    virtual void show() = 0;
};

/// Exactly one of the two is set: the ad, or the error (valid during the call only).
template <typename Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, const LoadAdError* error)>;

class MobileAds {
  public:
    virtual ~MobileAds() = default;
    /// Raise ad events on the main thread (the game sets it before initialising).
    virtual void setRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    virtual bool raiseAdEventsOnMainThread() const = 0;
    /// Starts the SDK; every call gets its own completion. Loads work before it finishes.
    virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    /// Runs `action` on the main thread at the next frame update.
    virtual void executeInUpdate(std::function<void()> action) = 0;

    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    AdLoadCallback<InterstitialAd> callback) = 0;
    virtual void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                AdLoadCallback<RewardedAd> callback) = 0;
    virtual void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               AdLoadCallback<AppOpenAd> callback) = 0;
};

}  // namespace sdk
