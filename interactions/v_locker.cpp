/*
 * Swings a door towards a target angle, one step a frame, and fires events at both ends of the
 * swing. Open and Close set targetDoorAngle and hand over to startMovement, which replaces the
 * running HandleDoor routine with a new one; movementNumber_ tells a routine that it has been
 * replaced. The trigger callbacks feed the same path: staying in the trigger picks the side and
 * opens, leaving it can schedule a close. The state field decides which requests are ignored.
 */
#include "interactions/v_locker.h"

#include <algorithm>
#include <cmath>

#include "core/scene_fault.h"

namespace {

// Unsigned angle in degrees between two directions.
float angleBetween(eng::Vec3 a, eng::Vec3 b) {
    const float la = a.length(), lb = b.length();
    // A direction of almost no length gives 0, which counts as facing the door exactly. The clamp
    // below is for rounding: a quotient slightly above 1 would make acos return NaN.
    if (la < 1e-6f || lb < 1e-6f) return 0;
    return std::acos(std::clamp(eng::dot(a, b) / (la * lb), -1.0f, 1.0f)) * eng::kRad2Deg;
}

// One step from `current` towards `target` the shorter way round, at most `maxStep` degrees;
// lands on `target` itself when less than a step remains.
float moveTowardsAngle(float current, float target, float maxStep) {
    // From 0 towards -90 with a step of 2, d is -90 and the result is -2; from -89, d is -1,
    // within the step, so -90 itself comes back.
    const float d = eng::deltaAngle(current, target);
    if (std::fabs(d) <= maxStep) return target;
    return current + (d > 0 ? maxStep : -maxStep);
}

}  // namespace

std::string fieldToString(DoorState s) {
    switch (s) {
        case DoorState::Closed:
            return "Closed";
        case DoorState::Opened:
            return "Opened";
        case DoorState::Closing:
            return "Closing";
        case DoorState::Opening:
            return "Opening";
    }
    // Reached only by a number outside the four states.
    return "?";
}

void vLocker::start() {
    if (!pivot) {
        reportSceneFault(*this, "pivot", "is not set", "turning the door");
        setEnabled(false);
    }
    if (startOpened) {
        // Open returns at once in state Opening, so a state stored in the scene data must not
        // stand in its way.
        state = DoorState::Closed;
        Open();
    } else {
        onClose.invoke();
    }
}

void vLocker::onEnable() {
    // A door whose area was hidden mid-swing lost its routine with it: it goes on from where
    // it stood instead of staying stuck in Opening or Closing.
    if (state == DoorState::Opening || state == DoorState::Closing) startMovement();
}

void vLocker::Open(bool invert) {
    _invertOpenSide = invert;
    Open();
}

void vLocker::Open() {
    if (state == DoorState::Opening) return;
    targetDoorAngle = invertOpenSide() ? -angleOfOpen : angleOfOpen;
    startMovement();
}

void vLocker::Close() {
    targetDoorAngle = 0;
    startMovement();
}

void vLocker::ToggleOpenClose() {
    // Only a fully closed door opens; one in mid-swing, in either direction, is sent towards 0.
    if (state == DoorState::Closed)
        Open();
    else
        Close();
}

void vLocker::CloseWithDelay() {
    cancelInvoke("Close");
    invoke("Close", timeToClose);
}

void vLocker::startMovement() {
    stopCoroutine(movement_);
    movement_ = {};
    if (!gameObject().activeInHierarchy()) {
        // Hidden with its area: the movement begins when the door is shown again.
        ++movementNumber_;
        // onEnable looks for exactly these two states and starts the movement over with the
        // targetDoorAngle kept here, so the start events fire then and not now.
        state = std::fabs(targetDoorAngle) == angleOfOpen ? DoorState::Opening : DoorState::Closing;
        return;
    }
    movement_ = startCoroutine(HandleDoor());
}

void vLocker::applyPivot(float y) {
    if (eng::GameObject* p = pivot.get())
        p->transform().setLocalEulerAngles({currentAngle.x, y, currentAngle.z});
}

eng::Routine vLocker::HandleDoor() {
    const std::uint32_t number = ++movementNumber_;
    const bool opening = std::fabs(targetDoorAngle) == angleOfOpen;
    // Fixed for the whole swing: Open(invert) can change _invertOpenSide while the door is still
    // moving, and the start and end events must name the same side.
    const bool left = invertOpenSide();
    if (opening) {
        state = DoorState::Opening;
        onStartOpen.invoke();
        (left ? onStartOpenLeft : onStartOpenRight).invoke();
    } else {
        state = DoorState::Closing;
        onStartClose.invoke();
    }
    stopDoor = true;
    co_await eng::WaitForEndOfFrame();
    // Other code ran during the wait and may have begun a newer movement; without this check two
    // routines would turn the pivot at once.
    if (number != movementNumber_) co_return;
    stopDoor = false;
    for (;;) {
        const float step = opening ? openSpeed : closeSpeed;
        // With a step of 2, an opening from 0 to 90 waits a frame at 2, 4 and so on up to 88; the
        // next step lands on 90, fails the test below and ends the loop without another wait.
        const float next = moveTowardsAngle(currentAngle.y, targetDoorAngle, step);
        if (std::fabs(eng::deltaAngle(next, targetDoorAngle)) >= 0.01f) {
            currentAngle.y = next;
            applyPivot(next);
            co_await eng::nextFrame();
            if (number != movementNumber_) co_return;
            continue;
        }
        currentAngle.y = targetDoorAngle;
        applyPivot(targetDoorAngle);
        break;
    }
    // Cleared before the end events, so a handler that calls Open or Close does not make
    // startMovement stop the routine that is still invoking it.
    movement_ = {};
    if (opening) {
        state = DoorState::Opened;
        // While an opener is still recorded in the trigger, the end of the swing schedules no
        // close.
        if (autoClose && !colliderInTrigger) CloseWithDelay();
        onOpen.invoke();
        (left ? onOpenLeft : onOpenRight).invoke();
    } else {
        state = DoorState::Closed;
        onClose.invoke();
    }
}

