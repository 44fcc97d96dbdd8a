#pragma once
// Real mouse clicks for window tests (under Xvfb): xdotool, started without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

/// Runs a program without a shell; true when it exited with 0.
inline bool runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A left click at window pixel (x, y), origin bottom-left, in the window titled `title`
/// (unique per test) of height `windowHeight`. Without a window manager every window sits at
/// the origin, so the window is raised first in case another one covers it; the search gives up
/// when another program's window goes away under it, so a few tries are safe.
inline bool clickWindow(const std::string& title, int x, int y, int windowHeight) {
    const std::string sx = std::to_string(x), sy = std::to_string(windowHeight - y);
    for (int attempt = 0; attempt < 3; ++attempt)
        if (runProgram({"xdotool", "search", "--name", title, "windowraise", "%1", "mousemove",
                        "--window", "%1", sx, sy, "click", "1"}))
            return true;
    return false;
}

/// A mouse button held down at window pixel (x, y) ("mousedown"), the pointer moved there with
/// the button held ("mousemove") or let go there ("mouseup"): a drag, one step at a time.
inline bool mouseInWindow(const std::string& title, const std::string& action, int x, int y,
                          int windowHeight) {
    const std::string sx = std::to_string(x), sy = std::to_string(windowHeight - y);
    std::vector<std::string> args = {"xdotool",  "search", "--name", title, "mousemove",
                                     "--window", "%1",     sx,       sy};
    if (action != "mousemove") args.insert(args.end(), {action, "1"});
    for (int attempt = 0; attempt < 3; ++attempt)
        if (runProgram(args)) return true;
    return false;
}

/// A tap of `key` (an X key name such as "Escape") on the window titled `title`: pressed and
/// let go at once, often between two of the game's frames.
inline bool tapKeyInWindow(const std::string& title, const std::string& key) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (runProgram({"xdotool", "search", "--name", title, "windowraise", "%1", "windowfocus",
                        "%1", "key", key}))
            return true;
    return false;
}

}  // namespace testsupport
