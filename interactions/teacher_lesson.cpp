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

bool TeacherLesson::inClassroom() const {
    const LevelManager* lm = LevelManager::instance.get();
    return lm && lm->currentArea == classroomArea;
}

void TeacherLesson::update() {
    timer_ -= static_cast<float>(eng::rt().time().deltaTime);
    const bool wasAtBoard = atBoard_;
    if (timer_ <= 0) turn(!atBoard_);
    // She catches what she sees happen: turning round on a player out of their seat, or a
    // player getting up in front of her. A player who walks in while she looks, or plays on
    // after a revive, has until her next turn.
    const CharacterManager* hub = CharacterManager::instance.get();
    const bool seated = hub && hub->characterSetOnSit;
    const bool turnedRound = wasAtBoard && !atBoard_;
    const bool stoodUp = wasSeated_ && !seated && !atBoard_;
    if ((turnedRound || stoodUp) && !seated && inClassroom() && stepWatched())
        if (TeacherActions* t = teacher_.get()) t->PlayerCaught();
    wasSeated_ = seated;
}

void TeacherLesson::reflect(eng::Reflect<TeacherLesson>& r) {
    r.field("boardSeconds", &TeacherLesson::boardSeconds);
    r.field("classSeconds", &TeacherLesson::classSeconds);
    r.field("atBoard", &TeacherLesson::atBoard_);
}
