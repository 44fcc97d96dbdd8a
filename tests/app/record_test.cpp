// A session played in the window through real input, recorded with --record, replays headless
// with the same log lines in the same frames and the same stored preferences.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/prefs.h"
#include "support/real_click.h"

namespace {

namespace fs = std::filesystem;

/// The game's log lines in a run's output, "[frame F t=T] ...": not the runner's own lines,
/// nor the window's set-up lines written before the first frame.
std::vector<std::string> logLines(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("[frame ", 0) == 0 && l.rfind("[frame 0 ", 0) != 0) out.push_back(l);
    return out;
}

/// A key held for a moment, so that at least one frame sees it down.
bool holdKey(const std::string& key) {
    bool ok = testsupport::runProgram({"xdotool", "keydown", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return testsupport::runProgram({"xdotool", "keyup", key}) && ok;
}

std::string readAll(const fs::path& p) {
    std::ifstream f(p);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<eng::PrefEntry> storedPrefs(const fs::path& p) {
    auto store = eng::PrefStore::open(p.string());
    return store->entries();
}

bool xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return testsupport::runProgram(std::move(args));
}

TEST(RecordedSession, played_in_the_window_replays_headless_with_the_same_transcript) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const fs::path dir = fs::path(::testing::TempDir()) / ("record_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "session.scenario", windowOut = dir / "window.txt",
                   replayOut = dir / "replay.txt";
    const std::string program = SCHOOLGAME_PROGRAM;

    // The window plays the demo scene for a few seconds while real keys and a click reach it.
    const std::string windowRun = "'" + program + "' --scene Demo --seed 7 --prefs '" +
                                  (dir / "window" / "prefs.sqlite").string() + "' --record '" +
                                  script.string() + "' --run-seconds 5 > '" + windowOut.string() +
                                  "' 2>&1";
    std::thread game([&] { std::system(windowRun.c_str()); });
    bool found = false;
    for (int i = 0; i < 100 && !found; ++i) {
        found = xdotool({"search", "--sync", "--name", "School missions"});
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(found) << "the window did not appear";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(
        xdotool({"search", "--name", "School missions", "windowraise", "%1", "windowfocus", "%1"}));
    EXPECT_TRUE(holdKey("space"));
    EXPECT_TRUE(holdKey("w"));
    EXPECT_TRUE(testsupport::clickWindow("School missions", 640, 260, 720));  // Canvas/Count
    EXPECT_TRUE(holdKey("d"));
    game.join();

    const std::string replay = "'" + program + "' --headless --prefs '" +
                               (dir / "replay" / "prefs.sqlite").string() + "' --scenario '" +
                               script.string() + "' > '" + replayOut.string() + "' 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << readAll(replayOut);

    const auto played = logLines(readAll(windowOut)), replayed = logLines(readAll(replayOut));
    ASSERT_GT(played.size(), 3u) << readAll(windowOut);
    EXPECT_EQ(played, replayed) << "window:\n"
                                << readAll(windowOut) << "replay:\n"
                                << readAll(replayOut);
    // The input did reach the game and the replay.
    const std::string all = readAll(windowOut);
    EXPECT_NE(all.find("Jump"), std::string::npos) << all;
    EXPECT_NE(all.find("Clicked 1"), std::string::npos) << all;

    const auto a = storedPrefs(dir / "window" / "prefs.sqlite"),
               b = storedPrefs(dir / "replay" / "prefs.sqlite");
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].key, b[i].key);
        EXPECT_EQ(a[i].isFloat, b[i].isFloat);
        EXPECT_EQ(a[i].i, b[i].i);
        EXPECT_EQ(a[i].f, b[i].f);
    }
}

}  // namespace
