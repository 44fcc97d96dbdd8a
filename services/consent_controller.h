#pragma once
// The consent gatherer the ad orchestrator asks before it initialises the ad networks.
#include <functional>
#include <optional>
#include <string>

#include "engine/runtime/object.h"

class ConsentController : public eng::Behaviour<ConsentController> {
  public:
    /// Gets the error text, or nothing when gathering went well.
    using GatherCallback = std::function<void(std::optional<std::string> error)>;

    /// True when the consent status is obtained or not required.
    bool CanRequestAds() const;
    /// Updates the consent information and, when needed, shows the consent form.
    void GatherConsent(GatherCallback onComplete);
};
