// The browser's analytics service: the same durable queue as the desktop's, delivered by
// requests the page makes between frames (emscripten_fetch), since a page has no sender thread.
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>

#include "engine/base/log.h"
#include "sdk/analytics/analytics_factory.h"
#include "sdk/analytics/event_queue.h"

namespace eng {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using ConfigMap = std::map<std::string, std::string, std::less<>>;

// Writes compact JSON. Bytes that are not valid UTF-8 become the replacement character; the
// default handler would throw on them in the middle of a game call.
std::string dumpJson(const OrderedJson& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Clears out only once j is known to be an object. Scalars keep their JSON text and null or nested
// values are skipped: {"a":true,"b":null,"c":3} gives a="true" and c="3".
bool configFromJson(const Json& j, ConfigMap& out) {
    if (!j.is_object()) return false;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->is_string())
            out.emplace(it.key(), it->get<std::string>());
        else if (it->is_primitive() && !it->is_null())
            out.emplace(it.key(), it->dump());
    }
    return true;
}

// Event calls write to the queue, and update() posts the oldest batch, one request at a time,
// deleting it after a 2xx answer. Configuration goes through staged_, whether it comes from the
// collector or a file, so callbacks run from update() and not from a request or a fetch handler.
class WebAnalytics final : public AnalyticsService {
  public:
    explicit WebAnalytics(AnalyticsSettings settings) : settings_(std::move(settings)) {
        std::random_device rd;
        // Event ids come from this generator; a fixed seed would repeat the ids of an earlier
        // visit.
        std::seed_seq seed{rd(), rd(), rd(), rd()};
        idRandom_.seed(seed);
        // sendBatch() takes an empty batch as a drained queue, so a size of 0 must not get
        // through.
        settings_.batchSize = std::max<std::size_t>(settings_.batchSize, 1);
        std::string error;
        queue_ = EventQueue::open(settings_.queuePath, settings_.fullSync, error);
        if (!queue_) log::error("Analytics: " + error + "; events will not be kept");
        if (!settings_.collectorAddress.empty()) {
            collector_ = parseCollectorAddress(settings_.collectorAddress, error);
            if (!collector_) log::error("Analytics: " + error + "; events stay queued");
        }
        if (!settings_.appId.empty()) headers_ = {"X-App-Id", settings_.appId};
        if (!settings_.secret.empty()) {
            headers_.push_back("Authorization");
            headers_.push_back("Bearer " + settings_.secret);
        }
        // The pointers refer to the strings inside headers_, so they are taken after the last
        // push_back; changing headers_ later would leave them dangling.
        for (const std::string& h : headers_) headerPointers_.push_back(h.c_str());
        // The fetch API expects alternating names and values ended by a null pointer.
        headerPointers_.push_back(nullptr);
    }

    // A request still out is cancelled; its events stay queued for the next visit.
    ~WebAnalytics() override {
        for (Request* r : {&sendRequest_, &configRequest_})
            if (r->fetch) emscripten_fetch_close(r->fetch);
    }

    bool initialize() override {
        if (initialized_) return true;
        // A failed check leaves the service uninitialised, and the caller may try again. Without a
        // reachable function the network counts as present.
        if (settings_.reachable && !settings_.reachable()) return false;
        initialized_ = true;
        log::info("Analytics: initialised");
        return true;
    }
    bool isInitialized() const override { return initialized_; }

    // The parameters must be a complete JSON text even when there are none, because sendBatch()
    // inserts them as they are.
    void customEvent(std::string_view name) override { append(name, "{}"); }
    void customEvent(std::string_view name, const AnalyticsParams& params) override {
        // The ordered type keeps the parameters in the caller's order; a repeated key ends up with
        // its last value.
        OrderedJson j = OrderedJson::object();
        for (const auto& [key, value] : params) j[key] = value;
        append(name, dumpJson(j));
    }
    void progressionEvent(ProgressionStatus status, std::string_view environment,
                          std::string_view stage) override {
        OrderedJson j = OrderedJson::object();
        j["status"] = toString(status);
        j["environment"] = environment;
        j["stage"] = stage;
        append("$progression", dumpJson(j));
    }
    void adEvent(AnalyticsAdType type, std::string_view location, std::string_view adId,
                 std::string_view provider) override {
        OrderedJson j = OrderedJson::object();
        j["type"] = toString(type);
        j["location"] = location;
        j["adId"] = adId;
        j["provider"] = provider;
        append("$ad", dumpJson(j));
    }

