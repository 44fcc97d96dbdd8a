/*
 * Sends a collider tagged Player to the configured spot through LevelManager; other colliders are
 * ignored.
 */
#include "interactions/area_door.h"

#include "engine/world/world.h"

#include "core/level_manager.h"

void AreaDoor::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (LevelManager* lm = LevelManager::instance.get())
        lm->setPlayerPosition(environment, position);
}
