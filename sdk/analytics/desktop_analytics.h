#pragma once
// The working analytics service: events are queued on disk and a sender thread delivers them to
// the collector; remote configuration comes from the collector or from a local file.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/collector_address.h"
#include "sdk/analytics/remote_config.h"

namespace httplib {
class Client;
}

namespace eng {

class EventQueue;
struct QueuedEvent;

struct AnalyticsSettings {
    /// SQLite file of events not yet acknowledged; the lead puts it beside the preference store.
    std::string queuePath;
    /// "http://127.0.0.1:PORT" or "https://host[:port][/base]"; empty keeps events queued.
    std::string collectorAddress;
    /// JSON object of key -> text, read on each request when there is no collector.
    std::string configFile;
    /// Account settings: sent in headers only, never logged, stored or quoted in errors.
    std::string appId;
    std::string secret;
    /// Whether the internet is reachable; sampled on the main thread. Empty: always reachable.
    std::function<bool()> reachable;
    /// HTTPS only: CA bundle to verify the collector; empty uses the system's.
    std::string caCertPath;
    std::size_t batchSize = 50;      ///< events per request
    double retryFirstSeconds = 0.5;  ///< back-off after the first failure, doubling
    double retryMaxSeconds = 60;     ///< back-off ceiling
    double connectTimeoutSeconds = 5;
    double readTimeoutSeconds = 10;  ///< also bounds writes
    bool fullSync = true;            ///< fsync each event (survives power loss, not only kill)
};

class DesktopAnalytics final : public AnalyticsService {
  public:
    explicit DesktopAnalytics(AnalyticsSettings settings);
    /// Stops the sender, aborting a request in flight; its events stay queued for next time.
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    bool initialize() override;
    bool isInitialized() const override { return initialized_.load(); }
    void customEvent(std::string_view name) override;
    void customEvent(std::string_view name, const AnalyticsParams& params) override;
    void progressionEvent(ProgressionStatus status, std::string_view environment,
                          std::string_view stage) override;
    void adEvent(AnalyticsAdType type, std::string_view location, std::string_view adId,
                 std::string_view provider) override;
    void requestRemoteConfig(std::function<void()> onReceived) override;
    std::string remoteConfigValue(std::string_view key,
                                  std::string_view defaultText) const override;
    void update(double realSeconds) override;

    /// False when the queue file could not be opened; events are then dropped with an error.
    bool queueOpen() const { return queue_ != nullptr; }
    /// Events appended and not yet acknowledged by the collector; -1 without a queue.
    std::int64_t pendingEvents() const;
    /// Events set aside because they cannot be sent; -1 without a queue.
    std::int64_t quarantinedEvents() const;

  private:
    using ConfigMap = RemoteValues;
    struct Note {
        LogLevel level;
        std::string text;
    };
    enum class SendResult { Empty, Sent, Failed };

    void append(std::string_view name, std::string paramsJson);
    std::string newId();
    void loadLocalConfig();
    // Sender thread: owns its own queue connection and HTTP client.
    void senderMain();
    SendResult sendBatch(httplib::Client& client, EventQueue& queue,
                         std::vector<QueuedEvent>& batch, std::string& body, std::string& failure);
    void fetchConfig(httplib::Client& client);
    // The engine log is main-thread only: the sender leaves notes that update() writes.
    void note(LogLevel level, std::string text);
    void flushNotes();

    AnalyticsSettings settings_;
    std::optional<CollectorAddress> collector_;
    std::unique_ptr<EventQueue> queue_;  // main thread's connection
    std::mt19937_64 idRandom_;
    std::atomic<bool> initialized_{false};
    std::atomic<bool> online_{false};

    // Main thread only.
    RemoteConfigDelivery remote_;
    std::vector<Note> notesOut_;
    bool warnedNoSource_ = false;
    bool warnedNoQueue_ = false;

    // Shared with the sender, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool pendingWork_ = true;  // the queue may hold events from an earlier run
    bool configWanted_ = false;
    std::optional<ConfigMap> staged_;
    std::vector<Note> notesIn_;
    httplib::Client* liveClient_ = nullptr;  // stopped from the destructor to end a request
    bool senderDone_ = false;
    std::atomic<bool> configReady_{false};
    std::atomic<bool> hasNotes_{false};

    std::thread sender_;
};

}  // namespace eng