    void requestRemoteConfig(std::function<void()> onReceived) override {
        if (!initialized_) {
            log::warning(
                "Analytics: remote configuration requested before initialisation; ignored");
            return;
        }
        // Stored before a source is chosen: the callback stays here until some configuration is
        // staged and update() installs it.
        if (onReceived) waiting_.push_back(std::move(onReceived));
        if (collector_) {
            // Only a flag, so several requests before the next update() share one GET. A collector
            // takes precedence over the configuration file.
            configWanted_ = true;
        } else if (!settings_.configFile.empty()) {
            loadLocalConfig();
        } else if (!warnedNoSource_) {
            warnedNoSource_ = true;
            log::warning(
                "Analytics: no collector and no configuration file; remote values stay unset");
        }
    }
    std::string remoteConfigValue(std::string_view key,
                                  std::string_view defaultText) const override {
        auto it = config_.find(key);
        return it == config_.end() ? std::string(defaultText) : it->second;
    }

    void update(double realSeconds) override {
        // Back-off is measured on this sum of frame times, so it advances only while update() is
        // being called.
        clock_ += realSeconds;
        // Comes before the collector check below because a configuration file is delivered without
        // a collector too. The values are installed first, so the callbacks read the new ones.
        if (staged_) {
            config_ = std::move(*staged_);
            staged_.reset();
            // A callback that requests again lands in the emptied waiting_ and is served by a
            // later arrival.
            delivering_.swap(waiting_);
            for (auto& callback : delivering_) callback();
            delivering_.clear();
        }
        if (!collector_ || !initialized_) return;
        if (configWanted_ && !configRequest_.fetch) {
            // Cleared before the request starts, so a request made while this GET is out sets it
            // again and leads to another GET afterwards.
            configWanted_ = false;
            start(configRequest_, "GET", "/v1/config", {});
        }
        const bool online = !settings_.reachable || settings_.reachable();
        // A second POST must not start while one is out: finished() deletes by the last entry of
        // batch_, which has to be the batch that was sent. pending_ spares a queue read each frame
        // once the queue is drained.
        if (online && queue_ && pending_ && !sendRequest_.fetch && clock_ >= retryAt_) sendBatch();
    }

  private:
    // The fetch keeps this object's address as its user data, so it must stay in place while a
    // request is out. body lives here because the upload reads from it until the request ends.
    struct Request {
        WebAnalytics* owner = nullptr;
        emscripten_fetch_t* fetch = nullptr;
        std::string body;
    };

    void append(std::string_view name, std::string paramsJson) {
        if (!queueNamedEvent(queue_.get(), warnedNoQueue_, name, std::move(paramsJson), newId()))
            return;
        pending_ = true;
    }

    // 32 hex digits, each from the low four bits of its own draw, which makes 128 random bits.
    std::string newId() {
        static constexpr char digits[] = "0123456789abcdef";
        std::string id(32, '0');
        for (char& c : id) c = digits[idRandom_() & 0xF];
        return id;
    }

