#pragma once
// The working primary ad SDK: fills, fails and times out as the settings say, shows its
// full-screen ads through the shared AdScreen and keeps the list of banners to draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "sdk/common/ad_screen.h"
#include "sdk/common/pump.h"
#include "sdk/common/settings.h"
#include "sdk/mobileads/mobile_ads.h"

namespace sdk {

/// A live banner view as the desktop player draws it.
struct BannerState {
    std::uint32_t id = 0;
    std::string adUnitId;
    AdSize size;  ///< dp; a full-width size spans the screen
    AdPosition position = AdPosition::Top;
    bool loaded = false;   ///< holds an ad
    bool visible = false;  ///< loaded and not hidden
};

/// Where a banner of `size` at `position` is on a `width` x `height` screen: pixels, origin
/// bottom-left, with density-independent pixels scaled so that the screen is 400 dp high.
eng::Rect bannerArea(AdSize size, AdPosition position, int width, int height);

namespace detail {
struct MobileAdsCore;
}

class MobileAdsStandIn final : public MobileAds {
  public:
    /// `pump`, `screen` and `settings` must outlive this and every ad it hands out.
    MobileAdsStandIn(SdkPump& pump, AdScreen& screen, StandInSettings& settings);
    ~MobileAdsStandIn() override;
    MobileAdsStandIn(const MobileAdsStandIn&) = delete;
    MobileAdsStandIn& operator=(const MobileAdsStandIn&) = delete;

    void setRaiseAdEventsOnMainThread(bool onMainThread) override;
    bool raiseAdEventsOnMainThread() const override;
    void initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    void executeInUpdate(std::function<void()> action) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            AdLoadCallback<InterstitialAd> callback) override;
    void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        AdLoadCallback<RewardedAd> callback) override;
    void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                       AdLoadCallback<AppOpenAd> callback) override;

    /// Every banner view not destroyed, oldest first. Valid until the next SDK call or update.
    const std::vector<BannerState>& banners() const;
    /// The user taps banner `id` (desktop player); ignored unless it is visible.
    void clickBanner(std::uint32_t id);
    /// How many times initialize() was called, and whether a completion has been delivered.
    int initializeCalls() const;
    bool initialized() const;

  private:
    std::shared_ptr<detail::MobileAdsCore> core_;
};

}  // namespace sdk
