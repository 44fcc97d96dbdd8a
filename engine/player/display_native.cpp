/*
 * Reports a display as soon as one of three environment variables holds non-empty text.
 */
#include <cstdlib>

#include "engine/player/player.h"

namespace eng {

bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

}  // namespace eng
