#pragma once
// The on-disk queue of events waiting for the collector: one SQLite connection per thread.
#include <cstdint>
#include <memory>
#include <string>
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
    static std::unique_ptr<EventQueue> open(const std::string& path, bool fullSync,
                                            std::string& error);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    /// Commits the event before returning; its seq is not read back.
    bool append(const QueuedEvent& event, std::string& error);
    /// The oldest events, up to max, into out (cleared first).
    bool readOldest(std::size_t max, std::vector<QueuedEvent>& out, std::string& error);
    /// Drops every event up to and including seq.
    bool removeThrough(std::int64_t seq, std::string& error);
    /// Number of events waiting; -1 on failure.
    std::int64_t count();

    const std::string& path() const { return path_; }

  private:
    EventQueue() = default;
    std::string lastError(const char* what) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* oldest_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
};

}  // namespace eng