void vLocker::onTriggerStay(eng::Collider& other) {
    if (!tagsToOpen.contains(other.gameObject().tag()) || !autoOpen) return;
    // A closing door may be opened again. One that is open or opening is left alone, which also
    // keeps its side and the last measured angle.
    if (state != DoorState::Closed && state != DoorState::Closing) return;
    const eng::Transform& me = transform();
    const bool inFront = me.inverseTransformPoint(other.transform().position()).z > 0;
    _invertOpenSide = !inFront;
    // The direction a character looks when squarely facing the door from their own side. Someone
    // 30 degrees off it opens the door at the default limit of 45; someone 50 degrees off does
    // not.
    const eng::Vec3 doorForward = inFront ? me.forward() * -1.0f : me.forward();
    angle = angleBetween(doorForward, other.transform().forward());
    if (angle < minAngleToOpen) {
        // The first opener stays on record; a second character entering does not replace them.
        if (!colliderInTrigger) colliderInTrigger = &other;
        Open();
    }
}

void vLocker::onTriggerExit(eng::Collider& other) {
    if (!autoClose || !tagsToOpen.contains(other.gameObject().tag())) return;
    // Someone other than the recorded opener leaving changes nothing. The objects are compared,
    // not the colliders, so any collider of the opener's object counts as the opener.
    if (eng::Collider* in = colliderInTrigger.get(); in && &in->gameObject() != &other.gameObject())
        return;
    colliderInTrigger.reset();
    if (!closeOnlyWhenOpened) CloseWithDelay();
}

void vLocker::reflect(eng::Reflect<vLocker>& r) {
    r.op("SetAutoOpen", &vLocker::SetAutoOpen);
    r.op("SetAutoClose", &vLocker::SetAutoClose);
    // Open is overloaded; the cast picks the form without an argument.
    r.op("Open", static_cast<void (vLocker::*)()>(&vLocker::Open));
    r.op("Close", &vLocker::Close);
    r.op("ToggleOpenClose", &vLocker::ToggleOpenClose);
    r.op("CloseWithDelay", &vLocker::CloseWithDelay);
    r.field("state", &vLocker::state);
    r.field("pivot", &vLocker::pivot);
    r.field("startOpened", &vLocker::startOpened);
    r.field("autoOpen", &vLocker::autoOpen);
    r.field("autoClose", &vLocker::autoClose);
    r.field("closeOnlyWhenOpened", &vLocker::closeOnlyWhenOpened);
    r.field("angleOfOpen", &vLocker::angleOfOpen);
    r.field("minAngleToOpen", &vLocker::minAngleToOpen);
    r.field("openBothSide", &vLocker::openBothSide);
    r.field("closeSpeed", &vLocker::closeSpeed);
    r.field("openSpeed", &vLocker::openSpeed);
    r.field("timeToClose", &vLocker::timeToClose);
    // Exposes the list inside the TagMask, so the data sees plain strings under this name.
    r.fieldVia("tagsToOpen",
               [](vLocker& v) -> std::vector<std::string>& { return v.tagsToOpen.tags; });
    r.field("currentAngle", &vLocker::currentAngle);
    r.field("angle", &vLocker::angle);
    r.field("_invertOpenSide", &vLocker::_invertOpenSide);
    r.field("colliderInTrigger", &vLocker::colliderInTrigger);
    r.field("onStartOpen", &vLocker::onStartOpen);
    r.field("onStartOpenRight", &vLocker::onStartOpenRight);
    r.field("onStartOpenLeft", &vLocker::onStartOpenLeft);
    r.field("onStartClose", &vLocker::onStartClose);
    r.field("onOpen", &vLocker::onOpen);
    r.field("onOpenRight", &vLocker::onOpenRight);
    r.field("onOpenLeft", &vLocker::onOpenLeft);
    r.field("onClose", &vLocker::onClose);
    r.field("targetDoorAngle", &vLocker::targetDoorAngle);
    r.field("stopDoor", &vLocker::stopDoor);
    r.property("invertOpenSide", &vLocker::invertOpenSide);
}
