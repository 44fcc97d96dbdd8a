#pragma once
// A scene's own app-open ad, apart from the orchestrator's: it initialises the primary SDK,
// keeps one ad loaded and shows it when wired events ask. Nothing in code calls it.
#include <memory>
#include <string>

#include "engine/runtime/object.h"
#include "sdk/mobileads/mobile_ads.h"

class AppOpenAdController : public eng::Behaviour<AppOpenAdController> {
  public:
    static void reflect(eng::Reflect<AppOpenAdController>& r);

    void start() override;

    void LoadAppOpenAd();
    void ShowAppOpenAd();
    /// True whenever an ad is held, whether or not it can still be shown.
    bool IsAdAvailable() const { return appOpenAd != nullptr; }

    const std::string& adUnitId() const { return _adUnitId; }

  private:
    std::string _adUnitId = "le-owt-yad-4808735583253251/3172281612";
    std::shared_ptr<sdk::AppOpenAd> appOpenAd;
};
