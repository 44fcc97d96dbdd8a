#pragma once
// Water balloons at the tap: a close-up camera replaces the third-person view; holding the fill
// button turns the tap on, runs the bar and swells the balloon; releasing above 0.75 (or before
// the bar has moved) gives a filled balloon, from 0.01 to 0.75 a burst. The tap is ready again
// 1.5 s later.
#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/ui.h"
#include "thirdperson/weapons.h"

class BallonFilling : public eng::Behaviour<BallonFilling> {
  public:
    eng::Ref<eng::GameObject> ThirdPersonCamera;
    eng::Ref<eng::GameObject> ThirdPersonCharacter;
    eng::Ref<eng::GameObject> ThirdPersonCanvas;
    eng::Ref<eng::GameObject> TapCamera;
    eng::Ref<eng::GameObject> TapObject;  ///< the tap handle
    /// The balloon being filled; its mesh's blend shape 0 is the swelling (0 empty, 100 full).
    eng::Ref<eng::GameObject> Ballon;
    eng::Ref<eng::GameObject> BurstBallon;  ///< template of a burst balloon
    eng::Ref<eng::ParticleSystem> BrustParticles;
    eng::Ref<eng::GameObject> ReferenceBallon;  ///< a finished balloon, hopping away
    eng::Ref<eng::GameObject> TapToFillText;
    eng::Ref<eng::GameObject> BallonAddedText;
    eng::Ref<ThrowManager> BallonManager;  ///< the player's throwable balloons
    eng::Ref<eng::Button> FillingButton;
    eng::Ref<eng::Button> ExitButton;       ///< its first child carries a HandIndicator
    eng::Ref<eng::Slider> Bar;              ///< 0 to 1
    float speedOfBar = 0;                   ///< bar units per second
    eng::Ref<eng::GameObject> stepHandler;  ///< carries the StepHandler that counts balloons

    void StartBallonFilling();
    void ExitBallonFilling();
    void PointerDown();
    void PointerUp();

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<BallonFilling>& r);

    // Read by tests and scenarios.
    bool open() const { return isFilling; }
    bool resolving() const { return isWaiting; }
    bool held() const { return isPressed; }

  private:
    void setSwelling(float weight);
    void disableText();
    void waitForBrustBallon();

    bool isFilling = false;
    bool isWaiting = false;
    bool isPressed = false;
    bool isOne = false;
    bool isTwo = false;
    bool isTaskCalled = false;  // read by no operation
    eng::Connection exitListener_;
};

/// A pointing-hand hint: the image on its object's first child.
class HandIndicator : public eng::Behaviour<HandIndicator> {
  public:
    void EnableAnimation();
    void DisableAnimation();
    static void reflect(eng::Reflect<HandIndicator>& r);
};

/// The HandIndicator on the first child of `button`'s object, or null.
HandIndicator* handIndicatorOf(const eng::GameObject& button);
