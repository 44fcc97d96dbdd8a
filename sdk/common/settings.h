#pragma once
// How the stand-in SDKs behave: fill, latency, errors, what the simulated user does. Read from a
// JSON file at start-up and changed at run time by scenario commands; every request reads the
// values current when it is made.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

/// What the consent servers decide for this user when no debug geography applies.
enum class RegionConsent { NotRequired, Required };
/// The button the user presses on the consent form.
enum class ConsentAnswer { Consent, Refuse };

/// One kind of ad request of the primary ad SDK.
struct LoadBehaviour {
    bool fill = true;
    double latency = 0.2;  ///< real seconds from the request to its callback
    int errorCode = 3;     ///< load error when there is no fill
    std::string errorMessage = "No fill.";
};

struct FullScreenBehaviour {
    LoadBehaviour load;
    bool failToOpen = false;  ///< show() reports failed-to-open instead of opening
    int openErrorCode = 0;
    std::string openErrorMessage = "Internal error.";
    double expirySeconds = 3600;  ///< real seconds after the load before the ad can no longer show
};

struct MobileAdsBehaviour {
    double initLatency = 0.2;
    LoadBehaviour banner;
    double bannerRefreshSeconds = 60;  ///< a loaded banner reloads itself this often; 0 = never
    FullScreenBehaviour interstitial;
    FullScreenBehaviour rewarded;
    FullScreenBehaviour appOpen{{}, false, 0, "Internal error.", 4 * 3600.0};
    std::string rewardType = "coins";
    int rewardAmount = 10;
    std::int64_t paidValueMicros = 1000;  ///< reported with each impression
    std::string currencyCode = "USD";
};

struct ConsentBehaviour {
    RegionConsent status = RegionConsent::NotRequired;
    bool formAvailable = true;
    double latency = 0.2;              ///< real seconds for an update or a form load
    std::string updateErrorMessage;    ///< non-empty: every update fails with this message
    std::string formLoadErrorMessage;  ///< non-empty: form loads fail with this message
    unsigned formLoadErrorAfter = 0;   ///< form loads of the run that succeed before that
    std::string formShowErrorMessage;  ///< non-empty: every form show fails with this message
    ConsentAnswer answer = ConsentAnswer::Consent;  ///< what the headless form answers
    double answerDelay = 0.3;                       ///< real seconds the headless form stays up
    std::string deviceHashedId;  ///< debug geography applies when the request lists this id
};

struct SecondaryLoadBehaviour {
    bool fill = true;
    double latency = 0.2;
    std::string errorMessage = "No fill.";
    bool failToShow = false;
    std::string showErrorMessage = "Video player error.";
};

struct SecondaryAdsBehaviour {
    bool supported = true;
    double initLatency = 0.2;
    bool initFails = false;
    std::string initErrorMessage = "Initialization failed.";
    SecondaryLoadBehaviour interstitial;
    SecondaryLoadBehaviour rewarded;
    bool reportUnknownCompletion =
        false;  ///< show completions report "unknown", not completed/skipped
    /// Placement ids the network knows, each "interstitial" or "rewarded".
    std::map<std::string, std::string> placements = {{"Interstitial_Android", "interstitial"},
                                                     {"Rewarded_Android", "rewarded"},
                                                     {"Interstitial_iOS", "interstitial"},
                                                     {"Rewarded_iOS", "rewarded"}};
};

/// The simulated user in front of a full-screen ad (headless presenter only).
struct UserBehaviour {
    double watchSeconds = 0.5;  ///< real seconds until the user closes the ad
    bool watchToEnd = true;  ///< false: closes early, so a rewarded ad earns nothing / is skipped
    bool clicks = false;     ///< taps the ad once before closing
};

struct StandInSettings {
    bool reachable = true;  ///< false: no internet, network requests fail with a network error
    bool debugLog = true;   ///< the stand-ins' own "MobileAds: ..." lines on the information log
    double adLengthSeconds = 5;  ///< countdown of a drawn test ad (desktop presenter)
    /// The app's resume arrives before the ad's closed event, as with main-thread delivery.
    bool resumeBeforeClosed = true;
    UserBehaviour user;
    MobileAdsBehaviour mobileAds;
    ConsentBehaviour consent;
    SecondaryAdsBehaviour secondaryAds;
};

/// Applies a JSON object onto `settings`. Every problem names `source` and the field; a bad
/// field keeps its previous value, the good ones are applied. Returns the problems.
std::vector<std::string> applySettingsJson(StandInSettings& settings, std::string_view jsonText,
                                           std::string_view source);

/// Reads a settings file and applies it; problems are written to the error log and returned.
std::vector<std::string> loadSettingsFile(StandInSettings& settings, const std::string& path);

/// Sets one field by its dotted name, e.g. ("mobileAds.interstitial.fill", "false") or
/// ("consent.status", "required"); a value that is not JSON counts as a string. On failure
/// returns false, leaves the field as it was and says why in `error`.
bool setSetting(StandInSettings& settings, std::string_view field, std::string_view value,
                std::string* error = nullptr);

/// The current settings as a JSON object with every field.
std::string settingsJson(const StandInSettings& settings);

/// Dotted names of every field, in file order.
std::vector<std::string> settingNames();

/// Logs `text` on the information log when the settings allow the stand-ins' own lines.
void sdkLog(const StandInSettings& settings, std::string_view text);

}  // namespace sdk
