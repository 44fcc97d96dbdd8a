#include "engine/render/character.h"

#include <cmath>

namespace eng {
namespace {

// Body measurements for a 1.8 m figure, metres; the whole figure scales with look.height.
constexpr float kHipY = 0.90f;
constexpr float kThigh = 0.45f, kShin = 0.43f;
constexpr float kShoulderY = 1.43f, kShoulderX = 0.25f;
constexpr float kUpperArm = 0.30f, kForearm = 0.27f;
constexpr float kHeadY = 1.64f, kHeadSize = 0.27f;

// Joint angles in degrees. Swing turns about X (negative lifts the limb forward, towards +Z);
// spread turns about Z away from the body.
struct Limb {
    float swing = 0, spread = 0, bend = 0;
};

struct Pose {
    Limb armL, armR, legL, legR;
    float bob = 0;       // body lift, metres
    float lean = 0;      // torso pitch, degrees forward
    float headNod = 0;   // head pitch, degrees down
    float headTurn = 0;  // head yaw, degrees
    float sitDrop = 0;   // hips lowered onto a seat, metres
};

Pose poseAt(CharacterPose pose, float t) {
    Pose p;
    const float tau = 2.0f * kPi;
    switch (pose) {
        case CharacterPose::Idle: {
            float breathe = std::sin(t * tau * 0.35f);
            p.bob = 0.006f * breathe;
            p.armL.spread = p.armR.spread = 6 + 1.5f * breathe;
            p.armL.bend = p.armR.bend = -8;
            break;
        }
        case CharacterPose::Walking: {
            // One stride (two steps) per second at walking pace.
            float s = std::sin(t * tau);
            p.legL.swing = -28 * s;
            p.legR.swing = 28 * s;
            // The knee folds while the leg swings forward and straightens for the heel strike.
            float c = std::cos(t * tau);
            p.legL.bend = 35 * std::max(0.0f, c);
            p.legR.bend = 35 * std::max(0.0f, -c);
            p.armL.swing = 24 * s;
            p.armR.swing = -24 * s;
            p.armL.bend = p.armR.bend = -18;
            p.armL.spread = p.armR.spread = 5;
            p.bob = 0.025f * std::fabs(std::cos(t * tau));
            p.lean = 3;
            break;
        }
        case CharacterPose::Talking: {
            float g = std::sin(t * tau * 0.8f);
            p.headNod = 6 * std::sin(t * tau * 1.3f);
            p.headTurn = 8 * std::sin(t * tau * 0.4f);
            p.armR.swing = -35 - 10 * g;
            p.armR.bend = -65 + 20 * g;
            p.armR.spread = 10;
            p.armL.spread = 6;
            p.armL.bend = -8;
            break;
        }
        case CharacterPose::Sitting:
            p.sitDrop = kHipY - kShin - 0.04f;
            p.legL.swing = p.legR.swing = -90;
            p.legL.bend = p.legR.bend = 90;
            p.legL.spread = p.legR.spread = 4;
            p.armL.swing = p.armR.swing = -35;
            p.armL.bend = p.armR.bend = -40;
            p.bob = 0.004f * std::sin(t * tau * 0.35f);
            break;
        case CharacterPose::Throwing: {
            // Wind up behind the head, then snap forward, once a second.
            float phase = std::fmod(std::max(t, 0.0f), 1.0f);
            float k = phase < 0.6f ? phase / 0.6f : 1.0f - (phase - 0.6f) / 0.4f;
            p.armR.swing = -150 - 35 * k;
            p.armR.bend = -30 * k;
            p.armR.spread = 12;
            p.armL.swing = -40;
            p.armL.spread = 10;
            p.legL.swing = -12;
            p.legR.swing = 10;
            p.lean = -4 * k;
            break;
        }
        case CharacterPose::Victory: {
            float hop = std::fabs(std::sin(t * tau * 1.2f));
            p.armL.swing = p.armR.swing = -172;
            p.armL.spread = p.armR.spread = 22 + 6 * hop;
            p.armL.bend = p.armR.bend = -10;
            p.bob = 0.08f * hop;
            p.legL.bend = p.legR.bend = 12 * hop;
            break;
        }
    }
    return p;
}

// The right arm held out in front, forearm about level, for a figure that holds something;
// throwing and cheering keep their own swing so the item goes with the hand.
void holdOut(Pose& p, CharacterPose pose) {
    if (pose == CharacterPose::Throwing || pose == CharacterPose::Victory) return;
    p.armR.swing = -30;
    p.armR.bend = -55;
    p.armR.spread = 6;
}

Mat4 trs(Vec3 t, Quat r = {}, Vec3 s = Vec3::one()) {
    return Mat4::trs(t, r, s);
}

// A capsule of `length` and `thickness` hanging from the joint frame's origin along -Y.
Mat4 segment(const Mat4& joint, float length, float thickness) {
    return joint * trs({0, -length * 0.5f, 0}, {}, {thickness, length * 0.5f, thickness});
}

// Spread first, then swing: the swing about X keeps the sideways lean, so a raised arm still
// points away from the head.
Quat limbRotation(const Limb& l, float side) {
    return Quat::angleAxis(l.swing, Vec3::right()) *
           Quat::angleAxis(l.spread * side, Vec3::forward());
}

struct Skeleton {
    Pose pose;
    Mat4 body, pelvis, spine;
};

Skeleton skeleton(const Mat4& root, CharacterPose pose, float animSeconds,
                  const CharacterLook& look) {
    Skeleton k;
    k.pose = poseAt(pose, animSeconds);
    if (look.holding) holdOut(k.pose, pose);
    const float scale = look.height > 0 ? look.height / 1.8f : 1.0f;
    k.body = root * trs({}, {}, Vec3::one() * scale);
    // Sitting lowers the hips and keeps the feet on the ground.
    k.pelvis = k.body * trs({0, kHipY - k.pose.sitDrop + k.pose.bob, 0});
    k.spine = k.pelvis * trs({}, Quat::angleAxis(k.pose.lean, Vec3::right()));
    return k;
}

Mat4 shoulderFrame(const Skeleton& k, float side) {
    const Limb& arm = side < 0 ? k.pose.armL : k.pose.armR;
    return k.spine * trs({kShoulderX * side, kShoulderY - kHipY, 0}, limbRotation(arm, side));
}

Mat4 elbowFrame(const Mat4& shoulder, const Limb& arm) {
    return shoulder * trs({0, -kUpperArm, 0}, Quat::angleAxis(arm.bend, Vec3::right()));
}

}  // namespace

Mat4 characterGrip(const Mat4& root, CharacterPose pose, float animSeconds,
                   const CharacterLook& look) {
    const Skeleton k = skeleton(root, pose, animSeconds, look);
    const Mat4 elbow = elbowFrame(shoulderFrame(k, 1), k.pose.armR);
    // The forearm runs down the elbow's -Y; turned a quarter about X, the fist's top is +Y.
    return elbow * trs({0, -kForearm - 0.02f, 0}, Quat::angleAxis(90, Vec3::right()));
}

int buildCharacter(const Mat4& root, CharacterPose pose, float animSeconds,
                   const CharacterLook& look, CharacterPart (&out)[kCharacterParts]) {
    int n = 0;
    auto add = [&](Primitive prim, const Mat4& m, const Color& c) {
        if (n < kCharacterParts) out[n++] = {prim, m, c};
    };
    const Skeleton k = skeleton(root, pose, animSeconds, look);
    const Pose& p = k.pose;
    const Mat4& body = k.body;

    if (look.blobShadow)
        add(Primitive::Cylinder, body * trs({0, 0.006f, 0.02f}, {}, {0.62f, 0.004f, 0.5f}),
            Color{0, 0, 0, 0.28f});

    // Legs hang from the hips.
    const Mat4& pelvis = k.pelvis;
    for (float side : {-1.0f, 1.0f}) {
        const Limb& leg = side < 0 ? p.legL : p.legR;
        Mat4 hip = pelvis * trs({0.1f * side, 0, 0}, limbRotation(leg, side));
        add(Primitive::Capsule, segment(hip, kThigh + 0.06f, 0.16f), look.pants);
        Mat4 knee = hip * trs({0, -kThigh, 0}, Quat::angleAxis(leg.bend, Vec3::right()));
        add(Primitive::Capsule, segment(knee, kShin + 0.04f, 0.13f), look.pants);
        Mat4 ankle =
            knee * trs({0, -kShin, 0}, Quat::angleAxis(-leg.bend - leg.swing, Vec3::right()));
        add(Primitive::Box, ankle * trs({0, -0.01f, 0.05f}, {}, {0.11f, 0.07f, 0.25f}), look.shoes);
    }

    // Torso, neck and head lean together from the hips.
    const Mat4& spine = k.spine;
    add(Primitive::Box, spine * trs({0, 0.03f, 0}, {}, {0.34f, 0.14f, 0.2f}), look.pants);
    add(Primitive::Capsule, spine * trs({0, 0.32f, 0}, {}, {0.44f, 0.24f, 0.25f}), look.shirt);
    add(Primitive::Cylinder, spine * trs({0, kHeadY - kHipY - 0.15f, 0}, {}, {0.1f, 0.05f, 0.1f}),
        look.skin);
    const Mat4 head =
        spine * trs({0, kHeadY - kHipY, 0}, Quat::angleAxis(p.headTurn, Vec3::up()) *
                                                Quat::angleAxis(p.headNod, Vec3::right()));
    add(Primitive::Sphere, head * trs({}, {}, {kHeadSize * 0.92f, kHeadSize, kHeadSize}),
        look.skin);
    add(Primitive::Sphere, head * trs({0, 0.055f, -0.02f}, {}, {0.27f, 0.2f, 0.27f}), look.hair);
    // Flat eyes set into the face: they show in front but never stand out of the head's outline
    // when it is seen from the side.
    const Color eye{0.08f, 0.08f, 0.1f};
    for (float side : {-1.0f, 1.0f})
        add(Primitive::Sphere,
            head * trs({0.043f * side, 0.012f, 0.12f}, {}, {0.03f, 0.038f, 0.016f}), eye);
    add(Primitive::Sphere, head * trs({0, -0.03f, 0.13f}, {}, {0.035f, 0.04f, 0.04f}), look.skin);

    for (float side : {-1.0f, 1.0f}) {
        const Limb& arm = side < 0 ? p.armL : p.armR;
        const Mat4 shoulder = shoulderFrame(k, side);
        add(Primitive::Capsule, segment(shoulder, kUpperArm + 0.05f, 0.11f), look.shirt);
        const Mat4 elbow = elbowFrame(shoulder, arm);
        add(Primitive::Capsule, segment(elbow, kForearm, 0.09f), look.skin);
        add(Primitive::Sphere, elbow * trs({0, -kForearm - 0.02f, 0}, {}, Vec3::one() * 0.1f),
            look.skin);
    }
    return n;
}

}  // namespace eng
