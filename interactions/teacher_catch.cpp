/*
 * Passes the player's entry into the trigger on to the teacher's PlayerCaught, provided
 * missionPanel is set and active in the hierarchy.
 */
#include "interactions/teacher_catch.h"

#include "core/scene_fault.h"
#include "engine/world/world.h"
#include "interactions/teacher_actions.h"

void TeacherCatch::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !missionPanel ||
        !missionPanel->activeInHierarchy())
        return;
    if (TeacherActions* t = teacher.get())
        t->PlayerCaught();
    else
        reportSceneFault(*this, "teacher", "is not set", "catching the player");
}
