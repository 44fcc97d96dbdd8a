/*
 * Blocks the caller until a frame returns false, then finishes.
 */
#include "engine/player/main_loop.h"

namespace eng {

int runMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

}  // namespace eng
