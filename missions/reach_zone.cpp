/*
 * Fires completeEvent on the StepHandler of the same object when a "Player"-tagged collider
 * enters.
 */
#include "missions/reach_zone.h"

#include "engine/world/world.h"

#include "missions/step_handler.h"

void ReachZone::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (auto* h = getComponent<StepHandler>()) h->completeEvent.invoke();
}
