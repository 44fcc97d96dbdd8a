/*
 * Flies a paper plane by physics: start gives the one impulse and sets hasLaunched, fixedUpdate
 * acts only while that flag is set, and the end trigger makes the body kinematic. Turning towards
 * the target changes the heading only; lift and gusts act along fixed world axes whatever way the
 * plane faces.
 */
#include "minigames/paper_plane.h"

#include <algorithm>

#include "core/scene_fault.h"
#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

using namespace eng;

// Dereferences endPoint unchecked, so callers test it first.
Vec3 PaperPlanePhysics::towardsTarget() const {
    return (endPoint->transform().position() - transform().position()).normalized();
}

void PaperPlanePhysics::start() {
    rb = getComponent<Rigidbody>();
    if (!rb || !endPoint) {
        reportSceneFault(*this, rb ? "endPoint" : "rb (Rigidbody)",
                         rb ? "is not set" : "is not on the object", "the launch");
        // Returning before the flag is set keeps fixedUpdate idle.
        return;
    }
    hasLaunched = true;
    rb->addForce(towardsTarget() * launchForce, ForceMode::Impulse);
}

void PaperPlanePhysics::fixedUpdate() {
    if (!hasLaunched || !endPoint) return;
    Rigidbody* body = rb.get();
    if (!body) return;
    const float dt = static_cast<float>(gameObject().runtime().time().fixedDeltaTime);
    const Quat target = Quat::lookRotation(towardsTarget(), Vec3::up());
    // The fraction is capped at 1 so that a long step cannot turn past the target. At
    // rotationSpeed 2 and a 0.02 s step it is 0.04 of the remaining turn.
    transform().setRotation(
        Quat::slerp(transform().rotation(), target, std::min(rotationSpeed * dt, 1.0f)));
    body->addForce(Vec3{0, 1, 0} * glideForce);
    if (useWind) {
        const float r = gameObject().runtime().random().range(-0.5f, 0.5f);
        body->addForce(Vec3{1, 0, 0} * r);
    }
    // With dragForce 0.1 and a 0.02 s step the velocity is multiplied by 0.998.
    body->setVelocity(body->velocity() * (1 - dragForce * dt));
}

void PaperPlanePhysics::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("EndPoint")) return;
    log::info("Paper plane reached the destination!");
    if (Rigidbody* body = rb.get()) {
        body->setVelocity({});
        body->setKinematic(true);
    }
}

void PaperPlanePhysics::reflect(Reflect<PaperPlanePhysics>& r) {
    r.field("endPoint", &PaperPlanePhysics::endPoint);
    r.field("launchForce", &PaperPlanePhysics::launchForce);
    r.field("glideForce", &PaperPlanePhysics::glideForce);
    r.field("dragForce", &PaperPlanePhysics::dragForce);
    r.field("rotationSpeed", &PaperPlanePhysics::rotationSpeed);
    r.field("useWind", &PaperPlanePhysics::useWind);
    r.field("rb", &PaperPlanePhysics::rb);
    r.field("hasLaunched", &PaperPlanePhysics::hasLaunched);
}
