/*
 * Turns moments in the game into analytics calls, each paired with a log line. A report method
 * first sends through service() and then writes its text through logEvent. The level reports take
 * their event name from eventName, which start derives from myType, so start has to run before
 * them. awake publishes the object through instance, which is where the ad code looks for it.
 */
#include "services/byte_brew_analytics.h"

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"
#include "services/platform_services.h"

namespace {
constexpr const char* kPrefix = "ByteBrew event : ";

// Looked up anew for each report, so no reference to the service is kept between calls.
eng::AnalyticsService& service() {
    return platform().analytics();
}

// Writes the prefix and the text as one line: "Game_Quit" is logged as "ByteBrew event :
// Game_Quit".
void logEvent(const std::string& rest) {
    eng::log::info(kPrefix + rest);
}
}  // namespace

// The quoted names are plain text, separate from the C++ names. Renaming a method here does not
// rename what scene data asks for, so the odd spelling in names such as "IntersititalAdmobShown"
// must stay as long as anything is wired to it.
void ByteBrewAnalytics::reflect(eng::Reflect<ByteBrewAnalytics>& r) {
    r.op("PlayBtnPress", &ByteBrewAnalytics::PlayBtnPress);
    r.op("Rateus", &ByteBrewAnalytics::Rateus);
    r.op("ExtraCustomEvent", &ByteBrewAnalytics::ExtraCustomEvent);
    r.op("OpenAppAdmobShown", &ByteBrewAnalytics::OpenAppAdmobShown);
    r.op("OpenAppApplovinShown", &ByteBrewAnalytics::OpenAppApplovinShown);
    // Wired events carry one argument: the one-argument level forms are the ones they reach.
    using OneText = void (ByteBrewAnalytics::*)(std::string);
    // The cast is needed because LevelStarted is overloaded: its bare address names two functions
    // and would not tell op which one to register.
    r.op("LevelStarted", static_cast<OneText>(&ByteBrewAnalytics::LevelStarted));
    r.op("LevelCompleted", static_cast<OneText>(&ByteBrewAnalytics::LevelCompleted));
    r.op("LevelFailed", static_cast<OneText>(&ByteBrewAnalytics::LevelFailed));
    r.op("LevelRestarted", static_cast<OneText>(&ByteBrewAnalytics::LevelRestarted));
    // The mode-and-number forms share the names; a call picks one by its number of arguments.
    using TwoTexts = void (ByteBrewAnalytics::*)(std::string, std::string);
    r.op("LevelStarted", static_cast<TwoTexts>(&ByteBrewAnalytics::LevelStarted));
    r.op("LevelCompleted", static_cast<TwoTexts>(&ByteBrewAnalytics::LevelCompleted));
    r.op("LevelFailed", static_cast<TwoTexts>(&ByteBrewAnalytics::LevelFailed));
    r.op("LevelRestarted", static_cast<TwoTexts>(&ByteBrewAnalytics::LevelRestarted));
    r.op("IntersititalAdmobShown", &ByteBrewAnalytics::IntersititalAdmobShown);
    r.op("IntersititalSecondaryShown", &ByteBrewAnalytics::IntersititalSecondaryShown);
    r.op("IntersititalApplovinShown", &ByteBrewAnalytics::IntersititalApplovinShown);
    r.op("RewardedAdmobShown", &ByteBrewAnalytics::RewardedAdmobShown);
    r.op("RewardedSecondaryShown", &ByteBrewAnalytics::RewardedSecondaryShown);
    r.op("RewardedApplovinShown", &ByteBrewAnalytics::RewardedApplovinShown);
    r.staticField("instance", &ByteBrewAnalytics::instance);
    r.field("myType", &ByteBrewAnalytics::myType);
    // Readable from outside, but start overwrites it for both listed game types, so a value from
    // scene data does not last.
    r.field("eventName", &ByteBrewAnalytics::eventName);
}

