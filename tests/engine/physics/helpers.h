/*
 * Builds body descriptions for the physics tests and reads a body's position back. Fields not set
 * here keep BodyDesc's defaults. A kind left out makes a box static, a sphere dynamic and a
 * capsule kinematic, so a test that needs another kind must pass it.
 */
#pragma once
#include "engine/physics/physics.h"

namespace physics_test {

inline eng::BodyDesc box(eng::Vec3 pos, eng::Vec3 half,
                         eng::BodyKind kind = eng::BodyKind::Static) {
    eng::BodyDesc d;
    d.shape.type = eng::ShapeType::Box;
    d.shape.halfExtents = half;
    d.kind = kind;
    d.position = pos;
    return d;
}

inline eng::BodyDesc sphere(eng::Vec3 pos, float radius,
                            eng::BodyKind kind = eng::BodyKind::Dynamic) {
    eng::BodyDesc d;
    d.shape.type = eng::ShapeType::Sphere;
    d.shape.radius = radius;
    d.kind = kind;
    d.position = pos;
    return d;
}

inline eng::BodyDesc capsule(eng::Vec3 pos, float radius, float height,
                             eng::BodyKind kind = eng::BodyKind::Kinematic) {
    eng::BodyDesc d;
    d.shape.type = eng::ShapeType::Capsule;
    d.shape.radius = radius;
    // Counts the round caps too: radius 0.5 and height 3 leave a straight part of 2.
    d.shape.height = height;
    d.kind = kind;
    d.position = pos;
    return d;
}

inline eng::Vec3 position(const eng::PhysicsWorld& w, eng::BodyId id) {
    eng::Vec3 p;
    eng::Quat r;
    w.getPose(id, p, r);
    return p;
}

}  // namespace physics_test
