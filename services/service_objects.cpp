/*
 * Builds the three persistent service objects of the boot scene and copies the scene-data values
 * into their components. The platform is attached to the runtime first, then the analytics,
 * connection and ads objects are created in that order.
 */
#include "services/service_objects.h"

#include "engine/runtime/runtime.h"
#include "services/byte_brew_connection.h"
#include "services/consent_controller.h"
#include "services/mob_ads_network.h"
#include "services/platform_services.h"

// Settings are copied in after addComponent has returned, so whatever a component does while it is
// being added sees its default values and not those of s.
void buildServiceObjects(eng::Runtime& runtime, const ServiceObjectSettings& s) {
    platform().attach(runtime);

    auto& analyticsObject = runtime.createObject("ByteBrewAnalytics");
    analyticsObject.addComponent<ByteBrewAnalytics>().myType = s.myType;

    auto& connectionObject = runtime.createObject("ByteBrewConnection");
    connectionObject.addComponent<ByteBrewConnection>().isUsingRemoteConfig = s.isUsingRemoteConfig;

    auto& adsObject = runtime.createObject("MobAdsNetwork");
    // Added before MobAdsNetwork and on the same object, because the ads component is given a
    // pointer to it below and must not exist without one for longer than these lines.
    auto& consent = adsObject.addComponent<ConsentController>();
    auto& ads = adsObject.addComponent<MobAdsNetwork>();
    ads._consentController = &consent;
    ads.PackageName = s.PackageName;
    ads.TestMode = s.TestMode;
    ads.SecondaryIdAndroid = s.SecondaryIdAndroid;
    ads.SecondaryIdIOS = s.SecondaryIdIOS;
    ads.RewardedPlacementId = s.RewardedPlacementId;
    ads.InterstitialPlacementId = s.InterstitialPlacementId;
    ads.Admob_Banner = s.Admob_Banner;
    ads.Admob_Custom_Banner = s.Admob_Custom_Banner;
    ads.Admob_Interstitial1 = s.Admob_Interstitial1;
    ads.Admob_Rewarded = s.Admob_Rewarded;
    ads.AdmobAppOpen = s.AdmobAppOpen;
    ads._bannerPosition = s.bannerPosition;
    ads._customBannerPosition = s.customBannerPosition;
    ads.AppOpenRequired = s.AppOpenRequired;
}
