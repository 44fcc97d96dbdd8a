/*
 * Keeps one app open ad at a time: initialising the ads SDK leads to a load, and closing a shown
 * ad leads to the next one. Showing is a separate call that works only while the held ad says it
 * can be shown. Callbacks hold a Ref to the controller and test it before use, as they may run
 * after it is gone.
 */
#include "services/app_open_ad_controller.h"

#include <exception>

#include "engine/base/log.h"
#include "services/mob_ads_network.h"
#include "services/platform_services.h"

void AppOpenAdController::reflect(eng::Reflect<AppOpenAdController>& r) {
    r.op("LoadAppOpenAd", &AppOpenAdController::LoadAppOpenAd);
    r.op("ShowAppOpenAd", &AppOpenAdController::ShowAppOpenAd);
    r.field("_adUnitId", &AppOpenAdController::_adUnitId);
    r.property("appOpenAd",
               [](const AppOpenAdController& c) { return heldAdState(c.appOpenAd.get()); });
    r.property("IsAdAvailable", &AppOpenAdController::IsAdAvailable);
}

void AppOpenAdController::start() {
    eng::Ref<AppOpenAdController> self(this);
    platform().mobileAds().initialize([self](const sdk::InitializationStatus&) {
        if (auto* c = self.get()) c->LoadAppOpenAd();
    });
}

void AppOpenAdController::LoadAppOpenAd() {
    // The old ad is given up before the request goes out, so nothing is held until the new one
    // arrives, and a failed load leaves the controller empty.
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    eng::log::info("Loading the app open ad.");
    eng::Ref<AppOpenAdController> self(this);
    platform().mobileAds().loadAppOpenAd(
        _adUnitId, sdk::AdRequest{},
        [self](std::shared_ptr<sdk::AppOpenAd> ad, const sdk::LoadAdError* error) {
            auto* c = self.get();
            if (!c) return;
            // Either sign of failure ends here with no retry; appOpenAd stays as it is until
            // LoadAppOpenAd() is called again.
            if (!ad || error) {
                eng::log::error("app open ad failed to load an ad with error : " +
                                (error ? error->toString() : std::string("no ad returned")));
                return;
            }
            eng::log::info("App open ad loaded with response : " + ad->responseInfo().toString());
            c->appOpenAd = ad;
            // The handlers capture the Ref or nothing, never the ad's shared_ptr, which would make
            // the ad own itself through its own events.
            ad->onAdPaid += [](const sdk::AdValue& v) {
                eng::log::info("App open ad paid " + std::to_string(v.valueMicros) + " " +
                               v.currencyCode + ".");
            };
            ad->onAdImpressionRecorded +=
                [] { eng::log::info("App open ad recorded an impression."); };
            ad->onAdClicked += [] { eng::log::info("App open ad was clicked."); };
            ad->onAdFullScreenContentOpened +=
                [] { eng::log::info("App open ad full screen content opened."); };
            ad->onAdFullScreenContentClosed += [self] {
                eng::log::info("App open ad full screen content closed.");
                // Replaces the ad just shown, so the next ShowAppOpenAd() can find a fresh one
                // once loading finishes.
                if (auto* cc = self.get()) cc->LoadAppOpenAd();
            };
            // Only logs; unlike closing, a failed show starts no new load.
            ad->onAdFullScreenContentFailed += [](const sdk::AdError& e) {
                eng::log::error("App open ad failed to open full screen content with error : " +
                                e.toString());
            };
        });
}

void AppOpenAdController::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->canShowAd()) {
        eng::log::info("Showing app open ad.");
        // An exception derived from std::exception is logged and goes no further, so the caller of
        // ShowAppOpenAd() does not see it.
        try {
            appOpenAd->show();
        } catch (const std::exception& e) {
            eng::log::info(e.what());
        }
        return;
    }
    eng::log::error("App open ad is not ready yet.");
}
