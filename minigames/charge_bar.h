#pragma once
// The up-and-down bar of the timing mini-games (basketball and balloons move it alike).
#include "engine/runtime/ui.h"

namespace minigame {

/// Moves the bar by `speed` × `dt`: up while `isTwo` (or until just past 0.9), then down until
/// just below 0.1, then up again. `isOne` means on the way down, `isTwo` on the way up. The
/// slider keeps its value within its own range.
inline void moveBar(eng::Slider& bar, float speed, float dt, bool& isOne, bool& isTwo) {
    const float v = bar.value();
    if (v < 0.9f && !isOne) {
        bar.setValue(v + speed * dt);
        const bool top = bar.value() > 0.9f;
        isOne = top;
        isTwo = !top;
    } else if (v > 0.1f && !isTwo) {
        bar.setValue(v - speed * dt);
        const bool bottom = bar.value() < 0.1f;
        isOne = !bottom;
        isTwo = bottom;
    }
}

/// The frame time in scaled seconds.
inline float frameSeconds(const eng::Component& c) {
    return static_cast<float>(c.gameObject().runtime().time().deltaTime);
}

}  // namespace minigame
