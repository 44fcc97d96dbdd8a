#include "interactions/teacher_lesson.h"

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/runtime.h"
#include "interactions/character_manager.h"
#include "interactions/teacher_actions.h"
#include "missions/step_handler.h"

void TeacherLesson::start() {
    teacher_ = getComponent<TeacherActions>();
    if (!teacher_) reportSceneFault(*this, "TeacherActions", "is not on the teacher", "the lesson");
    turn(true);
}

void TeacherLesson::turn(bool toBoard) {
    atBoard_ = toBoard;
    timer_ = toBoard ? boardSeconds : classSeconds;
    if (TeacherActions* t = teacher_.get()) t->setWorkingOnBoard(toBoard);
    eng::rt().tweens().localRotate(gameObject(), {0, toBoard ? boardYaw : classYaw, 0}, 0.4f);
}

bool TeacherLesson::stepWatched() const {
    for (const auto& s : watchedSteps)
        if (s && s->StepActive) return true;
    return false;
}

bool TeacherLesson::playerOutOfSeat() const {
    const LevelManager* lm = LevelManager::instance.get();
    const CharacterManager* hub = CharacterManager::instance.get();
    return lm && hub && lm->currentArea == classroomArea && !hub->characterSetOnSit;
}

void TeacherLesson::update() {
    timer_ -= static_cast<float>(eng::rt().time().deltaTime);
    if (timer_ <= 0) turn(!atBoard_);
    // Caught when she sees it begin: turning round on a standing player, or a player standing
    // up in front of her. A step that starts while she looks, or a revived player, gets until
    // her next turn.
    const bool watching = stepWatched();
    const bool seen = !atBoard_ && watching && playerOutOfSeat();
    if (seen && !seen_ && watching_)
        if (TeacherActions* t = teacher_.get()) t->PlayerCaught();
    seen_ = seen;
    watching_ = watching;
}

void TeacherLesson::reflect(eng::Reflect<TeacherLesson>& r) {
    r.field("boardSeconds", &TeacherLesson::boardSeconds);
    r.field("classSeconds", &TeacherLesson::classSeconds);
    r.field("atBoard", &TeacherLesson::atBoard_);
}
