/*
 * Stores events in a queue on the calling thread and delivers them from a sender thread. Event
 * calls build JSON and go through append, which queues the row, sets pendingWork_ and wakes
 * senderMain; that posts batches and removes rows once the collector accepts them. Configuration
 * and log lines travel the other way: the sender leaves them in staged_ and notesIn_, and update()
 * picks them up on the main thread. mutex_ guards these hand-over fields, while atomics let
 * update() skip the lock when nothing is waiting.
 */
#include "sdk/analytics/desktop_analytics.h"

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/json_text.h"
#include "sdk/analytics/event_queue.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Names the collector sees for the two structured kinds; custom names are the caller's.
constexpr const char* kProgressionName = "$progression";
constexpr const char* kAdName = "$ad";

// Invalid UTF-8 from a caller must not throw out of an event call.
std::string dumpJson(const OrderedJson& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::chrono::microseconds toMicros(double seconds) {
    // Rounds to the nearest microsecond, so 0.25 seconds becomes 250000.
    return std::chrono::microseconds(static_cast<std::int64_t>(std::llround(seconds * 1e6)));
}

// Why a queued row cannot go out as it is ("" when it can); params gets its parameters.
std::string rowProblem(const QueuedEvent& e, OrderedJson& params) {
    // Accepts 1 to 64 letters, digits and hyphens; the 32 hexadecimal digits from newId fit this.
    const bool idOk =
        !e.id.empty() && e.id.size() <= 64 && std::all_of(e.id.begin(), e.id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        });
    if (!idOk) return "its id is not an event id";
    if (e.name.empty()) return "it has no name";
    // Nesting is measured on the raw text first, so a row that is too deep never reaches the
    // parser.
    if (!jsonDepthWithin(e.paramsJson)) return "its parameters are " + jsonTooDeep();
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // tests.
    params = OrderedJson::parse(e.paramsJson, nullptr, false);
    if (params.is_discarded() || !params.is_object()) return "its parameters are not a JSON object";
    for (const auto& item : params.items())
        if (!item.value().is_string()) return "its parameter values are not all texts";
    return {};
}

