// Files the store must refuse without touching them, and where it looks by default.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "engine/prefs/prefs.h"
#include "prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::LogCapture;
using prefs_test::rawSql;
using prefs_test::readBytes;
using prefs_test::ScratchDir;
using prefs_test::writeBytes;

// mt19937 produces the same sequence on every platform, so a given seed gives the same bytes on
// every run and a failing case can be repeated. The cast keeps the low 8 bits of each 32-bit draw.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

// One unusable file: make builds it at the path the test hands over, and the name becomes part of
// the test's name. The lambdas in the table capture nothing, which lets them convert to a plain
// function pointer.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
    const char* reason;  // expected in the error line
};

const BadFile kBadFiles[] = {
    {"random_bytes", [](const fs::path& f) { writeBytes(f, randomBytes(8192, 1)); },
     "not a SQLite file"},
    {"text", [](const fs::path& f) { writeBytes(f, "Mission=3\nMusic=0.5\n"); },
     "not a SQLite file"},
    {"sqlite_header_then_garbage",
     [](const fs::path& f) {
         // The explicit length 16 keeps the NUL that ends the SQLite header; without it the string
         // would stop after 15 characters. 16 + 8176 gives 8192 bytes, the same size as the
         // random_bytes case.
         writeBytes(f, std::string("SQLite format 3\0", 16) + randomBytes(8176, 2));
     },
     "cannot use"},
    {"another_programs_database",
     [](const fs::path& f) { rawSql(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     "not a preference store"},
    {"a_newer_store_version",
     [](const fs::path& f) {
         // The table and its row are well formed and the application id is the one used in the
         // cases below, so the version number is what the expected reason names.
         rawSql(f,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID;"
                "INSERT INTO prefs VALUES('Mission', 0, 4);"
                "PRAGMA application_id = 1396920390; PRAGMA user_version = 2;");
     },
     "unknown store version 2"},
    {"a_newer_store_version_with_its_log_left_behind",
     [](const fs::path& f) {
         // The switch to WAL comes first so that the later statements go to the log, and the final
         // true makes rawSql leave that log unmerged on closing. The folder then holds more than
         // the main file, and the test's snapshots cover the extra files as well.
         rawSql(f,
                "PRAGMA journal_mode = WAL;"
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID;"
                "PRAGMA application_id = 1396920390; PRAGMA user_version = 3;"
                "INSERT INTO prefs VALUES('Mission', 0, 4);",
                true);
     },
     "unknown store version 3"},
    {"a_store_without_its_table",
     [](const fs::path& f) {
         // With the shared application id and version 1, what sets this file apart is that it has
         // a table called other and none called prefs.
         rawSql(f,
                "CREATE TABLE other(x);"
                "PRAGMA application_id = 1396920390; PRAGMA user_version = 1;");
     },
     "the file is damaged"},
    {"a_store_with_a_page_overwritten",
     [](const fs::path& f) {
         {
             // The inner block destroys the store before the file is read and rewritten below, so
             // no open connection is working on it meanwhile.
             auto store = eng::PrefStore::open(f.string());
             for (int n = 0; n < 400; ++n) store->setInt("key" + std::to_string(n), n);
         }
         std::string bytes = readBytes(f);
         // Guards the replacement: more than 12288 bytes must exist for the range 8192 to 12287 to
         // lie wholly inside the file. A failure here returns from this lambda only; the test that
         // called it carries on.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites 4096 bytes from offset 8192 and leaves the start of the file, with its
         // SQLite header, as it was. The file still looks like a store until its content is
         // examined.
         bytes.replace(2 * 4096, 4096, randomBytes(4096, 3));
         writeBytes(f, bytes);
     },
     "the file is damaged"},
};

class PrefBadFile : public testing::TestWithParam<BadFile> {};

// Compares the whole folder before and after, names and contents, so a stray log or journal file
// fails the test just as a changed byte does. The refused store must still accept and return
// values.
TEST_P(PrefBadFile, is_reported_once_left_byte_for_byte_unchanged_and_the_store_runs_in_memory) {
    ScratchDir dir;
    const fs::path file = dir / "prefs.sqlite";
    GetParam().make(file);
    const auto before = prefs_test::snapshot(dir.path());
    // An empty file would be the wrong input here, because the store turns one into a new store
    // instead of refusing it.
    ASSERT_FALSE(before.at("prefs.sqlite").empty());

    LogCapture log;
    auto store = eng::PrefStore::open(file.string());
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(log.errors(), 1u) << log.errorText();
    EXPECT_NE(log.errorText().find(file.string()), std::string::npos) << log.errorText();
    EXPECT_NE(log.errorText().find(GetParam().reason), std::string::npos) << log.errorText();

    store->setInt("Mission", 9);
    EXPECT_EQ(store->getInt("Mission"), 9);
    // Closes the store before the second snapshot, so whatever closing does to the folder is
    // compared too.
    store.reset();
    const auto after = prefs_test::snapshot(dir.path());
    EXPECT_TRUE(after == before) << "the folder changed: " << before.size() << " files before, "
                                 << after.size() << " after";
}

INSTANTIATE_TEST_SUITE_P(Files, PrefBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PrefOpen, an_empty_file_becomes_a_new_store) {
    ScratchDir dir;
    const fs::path file = dir / "prefs.sqlite";
    writeBytes(file, "");
    // The temporary store is destroyed at the end of this statement, so the value read below has
    // to come from the file and not from a live object.
    eng::PrefStore::open(file.string())->setInt("Mission", 1);
    auto store = eng::PrefStore::open(file.string());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("Mission"), 1);
}

// A regular file sits where a parent folder is needed, so creating the folders fails whatever
// rights the user running the test has. Removing permissions instead would not stop root.
TEST(PrefOpen, a_folder_that_cannot_be_created_falls_back_to_memory_with_an_error) {
    ScratchDir dir;
    writeBytes(dir / "blocker", "a file where a folder should be");
    const fs::path file = dir / "blocker" / "schoolgame" / "prefs.sqlite";

    LogCapture log;
    auto store = eng::PrefStore::open(file.string());
    EXPECT_FALSE(store->persistent());
    ASSERT_EQ(log.errors(), 1u);
    EXPECT_NE(log.errorText().find("cannot create the folder"), std::string::npos)
        << log.errorText();
    EXPECT_NE(log.errorText().find(file.string()), std::string::npos) << log.errorText();
    store->setFloat("Music", 1.0f);
    EXPECT_EQ(store->getFloat("Music"), 1.0f);
}

TEST(PrefOpen, a_path_that_is_a_folder_is_refused) {
    ScratchDir dir;
    LogCapture log;
    auto store = eng::PrefStore::open(dir.path().string());
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(log.errors(), 1u);
    EXPECT_TRUE(fs::is_directory(dir.path()));
}

// The child opens the store first and keeps it open while the parent tries. One pipe tells the
// parent that the store is held; closing the other tells the child to let go. The parent then
// checks that its own attempt changed neither the file nor the log.
TEST(PrefOpen, a_store_held_by_another_process_is_reported_and_left_to_it) {
    ScratchDir dir;
    const fs::path file = dir / "prefs.sqlite";
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child must drop its copy of the write end. While it stayed open, the read loop below
        // would never see end of file, and parent and child would wait for each other for good.
        close(release[1]);
        {
            auto store = eng::PrefStore::open(file.string());
            // If the child could not open the store persistently it writes -1, so the parent's
            // last check for 6 fails instead of passing by luck.
            store->setInt("Mission", store->persistent() ? 6 : -1);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1) _exit(2);
            // Blocks until the parent closes its write end; read then returns 0 and the block
            // ends, which closes the store.
            while (read(release[0], &c, 1) > 0) {
            }
        }
        // _exit runs no destructors, so the store has to be closed by the block above. It also
        // keeps the child from running its copy of ScratchDir's destructor and deleting the folder
        // the parent still uses.
        _exit(0);
    }
    // With this copy closed, a child that dies early makes the read below return 0 and fail the
    // assertion, where it would otherwise block.
    close(ready[1]);
    close(release[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const std::string before = readBytes(file);
    const std::string walBefore = readBytes(file.string() + "-wal");
    {
        LogCapture log;
        auto second = eng::PrefStore::open(file.string());
        EXPECT_FALSE(second->persistent());
        EXPECT_EQ(log.errors(), 1u);
        EXPECT_NE(log.errorText().find("locked by another process"), std::string::npos)
            << log.errorText();
        // This value may live only in the second store's memory: the byte comparisons and the
        // final read of 6 would expose it on disk.
        second->setInt("Mission", 100);
    }
    EXPECT_TRUE(readBytes(file) == before) << "the holder's file was changed";
    EXPECT_TRUE(readBytes(file.string() + "-wal") == walBefore) << "the holder's log was changed";

    // Lets the child go. Waiting for its exit before reopening ensures that the holder is gone by
    // then.
    close(release[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(ready[0]);
    auto after = eng::PrefStore::open(file.string());
    EXPECT_TRUE(after->persistent());
    EXPECT_EQ(after->getInt("Mission"), 6);
}

// Sets or clears the variables for the life of the object and puts the old values back.
class EnvOverride {
  public:
    // The old value is copied because setenv may invalidate what getenv returned. The name is kept
    // as a bare pointer and must outlive the object, as string literals do. No value unsets the
    // variable, while an empty string sets it to empty.
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly over a newer override.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct PathCase {
    const char* name;
    // "@" stands for the scratch folder.
    std::optional<std::string> own, xdg, home;
    std::string expected;
};

const PathCase kPathCases[] = {
    {"own_variable_wins", "@/mine/p.sqlite", "@/xdg", "@/home", "@/mine/p.sqlite"},
    {"xdg_data_home", std::nullopt, "@/xdg", "@/home", "@/xdg/schoolgame/prefs.sqlite"},
    {"empty_own_variable_is_unset", "", "@/xdg", "@/home", "@/xdg/schoolgame/prefs.sqlite"},
    {"home_without_xdg", std::nullopt, std::nullopt, "@/home",
     "@/home/.local/share/schoolgame/prefs.sqlite"},
    {"relative_xdg_is_ignored", std::nullopt, "relative/xdg", "@/home",
     "@/home/.local/share/schoolgame/prefs.sqlite"},
};

class PrefDefaultPath : public testing::TestWithParam<PathCase> {};

TEST_P(PrefDefaultPath, follows_the_environment_and_creates_the_folder) {
    ScratchDir dir;
    // With the scratch folder /tmp/prefs_a, "@/home" becomes "/tmp/prefs_a/home". Unset, empty and
    // relative values pass through unchanged, since the cases depend on them.
    auto expand = [&](std::optional<std::string> s) -> std::optional<std::string> {
        if (s && !s->empty() && (*s)[0] == '@') s = dir.path().string() + s->substr(1);
        return s;
    };
    const PathCase& c = GetParam();
    // All three variables are replaced before defaultPath runs, so neither the developer's
    // environment nor the real home folder can influence the result.
    EnvOverride own("SCHOOLGAME_PREFS", expand(c.own));
    EnvOverride xdg("XDG_DATA_HOME", expand(c.xdg));
    EnvOverride home("HOME", expand(c.home));

    const std::string path = eng::PrefStore::defaultPath();
    EXPECT_EQ(path, *expand(c.expected));
    // Checked before open is called, so it is defaultPath itself that must have created the
    // folder; ScratchDir makes only the top one.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
    EXPECT_TRUE(eng::PrefStore::open(path)->persistent());
}

INSTANTIATE_TEST_SUITE_P(Environments, PrefDefaultPath, testing::ValuesIn(kPathCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
