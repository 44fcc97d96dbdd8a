/*
 * Checks the geometry the renderer draws, without opening a window. The first half measures meshes
 * from buildPrimitive at each level of detail and the level detailFor picks for a size on screen.
 * The second half builds characters with buildCharacter and measures the resulting parts by
 * sending points of the unit shapes through each part's matrix. Parts have no names, so the tests
 * find head, eyes and fist by shape, colour, size or position in the array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/character.h"
#include "engine/render/meshes.h"
#include "support/case_name.h"

namespace {

using eng::Primitive;
using eng::Vec3;

// A shape and the corners of the box it must fill exactly.
struct ShapeCase {
    Primitive primitive;
    Vec3 min, max;
};

// The int is the level of detail, 0 being the finest.
class PrimitiveShape : public testing::TestWithParam<std::tuple<ShapeCase, int>> {};

// Goes over the vertices first for size and normals, then over the triangles for their winding.
TEST_P(PrimitiveShape, has_the_unit_size_and_outward_normals_at_every_level_of_detail) {
    const auto& [expected, detail] = GetParam();
    const eng::MeshData mesh = eng::buildPrimitive(expected.primitive, detail);
    ASSERT_FALSE(mesh.indices.empty());
    // The triangle loop below steps by three and reads t + 1 and t + 2, which is in range only for
    // whole triangles.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Starts inside out, so the first vertex sets both corners.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const eng::MeshVertex& v : mesh.vertices) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v.pos[k]);
            hi[k] = std::max(hi[k], v.pos[k]);
        }
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
        // Every shape is convex around its centre, so normals point away from it.
        EXPECT_GE(eng::dot(v.normal, v.pos), -1e-4f);
    }
    // Coarser meshes must still touch the full box on every side, or a shape would shrink as its
    // detail drops.
    EXPECT_TRUE(eng::nearlyEqual(lo, expected.min, 1e-3f)) << lo.x << " " << lo.y << " " << lo.z;
    EXPECT_TRUE(eng::nearlyEqual(hi, expected.max, 1e-3f)) << hi.x << " " << hi.y << " " << hi.z;
    // Has to pass before the triangles are read: an index out of range ends the test here instead
    // of reading past the vertices.
    for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    // Clockwise from outside in a left-handed frame: the cross product of the edges points out.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const eng::MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const eng::MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const eng::MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        const Vec3 face = eng::cross(b.pos - a.pos, c.pos - a.pos);
        if (face.length() < 1e-7f) continue;  // the pole rows of a sphere meet in a point
        // Only the sign matters, so neither side is normalised. The vertex normals give the
        // outside even for the plane, where the direction from the centre lies in the surface and
        // would say nothing.
        EXPECT_GT(eng::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << t / 3;
    }
}

// Gives names such as "Sphere_detail2".
std::string shapeName(const testing::TestParamInfo<std::tuple<ShapeCase, int>>& param) {
    // Indexed by the enum's value, so the order must follow Primitive, and a new shape in the list
    // of cases needs a name here.
    static constexpr const char* kNames[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane"};
    return std::string(kNames[static_cast<int>(std::get<0>(param.param).primitive)]) + "_detail" +
           std::to_string(std::get<1>(param.param));
}

// Pairs each of the five shapes with each level; Range leaves out its end, so the last is
// kDetailLevels - 1.
INSTANTIATE_TEST_SUITE_P(
    Render, PrimitiveShape,
    testing::Combine(
        testing::Values(ShapeCase{Primitive::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                        ShapeCase{Primitive::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                        ShapeCase{Primitive::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                        ShapeCase{Primitive::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                        ShapeCase{Primitive::Plane, {-5, 0, -5}, {5, 0, 5}}),
        testing::Range(0, eng::kDetailLevels)),
    shapeName);

// How far inside a circle of `radiusPixels` the sphere's equator at `detail` runs, in pixels.
float outlineShortfall(int detail, float radiusPixels) {
    const eng::MeshData mesh = eng::buildPrimitive(Primitive::Sphere, detail);
    // Kept in mesh order, because the loop below takes neighbours in this list as neighbours on
    // the ring.
    std::vector<Vec3> equator;
    for (const eng::MeshVertex& v : mesh.vertices)
        if (std::fabs(v.pos.y) < 1e-5f) equator.push_back(v.pos);
    EXPECT_GE(equator.size(), 4u);
    float worst = 0;
    for (std::size_t i = 0; i + 1 < equator.size(); ++i) {
        // A straight edge between two points of a circle is farthest inside it at its middle. The
        // unit sphere has radius 0.5, so with 16 sides the middle lies at 0.49, or 0.981 of the
        // radius; at 20 pixels that is a gap of about 0.38.
        const Vec3 mid = (equator[i] + equator[i + 1]) * 0.5f;
        worst = std::max(worst, radiusPixels * (1 - mid.length() / 0.5f));
    }
    return worst;
}

TEST(LevelOfDetail, keeps_a_round_outline_within_half_a_pixel_and_coarsens_as_shapes_shrink) {
    EXPECT_EQ(eng::detailFor(1000), 0);
    EXPECT_EQ(eng::detailFor(0.5f), eng::kDetailLevels - 1);
    int previous = 0;
    // Shrinks the radius by a tenth each step, 400, 360, 324 and so on, and the level may only
    // stay or rise.
    for (float r = 400; r >= 0.25f; r *= 0.9f) {
        const int detail = eng::detailFor(r);
        EXPECT_GE(detail, previous) << "at " << r << " px";
        previous = detail;
        // Level 0 is left out: nothing finer exists, so at large sizes its gap may exceed the
        // limit.
        if (detail > 0) {
            EXPECT_LE(outlineShortfall(detail, r), 0.5f + 1e-3f) << "at " << r;
        }
    }
    // Makes sure the walk ended at the coarsest level, so the loop did cover the switches between
    // levels.
    EXPECT_EQ(previous, eng::kDetailLevels - 1);
    // Each coarser level has fewer triangles: it is worth drawing instead.
    for (int d = 1; d < eng::kDetailLevels; ++d)
        EXPECT_LT(eng::buildPrimitive(Primitive::Capsule, d).indices.size(),
                  eng::buildPrimitive(Primitive::Capsule, d - 1).indices.size());
}

// World-space bounds of a character's parts, from the parts' unit-shape corners.
struct Bounds {
    // Inside out, as an empty box that the first point replaces.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

// Returns a box around the boxes of all parts. Round parts do not fill their corners, so the
// result can be somewhat larger than the figure, and the tests allow for that.
Bounds characterBounds(eng::CharacterPose pose, float t, const eng::Mat4& root = {},
                       float height = 1.8f) {
    eng::CharacterLook look;
    look.height = height;
    // Leaves only the body to be measured.
    look.blobShadow = false;
    eng::CharacterPart parts[eng::kCharacterParts];
    const int n = eng::buildCharacter(root, pose, t, look, parts);
    Bounds b;
    for (int i = 0; i < n; ++i) {
        const Primitive prim = parts[i].primitive;
        // Unit capsules and cylinders reach from -1 to 1 in height, the other shapes used here
        // from -0.5 to 0.5.
        const float hy = (prim == Primitive::Capsule || prim == Primitive::Cylinder) ? 1.0f : 0.5f;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-hy, hy})
                for (float z : {-0.5f, 0.5f}) {
                    // All eight corners are needed, as a turned part can have any of them
                    // outermost.
                    const Vec3 p = parts[i].model.transformPoint({x, y, z});
                    for (int k = 0; k < 3; ++k) {
                        b.lo[k] = std::min(b.lo[k], p[k]);
                        b.hi[k] = std::max(b.hi[k], p[k]);
                    }
                }
    }
    return b;
}

TEST(Character, stands_about_the_requested_height_on_its_root) {
    // Tolerances grow with the figure: at 1.8 the top may be off by 0.144 and the feet by 0.072,
    // and the width must stay below 0.81. The second height shows that the figure scales as a
    // whole.
    for (float height : {1.8f, 1.2f}) {
        const Bounds b = characterBounds(eng::CharacterPose::Idle, 0, {}, height);
        EXPECT_NEAR(b.hi.y, height, 0.08f * height);
        EXPECT_NEAR(b.lo.y, 0.0f, 0.04f * height);
        EXPECT_LT(b.hi.x - b.lo.x, 0.45f * height);
    }
}

// Compares each pose with the idle one, so the limits are differences and do not depend on the
// exact proportions.
TEST(Character, poses_move_the_limbs_the_way_they_are_named) {
    const Bounds idle = characterBounds(eng::CharacterPose::Idle, 0);
    const Bounds victory = characterBounds(eng::CharacterPose::Victory, 0);
    const Bounds throwing = characterBounds(eng::CharacterPose::Throwing, 0.3f);
    const Bounds sitting = characterBounds(eng::CharacterPose::Sitting, 0);
    EXPECT_GT(victory.hi.y, idle.hi.y + 0.2f) << "arms up above the head";
    EXPECT_GT(throwing.hi.y, idle.hi.y + 0.2f) << "throwing arm raised";
    EXPECT_LT(sitting.hi.y, idle.hi.y - 0.3f) << "sitting is lower";
    EXPECT_GT(sitting.hi.z, idle.hi.z + 0.25f) << "thighs reach forward when sitting";
    EXPECT_NEAR(sitting.lo.y, 0.0f, 0.06f) << "feet stay on the ground";

    // Walking swings the legs: half a stride apart, the forward reach changes side.
    const Bounds a = characterBounds(eng::CharacterPose::Walking, 0.25f);
    EXPECT_GT(a.hi.z, idle.hi.z + 0.1f);
}

// What a figure holds is drawn in the grip's frame, so the grip must sit in the right fist
// whatever the pose, and a figure that holds something holds it out in front of it.
TEST(Character, the_grip_sits_in_the_right_fist_in_every_pose) {
    // Moved and turned, so a grip that ignored the root would land away from the fist.
    const eng::Mat4 root =
        eng::Mat4::trs({2, 0, -1}, eng::Quat::angleAxis(30, Vec3::up()), Vec3::one());
    struct Case {
        eng::CharacterPose pose;
        float t;
    };
    for (const Case c :
         {Case{eng::CharacterPose::Idle, 0}, Case{eng::CharacterPose::Walking, 0.3f},
          Case{eng::CharacterPose::Talking, 0.5f}, Case{eng::CharacterPose::Sitting, 0},
          Case{eng::CharacterPose::Throwing, 0.3f}, Case{eng::CharacterPose::Victory, 0.2f}}) {
        // Holding changes how the arm is posed, so the grip must follow it in both states.
        for (const bool holding : {false, true}) {
            eng::CharacterLook look;
            look.holding = holding;
            eng::CharacterPart parts[eng::kCharacterParts];
            const int n = eng::buildCharacter(root, c.pose, c.t, look, parts);
            // The right arm comes last: upper arm, forearm, fist.
            const Vec3 fist = parts[n - 1].model.transformPoint({});
            // Takes the same root, pose, time and look as buildCharacter above; with any of them
            // different the two would describe different arms.
            const Vec3 grip = eng::characterGrip(root, c.pose, c.t, look).transformPoint({});
            EXPECT_LT((grip - fist).length(), 0.03f)
                << static_cast<int>(c.pose) << (holding ? " holding" : "");
        }
    }
    // Idle: the hand hangs by the side; holding, the fist is out in front at waist height,
    // with the top of the fist turned up.
    const eng::Mat4 none{};
    eng::CharacterLook hands;
    eng::CharacterLook holds;
    holds.holding = true;
    // With an identity root, z reads directly as the reach forward and y as the height above the
    // ground.
    const eng::Mat4 hanging = eng::characterGrip(none, eng::CharacterPose::Idle, 0, hands);
    const eng::Mat4 held = eng::characterGrip(none, eng::CharacterPose::Idle, 0, holds);
    EXPECT_LT(hanging.transformPoint({}).z, 0.12f);
    EXPECT_GT(held.transformPoint({}).z, 0.3f);
    EXPECT_GT(held.transformPoint({}).y, 0.9f);
    // The grip's own up axis, taken as a direction. Above 0.9 means it leans less than about 26
    // degrees from vertical.
    EXPECT_GT(held.transformVector({0, 1, 0}).normalized().y, 0.9f);
}

TEST(Character, faces_the_root_forward_and_follows_its_rotation) {
    // The eyes are the small dark spheres; they sit in front of the head along +Z.
    eng::CharacterPart parts[eng::kCharacterParts];
    // Position and turn together: an eye placed without the rotation would be off in z instead of
    // x.
    const eng::Mat4 turned =
        eng::Mat4::trs({3, 0, 4}, eng::Quat::angleAxis(90, Vec3::up()), Vec3::one());
    eng::CharacterLook look;
    look.blobShadow = false;
    const int n = eng::buildCharacter(turned, eng::CharacterPose::Idle, 0, look, parts);
    int eyes = 0;
    for (int i = 0; i < n; ++i) {
        // Eyes are told apart by dark colour and by height, which works because the root stands at
        // y = 0.
        if (parts[i].color.r > 0.2f) continue;
        const Vec3 p = parts[i].model.transformPoint({});
        if (p.y < 1.5f) continue;  // shoes are dark too
        ++eyes;
        // Turned 90 degrees about Y, forward (+Z) becomes +X.
        EXPECT_GT(p.x - 3.0f, 0.08f);
    }
    EXPECT_EQ(eyes, 2);
}

// How far out of the head a figure's eyes reach, in head radii from the head's centre (1 is on
// its surface): the farthest and the nearest points of the eyes' surfaces.
struct EyeReach {
    // Counted so that a caller can tell real distances from the starting values, which remain when
    // no eye is found.
    int eyes = 0;
    float farthest = 0, nearest = 1e9f;
};

// Finds the head, then measures points on the eyes' surfaces in the head's own proportions, so a
// stretched or tilted head gives comparable numbers.
EyeReach eyeReach(eng::CharacterPose pose, float t) {
    eng::CharacterLook look;
    look.blobShadow = false;
    eng::CharacterPart parts[eng::kCharacterParts];
    const int n = eng::buildCharacter({}, pose, t, look, parts);
    // The length a unit axis has after the part's matrix, which for a unit sphere is its diameter
    // along that axis.
    auto axisLength = [](const eng::Mat4& m, Vec3 axis) {
        return m.transformVector(axis).length();
    };
    // The head is the largest skin-coloured sphere.
    const eng::CharacterPart* head = nullptr;
    // Other skin-coloured spheres may be among the parts, so the tallest wins; on a tie the first
    // one stays.
    for (int i = 0; i < n; ++i)
        if (parts[i].primitive == Primitive::Sphere && parts[i].color == look.skin &&
            (!head || axisLength(parts[i].model, {0, 1, 0}) > axisLength(head->model, {0, 1, 0})))
            head = &parts[i];
    EyeReach reach;
    // Returns zero eyes, which the test's count check turns into a failure.
    if (!head) return reach;
    const Vec3 centre = head->model.transformPoint({});
    // The head's axes in the world, each as long as the head's diameter in that direction.
    const Vec3 axes[3] = {head->model.transformVector({1, 0, 0}),
                          head->model.transformVector({0, 1, 0}),
                          head->model.transformVector({0, 0, 1})};
    for (int i = 0; i < n; ++i) {
        // The eyes are the small dark spheres.
        if (parts[i].primitive != Primitive::Sphere || parts[i].color.r > 0.2f) continue;
        ++reach.eyes;
        // Samples 16 directions around by 9 heights from pole to pole, both 22.5 degrees apart:
        // 144 points per eye.
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b <= 8; ++b) {
                const float lon = a * 6.2832f / 16, lat = b * 3.1416f / 8 - 1.5708f;
                const Vec3 onEye{0.5f * std::cos(lat) * std::cos(lon), 0.5f * std::sin(lat),
                                 0.5f * std::cos(lat) * std::sin(lon)};
                const Vec3 d = parts[i].model.transformPoint(onEye) - centre;
                float r2 = 0;
                for (const Vec3& axis : axes) {
                    // The first division gives the position along the axis in unit-sphere
                    // coordinates, the second turns it into radii. On an axis 0.2 long, a point
                    // 0.1 out gives 0.02 / 0.04 = 0.5, then 1: on the surface. This needs the
                    // three axes to be perpendicular.
                    const float q = eng::dot(d, axis) / eng::dot(axis, axis) / 0.5f;
                    r2 += q * q;
                }
                reach.farthest = std::max(reach.farthest, std::sqrt(r2));
                reach.nearest = std::min(reach.nearest, std::sqrt(r2));
            }
    }
    return reach;
}

// A pose and the moment in it to look at.
struct PoseCase {
    eng::CharacterPose pose;
    float seconds;
};

// Without a default label a compiler can warn when a new pose is not handled; the return after the
// switch serves values outside the enum.
std::string poseName(eng::CharacterPose p) {
    switch (p) {
        case eng::CharacterPose::Idle:
            return "idle";
        case eng::CharacterPose::Walking:
            return "walking";
        case eng::CharacterPose::Talking:
            return "talking";
        case eng::CharacterPose::Sitting:
            return "sitting";
        case eng::CharacterPose::Throwing:
            return "throwing";
        case eng::CharacterPose::Victory:
            return "victory";
    }
    return "pose";
}

// Each case poses one figure and measures its eyes against its head.
class FigureEyes : public testing::TestWithParam<PoseCase> {};

// Some part of the eyes must pass the head's surface, by less than 4% of its radius, and some part
// must lie under it, so that the eyes are set into the head.
TEST_P(FigureEyes, show_in_front_but_stay_inside_the_heads_outline) {
    const EyeReach reach = eyeReach(GetParam().pose, GetParam().seconds);
    // With no eyes found the distances below would be the starting values, so the test stops here.
    ASSERT_EQ(reach.eyes, 2);
    EXPECT_GT(reach.farthest, 1.0f) << "the eyes are hidden inside the head";
    EXPECT_LT(reach.farthest, 1.04f) << "the eyes stand out of the head";
    EXPECT_LT(reach.nearest, 1.0f) << "the eyes float in front of the face";
}

INSTANTIATE_TEST_SUITE_P(Poses, FigureEyes,
                         testing::Values(PoseCase{eng::CharacterPose::Idle, 0},
                                         PoseCase{eng::CharacterPose::Talking, 0.7f},
                                         PoseCase{eng::CharacterPose::Walking, 0.3f},
                                         PoseCase{eng::CharacterPose::Sitting, 0}),
                         testsupport::caseNames([](const PoseCase& c) {
                             return poseName(c.pose) + "_at_" + testsupport::num(c.seconds) + "_s";
                         }));

}  // namespace
