#pragma once
// Shows the consent form when its scene starts, and again after every dismissal, for as long as
// the consent SDK reports consent as required.
#include <memory>
#include <string>

#include "engine/runtime/object.h"
#include "sdk/consent/consent.h"

/// This device's hashed id for the consent SDK's debug settings: 32 upper-case hex digits.
inline constexpr const char* kDefaultTestDeviceHashedId = "33BE2250B43518CCDA7DE426D04EE231";

class GDPRScript : public eng::Behaviour<GDPRScript> {
  public:
    /// Set in scene data; a text of another form is logged and sent as it is.
    std::string testDeviceHashedId = kDefaultTestDeviceHashedId;

    static void reflect(eng::Reflect<GDPRScript>& r);

    void start() override;

    void OnConsentInfoUpdated(const sdk::FormError* error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form, const sdk::FormError* error);
    void OnShowForm(const sdk::FormError* error);

    bool hasForm() const { return _consentForm != nullptr; }

  private:
    std::shared_ptr<sdk::ConsentForm> _consentForm;
};

/// True for 32 upper-case hexadecimal digits.
bool isHashedDeviceId(const std::string& id);
