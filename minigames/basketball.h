#pragma once
// Hoop shooting on the court: the start button puts the player on the playing spot with a ball
// in hand and the basketball camera; holding the throw button runs the charge bar and draws the
// ball's path; releasing plays the throw, whose release moment launches a copy of the ball
// along the drawn path. A copy entering the hoop's "GoalPoint" counts a goal.
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "thirdperson/input.h"

class BasketballShooter : public eng::Behaviour<BasketballShooter> {
  public:
    /// The controller balls report goals to; the first one stays, later ones are left alone.
    static inline eng::Ref<BasketballShooter> instance;

    eng::Ref<eng::GameObject> ball;           ///< template, copied for every throw
    eng::Ref<eng::GameObject> ballInHand;     ///< shown in the hand; throws start from it
    eng::Ref<eng::GameObject> ShootingPoint;  ///< path origin; its right axis, reversed, aims
    eng::Ref<eng::GameObject>
        playingPosition;             ///< the player's spot; its box collider is the court
    eng::Ref<eng::GameObject> hoop;  ///< no operation reads it
    float shootingForce = 10;        ///< launch speed of a full-strength throw, metres per second
    float maxChargeTime = 2;         ///< charge value of a full-strength throw
    eng::Ref<eng::LineRenderer> trajectoryLine;
    eng::Ref<eng::Animator> playerAnimator;
    eng::Ref<eng::Camera> mainCamera;     ///< no operation reads it
    int trajectoryResolution = 30;        ///< points of the drawn path
    eng::Ref<eng::GameObject> particles;  ///< the court's marker effect while the game is idle
    eng::Ref<ThirdPersonInput> inputManager;
    eng::Ref<eng::Button> ThrowingButton;
    eng::Ref<eng::GameObject> GoalText;    ///< after a goal, until the next ball is ready
    eng::Ref<eng::GameObject> BasketText;  ///< while a ball is ready
    eng::Ref<eng::GameObject> ExitButton;
    eng::Ref<eng::GameObject> MovementCanvas;
    eng::Ref<eng::GameObject> MovementButtons;
    eng::Ref<eng::GameObject> InventoryObject;
    eng::Ref<eng::Slider> Bar;              ///< the charge bar, 0 to 1
    float speedOfBar = 0;                   ///< bar units per second
    eng::Ref<eng::GameObject> stepHandler;  ///< carries the StepHandler that counts goals
    eng::Ref<eng::GameObject> GoalTextObject;
    eng::Ref<eng::Text> GoalTextUI;
    std::vector<eng::Ref<eng::ParticleSystem>> Confegti;

    void StartPlayingBasketBall();
    void CancelThrowing();
    void ButtonDownHandle();
    void ButtonUpHandle();
    /// Launches one ball (the release moment of "ThrowBall"); checks no flag.
    void Shoot();
    void Goal();

    void awake() override;
    void start() override;
    void update() override;
    static void reflect(eng::Reflect<BasketballShooter>& r);

    // Read by tests and scenarios.
    float charge() const { return chargeTime; }
    bool running() const { return isCharacterInAction; }
    bool locked() const { return waitingForShoot; }
    int goals() const { return counterForGoal; }
    const std::vector<eng::Vec3>& path() const { return trajectoryPoints; }
    eng::Rigidbody* lastBall() const { return ballRigidbody.get(); }

  private:
    void UpdateTrajectory();
    eng::Vec3 GetAimDirection() const;
    void updateCharge();
    void DelayToSetCamera();
    void WaitToReload();

    eng::Ref<eng::Rigidbody> ballRigidbody;
    float chargeTime = 0;
    bool isCharging = false;
    std::vector<eng::Vec3> trajectoryPoints;
    bool isCharacterInAction = false;
    bool waitingForShoot = false;
    bool isInBasketBallArea = false;
    bool isPressed = false;
    bool isOne = false;
    bool isTwo = false;
    int counterForGoal = 0;
};

/// On the ball template and so on every thrown copy.
class BasketBall : public eng::Behaviour<BasketBall> {
  public:
    /// Removes this copy 10 s of game time from now.
    void DestoryAfterThrow();
    void onTriggerEnter(eng::Collider& other) override;
};
