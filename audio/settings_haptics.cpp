/*
 * Sends haptic impacts to an installed output or, when there is none, to a counter that tallies
 * them by strength.
 */
#include "audio/settings_haptics.h"

namespace {
HapticsOutput* installed = nullptr;
}

void CountingHaptics::impact(HapticImpact strength) {
    switch (strength) {
        case HapticImpact::Light:
            ++light;
            break;
        case HapticImpact::Medium:
            ++medium;
            break;
        case HapticImpact::Heavy:
            ++heavy;
            break;
    }
}

CountingHaptics& defaultHaptics() {
    // Built on the first call and kept, so the counts add up across scenes.
    static CountingHaptics counter;
    return counter;
}

HapticsOutput& haptics() {
    return installed ? *installed : defaultHaptics();
}

void setHaptics(HapticsOutput* output) {
    installed = output;
}
