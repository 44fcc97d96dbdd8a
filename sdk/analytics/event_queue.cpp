/*
 * Stores events in an SQLite file so that they outlive the process until they are removed. Opening
 * checks the file and builds its tables before preparing the statements that later calls reuse; a
 * damaged file can be renamed out of the way and replaced. Events go in at the tail, are read
 * oldest first, and leave either by sequence number in bulk or one at a time into a second table.
 * Each connection is opened without SQLite's own locking, so one thread at a time may use it;
 * separate connections meet only in the file.
 */
#include "sdk/analytics/event_queue.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/base/log.h"

namespace eng {

namespace {

// Resets a statement whatever path leaves the function, so the next use starts clean.
struct StatementReset {
    sqlite3_stmt* s;
    ~StatementReset() {
        // Ends the read or write the statement still holds open. Reset keeps bound values, so the
        // bindings are cleared as well; otherwise pointers bound with SQLITE_STATIC would outlive
        // their strings.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* s, int column) {
    // The text is fetched before its byte count, because the fetch may convert the value and
    // change its length. A NULL column becomes an empty string.
    const auto* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

// Results that say the file is not a sound queue (as opposed to one we may not open now).
bool isDamage(int rc) {
    // SQLITE_ERROR belongs here because a sound database whose events table has other columns
    // fails with it when the statements are prepared. Results such as SQLITE_BUSY or
    // SQLITE_CANTOPEN are left out, so a file that is merely locked or unreadable stays where it
    // is.
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_ERROR || rc == SQLITE_FORMAT;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// Renames path (and its write-ahead files) to a free "<path>.damaged-<UTC stamp>[-n]".
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string base = path + ".damaged-" + utcStamp();
    aside = base;
    // The first choice has no number, then come "-2", "-3" and so on. symlink_status looks at the
    // link itself, so a dangling link also counts as a taken name.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        error =
            "analytics queue '" + path + "': damaged and cannot be moved aside: " + ec.message();
        return false;
    }
    // SQLite finds these files by the database's name. Left behind, they would sit beside the
    // fresh queue, and the moved file would be parted from commits held only in its "-wal".
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(path + suffix, ec)))
            fs::rename(path + suffix, aside + suffix, ec);
    }
    return true;
}

}  // namespace

std::unique_ptr<EventQueue> EventQueue::open(const std::string& path, bool fullSync,
                                             std::string& error, std::string* repaired) {
    if (path.empty()) {
        error = "analytics queue: no file path given";
        return nullptr;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // A path that does not exist yet is not refused here; tryOpen creates it. A directory is.
    const bool notAFile = fs::exists(status) && !fs::is_regular_file(status);
    std::string why = "not a file";
    if (!notAFile) {
        // This object lives only inside the block, so a failed connection is closed before
        // moveAside renames its file.
        std::unique_ptr<EventQueue> q(new EventQueue());
        q->path_ = path;
        const int rc = q->tryOpen(fullSync, error);
        if (rc == SQLITE_OK) return q;
        if (!repaired || !isDamage(rc)) return nullptr;
        // Saved now because error is reused by the calls below. After a successful repair error
        // may still hold old text, so success is told by the returned pointer.
        why = error;
    } else if (!repaired) {
        error = "analytics queue '" + path + "': not a file";
        return nullptr;
    }
    std::string aside;
    if (!moveAside(path, aside, error)) return nullptr;
    std::unique_ptr<EventQueue> q(new EventQueue());
    q->path_ = path;
    if (q->tryOpen(fullSync, error) != SQLITE_OK) return nullptr;
    *repaired = "analytics queue '" + path + "' could not be used (" + why + "); moved aside to '" +
                aside + "' and started afresh";
    return q;
}

int EventQueue::tryOpen(bool fullSync, std::string& error) {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = lastError("cannot open");
        return rc;
    }
    // The sender thread deletes while the main thread appends; each waits briefly for the other.
    sqlite3_busy_timeout(db_, 2000);
    // In WAL mode FULL syncs the log at each commit, while NORMAL leaves that to checkpoints, so a
    // power cut can undo the latest commits.
    const char* sync = fullSync ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    auto step = [&](const char* sql) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    };
    // The chain stops at the first failure and rc keeps its code. AUTOINCREMENT never hands out a
    // seq again, even after its row is deleted, so a new event cannot share a seq with a
    // quarantined one.
    if (!step("PRAGMA journal_mode=WAL;") || !step(sync) ||
        !step("CREATE TABLE IF NOT EXISTS events("
              "seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
              "name TEXT NOT NULL, params TEXT NOT NULL, ts INTEGER NOT NULL);") ||
        !step("CREATE TABLE IF NOT EXISTS quarantine("
              "seq INTEGER PRIMARY KEY, id, name, params, ts, reason TEXT NOT NULL);")) {
        error = lastError("cannot prepare");
        return rc;
    }
    // A file with a sound header can still hold broken pages: find them now, not mid-send.
    std::string check;
    // The check yields the single row "ok" or, limited to 1, the first problem found. The callback
    // must return 0, or sqlite3_exec would stop with SQLITE_ABORT.
    rc = sqlite3_exec(
        db_, "PRAGMA quick_check(1);",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &check, nullptr);
    if (rc != SQLITE_OK) {
        error = lastError("cannot check");
        return rc;
    }
    if (check != "ok") {
        error = "analytics queue '" + path_ + "': damaged: " + check;
        // rc is SQLITE_OK here, since the check itself ran; this code is returned so that open()
        // sees damage.
        return SQLITE_CORRUPT;
    }
    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        return rc == SQLITE_OK;
    };
    if (!prepare("INSERT INTO events(id, name, params, ts) VALUES(?1, ?2, ?3, ?4);", &insert_) ||
        !prepare("SELECT seq, id, name, params, ts FROM events ORDER BY seq LIMIT ?1;", &oldest_) ||
        !prepare("DELETE FROM events WHERE seq <= ?1;", &remove_) ||
        !prepare("SELECT COUNT(*) FROM events;", &count_) ||
        !prepare("INSERT OR REPLACE INTO quarantine(seq, id, name, params, ts, reason) "
                 "SELECT seq, id, name, params, ts, ?2 FROM events WHERE seq = ?1;",
                 &quarantine_) ||
        !prepare("DELETE FROM events WHERE seq = ?1;", &unqueue_) ||
        !prepare("SELECT COUNT(*) FROM quarantine;", &quarantined_)) {
        error = lastError("cannot prepare");
        return rc;
    }
    return SQLITE_OK;
}

