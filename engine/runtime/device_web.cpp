#include <emscripten.h>

#include "engine/base/log.h"
#include "engine/runtime/device.h"

namespace eng {
namespace {

// A new tab, without a handle back to the game's page. window.open answers null with noopener
// even when the tab opened, so only a throw (no window: node) counts as refused.
EM_JS(int, openInNewTab, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

bool DesktopDevice::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warning("refused to open a link that is not http, https or market");
        return false;
    }
    std::string target(url);
    if (openInNewTab(target.c_str()) != 0) return true;
    log::info("no link opener available: " + target);
    return false;
}

}  // namespace eng
