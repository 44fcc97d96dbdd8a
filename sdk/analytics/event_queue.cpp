#include "sdk/analytics/event_queue.h"

#include <sqlite3.h>

namespace eng {

namespace {

// Resets a statement whatever path leaves the function, so the next use starts clean.
struct StatementReset {
    sqlite3_stmt* s;
    ~StatementReset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

}  // namespace

std::unique_ptr<EventQueue> EventQueue::open(const std::string& path, bool fullSync,
                                             std::string& error) {
    if (path.empty()) {
        error = "analytics queue: no file path given";
        return nullptr;
    }
    std::unique_ptr<EventQueue> q(new EventQueue());
    q->path_ = path;
    if (sqlite3_open_v2(path.c_str(), &q->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = q->lastError("cannot open");
        return nullptr;
    }
    // The sender thread deletes while the main thread appends; each waits briefly for the other.
    sqlite3_busy_timeout(q->db_, 2000);
    const char* sync = fullSync ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    if (!exec(q->db_, "PRAGMA journal_mode=WAL;") || !exec(q->db_, sync) ||
        !exec(q->db_,
              "CREATE TABLE IF NOT EXISTS events("
              "seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
              "name TEXT NOT NULL, params TEXT NOT NULL, ts INTEGER NOT NULL);")) {
        error = q->lastError("cannot prepare");
        return nullptr;
    }
    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(q->db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) ==
               SQLITE_OK;
    };
    if (!prepare("INSERT INTO events(id, name, params, ts) VALUES(?1, ?2, ?3, ?4);", &q->insert_) ||
        !prepare("SELECT seq, id, name, params, ts FROM events ORDER BY seq LIMIT ?1;",
                 &q->oldest_) ||
        !prepare("DELETE FROM events WHERE seq <= ?1;", &q->remove_) ||
        !prepare("SELECT COUNT(*) FROM events;", &q->count_)) {
        error = q->lastError("cannot prepare");
        return nullptr;
    }
    return q;
}

EventQueue::~EventQueue() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(oldest_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(count_);
    sqlite3_close_v2(db_);
}

std::string EventQueue::lastError(const char* what) const {
    return std::string("analytics queue '") + path_ + "': " + what + ": " +
           (db_ ? sqlite3_errmsg(db_) : "out of memory");
}

bool EventQueue::append(const QueuedEvent& event, std::string& error) {
    StatementReset reset{insert_};
    sqlite3_bind_text(insert_, 1, event.id.data(), static_cast<int>(event.id.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(insert_, 2, event.name.data(), static_cast<int>(event.name.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(insert_, 3, event.paramsJson.data(),
                      static_cast<int>(event.paramsJson.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert_, 4, event.ts);
    // Autocommit: the row is durable once step returns.
    if (sqlite3_step(insert_) != SQLITE_DONE) {
        error = lastError("cannot append");
        return false;
    }
    return true;
}

bool EventQueue::readOldest(std::size_t max, std::vector<QueuedEvent>& out, std::string& error) {
    out.clear();
    StatementReset reset{oldest_};
    sqlite3_bind_int64(oldest_, 1, static_cast<sqlite3_int64>(max));
    for (;;) {
        int rc = sqlite3_step(oldest_);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) {
            error = lastError("cannot read");
            return false;
        }
        QueuedEvent e;
        e.seq = sqlite3_column_int64(oldest_, 0);
        e.id = columnText(oldest_, 1);
        e.name = columnText(oldest_, 2);
        e.paramsJson = columnText(oldest_, 3);
        e.ts = sqlite3_column_int64(oldest_, 4);
        out.push_back(std::move(e));
    }
}

bool EventQueue::removeThrough(std::int64_t seq, std::string& error) {
    StatementReset reset{remove_};
    sqlite3_bind_int64(remove_, 1, seq);
    if (sqlite3_step(remove_) != SQLITE_DONE) {
        error = lastError("cannot remove");
        return false;
    }
    return true;
}

std::int64_t EventQueue::count() {
    StatementReset reset{count_};
    if (sqlite3_step(count_) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(count_, 0);
}

}  // namespace eng
