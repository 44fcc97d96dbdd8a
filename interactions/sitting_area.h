#pragma once
// A seat: offers the sit button while the player is in its area; sitting places and parents
// the player, switches off the desk's and the seat's colliders and some buttons, and completes
// the seat's mission step. Standing up reverses it.
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class SittingArea : public eng::Behaviour<SittingArea> {
  public:
    bool isInSittingArea = false;              ///< the player is seated here
    eng::Ref<eng::GameObject> PointtoSit;      ///< the player sits here, as its child
    eng::Ref<eng::GameObject> PointtoStand;    ///< where the player stands up to
    eng::Ref<eng::GameObject> referenceTable;  ///< the desk; its collider is off while seated
    std::vector<eng::Ref<eng::Button>> buttonsToDeactive;  ///< not interactable while seated

    /// The seat area's trigger-enter: offers the seat.
    void InsideSittingCollider();
    /// The seat area's trigger-exit: withdraws the offer.
    void ExitSittingCollider();

    void start() override;
    static void reflect(eng::Reflect<SittingArea>& r);

  private:
    void SetCharacterAtSittingPoint();
    void SetCharacterAtStandingPoint();
    void missing(const char* field) const;

    eng::Connection sit_, stand_;
};

/// A non-player pupil that sits from the start.
class AISitting : public eng::Behaviour<AISitting> {
  public:
    void start() override;
    static void reflect(eng::Reflect<AISitting>& r);

  private:
    eng::Ref<eng::Animator> CharacterAnimator;
};
