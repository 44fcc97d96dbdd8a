#pragma once
// A small collector on 127.0.0.1 for tests and benchmarks: takes event batches, drops repeated
// ids, serves a configuration object, and can be told to misbehave.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace eng {

class AnalyticsCollector {
  public:
    struct Event {
        std::string id;
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;  ///< in the order received
        std::int64_t ts = 0;
    };
    enum class Failure {
        BeforeRecording,  ///< answer 503 and forget the batch
        AfterRecording,   ///< keep the batch, then answer 503: the sender's ack is lost
        Refused,          ///< answer 400 and forget the batch: it will never be taken
    };

    /// Listens on an ephemeral port of 127.0.0.1; check running() before use.
    AnalyticsCollector();
    /// The same over HTTPS with a PEM certificate and key.
    AnalyticsCollector(const std::string& certFile, const std::string& keyFile);
    ~AnalyticsCollector();
    AnalyticsCollector(const AnalyticsCollector&) = delete;
    AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    /// "http://127.0.0.1:PORT" (or https), ready for the service's settings.
    std::string address() const;

    /// The object GET /v1/config returns.
    void setConfig(std::map<std::string, std::string> values);
    /// The next n requests (events or config) fail the given way.
    void failNextRequests(int n, Failure how = Failure::BeforeRecording);
    /// Event requests after the next `answered` ones are recorded but not answered until
    /// releaseResponses() (or ten seconds), so a sender can be killed while it waits.
    void holdResponsesAfter(std::size_t answered);
    void releaseResponses();

    /// Events counted once each, in order of first arrival.
    std::vector<Event> events() const;
    std::size_t uniqueCount() const;
    /// Every event received, repeats included.
    std::size_t receivedCount() const;
    std::size_t eventRequests() const;
    std::size_t configRequests() const;
    /// Header values of the last request ("" when absent).
    std::string lastAuthorization() const;
    std::string lastAppId() const;

    /// Waits until at least n unique events arrived; false on timeout.
    bool waitForUnique(std::size_t n, std::chrono::milliseconds timeout) const;
    /// Waits until at least n event requests arrived; false on timeout.
    bool waitForEventRequests(std::size_t n, std::chrono::milliseconds timeout) const;

  private:
    void start();

    std::unique_ptr<httplib::Server> server_;
    bool https_ = false;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::string> config_;
    int failuresLeft_ = 0;
    Failure failure_ = Failure::BeforeRecording;
    bool holding_ = false;
    std::size_t answerBeforeHold_ = 0;
    bool stopping_ = false;
    std::vector<Event> events_;
    std::unordered_set<std::string> seen_;
    std::size_t received_ = 0;
    std::size_t eventRequests_ = 0;
    std::size_t configRequests_ = 0;
    std::string authorization_;
    std::string appId_;
};

}  // namespace eng
