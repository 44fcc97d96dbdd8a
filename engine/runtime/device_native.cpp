#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "engine/base/log.h"
#include "engine/runtime/device.h"

extern char** environ;

namespace eng {

bool DesktopDevice::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warning("refused to open a link that is not http, https or market");
        return false;
    }
    // The opener runs detached behind a shell that exits at once: the shell is waited for here
    // and the opener is adopted by init, so no child is ever left unreaped. The link and the
    // opener reach the shell as arguments, never as script text.
    static char kShell[] = "/bin/sh", kDash[] = "-c",
                kDetach[] =
                    "command -v \"$0\" >/dev/null 2>&1 || exit 127; "
                    "\"$0\" \"$1\" </dev/null >/dev/null 2>&1 & exit 0";
    std::string target(url);
    char* argv[] = {kShell, kDash, kDetach, opener.data(), target.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    bool started = posix_spawn(&pid, kShell, nullptr, nullptr, argv, environ) == 0;
    if (started) {
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        started = r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!started) {
        log::info("no link opener available: " + target);
        return false;
    }
    return true;
}

}  // namespace eng