    void loadLocalConfig() {
        std::ifstream in(settings_.configFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Json j = Json::parse(text.str(), nullptr, false);
        ConfigMap values;
        // A missing file and broken JSON end up here alike, with config_ untouched and the
        // callbacks still waiting.
        if (!in || j.is_discarded() || !configFromJson(j, values)) {
            log::error("Analytics: remote configuration file '" + settings_.configFile +
                       "' is not a JSON object of key -> text");
            return;
        }
        staged_ = std::move(values);
    }

    void sendBatch() {
        std::string error;
        if (!queue_->readOldest(settings_.batchSize, batch_, error)) return failed(error);
        if (batch_.empty()) {
            // Stops further reads until append() queues another event.
            pending_ = false;
            return;
        }
        std::string body = "{\"events\":[";
        for (std::size_t i = 0; i < batch_.size(); ++i) {
            const QueuedEvent& e = batch_[i];
            if (i) body += ',';
            // The name is dumped to get its quotes and escapes, while paramsJson is already JSON
            // and goes in raw. An event reads like
            // {"id":"..","name":"Level","params":{"Number":"3"},"ts":5}.
            body += "{\"id\":\"" + e.id + "\",\"name\":" + dumpJson(OrderedJson(e.name)) +
                    ",\"params\":" + e.paramsJson + ",\"ts\":" + std::to_string(e.ts) + '}';
        }
        body += "]}";
        start(sendRequest_, "POST", "/v1/events", std::move(body));
    }

    void start(Request& r, const char* method, const char* path, std::string body) {
        r.owner = this;
        r.body = std::move(body);
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", method);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.userData = &r;
        // Both outcomes end in finished(), which tells them apart by status. The callback is a
        // plain function pointer and can capture nothing, so the owner is reached through
        // userData.
        attr.onsuccess = attr.onerror = [](emscripten_fetch_t* f) {
            auto* req = static_cast<Request*>(f->userData);
            req->owner->finished(*req, f);
        };
        attr.requestHeaders = headerPointers_.data();
        if (!r.body.empty()) {
            // Points into r.body, not the parameter, which is gone when this function returns.
            attr.requestData = r.body.data();
            attr.requestDataSize = r.body.size();
        }
        // Needs collector_ to be set; update() returns before any request without one.
        const std::string url = collector_->origin + collector_->basePath + path;
        r.fetch = emscripten_fetch(&attr, url.c_str());
    }

    void finished(Request& r, emscripten_fetch_t* f) {
        const unsigned status = f->status;
        // Copied first, because closing the fetch frees its data.
        std::string body(f->data ? f->data : "", static_cast<std::size_t>(f->numBytes));
        emscripten_fetch_close(f);
        r.fetch = nullptr;
        const bool ok = status >= 200 && status < 300;
        // Status 0 means the request ended without an HTTP response.
        const std::string failure = status == 0 ? "no answer" : "HTTP " + std::to_string(status);
        // A failure here changes neither config_ nor the waiting callbacks, and another GET takes
        // a new requestRemoteConfig().
        if (&r == &configRequest_) {
            Json j = Json::parse(body, nullptr, false);
            ConfigMap values;
            if (!ok)
                log::warning("Analytics: remote configuration from " + collector_->origin +
                             " failed: " + failure);
            else if (j.is_discarded() || !configFromJson(j, values))
                log::error("Analytics: remote configuration from " + collector_->origin +
                           " is not a JSON object");
            else
                staged_ = std::move(values);
            return;
        }
        std::string error;
        if (!ok) return failed(failure);
        // Removed only now: a closed tab resends the batch and the ids absorb it.
        if (!queue_->removeThrough(batch_.back().seq, error)) return failed(error);
        if (failing_) log::info("Analytics: delivery to " + collector_->origin + " resumed");
        failing_ = false;
        // retryAt_ has already passed, so the next update() can send the next batch at once.
        backoff_ = 0;
    }

    // Doubles the wait up to the maximum: a first wait of 5 and a maximum of 60 give 5, 10, 20,
    // 40, 60, 60. The warning appears once per outage, as failing_ stays set until a batch is
    // delivered.
    void failed(const std::string& why) {
        backoff_ = backoff_ == 0 ? settings_.retryFirstSeconds
                                 : std::min(backoff_ * 2, settings_.retryMaxSeconds);
        retryAt_ = clock_ + backoff_;
        if (!failing_)
            log::warning("Analytics: delivery to " + collector_->origin + " failed (" + why +
                         "); retrying with back-off");
        failing_ = true;
    }

    AnalyticsSettings settings_;
    std::optional<CollectorAddress> collector_;
    std::unique_ptr<EventQueue> queue_;
    std::vector<std::string> headers_;
    std::vector<const char*> headerPointers_;
    std::mt19937_64 idRandom_;
    bool initialized_ = false;
    bool pending_ = true;  // the queue may hold events from an earlier visit
    bool configWanted_ = false;
    bool warnedNoSource_ = false;
    bool warnedNoQueue_ = false;
    bool failing_ = false;
    double clock_ = 0, retryAt_ = 0, backoff_ = 0;
    // The events last read for sending; kept until the answer because its last seq marks what to
    // remove.
    std::vector<QueuedEvent> batch_;
    Request sendRequest_, configRequest_;
    ConfigMap config_;
    // A configuration that has arrived but is not yet visible to remoteConfigValue().
    std::optional<ConfigMap> staged_;
    std::vector<std::function<void()>> waiting_, delivering_;
};

}  // namespace

std::unique_ptr<AnalyticsService> makeAnalytics(AnalyticsSettings settings) {
    return std::make_unique<WebAnalytics>(std::move(settings));
}

}  // namespace eng
