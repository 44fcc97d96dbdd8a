#include "engine/runtime/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/base/log.h"

extern char** environ;

namespace eng {

bool isOpenableUrl(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "market://"})
        if (url.substr(0, scheme.size()) == scheme && url.size() > scheme.size()) {
            for (char c : url)
                if (static_cast<unsigned char>(c) < 0x20 || c == ' ') return false;
            return true;
        }
    return false;
}

bool DesktopDevice::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warning("refused to open a link that is not http, https or market");
        return false;
    }
    std::string target(url);
    char* argv[] = {opener.data(), target.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
        log::info("no link opener available: " + target);
        return false;
    }
    // Do not wait for the browser; reap quickly if the opener returned at once.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

}  // namespace eng
