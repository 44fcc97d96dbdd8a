/*
 * Runs an HTTP or HTTPS server on its own thread, records the event batches posted to it and
 * serves a configuration object. Handlers run on the server's threads while tests call the setters
 * and getters, so the recorded data and the failure and hold settings are guarded by one mutex. A
 * condition variable serves both sides: it wakes tests waiting for arrivals, and handlers whose
 * answers are being held. Destruction has to release held handlers before it joins the server
 * thread.
 */
#include "support/analytics_collector.h"

#include <httplib.h>
#include <signal.h>

#include <nlohmann/json.hpp>

namespace eng {

AnalyticsCollector::AnalyticsCollector() : server_(std::make_unique<httplib::Server>()) {
    start();
}

AnalyticsCollector::AnalyticsCollector(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())),
      https_(true) {
    // With an unusable certificate or key the server is never started and port_ stays 0, so
    // running() answers false.
    if (server_->is_valid()) start();
}

void AnalyticsCollector::start() {
    using nlohmann::ordered_json;

    server_->Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
        // The last argument turns parse exceptions off, so malformed text comes back as a
        // discarded value and gets a 400. The ordered type keeps params in the order they were
        // sent.
        ordered_json body = ordered_json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("events") ||
            !body["events"].is_array()) {
            res.status = 400;
            return;
        }
        std::unique_lock lock(mutex_);
        ++eventRequests_;
        authorization_ = req.get_header_value("Authorization");
        appId_ = req.get_header_value("X-App-Id");
        // The failure is claimed under the lock, so two requests arriving together cannot both use
        // up the last one.
        bool fail = failuresLeft_ > 0;
        if (fail) --failuresLeft_;
        if (!fail || failure_ == Failure::AfterRecording) {
            for (const auto& e : body["events"]) {
                ++received_;
                std::string id = e.value("id", "");
                // A repeated id raises received_ but adds no event: batches a,b and b,c give four
                // received and three unique. Events without an id share the empty one, so only the
                // first of them is kept.
                if (!seen_.insert(id).second) continue;
                Event out;
                out.id = id;
                out.name = e.value("name", "");
                out.ts = e.value("ts", std::int64_t{0});
                if (e.contains("params") && e["params"].is_object()) {
                    // Strings are stored as plain text and other values as their JSON text, so the
                    // number 3 becomes "3".
                    for (auto it = e["params"].begin(); it != e["params"].end(); ++it)
                        out.params.emplace_back(
                            it.key(), it->is_string() ? it->get<std::string>() : it->dump());
                }
                events_.push_back(std::move(out));
            }
        }
        // Notifying before the hold lets a test see a batch whose sender is still waiting for its
        // answer.
        changed_.notify_all();
        if (holding_ && !fail) {
            // Only requests that are not failing use up this allowance. With
            // holdResponsesAfter(2), two are answered at once and the third waits.
            if (answerBeforeHold_ > 0) {
                --answerBeforeHold_;
            } else {
                // Waiting gives up the mutex, so getters and other handlers keep working while
                // this answer is held.
                changed_.wait_for(lock, std::chrono::seconds(10),
                                  [this] { return !holding_ || stopping_; });
            }
        }
        res.status = !fail ? 200 : failure_ == Failure::Refused ? 400 : 503;
        res.set_content("{}", "application/json");
    });

    server_->Get("/v1/config", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        ++configRequests_;
        authorization_ = req.get_header_value("Authorization");
        appId_ = req.get_header_value("X-App-Id");
        // Configuration requests draw on the same failure count as events, but answer 503 whatever
        // kind of failure was set.
        if (failuresLeft_ > 0) {
            --failuresLeft_;
            res.status = 503;
            return;
        }
        nlohmann::json body = nlohmann::json::object();
        for (const auto& [k, v] : config_) body[k] = v;
        res.set_content(body.dump(), "application/json");
    });

    server_->set_read_timeout(2, 0);
    server_->set_write_timeout(2, 0);
    // Binding happens before the thread starts, so port_ is already final when the constructor
    // returns and is not written while the server runs.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = 0;
        return;
    }
    thread_ = std::thread([this] {
        // Handler threads are started from here and inherit the mask: a sender killed
        // mid-request must not take this process down with SIGPIPE.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        server_->listen_after_bind();
    });
    // stop() is a no-op until the accept loop runs, so a collector destroyed at once would hang.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AnalyticsCollector::~AnalyticsCollector() {
    {
        // Changing the flag under the mutex keeps a handler from missing the wake-up between its
        // check and its sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // There is no thread to join when the certificate was unusable or binding failed.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string AnalyticsCollector::address() const {
    return (https_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

void AnalyticsCollector::setConfig(std::map<std::string, std::string> values) {
    std::lock_guard lock(mutex_);
    config_ = std::move(values);
}

void AnalyticsCollector::failNextRequests(int n, Failure how) {
    std::lock_guard lock(mutex_);
    // The new count replaces what was left of an earlier one; it is not added to it.
    failuresLeft_ = n;
    failure_ = how;
}

void AnalyticsCollector::holdResponsesAfter(std::size_t answered) {
    std::lock_guard lock(mutex_);
    holding_ = true;
    answerBeforeHold_ = answered;
}

void AnalyticsCollector::releaseResponses() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    changed_.notify_all();
}

std::vector<AnalyticsCollector::Event> AnalyticsCollector::events() const {
    // The copy is made under the lock, so the caller can walk it while handlers go on appending.
    std::lock_guard lock(mutex_);
    return events_;
}

std::size_t AnalyticsCollector::uniqueCount() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::size_t AnalyticsCollector::receivedCount() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t AnalyticsCollector::eventRequests() const {
    std::lock_guard lock(mutex_);
    return eventRequests_;
}

std::size_t AnalyticsCollector::configRequests() const {
    std::lock_guard lock(mutex_);
    return configRequests_;
}

std::string AnalyticsCollector::lastAuthorization() const {
    std::lock_guard lock(mutex_);
    return authorization_;
}

std::string AnalyticsCollector::lastAppId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

bool AnalyticsCollector::waitForUnique(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so events that arrived before the call count and
    // may end the wait at once.
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= n; });
}

bool AnalyticsCollector::waitForEventRequests(std::size_t n,
                                              std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Failed and refused requests count here too, but a body without a valid events array does
    // not, as it is turned away before the counter.
    return changed_.wait_for(lock, timeout, [&] { return eventRequests_ >= n; });
}

}  // namespace eng
