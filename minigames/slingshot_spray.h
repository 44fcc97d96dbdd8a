#pragma once
// The slingshot's pebble pick-up points (back 10 s after a pick-up), the slingshot model's shot
// animation, and the spray bar that, first past half, shows its exit button with the hand hint.
#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/ui.h"

class PebbleCollector : public eng::Behaviour<PebbleCollector> {
  public:
    eng::Ref<eng::GameObject> particles;  ///< the point's effect

    /// Makes the point available again 10 s of game time from now; each call counts.
    void EnableBack();
    static void reflect(eng::Reflect<PebbleCollector>& r);

  private:
    eng::Routine enableBackLater();
};

class slingshotanimation : public eng::Behaviour<slingshotanimation> {
  public:
    eng::Ref<eng::Animator> anim;

    /// Sets the animator trigger "Action" (the shot).
    void ChangeAnim();
    static void reflect(eng::Reflect<slingshotanimation>& r);

  private:
    int jumpHash = eng::animatorHash("Action");
};

class SprayBarFilling : public eng::Behaviour<SprayBarFilling> {
  public:
    eng::Ref<eng::GameObject> ExitButton;  ///< its first child carries a HandIndicator

    void start() override;
    void update() override;
    bool filled() const { return hasFilled; }
    static void reflect(eng::Reflect<SprayBarFilling>& r);

  private:
    eng::Ref<eng::Image> barFilling;
    bool hasFilled = false;
};

/// Marks the spray tool; no behaviour.
class SprayPaint : public eng::Behaviour<SprayPaint> {};
