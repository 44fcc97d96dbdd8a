#include "services/mob_ads_network.h"

void MobAdsNetwork::reflect(eng::Reflect<MobAdsNetwork>&) {}
void MobAdsNetwork::awake() {}
void MobAdsNetwork::start() {}
void MobAdsNetwork::onApplicationPause(bool) {}
void MobAdsNetwork::ShowBanner() {}
void MobAdsNetwork::HideBanner() {}
void MobAdsNetwork::RemoveBanner() {}
void MobAdsNetwork::ShowCustomBanner() {}
void MobAdsNetwork::HideCustomBanner() {}
void MobAdsNetwork::RequestCustomBanner() {}
void MobAdsNetwork::InitializeAds() {}
void MobAdsNetwork::InitComplete(const sdk::InitializationStatus&) {}
void MobAdsNetwork::RateUs() {}
void MobAdsNetwork::ShowInterstitial(std::string) {}
void MobAdsNetwork::ShowSecondaryInterstitial() {}
void MobAdsNetwork::LoadSecondaryInterstitial() {}
void MobAdsNetwork::LoadSecondaryRewarded() {}
void MobAdsNetwork::CheckinterstitialStatus(const std::shared_ptr<sdk::InterstitialAd>&) {}
void MobAdsNetwork::ShowRewardedAd(std::function<void()>, std::function<void()>, std::string) {}
void MobAdsNetwork::ShowRewardedAd() {}
void MobAdsNetwork::ShowSecondaryRewarded(std::string) {}
void MobAdsNetwork::CreateAndLoadRewardedAd() {}
void MobAdsNetwork::CheckRewardAdStatus(const std::shared_ptr<sdk::RewardedAd>&) {}
void MobAdsNetwork::LoadAppOpenAd() {}
void MobAdsNetwork::ShowAppOpenAd() {}
void MobAdsNetwork::onInitializationComplete() {}
void MobAdsNetwork::onInitializationFailed(sdk::SecondaryAdsInitializationError, std::string_view) {
}
void MobAdsNetwork::onAdLoaded(std::string_view) {}
void MobAdsNetwork::onAdFailedToLoad(std::string_view, sdk::SecondaryAdsLoadError,
                                     std::string_view) {}
void MobAdsNetwork::onShowFailure(std::string_view, sdk::SecondaryAdsShowError, std::string_view) {}
void MobAdsNetwork::onShowStart(std::string_view) {}
void MobAdsNetwork::onShowClick(std::string_view) {}
void MobAdsNetwork::onShowComplete(std::string_view, sdk::ShowCompletionState) {}
sdk::BannerView* MobAdsNetwork::banner() const {
    return nullptr;
}
sdk::BannerView* MobAdsNetwork::customBanner() const {
    return nullptr;
}
void MobAdsNetwork::InitializeConsentBasedAds() {}
void MobAdsNetwork::InitializeAdsConsent() {}
void MobAdsNetwork::RequestBanner() {}
void MobAdsNetwork::BannerAdLoaded() {}
void MobAdsNetwork::CustomBannerAdLoaded() {}
void MobAdsNetwork::RequestInterstitial1() {}
sdk::AdRequest MobAdsNetwork::CreateAdRequest() const {
    return {};
}
void MobAdsNetwork::attachAppOpenListeners(const std::shared_ptr<sdk::AppOpenAd>&) {}
