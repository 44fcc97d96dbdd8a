/*
 * Takes a locker from locked to open through one shared dial screen. SetLocker passes the door and
 * its LockerHandler to RotateAndAnimateUI, whose activation resets the dial and draws new targets.
 * Moved touches then turn the dial and test it against the current target; meeting the last one
 * runs UnlockMe on the stored handler, swings the door and closes the screen. StartMiniGame has to
 * go with SetLocker, since opening the screen does not hide the movement controls, though closing
 * it gives them back.
 */
#include "interactions/locker_handler.h"

#include <cmath>
#include <string>

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/base/log.h"
#include "engine/runtime/runtime.h"
#include "engine/world/world.h"
#include "interactions/v_locker.h"

// ---- LockerHandler ----------------------------------------------------------------------------

void LockerHandler::start() {
    // A locker that starts unlocked goes through the full unlock, so onUnlocked fires here too.
    if (isUnlocked) UnlockMe();
}

void LockerHandler::StartMiniGame() {
    if (LevelManager* lm = LevelManager::instance.get())
        lm->LockerMiniGameStarted();
    else
        reportSceneFault(*this, "LevelManager.instance", "is empty", "hiding the controls");
}

void LockerHandler::SetLocker(eng::GameObject* door) {
    // The dial swings the door given here, while UnlockMe works on lockerDoor; LockerZone passes
    // lockerDoor so that both are the same object.
    if (RotateAndAnimateUI* ui = RotateAndAnimateUI::instance.get())
        ui->setLocker(door, this);
    else
        reportSceneFault(*this, "RotateAndAnimateUI.instance", "is empty", "opening the dial");
}

// A missing part is reported and the rest carries on, so onUnlocked fires even when the door is
// not set.
void LockerHandler::UnlockMe() {
    isUnlocked = true;
    eng::GameObject* door = lockerDoor.get();
    vLocker* swing = door ? door->getComponent<vLocker>() : nullptr;
    if (swing)
        swing->SetAutoOpen(true);
    else
        reportSceneFault(*this, "lockerDoor", door ? "has no vLocker" : "is not set",
                         "switching its automatic opening on");
    // A missing door was already reported above, so this reports only a door that has no box.
    if (auto* box = door ? door->getComponent<eng::BoxCollider>() : nullptr)
        box->setEnabled(true);
    else if (door)
        reportSceneFault(*this, "lockerDoor", "has no BoxCollider", "switching its trigger on");
    onUnlocked.invoke();
}

void LockerHandler::reflect(eng::Reflect<LockerHandler>& r) {
    r.op("StartMiniGame", &LockerHandler::StartMiniGame);
    r.op("SetLocker", &LockerHandler::SetLocker);
    r.op("UnlockMe", &LockerHandler::UnlockMe);
    r.field("isUnlocked", &LockerHandler::isUnlocked);
    r.required("lockerDoor", &LockerHandler::lockerDoor, "vLocker");
    r.field("onUnlocked", &LockerHandler::onUnlocked);
}

// ---- RotateAndAnimateUI -----------------------------------------------------------------------

void RotateAndAnimateUI::awake() {
    if (!instance) instance = this;
}

void RotateAndAnimateUI::start() {
    gameObject().setActive(false);
}

void RotateAndAnimateUI::setLocker(eng::GameObject* lockerObject, LockerHandler* lockHandler) {
    Locker = lockerObject;
    lockerHandler = lockHandler;
    // Activation leads to onEnable, which clears the last attempt; the two handles are stored
    // first, so they are in place before the screen takes touches.
    gameObject().setActive(true);
    setActiveChecked(*this, Indication, "Indication", true, "showing the indicator");
}

void RotateAndAnimateUI::onEnable() {
    if (eng::GameObject* p = LockPaddle.get()) p->transform().setLocalPosition({0, 0, 0});
    if (eng::UiRect* d = dialer.get()) d->transform().setLocalRotation(eng::Quat::identity());
    currentStep = 0;
    isUnlocked = false;
    // A drag the screen never saw begin (the joystick's finger, or a drag cut short when the
    // last opening closed) must not turn the dial from a stale starting point.
    isDragging = false;
    eng::Random& random = eng::rt().random();
    // The draw replaces the header's 30, 150 and 270, so those defaults do not outlast the first
    // opening.
    for (float& a : combinationAngles) a = static_cast<float>(random.range(0, 360));
}

float RotateAndAnimateUI::dialAngle() const {
    const eng::UiRect* d = dialer.get();
    return d ? d->transform().localEulerAngles().z : 0;
}