EventQueue::~EventQueue() {
    // Statements go before their connection. Those never prepared are still null, which finalize
    // ignores, so a queue that failed halfway through tryOpen can be destroyed too.
    sqlite3_finalize(insert_);
    sqlite3_finalize(oldest_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(count_);
    sqlite3_finalize(quarantine_);
    sqlite3_finalize(unqueue_);
    sqlite3_finalize(quarantined_);
    sqlite3_close_v2(db_);
}

std::string EventQueue::lastError(const char* what) const {
    // SQLite keeps only the message of the latest call on the connection, so this must run before
    // any other call on it.
    return std::string("analytics queue '") + path_ + "': " + what + ": " +
           (db_ ? sqlite3_errmsg(db_) : "out of memory");
}

bool EventQueue::append(const QueuedEvent& event, std::string& error) {
    StatementReset reset{insert_};
    // SQLITE_STATIC means SQLite does not copy the text; event outlives the reset guard, which
    // drops the pointers. A repeated id breaks the UNIQUE rule and the append returns false.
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
        // An empty queue ends here at once: true with out empty. On a failure below, out may hold
        // the rows read so far.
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
    // With seqs 4, 5 and 7 queued, passing 7 removes all three, while an event appended meanwhile
    // as 8 stays. Matching no row still counts as success.
    sqlite3_bind_int64(remove_, 1, seq);
    if (sqlite3_step(remove_) != SQLITE_DONE) {
        error = lastError("cannot remove");
        return false;
    }
    return true;
}

namespace {
std::int64_t countOf(sqlite3_stmt* s) {
    StatementReset reset{s};
    if (sqlite3_step(s) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(s, 0);
}
}  // namespace

std::int64_t EventQueue::count() {
    return countOf(count_);
}

std::int64_t EventQueue::quarantined() {
    return countOf(quarantined_);
}

bool EventQueue::quarantine(std::int64_t seq, const std::string& reason, std::string& error) {
    // One transaction: the row is in exactly one of the two tables whenever the process dies.
    if (!exec(db_, "BEGIN IMMEDIATE;")) {
        error = lastError("cannot quarantine");
        return false;
    }
    bool ok;
    {
        StatementReset a{quarantine_};
        sqlite3_bind_int64(quarantine_, 1, seq);
        sqlite3_bind_text(quarantine_, 2, reason.data(), static_cast<int>(reason.size()),
                          SQLITE_STATIC);
        ok = sqlite3_step(quarantine_) == SQLITE_DONE;
    }
    if (ok) {
        // Runs only once the copy is in place, so a failed copy cannot lose the event.
        StatementReset b{unqueue_};
        sqlite3_bind_int64(unqueue_, 1, seq);
        ok = sqlite3_step(unqueue_) == SQLITE_DONE;
    }
    if (ok && exec(db_, "COMMIT;")) return true;
    // The message is taken before ROLLBACK, which would replace it.
    error = lastError("cannot quarantine");
    exec(db_, "ROLLBACK;");
    return false;
}

bool queueNamedEvent(EventQueue* queue, bool& warnedNoQueue, std::string_view name,
                     std::string paramsJson, std::string id) {
    // Tested before the queue, so a nameless event does not use up the one-time warning below.
    if (name.empty()) {
        log::warning("Analytics: event without a name ignored");
        return false;
    }
    if (!queue) {
        if (!warnedNoQueue) log::error("Analytics: no queue file; events are dropped");
        warnedNoQueue = true;
        return false;
    }
    // seq stays 0 and is not bound by append; the database assigns the real one.
    QueuedEvent e;
    e.id = std::move(id);
    e.name = std::string(name);
    e.paramsJson = std::move(paramsJson);
    e.ts = std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count();
    std::string error;
    if (!queue->append(e, error)) {
        log::error("Analytics: event '" + e.name + "' lost: " + error);
        return false;
    }
    return true;
}

}  // namespace eng