void ByteBrewAnalytics::awake() {
    // The newest instance wins, without looking for an earlier one.
    instance = this;
    // Keeps the object through scene changes, so later scenes can still report. An earlier holder
    // of instance is not destroyed here; it only stops being reachable through instance.
    eng::rt().dontDestroyOnLoad(gameObject());
}

// Game3D gives "Level" and Game2D gives "Scene". Any other value leaves eventName as it was, and a
// level report sent before this has run goes out under the empty default name.
void ByteBrewAnalytics::start() {
    if (myType == GameType::Game3D) {
        eventName = "Level";
        eng::log::info("ByteBrew game type : 3D Game with event " + eventName);
    } else if (myType == GameType::Game2D) {
        eventName = "Scene";
        eng::log::info("ByteBrew game type : 2D Game with event " + eventName);
    }
}

// Uses a fixed event name instead of eventName, so both game types report quitting alike.
void ByteBrewAnalytics::onApplicationQuit() {
    service().customEvent("Game_Quit");
    logEvent("Game_Quit");
}

void ByteBrewAnalytics::PlayBtnPress() {
    service().customEvent("Play_Pressed");
    logEvent("Play_Pressed");
}

void ByteBrewAnalytics::Rateus() {
    service().customEvent("Rateus_Pressed");
    logEvent("Rateus_Pressed");
}

// The name is used as given for both the service and the log; an empty one is not filtered out.
void ByteBrewAnalytics::ExtraCustomEvent(std::string name) {
    service().customEvent(name);
    logEvent(name);
}

// The service gets the underscored key, while the log gets a spaced text with a trailing blank.
// Search the log for "Admob OpenApp Displayed", not for the key.
void ByteBrewAnalytics::OpenAppAdmobShown() {
    service().customEvent("Admob_OpenApp_Displayed");
    logEvent("Admob OpenApp Displayed ");
}

void ByteBrewAnalytics::OpenAppApplovinShown() {
    service().customEvent("Applovin_OpenApp_Displayed");
    logEvent("Applovin OpenApp Displayed ");
}

// Sends two records, a progression event and a custom event. With eventName "Level" and number "7"
// they are Started/Level/7 and "Level" with Number 7 and Status Started; the log reads "Level
// Started number 7".
void ByteBrewAnalytics::LevelStarted(std::string levelNumber) {
    service().progressionEvent(eng::ProgressionStatus::Started, eventName, levelNumber);
    service().customEvent(eventName, {{"Number", levelNumber}, {"Status", "Started"}});
    logEvent(eventName + " Started number " + levelNumber);
}

void ByteBrewAnalytics::LevelStarted(std::string modeName, std::string levelNumber) {
    // The progression call takes one text for the stage, so mode and number are joined: "Hard" and
    // "7" become "Hard_7". The custom event below keeps them as separate values.
    service().progressionEvent(eng::ProgressionStatus::Started, eventName,
                               modeName + "_" + levelNumber);
    service().customEvent(eventName,
                          {{"Mode", modeName}, {"Number", levelNumber}, {"Status", "Started"}});
    logEvent(eventName + " Started in " + modeName + " level number " + levelNumber);
}

// The number stays text from caller to service, so "7" and "07" are sent as two different values.
void ByteBrewAnalytics::LevelCompleted(std::string levelNumber) {
    service().progressionEvent(eng::ProgressionStatus::Completed, eventName, levelNumber);
    service().customEvent(eventName, {{"Number", levelNumber}, {"Status", "Completed"}});
    logEvent(eventName + " Completed number " + levelNumber);
}

// The joined stage text must be built as in the two-argument LevelStarted, or the start and the
// completion of one level would carry different names.
void ByteBrewAnalytics::LevelCompleted(std::string modeName, std::string levelNumber) {
    service().progressionEvent(eng::ProgressionStatus::Completed, eventName,
                               modeName + "_" + levelNumber);
    service().customEvent(eventName,
                          {{"Mode", modeName}, {"Number", levelNumber}, {"Status", "Completed"}});
    logEvent(eventName + " Completed in " + modeName + " level number " + levelNumber);
}

