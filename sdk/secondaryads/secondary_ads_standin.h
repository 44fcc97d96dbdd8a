#pragma once
// The working secondary ad network: initialises, fills and fails as the settings say and shows
// through the shared AdScreen.
#include <map>
#include <memory>
#include <string>

#include "sdk/common/ad_screen.h"
#include "sdk/common/pump.h"
#include "sdk/common/settings.h"
#include "sdk/secondaryads/secondary_ads.h"

namespace sdk {

namespace detail {
struct SecondaryAdsCore;
}

class SecondaryAdsStandIn final : public SecondaryAds {
  public:
    /// `pump`, `screen` and `settings` must outlive this.
    SecondaryAdsStandIn(SdkPump& pump, AdScreen& screen, StandInSettings& settings);
    ~SecondaryAdsStandIn() override;
    SecondaryAdsStandIn(const SecondaryAdsStandIn&) = delete;
    SecondaryAdsStandIn& operator=(const SecondaryAdsStandIn&) = delete;

    void initialize(const std::string& gameId, bool testMode,
                    SecondaryAdsInitializationListener* listener) override;
    bool isInitialized() const override;
    bool isSupported() const override;
    void load(const std::string& placementId, SecondaryAdsLoadListener* listener) override;
    void show(const std::string& placementId, SecondaryAdsShowListener* listener) override;

    /// What initialize() was given last ("" and false before).
    const std::string& gameId() const;
    bool testMode() const;
    /// Whether `placementId` holds a loaded ad.
    bool isLoaded(const std::string& placementId) const;

  private:
    std::shared_ptr<detail::SecondaryAdsCore> core_;
};

}  // namespace sdk