// A refusal the same batch will meet again; timeouts and rate limits are worth a retry.
bool permanentRefusal(int status) {
    // So 400 and 413 send the batch to quarantine, while 408, 429 and 500 leave it queued for
    // another try.
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// A peer closing its socket must not end the process with SIGPIPE; blocking the signal on this
// thread turns the write into an error return.
void blockSigpipe() {
    // The mask belongs to the calling thread, so senderMain calls this itself, before it opens any
    // connection.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(AnalyticsSettings settings) : settings_(std::move(settings)) {
    std::random_device rd;
    std::seed_seq seed{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    idRandom_.seed(seed);
    // Raised to 1 so that a batch can hold at least one row.
    if (settings_.batchSize == 0) settings_.batchSize = 1;

    std::string error, repaired;
    // This queue object serves the main thread; the sender opens its own on the same path. When
    // opening fails, the service still runs but keeps no events.
    queue_ = EventQueue::open(settings_.queuePath, settings_.fullSync, error, &repaired);
    if (!repaired.empty()) log::warning("Analytics: " + repaired);
    if (!queue_) log::error("Analytics: " + error + "; events will not be kept");

    // Without a usable collector no client is made in senderMain, so queued events stay where they
    // are.
    if (!settings_.collectorAddress.empty()) {
        collector_ = parseCollectorAddress(settings_.collectorAddress, error);
        if (!collector_) log::error("Analytics: " + error + "; events stay queued");
    }
    // The sender only starts once the schema exists, so its connection never races the create.
    sender_ = std::thread([this] { senderMain(); });
}

DesktopAnalytics::~DesktopAnalytics() {
    {
        std::unique_lock lock(mutex_);
        stop_ = true;
        wake_.notify_all();
        // A request can begin just after a stop and would wait out its timeout: stop again
        // until the sender has left its loop.
        while (!senderDone_) {
            // Null when there is no client or the sender has left its loop. The timed wait below
            // releases mutex_, which the sender needs to see stop_ and set senderDone_.
            if (liveClient_) liveClient_->stop();
            wake_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    // Joined outside the block above, after mutex_ has been released; flushing afterwards catches
    // the notes the sender wrote last.
    sender_.join();
    flushNotes();  // callbacks are not run: their owners may be gone already
}

bool DesktopAnalytics::initialize() {
    if (initialized_.load()) return true;
    // With no reachability callback the service counts as online.
    bool online = !settings_.reachable || settings_.reachable();
    if (!online) return false;
    // Set before initialized_, so a sender that sees the service initialised also sees it online.
    online_.store(true);
    initialized_.store(true);
    log::info("Analytics: initialised");
    wake_.notify_all();
    return true;
}

// Makes 32 hexadecimal digits from two 64-bit values, 16 digits each with the highest first: digit
// 0 comes from a shift of 60, digit 15 from a shift of 0, and digit 16 starts the second value.
std::string DesktopAnalytics::newId() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string id(32, '0');
    std::uint64_t halves[2] = {idRandom_(), idRandom_()};
    for (int i = 0; i < 32; ++i) {
        std::uint64_t half = halves[i / 16];
        id[static_cast<std::size_t>(i)] = digits[(half >> (4 * (15 - i % 16))) & 0xF];
    }
    return id;
}

// The row is queued before pendingWork_ is raised, so a sender woken by the flag finds it there.
// If queueing fails, the sender is not disturbed.
void DesktopAnalytics::append(std::string_view name, std::string paramsJson) {
    if (!queueNamedEvent(queue_.get(), warnedNoQueue_, name, std::move(paramsJson), newId()))
        return;
    {
        std::lock_guard lock(mutex_);
        pendingWork_ = true;
    }
    wake_.notify_all();
}

void DesktopAnalytics::customEvent(std::string_view name) {
    append(name, "{}");
}

void DesktopAnalytics::customEvent(std::string_view name, const AnalyticsParams& params) {
    OrderedJson j = OrderedJson::object();
    // Assigning to a key that exists overwrites its value in place: a=1, b=2, a=3 becomes
    // {"a":"3","b":"2"}.
    for (const auto& [key, value] : params) j[key] = value;
    append(name, dumpJson(j));
}

void DesktopAnalytics::progressionEvent(ProgressionStatus status, std::string_view environment,
                                        std::string_view stage) {
    OrderedJson j = OrderedJson::object();
    j["status"] = toString(status);
    j["environment"] = environment;
    j["stage"] = stage;
    append(kProgressionName, dumpJson(j));
}

void DesktopAnalytics::adEvent(AnalyticsAdType type, std::string_view location,
                               std::string_view adId, std::string_view provider) {
    OrderedJson j = OrderedJson::object();
    j["type"] = toString(type);
    j["location"] = location;
    j["adId"] = adId;
    j["provider"] = provider;
    append(kAdName, dumpJson(j));
}

void DesktopAnalytics::requestRemoteConfig(std::function<void()> onReceived) {
    if (!initialized_.load()) {
        log::warning("Analytics: remote configuration requested before initialisation; ignored");
        return;
    }
    // Registered before the fetch is asked for, so an answer cannot arrive ahead of its callback.
    remote_.wait(std::move(onReceived));
    if (collector_) {
        {
            std::lock_guard lock(mutex_);
            configWanted_ = true;
        }
        wake_.notify_all();
    } else if (!settings_.configFile.empty()) {
        // This only stages the values; the callback still waits for a later update(), as it does
        // with a collector.
        loadLocalConfig();
    } else if (!warnedNoSource_) {
        warnedNoSource_ = true;
        log::warning("Analytics: no collector and no configuration file; remote values stay unset");
    }
}

void DesktopAnalytics::loadLocalConfig() {
    const std::string& path = settings_.configFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Analytics: cannot read remote configuration file '" + path + "'");
        // After a failure nothing is staged, so the callbacks stay registered until a later
        // request brings values.
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    ConfigMap values;
    const std::string problem = parseRemoteValues(text.str(), values);
    if (!problem.empty()) {
        log::error("Analytics: remote configuration file '" + path + "' " + problem);
        return;
    }
    // Shares staged_ with the sender's fetchConfig, and values not yet picked up are replaced. The
    // flag is raised last, once the values are in place.
    std::lock_guard lock(mutex_);
    staged_ = std::move(values);
    configReady_.store(true);
}

std::string DesktopAnalytics::remoteConfigValue(std::string_view key,
                                                std::string_view defaultText) const {
    return remote_.value(key, defaultText);
}

std::int64_t DesktopAnalytics::pendingEvents() const {
    // Returns -1 when the queue could not be opened, to tell that apart from an empty queue.
    return queue_ ? queue_->count() : -1;
}

std::int64_t DesktopAnalytics::quarantinedEvents() const {
    return queue_ ? queue_->quarantined() : -1;
}

void DesktopAnalytics::update(double) {
    if (settings_.reachable && initialized_.load()) {
        bool online = settings_.reachable();
        // exchange returns the previous state, so the sender is woken only on the change from
        // offline to online. Going offline needs no wake-up: the sender reads online_ before its
        // next batch.
        if (online != online_.exchange(online) && online) wake_.notify_all();
    }
    flushNotes();
    if (configReady_.load()) {
        ConfigMap values;
        {
            std::lock_guard lock(mutex_);
            // Values and flag are taken together under the lock, so a configuration staged a
            // moment later raises the flag again and is delivered by the next update().
            if (staged_) values = std::move(*staged_);
            staged_.reset();
            configReady_.store(false);
        }
        // Delivered with mutex_ released, because a callback may call requestRemoteConfig, which
        // locks it.
        remote_.deliver(std::move(values));
    }
}

void DesktopAnalytics::flushNotes() {
    if (!hasNotes_.load()) return;
    {
        std::lock_guard lock(mutex_);
        // notesOut_ is empty here, so the swap hands the sender an empty list and the lock is not
        // held while the lines are written.
        notesOut_.swap(notesIn_);
        hasNotes_.store(false);
    }
    for (const Note& n : notesOut_) log::write(n.level, n.text);
    notesOut_.clear();
}

// The sender's way to log: lines wait in notesIn_ until flushNotes writes them from the thread
// that owns the service.
void DesktopAnalytics::note(LogLevel level, std::string text) {
    std::lock_guard lock(mutex_);
    notesIn_.push_back({level, std::move(text)});
    hasNotes_.store(true);
}

// Takes the oldest rows through one delivery. Empty means nothing was queued, Sent means the batch
// has been dealt with, and Failed leaves a reason in failure and has the caller try again later.
// batch and body come from the caller so that their memory is reused between rounds.
DesktopAnalytics::SendResult DesktopAnalytics::sendBatch(httplib::Client& client, EventQueue& queue,
                                                         std::vector<QueuedEvent>& batch,
                                                         std::string& body, std::string& failure) {
    if (!queue.readOldest(settings_.batchSize, batch, failure)) return SendResult::Failed;
    if (batch.empty()) return SendResult::Empty;
    // A row that cannot be sent would fail its batch for ever: it goes aside, the rest goes on.
    OrderedJson events = OrderedJson::array();
    std::size_t setAside = 0;
    std::string firstProblem;
    std::vector<std::int64_t> sent;
    for (const QueuedEvent& e : batch) {
        OrderedJson params;
        std::string problem = rowProblem(e, params);
        if (!problem.empty()) {
            // If even setting the row aside fails, the whole batch is tried again later; rows
            // already moved stay in quarantine.
            if (!queue.quarantine(e.seq, problem, failure)) return SendResult::Failed;
            if (setAside++ == 0) firstProblem = problem;
            continue;
        }
        OrderedJson event = OrderedJson::object();
        event["id"] = e.id;
        event["name"] = e.name;
        event["params"] = std::move(params);
        event["ts"] = e.ts;
        events.push_back(std::move(event));
        sent.push_back(e.seq);
    }
    if (setAside > 0)
        note(LogLevel::Warning, "Analytics: " + std::to_string(setAside) +
                                    " queued event(s) cannot be sent (" + firstProblem +
                                    "); moved to the quarantine table of '" + queue.path() + "'");
    // Every row was set aside, so there is nothing to post, but the caller may go on to the next
    // batch.
    if (sent.empty()) return SendResult::Sent;
    OrderedJson doc = OrderedJson::object();
    doc["events"] = std::move(events);
    body = dumpJson(doc);
    auto res = client.Post(collector_->basePath + "/v1/events", body, "application/json");
    if (!res) {
        failure = httplib::to_string(res.error());
        return SendResult::Failed;
    }
    if (permanentRefusal(res->status)) {
        const std::string reason =
            "the collector refused its batch: HTTP " + std::to_string(res->status);
        for (std::int64_t seq : sent)
            if (!queue.quarantine(seq, reason, failure)) return SendResult::Failed;
        note(LogLevel::Warning, "Analytics: " + reason + "; its " + std::to_string(sent.size()) +
                                    " event(s) moved to the quarantine table of '" + queue.path() +
                                    "'");
        // Counts as Sent because the refused rows have left the queue and must not hold up those
        // behind them.
        return SendResult::Sent;
    }
    if (res->status < 200 || res->status >= 300) {
        failure = "HTTP " + std::to_string(res->status);
        return SendResult::Failed;
    }
    // Removed only now: a crash before this line resends the batch and the ids absorb it.
    if (!queue.removeThrough(batch.back().seq, failure)) return SendResult::Failed;
    return SendResult::Sent;
}

// Runs on the sender thread and makes a single attempt. A failure is noted and staged_ stays as it
// was; since senderMain has already lowered configWanted_, the next attempt needs another
// requestRemoteConfig.
void DesktopAnalytics::fetchConfig(httplib::Client& client) {
    const std::string where = collector_->origin + collector_->basePath + "/v1/config";
    auto res = client.Get(collector_->basePath + "/v1/config");
    if (!res) {
        note(LogLevel::Warning, "Analytics: remote configuration from " + where +
                                    " failed: " + httplib::to_string(res.error()));
        return;
    }
    if (res->status < 200 || res->status >= 300) {
        note(LogLevel::Warning, "Analytics: remote configuration from " + where + " failed: HTTP " +
                                    std::to_string(res->status));
        return;
    }
    ConfigMap values;
    const std::string problem = parseRemoteValues(res->body, values);
    if (!problem.empty()) {
        note(LogLevel::Error, "Analytics: remote configuration from " + where + " " + problem);
        return;
    }
    // Locked only after the request and the parsing, so the main thread does not wait for the
    // network.
    std::lock_guard lock(mutex_);
    staged_ = std::move(values);
    configReady_.store(true);
}

// Sets up its own queue and client, then sleeps until a batch or a configuration fetch is due.
// Without a client it idles until stop_; with a client but no queue it can still fetch the
// configuration.
void DesktopAnalytics::senderMain() {
    blockSigpipe();
    std::string error;
    std::unique_ptr<EventQueue> queue;
    std::unique_ptr<httplib::Client> client;
    if (collector_) {
        queue = EventQueue::open(settings_.queuePath, settings_.fullSync, error);
        if (!queue) note(LogLevel::Error, "Analytics: " + error + "; events are not delivered");
        client = std::make_unique<httplib::Client>(collector_->origin);
        if (!client->is_valid()) {
            note(LogLevel::Error, "Analytics: cannot reach " + collector_->origin +
                                      " (https unsupported in this build?)");
            client.reset();
        }
    }
    if (client) {
        client->set_connection_timeout(toMicros(settings_.connectTimeoutSeconds));
        client->set_read_timeout(toMicros(settings_.readTimeoutSeconds));
        client->set_write_timeout(toMicros(settings_.readTimeoutSeconds));
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        httplib::Headers headers;
        if (!settings_.appId.empty()) headers.emplace("X-App-Id", settings_.appId);
        if (!settings_.secret.empty())
            headers.emplace("Authorization", "Bearer " + settings_.secret);
        // As default headers these go out with both the event posts and the configuration request.
        client->set_default_headers(std::move(headers));
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        if (collector_->https) {
            client->enable_server_certificate_verification(true);
            if (!settings_.caCertPath.empty()) client->set_ca_cert_path(settings_.caCertPath);
        }
#endif
    }

    std::vector<QueuedEvent> batch;
    batch.reserve(settings_.batchSize);
    std::string body;
    std::string failure;
    double backoff = 0;
    bool failing = false;
    // Starting at the present time makes the first batch due without a delay.
    Clock::time_point retryAt = Clock::now();

    std::unique_lock lock(mutex_);
    liveClient_ = client.get();
    while (!stop_) {
        // A fetch does not depend on online_, but a batch does.
        bool canSend = client && queue && initialized_.load() && online_.load();
        bool sendDue = canSend && pendingWork_ && Clock::now() >= retryAt;
        bool fetchDue = client && configWanted_;
        // Each wake-up goes back to the top and tests everything again, so a spurious one does no
        // harm. New events during a back-off do not shorten it, because retryAt still has to pass.
        if (!sendDue && !fetchDue) {
            // Reachability flips and appends notify; the timeout is only a safety net.
            if (canSend && pendingWork_)
                wake_.wait_until(lock, retryAt);
            else
                wake_.wait_for(lock, std::chrono::seconds(1));
            continue;
        }
        // Both flags are lowered before unlocking. An append or request that comes in during the
        // network calls raises its flag again and gets another round; lowering them afterwards
        // would lose it.
        configWanted_ = false;
        if (sendDue) pendingWork_ = false;
        lock.unlock();

        if (fetchDue) fetchConfig(*client);
        bool more = false;
        if (sendDue) {
            switch (sendBatch(*client, *queue, batch, body, failure)) {
                case SendResult::Empty:
                    break;
                case SendResult::Sent:
                    if (failing)
                        note(LogLevel::Info,
                             "Analytics: delivery to " + collector_->origin + " resumed");
                    failing = false;
                    backoff = 0;
                    // A full batch suggests more rows are waiting: with a size of 50, reading 50
                    // rows starts another round, while reading 12 means the queue was drained.
                    more = batch.size() == settings_.batchSize;
                    break;
                case SendResult::Failed:
                    // The wait doubles up to the maximum: a first wait of 2 seconds and a limit of
                    // 10 give 2, 4, 8, 10, 10. A delivery that succeeds starts it over.
                    backoff = backoff == 0 ? settings_.retryFirstSeconds
                                           : std::min(backoff * 2, settings_.retryMaxSeconds);
                    retryAt = Clock::now() + toMicros(backoff);
                    // Only the first failure in a row is logged; failing also lets the next
                    // success report that delivery resumed.
                    if (!failing)
                        note(LogLevel::Warning, "Analytics: delivery to " + collector_->origin +
                                                    " failed (" + failure +
                                                    "); retrying with back-off");
                    failing = true;
                    // The rows are still queued, so the work flag must come back even if no new
                    // event is added.
                    more = true;
                    break;
            }
        }
        lock.lock();
        if (more) pendingWork_ = true;
    }
    // Cleared under the lock, before client is destroyed on return, so the destructor cannot call
    // stop() on a dead client.
    liveClient_ = nullptr;
    senderDone_ = true;
    wake_.notify_all();
}

}  // namespace eng
