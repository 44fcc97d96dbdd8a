#pragma once
// The school's adults and the player: the teacher writes on the board and catches the player
// (failing the mission); the AI decision "Target Is Holding?" lets an enemy's state machine
// react when the player draws a weapon.
#include <string_view>

#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/object.h"
#include "thirdperson/ai.h"

class TeacherActions : public eng::Behaviour<TeacherActions> {
  public:
    void start() override;
    /// Sets the animator bool "WorkingBoard".
    void setWorkingOnBoard(bool state);
    /// Fails the mission and logs "Player caught"; a catch while a failure is already under
    /// way does nothing.
    void PlayerCaught();

    static void reflect(eng::Reflect<TeacherActions>& r);

  private:
    eng::Ref<eng::Animator> myAnimator;
};

class vTargetIsHolding : public AIDecision {
  public:
    std::string_view categoryName() const override { return ""; }
    std::string_view defaultName() const override { return "Target Is Holding?"; }
    /// True when the machine's AI controller has a current target and the player holds a
    /// weapon.
    bool Decide(AIStateMachine& fsmBehaviour) override;
};
