/*
 * Turns the target's position, the look axes and the current framing into a camera pose on each
 * late update. A state change sets goals, and `place()` moves the live values towards them,
 * smooths the pivot, shortens the arm at walls, then writes the transform and field of view.
 * `start()` does one snapped placement, so the view opens without easing.
 */
#include "thirdperson/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"

using namespace eng;

namespace {
// With `k` = 1 - exp(-speed * dt), two half-length frames leave the same remainder as one whole
// frame, so the blend does not depend on frame rate.
void blendValues(CameraState& c, const CameraState& to, float k) {
    c.distance = lerp(c.distance, to.distance, k);
    c.height = lerp(c.height, to.height, k);
    c.rightOffset = lerp(c.rightOffset, to.rightOffset, k);
    c.fov = lerp(c.fov, to.fov, k);
}
}  // namespace

// The first match wins among duplicate names. The pointer refers into `states`, so it must not be
// kept across changes to that vector.
const CameraState* ThirdPersonCamera::find(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void ThirdPersonCamera::changeState(const std::string& name, bool blend) {
    const CameraState* s = find(name);
    if (!s && name != defaultState) {
        log::warning("ThirdPersonCamera on " + gameObject().path() + ": no camera state \"" + name +
                     "\"");
        return;
    }
    // The default state may be left out of scene data: it then has the built-in framing.
    static const CameraState kBuiltIn;
    const CameraState& to = s ? *s : kBuiltIn;
    target_.distance = to.distance;
    target_.height = to.height;
    target_.rightOffset = to.rightOffset;
    target_.fov = to.fov;
    currentName_ = name;
    // Also cancels a swing still running from the previous state when the new one has no
    // `behindTarget`.
    aligning_ = to.behindTarget && target;
    if (aligning_) {
        // Taken once, on entry: the goal does not follow the target if it turns during the swing.
        yawGoal_ = thirdperson::yawOf(target->transform().forward());
        pitchGoal_ = std::clamp(to.pitch, minPitch, maxPitch);
    }
    if (!blend) {
        blendValues(current_, target_, 1);
        if (aligning_) setOrbit(yawGoal_, pitchGoal_);
        aligning_ = false;
    }
}

void ThirdPersonCamera::setOrbit(float yawDeg, float pitchDeg) {
    yaw_ = yawDeg;
    pitch_ = std::clamp(pitchDeg, minPitch, maxPitch);
}

void ThirdPersonCamera::start() {
    changeState(defaultState, false);
    if (GameObject* t = target.get())
        yaw_ = thirdperson::yawOf(t->transform().forward());
    else
        thirdperson::reportMissing(*this, "target");
    place(true);
}

void ThirdPersonCamera::lateUpdate() {
    if (!target) return;
    Runtime& r = rt();
    // While locked, look input is not read, so it cannot cancel a swing either.
    if (!lockCamera) {
        const float dx = r.input().getAxis("Mouse X"), dy = r.input().getAxis("Mouse Y");
        // Looking around takes over from a swing behind the target.
        if (dx != 0 || dy != 0) aligning_ = false;
        yaw_ = wrapDegrees360(yaw_ + dx * sensitivityX);
        pitch_ = std::clamp(pitch_ - dy * sensitivityY, minPitch, maxPitch);
    }
    place(false);
}

void ThirdPersonCamera::place(bool snap) {
    GameObject* t = target.get();
    if (!t) return;
    const float dt = static_cast<float>(rt().time().deltaTime);
    float blendK = snap ? 1 : 1 - std::exp(-blendSpeed * dt);
    blendValues(current_, target_, blendK);
    if (aligning_) {
        // Shortest signed turn: from yaw 350 to goal 10, 10 - 350 + 540 = 200, less 180 gives +20
        // rather than -340.
        const float turn = std::fmod(yawGoal_ - yaw_ + 540.0f, 360.0f) - 180.0f;
        yaw_ = wrapDegrees360(yaw_ + turn * blendK);
        pitch_ += (pitchGoal_ - pitch_) * blendK;
        aligning_ = std::fabs(turn) > 0.05f || std::fabs(pitchGoal_ - pitch_) > 0.05f;
    }

    Vec3 wanted = t->transform().position() + Vec3::up() * current_.height;
    // `placed_` is still false if there was no target at start, so one assigned later is snapped
    // to, not approached from the origin.
    if (snap || !placed_ || followSpeed <= 0)
        pivot_ = wanted;
    else
        pivot_ = lerp(pivot_, wanted, 1 - std::exp(-followSpeed * dt));
    placed_ = true;

    Quat rot = Quat::euler(pitch_, yaw_, 0);
    Vec3 offset = rot * Vec3{current_.rightOffset, 0, -current_.distance};
    const float len = offset.length();
    // Guards the divisions by `len` below.
    if (len > 1e-4f) {
        float clear = 1;
        if (cameraCollision)
            if (World* w = World::current()) {
                // A ball as wide as the margin, so the near plane stays out of the wall too.
                RaycastHit hit;
                if (w->sphereCast(pivot_, collisionMargin, offset, len, hit))
                    clear = hit.distance / len;
            }
        // In front of a wall at once; back out gently, so a pillar passing by does not jolt.
        if (snap || clear < reach_)
            reach_ = clear;
        else
            reach_ = lerp(reach_, clear, 1 - std::exp(-returnSpeed * dt));
        // Closer than this the view would be inside the player's head.
        float shown = std::max(reach_ * len, std::min(minDistance, len));
        // Scales the shoulder offset along with the distance: with `len` 3.5 and `reach_` 0.1,
        // 0.35 is raised to 0.8, a factor of about 0.23.
        offset = offset * (shown / len);
    }
    transform().setPositionAndRotation(pivot_ + offset, rot);
    if (Camera* cam = getComponent<Camera>()) cam->fieldOfView = current_.fov;
}

void ThirdPersonCamera::reflect(Reflect<ThirdPersonCamera>& r) {
    // Bound to the one-argument form, so calls through this op blend.
    r.op("changeState", &ThirdPersonCamera::changeStateBlended);
    r.op("resetState", &ThirdPersonCamera::resetState);
    r.op("setLockCamera", &ThirdPersonCamera::setLockCamera);
    r.field("defaultState", &ThirdPersonCamera::defaultState);
    r.field("lockCamera", &ThirdPersonCamera::lockCamera);
}
