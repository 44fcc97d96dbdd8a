#pragma once
// The combination locker: a LockerHandler beside a swing door that stays shut until the dial
// screen (RotateAndAnimateUI, one for the whole school) has been turned to three angles in
// order. Unlocking gives the door its automatic opening and its trigger.
#include <array>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/tween.h"
#include "engine/runtime/ui.h"

class LockerHandler : public eng::Behaviour<LockerHandler> {
  public:
    bool isUnlocked = false;               ///< true at start: the locker unlocks at once
    eng::Ref<eng::GameObject> lockerDoor;  ///< carries a vLocker and its box trigger
    eng::Event<> onUnlocked;               ///< each time the locker unlocks

    void start() override;
    /// Hides the movement controls for the dial.
    void StartMiniGame();
    /// Hands the door and this locker to the dial screen, which opens.
    void SetLocker(eng::GameObject* door);
    void UnlockMe();

    static void reflect(eng::Reflect<LockerHandler>& r);
};

/// The dial screen. The first touch (the mouse, in the window) turns the dial with a sideways
/// drag; each moved touch that brings the dial within tolerance of the next target meets a
/// step, and the third lifts the paddle, swings the door open and closes the screen.
class RotateAndAnimateUI : public eng::Behaviour<RotateAndAnimateUI> {
  public:
    /// The dial screen; the first one created keeps it.
    static inline eng::Ref<RotateAndAnimateUI> instance;

    eng::Ref<eng::UiRect> dialer;           ///< turns about its z axis
    eng::Ref<eng::GameObject> LockPaddle;   ///< lifts when the lock opens
    eng::Ref<eng::GameObject> Locker;       ///< the door handed over by setLocker
    eng::Ref<LockerHandler> lockerHandler;  ///< the locker handed over by setLocker
    eng::Ref<eng::GameObject> Indication;   ///< shown while the screen is up
    float rotationSpeed = 2;                ///< degrees of dial per pixel of horizontal drag
    float tolerance = 5;                    ///< half-width of a target's window, degrees
    std::array<float, 3> combinationAngles{30, 150, 270};  ///< targets, in order

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;

    void setLocker(eng::GameObject* lockerObject, LockerHandler* lockHandler);

    /// The dial's z angle in degrees, [0, 360).
    float dialAngle() const;
    /// Index of the next target, 0 to 3.
    int step() const { return currentStep; }
    bool solved() const { return isUnlocked; }

    static void reflect(eng::Reflect<RotateAndAnimateUI>& r);

  private:
    void checkCombination();
    void unlock();
    void closeScreen();

    eng::Vec2 startTouchPosition{};  ///< pixels, where the current drag began
    float startAngle = 0;            ///< dial angle when the drag began
    int currentStep = 0;
    bool isDragging = false;
    bool isUnlocked = false;
};
