/*
 * Forwards the player's trigger entry and exit to the seat, ignoring other colliders and an unset
 * seat.
 */
#include "interactions/seat_zone.h"

#include "engine/world/world.h"

void SeatZone::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag("Player") && seat) seat->InsideSittingCollider();
}

void SeatZone::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag("Player") && seat) seat->ExitSittingCollider();
}
