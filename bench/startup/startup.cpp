// Start-up of the real executable: from launching `schoolgame` (a fresh store, the boot screen
// as a first-time player sees it) to the screenshot of its first frame saved. That is a little
// more than the first frame: the frame is read back and written as a PNG before it is shown.
// Needs a display (Xvfb in CI, where Mesa's llvmpipe draws on the CPU).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

// Seconds from the launch to the line that says the screenshot is saved, or a negative number
// when it never came.
double launchToFirstFrame(const std::filesystem::path& dir) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string exe = SCHOOLGAME_PATH, prefs = (dir / "prefs.db").string(),
                shot = (dir / "first.png").string();
    std::string args[] = {"--prefs", prefs, "--screenshot", shot, "--after", "0"};
    char* argv[] = {exe.data(),     args[0].data(), args[1].data(), args[2].data(),
                    args[3].data(), args[4].data(), args[5].data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1;
    if (FILE* in = spawned == 0 ? fdopen(out[0], "r") : nullptr) {
        char line[1024];
        while (std::fgets(line, sizeof line, in))
            if (seconds < 0 && std::strstr(line, "Renderer: screenshot saved"))
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fclose(in);
    } else {
        close(out[0]);
    }
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return seconds;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no display");
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const double s = launchToFirstFrame(dir);
        if (s < 0) {
            state.SkipWithError("schoolgame showed no frame");
            break;
        }
        state.SetIterationTime(s);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaunchToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
