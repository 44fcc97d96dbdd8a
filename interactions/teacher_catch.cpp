#include "interactions/teacher_catch.h"

#include "engine/world/world.h"

#include "core/level_manager.h"

void TeacherCatch::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !missionPanel ||
        !missionPanel->activeInHierarchy())
        return;
    if (LevelManager* lm = LevelManager::instance.get()) lm->MissionFailed();
}
