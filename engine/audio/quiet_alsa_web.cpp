/*
 * Both members stay null, so the guard holds nothing to release.
 */
#include "engine/audio/quiet_alsa.h"

namespace eng {

QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;

}  // namespace eng