// Differs from the started and completed forms only in its status, which must agree between the
// progression event and the custom event.
void ByteBrewAnalytics::LevelFailed(std::string levelNumber) {
    service().progressionEvent(eng::ProgressionStatus::Failed, eventName, levelNumber);
    service().customEvent(eventName, {{"Number", levelNumber}, {"Status", "Failed"}});
    logEvent(eventName + " Failed number " + levelNumber);
}

// For mode "Hard" and level "7" the progression stage is "Hard_7", the same text its start was
// sent under.
void ByteBrewAnalytics::LevelFailed(std::string modeName, std::string levelNumber) {
    service().progressionEvent(eng::ProgressionStatus::Failed, eventName,
                               modeName + "_" + levelNumber);
    service().customEvent(eventName,
                          {{"Mode", modeName}, {"Number", levelNumber}, {"Status", "Failed"}});
    logEvent(eventName + " Failed in " + modeName + " level number " + levelNumber);
}

// Sends the custom event only; unlike a start, completion or failure, a restart makes no
// progression event.
void ByteBrewAnalytics::LevelRestarted(std::string levelNumber) {
    // The level number goes out under "Character" as well; kept as the reports always were.
    service().customEvent(
        eventName, {{"Character", levelNumber}, {"Number", levelNumber}, {"Status", "Restarted"}});
    logEvent(eventName + " Restarted number " + levelNumber);
}

// Carries Mode in place of the "Character" value of the one-argument form, and likewise sends no
// progression event.
void ByteBrewAnalytics::LevelRestarted(std::string modeName, std::string levelNumber) {
    service().customEvent(eventName,
                          {{"Mode", modeName}, {"Number", levelNumber}, {"Status", "Restarted"}});
    logEvent(eventName + " Restarted in " + modeName + " level number " + levelNumber);
}

// The format, the location and the provider word identify the ad; the three interstitial reports
// differ only in the provider.
void ByteBrewAnalytics::IntersititalAdmobShown(std::string adLocation) {
    service().adEvent(eng::AnalyticsAdType::Interstitial, adLocation, "0", "Admob");
    logEvent("Admob Interstitial at " + adLocation + " Displayed ");
}

void ByteBrewAnalytics::IntersititalSecondaryShown(std::string adLocation) {
    service().adEvent(eng::AnalyticsAdType::Interstitial, adLocation, "0", kSecondaryProviderLabel);
    // The label is a plain C string, so it is wrapped in std::string first; adding two C strings
    // with + does not compile.
    logEvent(std::string(kSecondaryProviderLabel) + " Interstitial at " + adLocation +
             " Displayed ");
}

void ByteBrewAnalytics::IntersititalApplovinShown(std::string adLocation) {
    service().adEvent(eng::AnalyticsAdType::Interstitial, adLocation, "0", "Applovin");
    logEvent("Applovin Interstitial at " + adLocation + " Displayed ");
}

// MobAdsNetwork calls this from the reward callback, after the success action has run, so there it
// marks an earned reward and not just an opened ad.
void ByteBrewAnalytics::RewardedAdmobShown(std::string adLocation) {
    service().adEvent(eng::AnalyticsAdType::Reward, adLocation, "0", "Admob");
    logEvent("Admob Reward at " + adLocation + " Displayed ");
}

// MobAdsNetwork sends this only for a show that was not skipped, with the location of the latest
// rewarded request.
void ByteBrewAnalytics::RewardedSecondaryShown(std::string adLocation) {
    service().adEvent(eng::AnalyticsAdType::Reward, adLocation, "0", kSecondaryProviderLabel);
    logEvent(std::string(kSecondaryProviderLabel) + " Reward at " + adLocation + " Displayed ");
}

void ByteBrewAnalytics::RewardedApplovinShown(std::string adLocation) {
    service().adEvent(eng::AnalyticsAdType::Reward, adLocation, "0", "Applovin");
    logEvent("Applovin Reward at " + adLocation + " Displayed ");
}
