/*
 * Passes a trigger contact on to onEnter or onExit when the other object's tag equals otherTag;
 * contacts from objects with another tag end here.
 */
#include "interactions/trigger_relay.h"

#include "engine/world/world.h"

void TriggerRelay::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag(otherTag)) onEnter.invoke();
}

void TriggerRelay::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag(otherTag)) onExit.invoke();
}

void TriggerRelay::reflect(eng::Reflect<TriggerRelay>& r) {
    r.field("otherTag", &TriggerRelay::otherTag);
    r.field("onEnter", &TriggerRelay::onEnter);
    r.field("onExit", &TriggerRelay::onExit);
}
