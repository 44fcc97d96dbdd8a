#include "thirdperson/controller.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"

using namespace eng;
using thirdperson::flat;

namespace {
const int kInputMagnitude = animatorHash("InputMagnitude");
const int kIsGrounded = animatorHash("IsGrounded");
constexpr float kSkin = 0.02f;  // gap kept between the capsule and what it touches
}  // namespace

void ThirdPersonController::addHealth(int value) {
    currentHealth =
        std::min(currentHealth + static_cast<float>(value), static_cast<float>(maxHealth));
    if (currentHealth > 0) dead_ = false;
}

void ThirdPersonController::resetHealth(float value) {
    currentHealth = std::clamp(value, 0.0f, static_cast<float>(maxHealth));
    dead_ = currentHealth <= 0;
}

void ThirdPersonController::takeDamage(float damage) {
    if (dead_ || !(damage > 0)) return;
    currentHealth = std::max(0.0f, currentHealth - damage);
    if (currentHealth <= 0) {
        dead_ = true;
        onDead.invoke();
    }
}

void ThirdPersonController::setMoveInput(Vec3 worldDirection) {
    Vec3 d = flat(worldDirection);
    float len = d.length();
    if (len > 1) d = d / len;
    desired_ = d * walkSpeed;
}

void ThirdPersonController::setMoveVelocity(Vec3 v) {
    desired_ = flat(v);
}

void ThirdPersonController::start() {
    // Scene code may bring its own shapes; otherwise the body is the standard capsule, made at
    // start so that the sizes scene code set after adding this component count.
    if (!getComponent<Collider>()) {
        auto& cap = gameObject().addComponent<CapsuleCollider>();
        cap.radius = capsuleRadius;
        cap.height = capsuleHeight;
        cap.center = {0, capsuleHeight * 0.5f, 0};
    }
    if (!getComponent<Rigidbody>()) gameObject().addComponent<Rigidbody>().setKinematic(true);
    animator_ = getComponent<Animator>();
    if (!animator_) animator_ = gameObject().getComponentInChildren<Animator>(true);
}

void ThirdPersonController::fixedUpdate() {
    const float dt = static_cast<float>(rt().time().deltaTime);
    Transform& t = transform();
    World* world = World::current();
    // A seat or a mini-game that parents the body carries it: no walking, no falling.
    if ((t.parent() && parentCarries) || dt <= 0) {
        velocity_ = {};
        verticalSpeed_ = 0;
        if (Animator* a = animator_.get()) {
            inputMagnitude_ = 0;
            drive(*a);
        }
        return;
    }
    Vec3 want = (lockMovement || dead_) ? Vec3{} : desired_;
    Vec3 start = t.position();
    Vec3 pos = start;
    if (world) {
        if (want.sqrLength() > 1e-6f) {
            // A character standing still stays where it is; the push-out is for walking.
            pos = slide(*world, pos, want * dt);
            pos = depenetrate(*world, pos);
        }
        pos = fall(*world, pos, dt);
    } else {
        pos += want * dt;
    }
    t.setPosition(pos);
    velocity_ = flat(pos - start) / dt;
    if (want.sqrLength() > 1e-6f) turnTowards(want, dt);
    inputMagnitude_ = walkSpeed > 0 ? std::min(1.0f, want.length() / walkSpeed) : 0;
    if (Animator* a = animator_.get()) drive(*a);
}

Column ThirdPersonController::column(Vec3 pos) const {
    // Above the ledges it walks onto, up to the top of its head: a chair seat or a desk top
    // stops it however it comes at them, a step does not.
    const float lift = std::min(stepHeight, capsuleHeight * 0.5f);
    return {pos + Vec3::up() * lift, capsuleRadius, capsuleHeight - lift};
}

Vec3 ThirdPersonController::slide(World& world, Vec3 pos, Vec3 move) const {
    const RayIgnore self{&gameObject(), true};
    for (int iter = 0; iter < 3; ++iter) {
        const float len = move.length();
        if (len < 1e-5f) break;
        const Vec3 dir = move / len;
        RaycastHit hit;
        if (!world.columnCast(column(pos), dir, len + kSkin, hit, self)) {
            pos += move;
            break;
        }
        // Up to the skin's width off the surface, whatever the angle it is met at.
        const float facing = -dot(dir, hit.normal);
        const float allowed = std::clamp(hit.distance - kSkin / std::max(facing, 0.05f), 0.0f, len);
        pos += dir * allowed;
        const Vec3 n = flat(hit.normal).normalized();
        if (n.sqrLength() < 1e-6f) break;
        const Vec3 rest = dir * (len - allowed);
        move = rest - n * dot(rest, n);
    }
    return pos;
}

Vec3 ThirdPersonController::depenetrate(World& world, Vec3 pos) const {
    // Out of what it ended up in anyway: a door swinging into it, a collider switched back on
    // around it.
    return pos + world.columnPushOut(column(pos), {&gameObject(), true});
}

Vec3 ThirdPersonController::fall(World& world, Vec3 pos, float dt) {
    verticalSpeed_ += world.gravity().y * dt;
    if (verticalSpeed_ > 0) verticalSpeed_ = 0;  // nothing here jumps
    float drop = -verticalSpeed_ * dt;
    float reach = stepHeight + drop + (grounded_ ? groundSnap : 0) + kSkin;
    RaycastHit hit;
    if (thirdperson::raycastIgnoring(world, gameObject(), pos + Vec3::up() * stepHeight,
                                     -Vec3::up(), reach, hit)) {
        pos.y = hit.point.y;
        verticalSpeed_ = 0;
        grounded_ = true;
    } else {
        pos.y -= drop;
        grounded_ = false;
    }
    return pos;
}

void ThirdPersonController::turnTowards(Vec3 dir, float dt) {
    Transform& t = transform();
    float current = thirdperson::yawOf(t.forward());
    float target = thirdperson::yawOf(dir);
    float maxStep = rotationSpeed * dt;
    float d = std::clamp(deltaAngle(current, target), -maxStep, maxStep);
    t.setRotation(Quat::euler(0, current + d, 0));
}

void ThirdPersonController::drive(Animator& a) {
    a.setFloat(kInputMagnitude, inputMagnitude_);
    a.setBool(kIsGrounded, grounded_ || transform().parent());
    // Only the walk cycle is switched here; talking, sitting and mini-game states that other
    // code plays are left alone while the character stands still.
    const std::string& state = a.currentState();
    if (inputMagnitude_ > 0.1f) {
        if (state != "Walking") a.play("Walking");
    } else if (state == "Walking") {
        a.play("Idle");
    }
}

void ThirdPersonController::reflect(Reflect<ThirdPersonController>& r) {
    r.op("addHealth", &ThirdPersonController::addHealth);
    r.op("resetHealth", &ThirdPersonController::resetHealth);
    r.op("takeDamage", &ThirdPersonController::takeDamage);
    r.op("setLockMovement", &ThirdPersonController::setLockMovement);
    r.field("currentHealth", &ThirdPersonController::currentHealth);
    r.field("maxHealth", &ThirdPersonController::maxHealth);
    r.field("walkSpeed", &ThirdPersonController::walkSpeed);
    r.field("lockMovement", &ThirdPersonController::lockMovement);
}
