#pragma once
// The persistent service objects of the boot scene: the ad orchestrator with its consent
// gatherer, the remote ad switches and the analytics wrapper.
#include <string>

#include "sdk/mobileads/mobile_ads.h"
#include "services/byte_brew_analytics.h"

namespace eng {
class Runtime;
}

/// Scene-data values of the service objects. The ad unit ids are the SDK maker's published
/// test units; release builds put their own here.
struct ServiceObjectSettings {
    std::string PackageName = "com.schoolgame.missions";
    bool TestMode = false;
    std::string SecondaryIdAndroid = "5000000";
    std::string SecondaryIdIOS = "5000001";
    std::string RewardedPlacementId = "Rewarded_Android";
    std::string InterstitialPlacementId = "Interstitial_Android";
    std::string Admob_Banner = "ca-app-pub-3940256099942544/6300978111";
    std::string Admob_Custom_Banner = "ca-app-pub-3940256099942544/6300978111";
    std::string Admob_Interstitial1 = "ca-app-pub-3940256099942544/1033173712";
    std::string Admob_Rewarded = "ca-app-pub-3940256099942544/5224354917";
    std::string AdmobAppOpen = "ca-app-pub-3940256099942544/3419835294";
    sdk::AdPosition bannerPosition = sdk::AdPosition::Top;
    sdk::AdPosition customBannerPosition = sdk::AdPosition::Top;
    bool AppOpenRequired = false;
    bool isUsingRemoteConfig = true;
    GameType myType = GameType::Game3D;
};

/// Creates "ByteBrewAnalytics", "ByteBrewConnection" and "MobAdsNetwork" (with its
/// ConsentController) in the scene being built, and attaches platform() to `runtime` so the SDKs
/// are pumped by its frames. A second call makes the duplicates that the single-instance rules
/// remove (the analytics wrapper's newest instance takes over).
void buildServiceObjects(eng::Runtime& runtime, const ServiceObjectSettings& settings = {});
