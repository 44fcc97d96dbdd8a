#pragma once
// The spot in front of a combination locker: walking up to it while it is locked brings up the
// dial; walking up to it once it is open completes a step that asks for the locker.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class LockerHandler;

class LockerZone : public eng::Behaviour<LockerZone> {
  public:
    eng::Ref<LockerHandler> locker;
    void onTriggerEnter(eng::Collider& other) override;
};

/// Draws the dial screen from the dial's state: the arrow at the dial's angle, a mark at each
/// target (met, next or still to come), and the padlock's paddle at its lifted height.
class LockerDialFace : public eng::Behaviour<LockerDialFace> {
  public:
    eng::Ref<eng::UiRect> arrow;  ///< moved round the dial's rim
    eng::Ref<eng::UiRect> marks[3];
    eng::Ref<eng::UiRect> paddle;  ///< the drawn shackle, following LockPaddle's local y
    float radius = 150;            ///< reference pixels from the dial's centre
    eng::Vec2 paddleRest{};
    void lateUpdate() override;
};
