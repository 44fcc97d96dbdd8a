/*
 * Switches one HUD object on or off through two reflected operations; an unset target is ignored.
 */
#include "interactions/hud_toggle.h"

void HudToggle::Show() {
    if (target) target->setActive(true);
}

void HudToggle::Hide() {
    if (target) target->setActive(false);
}

void HudToggle::reflect(eng::Reflect<HudToggle>& r) {
    r.op("Show", &HudToggle::Show);
    r.op("Hide", &HudToggle::Hide);
}
