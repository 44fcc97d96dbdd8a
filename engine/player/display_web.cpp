/*
 * Reports a display unconditionally, without looking at the environment.
 */
#include "engine/player/player.h"

namespace eng {

bool displayAvailable() {
    return true;
}

}  // namespace eng
