#pragma once
// The consent SDK as the game calls it: update the consent information, read the status, load
// and show the consent form. Callbacks arrive on the main thread from the SDK's update.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

enum class DebugGeography { Disabled, EEA, NotEEA };

/// Applies only on devices whose hashed id is listed.
struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

struct FormErrorCode {
    static constexpr int InternalError = 1;
    static constexpr int InternetError = 2;
    static constexpr int InvalidOperation = 3;
    static constexpr int TimeOut = 4;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

/// Error callbacks get nullptr when all went well; the error is valid during the call only.
using FormErrorCallback = std::function<void(const FormError* error)>;

/// One loaded form; it can be shown once.
class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    /// Shows the form; `onDismissed` runs when the user has answered (or with the show error).
    virtual void show(FormErrorCallback onDismissed) = 0;
};

using ConsentFormLoadCallback =
    std::function<void(std::shared_ptr<ConsentForm> form, const FormError* error)>;

class Consent {
  public:
    virtual ~Consent() = default;
    /// Asks the consent servers about this user. Until it completes, the status is the one on
    /// record from an earlier run.
    virtual void update(const ConsentRequestParameters& parameters,
                        FormErrorCallback onComplete) = 0;
    virtual ConsentStatus consentStatus() const = 0;
    /// True after an update found a form for this user.
    virtual bool isConsentFormAvailable() const = 0;
    /// Obtained or not required.
    virtual bool canRequestAds() const = 0;
    virtual void loadConsentForm(ConsentFormLoadCallback onLoaded) = 0;
    /// Loads and shows the form when the status is required; otherwise completes at once.
    virtual void loadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) = 0;
    /// Forgets everything, including the decision on record (for testing).
    virtual void reset() = 0;
};

}  // namespace sdk
