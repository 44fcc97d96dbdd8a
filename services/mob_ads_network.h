#pragma once
// The ad orchestrator: every banner, interstitial, rewarded and app-open ad of the game goes
// through the single MobAdsNetwork kept on a persistent object of the boot scene.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk/secondaryads/secondary_ads.h"

class ConsentController;

enum class AdSizes { Banner = 0, SmartBanner = 1 };

/// An ad as the inspector and scenarios read it: "none", "ready" to show, or "used" (shown,
/// expired or destroyed).
std::string heldAdState(const sdk::FullScreenAd* ad);
/// A banner view: "none", "held" or "destroyed".
std::string heldViewState(const sdk::BannerView* view);

/// What the game last asked of a banner, whether or not a view exists.
enum class BannerStatus { Show = 0, Hide = 1 };

class MobAdsNetwork : public eng::Behaviour<MobAdsNetwork>,
                      public sdk::SecondaryAdsInitializationListener,
                      public sdk::SecondaryAdsLoadListener,
                      public sdk::SecondaryAdsShowListener {
  public:
    /// The single instance every caller uses; empty until the boot scene has built it.
    static inline eng::Ref<MobAdsNetwork> instance;

    // Set in scene data. The consent gatherer is required.
    eng::Ref<ConsentController> _consentController;
    std::string PackageName;
    bool TestMode = false;
    std::string SecondaryIdAndroid;
    std::string SecondaryIdIOS;  ///< another platform's game id; nothing reads it
    std::string RewardedPlacementId = "Rewarded_Android";
    std::string InterstitialPlacementId = "Interstitial_Android";
    AdSizes _bannerType = AdSizes::Banner;
    sdk::AdPosition _bannerPosition = sdk::AdPosition::Top;
    BannerStatus statusOfBanner = BannerStatus::Show;
    std::string Admob_Banner = "ca-app-pub-3940256099942544/6300978111";
    sdk::AdPosition _customBannerPosition = sdk::AdPosition::Top;
    BannerStatus statusOfCustomBanner = BannerStatus::Show;
    std::string Admob_Custom_Banner = "ca-app-pub-3940256099942544/6300978111";
    std::string Admob_Interstitial1 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Rewarded = "ca-app-pub-3940256099942544/5224354917";
    bool AppOpenRequired = false;
    std::string AdmobAppOpen = "ca-app-pub-3940256099942544/3419835294";

    /// True once the primary SDK's initialisation completion has run; nothing reads it.
    bool initialized = false;
    /// Callbacks of the latest rewarded request; a later request replaces them.
    std::function<void()> successAction;
    std::function<void()> failAction;

    static void reflect(eng::Reflect<MobAdsNetwork>& r);

    void awake() override;
    void start() override;
    /// The resume rule: a return to the game may show an app-open ad.
    void onApplicationPause(bool paused) override;

    // Banners.
    void ShowBanner();
    void HideBanner();
    void RemoveBanner();
    void ShowCustomBanner();
    void HideCustomBanner();
    void RequestCustomBanner();
    /// The size a banner (the custom one when `custom`) is requested at, and its position.
    sdk::AdSize bannerSize(bool custom) const;
    sdk::AdPosition bannerPosition(bool custom) const {
        return custom ? _customBannerPosition : _bannerPosition;
    }
    /// Where a banner (the custom one when `custom`) covers a `width` x `height` screen, in
    /// pixels from the bottom left, while the game shows it; none while it is hidden or has no
    /// view.
    std::optional<eng::Rect> shownBannerArea(bool custom, int width, int height) const;

    // Start-up.
    void InitializeAds();
    void InitComplete(const sdk::InitializationStatus& status);
    void RateUs() { openStorePage(); }
    /// RateUs; false when no link opener took the store page.
    bool openStorePage();

    // Interstitials.
    void ShowInterstitial(std::string adLocation);
    void ShowSecondaryInterstitial();
    void LoadSecondaryInterstitial();
    void LoadSecondaryRewarded();
    void CheckinterstitialStatus(const std::shared_ptr<sdk::InterstitialAd>& ad);

    // Rewarded ads.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                        std::string adLocation);
    void ShowRewardedAd();
    void ShowSecondaryRewarded(std::string adLocation);
    void CreateAndLoadRewardedAd();
    void CheckRewardAdStatus(const std::shared_ptr<sdk::RewardedAd>& ad);

    // App-open ads.
    void LoadAppOpenAd();
    void ShowAppOpenAd();

    // The secondary network's listener calls.
    void onInitializationComplete() override;
    void onInitializationFailed(sdk::SecondaryAdsInitializationError error,
                                std::string_view message) override;
    void onAdLoaded(std::string_view placementId) override;
    void onAdFailedToLoad(std::string_view placementId, sdk::SecondaryAdsLoadError error,
                          std::string_view message) override;
    void onShowFailure(std::string_view placementId, sdk::SecondaryAdsShowError error,
                       std::string_view message) override;
    void onShowStart(std::string_view placementId) override;
    void onShowClick(std::string_view placementId) override;
    void onShowComplete(std::string_view placementId, sdk::ShowCompletionState state) override;

    // Read-only views of the private state, for the front end's checks and for tests.
    bool adRunning() const { return isAdRunning; }
    bool adClosed() const { return isAdClosed; }
    bool appOpenRunning() const { return isAppOpenRunning; }
    bool rewardedAdLoaded() const { return isRewardedAdLoaded; }
    const std::string& gameId() const { return _gameId; }
    const std::string& latestRewardedLocation() const { return rewardedLocation; }
    /// The views and ads held now; null when none (a destroyed banner view counts as none).
    sdk::BannerView* banner() const;
    sdk::BannerView* customBanner() const;
    sdk::InterstitialAd* interstitial() const { return interstitial1.get(); }
    sdk::RewardedAd* rewarded() const { return rewardedAd.get(); }
    sdk::AppOpenAd* appOpen() const { return appOpenAd.get(); }

  private:
    void InitializeConsentBasedAds();
    void InitializeAdsConsent();
    void RequestBanner();
    // The standard and the custom banner are requested, loaded, shown and hidden alike.
    struct BannerSlot {
        bool custom = false;
        std::shared_ptr<sdk::BannerView> view;
    };
    static sdk::BannerView* liveView(const BannerSlot& slot);
    BannerStatus& statusOf(const BannerSlot& slot);
    void requestBanner(BannerSlot& slot);
    void bannerLoaded(BannerSlot& slot);
    void showBanner(BannerSlot& slot);
    void hideBanner(BannerSlot& slot);
    void RequestInterstitial1();
    sdk::AdRequest CreateAdRequest() const;
    void attachAppOpenListeners(const std::shared_ptr<sdk::AppOpenAd>& ad);

    std::shared_ptr<sdk::InterstitialAd> interstitial1;
    BannerSlot standardBanner_{false, nullptr};
    BannerSlot customBanner_{true, nullptr};
    std::shared_ptr<sdk::RewardedAd> rewardedAd;
    std::shared_ptr<sdk::AppOpenAd> appOpenAd;
    std::string _gameId;
    bool isAdRunning = false;
    bool isAdClosed = false;
    bool isAppOpenRunning = false;
    bool isRewardedAdLoaded = false;
    std::string rewardedLocation;
};
