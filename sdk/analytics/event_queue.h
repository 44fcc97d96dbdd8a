#pragma once
// The on-disk queue of events waiting for the collector: one SQLite connection per thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

struct QueuedEvent {
    std::int64_t seq = 0;  ///< queue order, assigned on append
    std::string id;        ///< unique per event; the collector drops repeats by it
    std::string name;
    std::string paramsJson;  ///< a JSON object, keys in insertion order
    std::int64_t ts = 0;     ///< milliseconds since the Unix epoch
};

class EventQueue {
  public:
    /// Opens (creating if needed) the queue at path in WAL mode. fullSync makes each append
    /// survive a power cut, not only a crash. Null with a message naming the file on failure.
    /// With `repaired`, a file that is damaged, not a queue or not a file at all is moved aside
    /// (renamed with a time stamp) and a fresh queue made; *repaired then says so.
    static std::unique_ptr<EventQueue> open(const std::string& path, bool fullSync,
                                            std::string& error, std::string* repaired = nullptr);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    /// Commits the event before returning; its seq is not read back.
    bool append(const QueuedEvent& event, std::string& error);
    /// The oldest events, up to max, into out (cleared first).
    bool readOldest(std::size_t max, std::vector<QueuedEvent>& out, std::string& error);
    /// Drops every event up to and including seq.
    bool removeThrough(std::int64_t seq, std::string& error);
    /// Moves the event with this seq out of the queue into its quarantine table, with the
    /// reason it could not be sent; it is kept there, never sent.
    bool quarantine(std::int64_t seq, const std::string& reason, std::string& error);
    /// Number of events waiting; -1 on failure.
    std::int64_t count();
    /// Number of events set aside; -1 on failure.
    std::int64_t quarantined();

    const std::string& path() const { return path_; }

  private:
    EventQueue() = default;
    std::string lastError(const char* what) const;
    /// Opens and prepares the file as it is; the SQLite result code of the first failure.
    int tryOpen(bool fullSync, std::string& error);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* oldest_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* quarantine_ = nullptr;
    sqlite3_stmt* unqueue_ = nullptr;
    sqlite3_stmt* quarantined_ = nullptr;
};

/// Stamps a named event now and commits it to the queue: the front every sender shares. An
/// empty name or a failed write is logged; a missing queue is reported once, through
/// warnedNoQueue. True when the event was committed.
bool queueNamedEvent(EventQueue* queue, bool& warnedNoQueue, std::string_view name,
                     std::string paramsJson, std::string id);

}  // namespace eng
