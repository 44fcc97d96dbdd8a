#pragma once
// The analytics service the game reports to, and from which it reads its remote configuration.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

/// Event parameters as key/value texts, kept in the order they were added.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

enum class ProgressionStatus { Started, Completed, Failed };

enum class AnalyticsAdType { Interstitial, Reward };

/// Every call is made from the main thread; callbacks run on the main thread inside update().
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    /// Starts the service; succeeds only while the internet is reachable. Repeating it is harmless.
    virtual bool initialize() = 0;
    /// True once initialize() has succeeded; stays true.
    virtual bool isInitialized() const = 0;

    virtual void customEvent(std::string_view name) = 0;
    /// Parameters keep their order; a repeated key keeps its first place and its last value.
    virtual void customEvent(std::string_view name, const AnalyticsParams& params) = 0;
    virtual void progressionEvent(ProgressionStatus status, std::string_view environment,
                                  std::string_view stage) = 0;
    virtual void adEvent(AnalyticsAdType type, std::string_view location, std::string_view adId,
                         std::string_view provider) = 0;

    /// Asks for the remote configuration; onReceived runs from a later update() once it has
    /// arrived, never from inside this call. Each request registers its callback once.
    virtual void requestRemoteConfig(std::function<void()> onReceived) = 0;
    /// The received value of key, or defaultText when it is absent or nothing was received yet.
    virtual std::string remoteConfigValue(std::string_view key,
                                          std::string_view defaultText) const = 0;

    /// Runs callbacks and log lines that became due; call once per frame with real seconds.
    virtual void update(double realSeconds) = 0;
};

const char* toString(ProgressionStatus status);
const char* toString(AnalyticsAdType type);

}  // namespace eng
