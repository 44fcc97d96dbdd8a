/*
 * Turns player input into motion in two ways. Movement polls the axes in each update and applies
 * them at once to its object, the animator and the camera pivot. CameraScript holds a current
 * move, set by its button handlers, and fixedUpdate applies it until another handler replaces it.
 * In both, start() has to come first: it finds the pivot and animator, or takes over the angles
 * that later turns build on. The reflect functions register fields and handlers under string
 * names, which must be kept in step with the members by hand.
 */
#include "camera/camera_controls.h"

#include <algorithm>

#include "core/scene_fault.h"
#include "engine/runtime/runtime.h"

// ---- Movement ----------------------------------------------------------------------------------

void Movement::start() {
    // child(1) is the second child, hence at least two are needed. After a fault update() still
    // walks and turns the object, and pitches the pivot only if cameraRot was already set.
    if (transform().childCount() > 1)
        cameraRot = &transform().child(1).gameObject();
    else
        reportSceneFault(*this, "cameraRot", "has no second child to be", "finding the pivot");
    // anim is overwritten in both cases, so a value from scene data does not outlive start().
    eng::GameObject* a = getAnim.get();
    anim = a ? a->getComponent<eng::Animator>() : nullptr;
    if (!anim)
        reportSceneFault(*this, "getAnim", a ? "has no Animator" : "is not set",
                         "finding the animator");
}

void Movement::update() {
    const eng::Input& in = eng::rt().input();
    const float h = in.getAxis("Horizontal"), v = in.getAxis("Vertical");
    if (eng::Animator* a = anim.get()) {
        a->setFloat("VelocityX", h);
        a->setFloat("VelocityY", v);
    }
    const float lookX = in.getAxis("Mouse X"), lookY = in.getAxis("Mouse Y");
    // Per frame, as the values were tuned: no frame-time scaling.
    eng::Transform& t = transform();
    // The move comes before the turn, so it follows the heading left by the previous frame. With
    // speed 0.1 and full forward input, 60 frames cover 6 units, however long they take.
    t.translate(t.transformDirection({h * speed, 0, v * speed}));
    t.rotate({0, lookX * cameraRotSpeed, 0});
    angle -= lookY * cameraRotSpeed;
    // The clamp applies to the written pitch alone: with a maximum of 60 and angle at 75, the next
    // 15 degrees of opposite input show nothing. std::clamp requires rotClampMin not to exceed
    // rotClampMax.
    if (eng::GameObject* pivot = cameraRot.get())
        pivot->transform().setLocalEulerAngles({std::clamp(angle, rotClampMin, rotClampMax), 0, 0});
}

void Movement::reflect(eng::Reflect<Movement>& r) {
    r.field("speed", &Movement::speed);
    r.field("cameraRotSpeed", &Movement::cameraRotSpeed);
    r.field("rotClampMin", &Movement::rotClampMin);
    r.field("rotClampMax", &Movement::rotClampMax);
    r.field("rot", &Movement::rot);
    r.field("cameraRot", &Movement::cameraRot);
    r.field("getAnim", &Movement::getAnim);
    r.field("anim", &Movement::anim);
    r.field("angle", &Movement::angle);
}

// ---- CameraScript ------------------------------------------------------------------------------

void CameraScript::start() {
    // Roll is dropped here. From now on the two totals are the source of the rotation, so a
    // heading set elsewhere is overwritten at the next left or right move.
    const eng::Vec3 e = transform().eulerAngles();
    m_totalXAngleDeg = e.x;
    m_totalYAngleDeg = e.y;
    transform().setEulerAngles({m_totalXAngleDeg, m_totalYAngleDeg, 0});
}

void CameraScript::fixedUpdate() {
    const float dt = static_cast<float>(eng::rt().time().deltaTime);
    eng::Transform& t = transform();
    switch (m_move) {
        case Move::Forward:
            // forward() includes the pitch, so a camera tilted down also sinks as it advances.
            t.setPosition(t.position() + t.forward() * (speed * dt));
            break;
        case Move::Backward:
            t.setPosition(t.position() - t.forward() * (speed * dt));
            break;
        case Move::Left:
            // At 100 degrees per second a step of 0.02 s turns 2 degrees. The total is not wrapped
            // at 360.
            m_totalYAngleDeg -= dt * angularSpeed;
            t.setEulerAngles({m_totalXAngleDeg, m_totalYAngleDeg, 0});
            break;
        case Move::Right:
            m_totalYAngleDeg += dt * angularSpeed;
            t.setEulerAngles({m_totalXAngleDeg, m_totalYAngleDeg, 0});
            break;
        case Move::None:
            break;
    }
}

void CameraScript::reflect(eng::Reflect<CameraScript>& r) {
    r.op("OnBtnForwDown", &CameraScript::OnBtnForwDown);
    r.op("OnBtnBackDown", &CameraScript::OnBtnBackDown);
    r.op("OnBtnLeftDown", &CameraScript::OnBtnLeftDown);
    r.op("OnBtnRightDown", &CameraScript::OnBtnRightDown);
    r.op("BtnStop", &CameraScript::BtnStop);
    r.field("speed", &CameraScript::speed);
    r.field("angularSpeed", &CameraScript::angularSpeed);
    r.field("m_totalXAngleDeg", &CameraScript::m_totalXAngleDeg);
    r.field("m_totalYAngleDeg", &CameraScript::m_totalYAngleDeg);
    r.field("m_move", &CameraScript::m_move);
}

// ---- GameControl -------------------------------------------------------------------------------

void GameControl::update() {
    if (eng::rt().input().getKey(eng::KeyCode::Escape)) eng::rt().quit();
}

void GameControl::reflect(eng::Reflect<GameControl>& r) {
    r.field("onMobileOnly", &GameControl::onMobileOnly);
    r.field("infoUI", &GameControl::infoUI);
}
