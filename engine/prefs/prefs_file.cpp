#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/base/log.h"
#include "engine/prefs/log_syncer.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_backend.h"

// The store's file: a SQLite database in write-ahead-log mode, owned by one process.
namespace eng {
namespace fs = std::filesystem;

namespace {

// Bump when the table layout changes; a file with a newer number is left alone.
constexpr int kSchemaVersion = 1;
// "SCPF": marks the file as ours, so another program's SQLite file is never taken for a store.
constexpr int kApplicationId = 0x53435046;
// A second copy of the game may still be shutting down; wait a moment for its lock.
constexpr int kBusyTimeoutMs = 100;

// `value` has no declared type so each value keeps the storage class it was bound with.
const std::string kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1)),"
    " value) WITHOUT ROWID;"
    "PRAGMA application_id = " +
    std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) +
    ";COMMIT;";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

enum Kind { kIntKind = 0, kFloatKind = 1 };

std::string errorText(int err) {
    return std::strerror(err);
}

// One integer from a single-value statement such as "PRAGMA user_version".
bool queryInt(sqlite3* db, const char* sql, long long& out, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_ROW;
    if (ok) {
        out = sqlite3_column_int64(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Flushes the folder entry of a newly created file so it survives a power loss.
void syncFolder(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A row's value as the store holds it; what a tampered or foreign row holds that no write of
// ours makes (another kind, another type, a number that does not fit) is described instead.
std::string checkedValue(sqlite3_stmt* stmt, bool& isFloat, int& i, float& f) {
    const long long kind = sqlite3_column_int64(stmt, 1);
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER || (kind != kIntKind && kind != kFloatKind))
        return "a value of unknown kind";
    isFloat = kind == kFloatKind;
    const int type = sqlite3_column_type(stmt, 2);
    if (isFloat) {
        if (type == SQLITE_NULL) {  // SQLite stores NaN as NULL
            f = std::numeric_limits<float>::quiet_NaN();
            return {};
        }
        const double d = sqlite3_column_double(stmt, 2);
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return "a float that is not a number";
        if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
            return "a float too large for one (" + std::to_string(d) + ")";
        f = static_cast<float>(d);
        return {};
    }
    const long long v = sqlite3_column_int64(stmt, 2);
    if (type != SQLITE_INTEGER) return "a whole number that is not one";
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return "a whole number too large for one (" + std::to_string(v) + ")";
    i = static_cast<int>(v);
    return {};
}

struct SqliteFile final : PrefBackend {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::vector<PrefEntry> loaded;  // what the file held at open, handed to the store
    bool logWasThere = true;        // a write-ahead log existed before we opened the file
    std::unique_ptr<LogSyncer> syncer;

    ~SqliteFile() override { detach(); }

    void detach() {
        // Its thread goes first; closing then folds the log into the file and syncs both.
        syncer.reset();
        sqlite3_finalize(upsert);
        upsert = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }

    // Undoes the one trace a refused open can leave: the empty log SQLite opens on first read.
    void dropOwnEmptyLog() {
        std::error_code ec;
        const std::string walFile = path + "-wal";
        if (!logWasThere && fs::is_regular_file(walFile, ec) && fs::file_size(walFile, ec) == 0)
            fs::remove(walFile, ec);
    }

    std::string dbError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Why a failed read of the file failed, in the player's terms.
    std::string readFailure(int rc) const {
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return "the file is locked by another process (is the game already running?)";
            case SQLITE_NOTADB:
                return "not a SQLite file";
            case SQLITE_CORRUPT:
                return "the file is damaged (" + dbError() + ")";
            default:
                return dbError();
        }
    }

    bool exec(const char* sql, std::string& reason) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        reason = readFailure(rc);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    // Checks the file before SQLite sees it: anything that is not a SQLite file is refused here,
    // so nothing later can write to it.
    bool checkFile(bool& exists, std::string& reason) {
        std::error_code ec;
        const fs::path file(path);
        const fs::path folder = file.parent_path();
        if (!folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec) {
                reason = "cannot create the folder " + folder.string() + " (" + ec.message() + ")";
                return false;
            }
        }
        fs::file_status st = fs::status(file, ec);
        exists = fs::exists(st);
        if (!exists) return true;
        if (fs::is_directory(st)) {
            reason = "it is a folder";
            return false;
        }
        if (!fs::is_regular_file(st)) {
            reason = "not a regular file";
            return false;
        }
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) {
            reason = "cannot read the file (" + errorText(errno) + ")";
            return false;
        }
        char header[16] = {};
        std::size_t got = std::fread(header, 1, sizeof header, in);
        std::fclose(in);
        // An empty file holds nothing to lose; SQLite treats it as an empty database.
        if (got == 0) return true;
        if (got != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) {
            reason = "not a SQLite file";
            return false;
        }
        return true;
    }

    bool attach(std::string& reason) {
        if (path.empty()) {
            reason = "no path given";
            return false;
        }
        bool exists = false;
        if (!checkFile(exists, reason)) return false;

        std::error_code ec;
        logWasThere = fs::exists(path + "-wal", ec);
        int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
        int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            reason = dbError();
            return false;
        }
        if (sqlite3_db_readonly(db, "main") == 1) {
            reason = "the file is read-only";
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Closing would fold a leftover log into a file we may yet refuse; allowed once it is ours.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // One process owns the store: the cache would go stale if another wrote behind it.
        // Set before the first read, so WAL keeps its index in our memory and not in a -shm file.
        if (!exec("PRAGMA locking_mode = EXCLUSIVE", reason)) return false;

        // Only reads until the file is known to be ours.
        long long appId = 0, version = 0, objects = 0;
        if (!queryInt(db, "PRAGMA application_id", appId, rc) ||
            !queryInt(db, "PRAGMA user_version", version, rc) ||
            !queryInt(db, "SELECT count(*) FROM sqlite_master", objects, rc)) {
            reason = readFailure(rc);
            return false;
        }
        const bool fresh = appId == 0 && version == 0 && objects == 0;
        if (!fresh) {
            if (appId != kApplicationId) {
                reason = "not a preference store (another program's SQLite file)";
                return false;
            }
            if (version != kSchemaVersion) {
                reason = "unknown store version " + std::to_string(version) +
                         " (this build reads " + std::to_string(kSchemaVersion) + ")";
                return false;
            }
            // Read everything before the first write, so a damaged table is refused untouched.
            if (!load(reason)) return false;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        // WAL with synchronous=NORMAL: a commit is in the operating system when it returns, so an
        // acknowledged value survives a kill; the log syncer puts it on the disk soon after (and
        // a checkpoint syncs before it copies). A torn commit is discarded on the next open.
        if (!exec("PRAGMA synchronous = NORMAL", reason)) return false;
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        std::string mode;
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            mode = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) {
            reason = readFailure(rc);
            return false;
        }
        if (mode != "wal")
            log::warning("prefs: " + path + " cannot use a write-ahead log, using journal mode " +
                         mode);

        if (fresh) {
            if (!exec(kCreateSchema.c_str(), reason)) return false;
            syncFolder(path);
        }
        // Take the write lock now, so a second copy of the game fails at open, not mid-game.
        if (!exec("BEGIN IMMEDIATE; COMMIT;", reason)) return false;
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) {
            reason = "the file is damaged (" + dbError() + ")";
            return false;
        }
        syncer = std::make_unique<LogSyncer>(path + "-wal");
        return true;
    }

    bool load(std::string& reason) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = "the file is damaged (" + dbError() + ")";
            return false;
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string k(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            bool isFloat = false;
            int i = 0;
            float f = 0.0f;
            if (std::string problem = checkedValue(stmt, isFloat, i, f); !problem.empty()) {
                log::error("prefs: " + path + ": key \"" + k + "\" holds " + problem +
                           "; it reads as absent");
                continue;
            }
            loaded.push_back({std::move(k), isFloat, i, f});
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            reason = readFailure(rc);
            return false;
        }
        return true;
    }

    bool remove(const std::string& key, std::string& error) override {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            rc = sqlite3_step(stmt);
        }
        if (rc != SQLITE_DONE) error = dbError();
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE && syncer) syncer->wrote();
        return rc == SQLITE_DONE;
    }

    // Commits one value; autocommit makes the statement its own durable transaction.
    bool save(const std::string& key, bool isFloat, int i, float f, std::string& error) override {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, isFloat ? kFloatKind : kIntKind);
        if (isFloat)
            sqlite3_bind_double(upsert, 3, static_cast<double>(f));
        else
            sqlite3_bind_int(upsert, 3, i);
        int rc = sqlite3_step(upsert);
        if (rc != SQLITE_DONE) error = dbError();
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (rc == SQLITE_DONE && syncer) syncer->wrote();
        return rc == SQLITE_DONE;
    }

    void sync() override {
        if (syncer) syncer->syncNow();
    }
};

}  // namespace

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path) {
    auto file = std::make_unique<SqliteFile>();
    file->path = path;
    std::string reason;
    if (!file->attach(reason)) {
        file->detach();
        file->dropOwnEmptyLog();
        log::error("prefs: cannot use " + (path.empty() ? std::string("\"\"") : path) + ": " +
                   reason + "; preferences are kept in memory only");
        return fromBackend(path, nullptr, {});
    }
    std::vector<PrefEntry> loaded = std::move(file->loaded);
    return fromBackend(path, std::move(file), std::move(loaded));
}

}  // namespace eng