void RotateAndAnimateUI::update() {
    const eng::Input& in = eng::rt().input();
    // Once unlocked, touches are ignored while the paddle rises, so the dial stays put and unlock
    // cannot run twice.
    if (in.touchCount() == 0 || isUnlocked) return;
    const eng::Touch& touch = in.getTouch(0);
    switch (touch.phase) {
        case eng::TouchPhase::Began:
            startTouchPosition = touch.position;
            startAngle = dialAngle();
            isDragging = true;
            break;
        case eng::TouchPhase::Moved:
            if (!isDragging) break;
            if (eng::UiRect* d = dialer.get()) {
                // Measured from where the drag began, not from the last frame. With startAngle 90
                // and rotationSpeed 2, dragging 20 pixels right gives 90 - 40 = 50; 60 pixels
                // gives -30, which dialAngle reads back as 330.
                const float z =
                    startAngle - (touch.position.x - startTouchPosition.x) * rotationSpeed;
                d->transform().setLocalEulerAngles({0, 0, z});
            } else {
                reportSceneFault(*this, "dialer", "is not set", "turning the dial");
            }
            checkCombination();
            break;
        case eng::TouchPhase::Ended:
            isDragging = false;
            break;
        case eng::TouchPhase::Stationary:
        case eng::TouchPhase::Canceled:
            break;
    }
}

void RotateAndAnimateUI::checkCombination() {
    // After the last step currentStep is 3, one past the final index, so this guards the array
    // access below.
    if (currentStep < 0 || currentStep >= static_cast<int>(combinationAngles.size())) return;
    // Nearest whole degree, a half going to the even neighbour.
    const float r = std::nearbyint(dialAngle());
    // With tolerance 5, a dial at 149.6 rounds to 150 and accepts a target from 145 to 155.
    const float t = combinationAngles[static_cast<std::size_t>(currentStep)];
    // The window does not wrap round 0: below 5 degrees it narrows to 5 - r .. r + 5.
    if (!(std::fabs(r - tolerance) <= t && t <= std::fabs(r + tolerance))) return;
    eng::log::info("Step " + std::to_string(currentStep + 1) + " Correct!");
    // One call meets at most one step: a next target already inside the window waits for the next
    // moved touch.
    ++currentStep;
    if (currentStep == static_cast<int>(combinationAngles.size())) unlock();
}

void RotateAndAnimateUI::unlock() {
    eng::log::info("Lock Opened!");
    isUnlocked = true;
    // The handler goes first, so the door's automatic opening and trigger are on before it swings.
    if (LockerHandler* h = lockerHandler.get())
        h->UnlockMe();
    else
        reportSceneFault(*this, "lockerHandler", "is not set", "unlocking the locker");
    eng::GameObject* door = Locker.get();
    if (vLocker* swing = door ? door->getComponent<vLocker>() : nullptr)
        swing->ToggleOpenClose();
    else
        reportSceneFault(*this, "Locker", door ? "has no vLocker" : "is not set",
                         "swinging the door open");
    eng::GameObject* paddle = LockPaddle.get();
    // Without a paddle there is no tween whose completion could close the screen, so it closes at
    // once; otherwise the controls would stay hidden.
    if (!paddle) {
        reportSceneFault(*this, "LockPaddle", "is not set", "lifting the paddle");
        closeScreen();
        return;
    }
    // The callback runs after this method has returned, so it holds a handle and checks it in case
    // the screen is gone by then.
    eng::Ref<RotateAndAnimateUI> self(this);
    eng::rt().tweens().localMoveAxis(*paddle, 1, 75, 1).onComplete([self] {
        if (RotateAndAnimateUI* ui = self.get()) ui->closeScreen();
    });
}

void RotateAndAnimateUI::closeScreen() {
    gameObject().setActive(false);
    setActiveChecked(*this, Indication, "Indication", false, "hiding the indicator");
    if (LevelManager* lm = LevelManager::instance.get())
        lm->LockerMiniGameEnded();
    else
        reportSceneFault(*this, "LevelManager.instance", "is empty", "giving the controls back");
}

void RotateAndAnimateUI::reflect(eng::Reflect<RotateAndAnimateUI>& r) {
    // Locker and lockerHandler are plain fields rather than required ones, as setLocker fills them
    // at run time.
    r.staticField("instance", &RotateAndAnimateUI::instance);
    r.required("dialer", &RotateAndAnimateUI::dialer);
    r.required("LockPaddle", &RotateAndAnimateUI::LockPaddle);
    r.field("Locker", &RotateAndAnimateUI::Locker);
    r.field("lockerHandler", &RotateAndAnimateUI::lockerHandler);
    r.required("Indication", &RotateAndAnimateUI::Indication);
    r.field("startTouchPosition", &RotateAndAnimateUI::startTouchPosition);
    r.field("startAngle", &RotateAndAnimateUI::startAngle);
    r.field("rotationSpeed", &RotateAndAnimateUI::rotationSpeed);
    r.field("tolerance", &RotateAndAnimateUI::tolerance);
    r.field("combinationAngles", &RotateAndAnimateUI::combinationAngles);
    r.field("currentStep", &RotateAndAnimateUI::currentStep);
    r.field("isDragging", &RotateAndAnimateUI::isDragging);
    r.field("isUnlocked", &RotateAndAnimateUI::isUnlocked);
}
