/*
 * Gives the preference tests throwaway folders, captured log lines and direct access to files
 * behind the store's back. The folder and the log sink are tied to object lifetime, so a test that
 * returns early still cleans up. Raw SQL goes through a separate SQLite connection that is closed
 * before the call returns; the integrity check is built on it, and folder snapshots on the plain
 * byte reader.
 */
#include "prefs_test_support.h"

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include <fstream>
#include <sstream>

namespace prefs_test {

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::path(testing::TempDir()) / "prefs_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the real folder name is known only after
    // this call.
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed for " << tmpl;
    dir_ = tmpl;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(dir_, ec);
}

LogCapture::LogCapture() {
    eng::log::addSink(sink_);
}
LogCapture::~LogCapture() {
    eng::log::removeSink(sink_);
}

std::size_t LogCapture::errors() const {
    std::size_t n = 0;
    for (const auto& line : sink_->lines) n += line.level == eng::LogLevel::Error;
    return n;
}

std::string LogCapture::errorText() const {
    std::string out;
    for (const auto& line : sink_->lines)
        if (line.level == eng::LogLevel::Error) out += line.text + "\n";
    return out;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns the first non-empty value found in the first column, an empty string if there is none,
// or a text starting with "open failed" or "sql failed".
std::string rawSql(const std::filesystem::path& file, const std::string& sql, bool keepLog) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        result = std::string("open failed: ") + sqlite3_errmsg(db);
        // SQLite normally hands out a handle even when opening fails; it holds the message and
        // still has to be closed.
        sqlite3_close(db);
        return result;
    }
    // Otherwise closing the last connection would merge the log into the database and delete it.
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto collect = [](void* out, int columns, char** values, char**) {
        auto* s = static_cast<std::string*>(out);
        if (s->empty() && columns > 0 && values[0]) *s = values[0];
        return 0;
    };
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), collect, &result, &error) != SQLITE_OK) {
        result = std::string("sql failed: ") + (error ? error : "?");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return result;
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename()] = readBytes(entry.path());
    return files;
}

std::string integrity(const std::filesystem::path& file) {
    return rawSql(file, "PRAGMA integrity_check");
}

}  // namespace prefs_test
