/*
 * Feeds the ThirdPersonController on the same object a view-relative move input on each update,
 * and passes state changes on to the follow camera. start resolves both references; without a
 * controller update does nothing, while without a follow camera walking falls back to another
 * view.
 */
#include "thirdperson/input.h"

#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"

using namespace eng;
using thirdperson::flat;

// Searches again on each call while the reference is empty, so a camera that appears after start
// is still found.
ThirdPersonCamera* ThirdPersonInput::camera() {
    if (!tpCamera) {
        tpCamera = rt().findObjectOfType<ThirdPersonCamera>();
        if (!tpCamera) thirdperson::reportMissing(*this, "tpCamera");
    }
    return tpCamera.get();
}

void ThirdPersonInput::changeCameraState(const std::string& name, bool blend) {
    if (ThirdPersonCamera* c = camera()) c->changeState(name, blend);
}

void ThirdPersonInput::resetCameraState() {
    if (ThirdPersonCamera* c = camera()) c->resetState();
}

void ThirdPersonInput::start() {
    cc_ = getComponent<ThirdPersonController>();
    if (!cc_) thirdperson::reportMissing(*this, "ThirdPersonController on the same object");
    if (!tpCamera) tpCamera = rt().findObjectOfType<ThirdPersonCamera>();
}

void ThirdPersonInput::update() {
    ThirdPersonController* cc = cc_.get();
    if (!cc) return;
    const Input& in = rt().input();
    float h = in.getAxis("Horizontal"), v = in.getAxis("Vertical");
    // The camera's yaw is what the player sees as forward.
    Vec3 forward = Vec3::forward(), right = Vec3::right();
    const Transform* view = nullptr;
    if (ThirdPersonCamera* c = tpCamera.get(); c && c->isActiveAndEnabled())
        view = &c->transform();
    else if (Camera* m = Camera::main())
        view = &m->transform();
    if (view) {
        Vec3 f = flat(view->forward());
        // A view straight up or down has almost no horizontal part to normalise, so the world axes
        // stay in use.
        if (f.sqrLength() > 1e-6f) {
            forward = f.normalized();
            right = cross(Vec3::up(), forward);
        }
    }
    cc->setMoveInput(right * h + forward * v);
}

void ThirdPersonInput::onDisable() {
    // update no longer runs once disabled, so the last input has to be cleared here.
    if (ThirdPersonController* cc = cc_.get()) cc->setMoveInput({});
}

void ThirdPersonInput::reflect(Reflect<ThirdPersonInput>& r) {
    // The cast picks the one-argument overload, which blends.
    r.op("changeCameraState", static_cast<void (ThirdPersonInput::*)(const std::string&)>(
                                  &ThirdPersonInput::changeCameraState));
    r.op("resetCameraState", &ThirdPersonInput::resetCameraState);
}
