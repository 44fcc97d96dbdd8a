#include "interactions/teacher_actions.h"

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/base/log.h"
#include "interactions/character_manager.h"

void TeacherActions::start() {
    myAnimator = getComponent<eng::Animator>();
}

void TeacherActions::setWorkingOnBoard(bool state) {
    if (eng::Animator* a = myAnimator.get())
        a->setBool("WorkingBoard", state);
    else
        reportSceneFault(*this, "myAnimator", "is not set", "setWorkingOnBoard");
}

void TeacherActions::PlayerCaught() {
    LevelManager* lm = LevelManager::instance.get();
    if (!lm) {
        reportSceneFault(*this, "LevelManager.instance", "is empty", "PlayerCaught");
        return;
    }
    // One failure, one report and one popup: a catch while the failure is still under way
    // (the popup's 0.25 s, or the popup itself) is the same catch, and a mission already
    // completed cannot be failed.
    if (lm->failureUnderWay() || lm->completionUnderWay()) return;
    lm->MissionFailedBecause(FailReason::CaughtByTeacher);
    eng::log::info("Player caught");
}

void TeacherActions::reflect(eng::Reflect<TeacherActions>& r) {
    r.op("setWorkingOnBoard", &TeacherActions::setWorkingOnBoard);
    r.op("PlayerCaught", &TeacherActions::PlayerCaught);
    r.field("myAnimator", &TeacherActions::myAnimator);
}

bool vTargetIsHolding::Decide(AIStateMachine& fsmBehaviour) {
    AIController* ai = fsmBehaviour.aiController();
    if (!ai || !ai->currentTarget()) return false;
    CharacterManager* hub = CharacterManager::instance.get();
    return hub && hub->isHoldingWeapon;
}
