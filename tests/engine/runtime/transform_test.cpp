// Transforms through parent chains: world and local poses, re-parenting, directions, lookAt and
// the Euler helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/runtime.h"
#include "support/case_name.h"

using namespace eng;

namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    // Returns an AssertionResult rather than a bool, so a failed check prints both vectors.
    if (nearlyEqual(a, b, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}
::testing::AssertionResult same(Quat a, Quat b, float degrees = 0.01f) {
    // Rotations are compared by the angle between them, not by component, since a quaternion and
    // its negation describe the same rotation.
    float d = Quat::angle(a, b);
    if (d <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << d << " degrees";
}

class TransformTest : public ::testing::Test {
  protected:
    // root: at (10, 0, 0), turned 90 degrees about Y, scale 2
    //   mid: local (0, 1, 3), turned 90 degrees about X
    //     leaf: local (1, 0, 0)
    TransformTest()
        : root(rt.createObject("root")),
          mid(rt.createObject("mid", &root)),
          leaf(rt.createObject("leaf", &mid)) {
        root.transform().setLocalPosition({10, 0, 0});
        root.transform().setLocalRotation(Quat::euler(0, 90, 0));
        root.transform().setLocalScale({2, 2, 2});
        mid.transform().setLocalPosition({0, 1, 3});
        mid.transform().setLocalRotation(Quat::euler(90, 0, 0));
        leaf.transform().setLocalPosition({1, 0, 0});
    }
    // The members are initialised in the order they are declared, so the runtime must stay ahead
    // of the objects it creates, and each parent ahead of its child.
    Runtime rt;
    GameObject& root;
    GameObject& mid;
    GameObject& leaf;
};

TEST_F(TransformTest, world_pose_composes_rotation_scale_and_position_down_the_chain) {
    // Turned 90 about Y, local +Z points to world +X and local +X to world -Z.
    EXPECT_TRUE(near(mid.transform().position(), {10 + 6, 2, 0}));
    // The leaf's local +X is unchanged by the mid's turn about X, doubled by the root's scale and
    // turned to world -Z. That adds (0, 0, -2) to the mid's (16, 2, 0).
    EXPECT_TRUE(near(leaf.transform().position(), {16, 2, -2}));
    // The parent's rotation stands on the left. Swapping the two factors would give a different
    // rotation, as turns about different axes do not commute.
    EXPECT_TRUE(same(leaf.transform().rotation(), Quat::euler(0, 90, 0) * Quat::euler(90, 0, 0)));
    EXPECT_TRUE(near(leaf.transform().lossyScale(), {2, 2, 2}));
    // The matrix agrees with the point transform.
    Vec3 p{0.5f, -1, 2};
    EXPECT_TRUE(near(mid.transform().localToWorldMatrix().transformPoint(p),
                     mid.transform().transformPoint(p)));
}

// The stretch has to be applied after the child's turn, along the table's own axes. Scaling the
// cup's local offset by component first would leave x = 1 unstretched and put the cup at (0, 1,
// 0).
TEST(TransformScale, children_of_a_non_uniformly_scaled_parent_stay_on_its_stretched_axes) {
    Runtime rt;
    GameObject& table = rt.createObject("table");
    table.transform().setLocalScale({1, 2, 1});
    GameObject& turned = rt.createObject("turned", &table);
    turned.transform().setLocalRotation(Quat::euler(0, 0, 90));
    GameObject& cup = rt.createObject("cup", &turned);
    cup.transform().setLocalPosition({1, 0, 0});
    // Turned 90 about Z, the cup's local +X is the table's +Y, which the table stretches by 2.
    EXPECT_TRUE(near(cup.transform().position(), {0, 2, 0}));
    EXPECT_TRUE(near(turned.transform().localToWorldMatrix().transformPoint({1, 0, 0}), {0, 2, 0}));
    EXPECT_TRUE(near(turned.transform().inverseTransformPoint({0, 2, 0}), {1, 0, 0}));
    // The way back undoes the stretch and then the turn: 3 along the table's Y becomes 1.5, which
    // lies along the cup's local +X.
    cup.transform().setPosition({0, 3, 0});
    EXPECT_TRUE(near(cup.transform().localPosition(), {1.5f, 0, 0}));
}

TEST_F(TransformTest, setting_the_world_pose_under_a_rotated_parent_solves_the_local_values) {
    leaf.transform().setPosition({0, 0, 0});
    EXPECT_TRUE(near(leaf.transform().position(), {0, 0, 0}));
    // Guards against a setter that merely stores the world value as the local one, which would go
    // unnoticed under a parent with no pose of its own.
    EXPECT_FALSE(near(leaf.transform().localPosition(), {0, 0, 0}));
    Quat want = Quat::euler(30, 45, 10);
    leaf.transform().setRotation(want);
    EXPECT_TRUE(same(leaf.transform().rotation(), want));
    // World rotation is parent times local, so the local value is the parent's inverse times the
    // wanted rotation, with the inverse on the left.
    EXPECT_TRUE(
        same(leaf.transform().localRotation(), mid.transform().rotation().inverse() * want));
    // Setting the world pose does not disturb the parent.
    EXPECT_TRUE(near(mid.transform().position(), {16, 2, 0}));
}

// Both orders of the round trip are checked, on two depths of the chain, with the origin among the
// points so that an error in the offset alone shows up.
TEST_F(TransformTest, inverse_transform_point_undoes_transform_point) {
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-4, 0.5f, 7}}) {
        EXPECT_TRUE(
            near(leaf.transform().inverseTransformPoint(leaf.transform().transformPoint(p)), p));
        EXPECT_TRUE(
            near(mid.transform().transformPoint(mid.transform().inverseTransformPoint(p)), p));
    }
    // The mid is the leaf's parent, so the leaf's world position seen from the mid must be its
    // local position, (1, 0, 0).
    EXPECT_TRUE(near(mid.transform().inverseTransformPoint(leaf.transform().position()),
                     leaf.transform().localPosition()));
}

// Re-parenting: with keepWorld the world pose stays; without it the local values stay.
struct ReparentCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool toRoot;
    bool keepWorld;
};
class ReparentTest : public TransformTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, re_parenting_keeps_the_world_pose_or_the_local_values) {
    const ReparentCase c = GetParam();
    // The new parent differs from the old one in position, rotation and scale, so keeping the
    // wrong set of values fails in the cases that move the leaf under it.
    GameObject& other = rt.createObject("other");
    other.transform().setLocalPosition({-3, 4, 1});
    other.transform().setLocalRotation(Quat::euler(0, -60, 20));
    other.transform().setLocalScale({0.5f, 0.5f, 0.5f});

    Transform& t = leaf.transform();
    // Both poses are copied before the move, because afterwards the transform can report only the
    // new ones.
    const Vec3 wp = t.position(), lp = t.localPosition(), ws = t.lossyScale();
    const Quat wr = t.rotation(), lr = t.localRotation();
    const std::uint32_t version = t.version();
    t.setParent(c.toRoot ? nullptr : &other.transform(), c.keepWorld);

    EXPECT_EQ(t.parent(), c.toRoot ? nullptr : &other.transform());
    // The version must grow in all the cases, including those that keep the world pose, since the
    // local values or the parent have changed there.
    EXPECT_GT(t.version(), version);
    if (c.keepWorld) {
        EXPECT_TRUE(near(t.position(), wp));
        EXPECT_TRUE(same(t.rotation(), wr));
        // Keeping a world scale of 2 under a parent scaled by 0.5 takes a local scale of 4. Both
        // chains are scaled uniformly, so such a local scale exists.
        EXPECT_TRUE(near(t.lossyScale(), ws));
    } else {
        EXPECT_TRUE(near(t.localPosition(), lp));
        EXPECT_TRUE(same(t.localRotation(), lr));
        // The fixture leaves the leaf's own scale unset, so its local scale is still one.
        EXPECT_TRUE(near(t.localScale(), Vec3::one()));
    }
    // The old parent must let go of the child too, and the lookup by path below must find it in
    // its new place.
    EXPECT_EQ(mid.transform().childCount(), 0u);
    if (c.toRoot)
        EXPECT_EQ(rt.find("leaf"), &leaf);
    else
        EXPECT_EQ(rt.find("other/leaf"), &leaf);
}

INSTANTIATE_TEST_SUITE_P(Moves, ReparentTest,
                         ::testing::Values(ReparentCase{"ToOtherKeepingWorld", false, true},
                                           ReparentCase{"ToOtherKeepingLocal", false, false},
                                           ReparentCase{"ToRootKeepingWorld", true, true},
                                           ReparentCase{"ToRootKeepingLocal", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The request is refused and the hierarchy stays as it was. Accepting it would close a loop, and a
// walk up the parents would not end.
TEST_F(TransformTest, an_object_cannot_become_a_child_of_its_own_descendant) {
    root.transform().setParent(&leaf.transform());
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(leaf.transform().parent(), &mid.transform());
    EXPECT_TRUE(leaf.transform().isChildOf(root.transform()));
    EXPECT_FALSE(root.transform().isChildOf(leaf.transform()));
}

// The leaf's own active setting is not touched. Its state in the hierarchy follows its ancestors,
// so moving it back under an active object turns it on again.
TEST_F(TransformTest, re_parenting_under_an_inactive_object_deactivates_the_child) {
    GameObject& hidden = rt.createObject("hidden");
    hidden.setActive(false);
    leaf.transform().setParent(&hidden.transform());
    EXPECT_FALSE(leaf.activeInHierarchy());
    leaf.transform().setParent(&root.transform());
    EXPECT_TRUE(leaf.activeInHierarchy());
}

struct DirectionCase {
    // World angles in degrees; the three vectors after it are the unit directions expected for
    // them.
    Vec3 euler;
    Vec3 forward, right, up;
};
class DirectionTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionTest, forward_right_and_up_follow_the_world_rotation) {
    const DirectionCase c = GetParam();
    Runtime rt;
    GameObject& parent = rt.createObject("parent");
    parent.transform().setLocalScale({3, 1, 0.5f});  // scale must not leak into directions
    GameObject& o = rt.createObject("o", &parent);
    o.transform().setEulerAngles(c.euler);
    EXPECT_TRUE(near(o.transform().forward(), c.forward));
    EXPECT_TRUE(near(o.transform().right(), c.right));
    EXPECT_TRUE(near(o.transform().up(), c.up));
}

// Y up, +Z forward, +X right; positive pitch looks down, positive yaw turns right.
INSTANTIATE_TEST_SUITE_P(
    Rotations, DirectionTest,
    ::testing::Values(DirectionCase{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                      DirectionCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                      DirectionCase{{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                      DirectionCase{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                      DirectionCase{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}),
    testsupport::caseNames([](const DirectionCase& c) {
        return "euler_" + testsupport::num(c.euler.x) + "_" + testsupport::num(c.euler.y) + "_" +
               testsupport::num(c.euler.z);
    }));

// The leaf sits at (16, 2, -2) under turned and scaled parents, so lookAt has to solve a local
// rotation for a world direction. The targets lie on different sides, one of them level with it
// and one well below.
TEST_F(TransformTest, look_at_points_forward_at_the_target_with_up_kept_upward) {
    Transform& t = leaf.transform();
    for (Vec3 target : {Vec3{0, 0, 0}, Vec3{30, 2, -2}, Vec3{16, -5, -10}}) {
        t.lookAt(target);
        Vec3 want = (target - t.position()).normalized();
        EXPECT_TRUE(near(t.forward(), want));
        // A level right vector means there is no roll, and an up vector with positive y rules out
        // the upside-down solution.
        EXPECT_NEAR(dot(t.right(), Vec3::up()), 0, 1e-4);
        EXPECT_GT(t.up().y, 0);
    }
    // Looking at its own position changes nothing.
    Quat before = t.rotation();
    // The direction to the target has zero length here and cannot be normalised, so the rotation
    // must be kept.
    t.lookAt(t.position());
    EXPECT_TRUE(same(t.rotation(), before));
}

TEST(TransformEuler, euler_angles_round_trip_and_fold_into_0_to_360) {
    Runtime rt;
    Transform& t = rt.createObject("o").transform();
    struct Case {
        Vec3 in, out;
    };
    // Negative angles fold up by a full turn, -10 to 350, and 370 folds down to 10. The pitch of
    // 300 is the same as -60 and comes back as 300, not as a negative angle.
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                   Case{{0, 370, 0}, {0, 10, 0}}, Case{{45, 135, 270}, {45, 135, 270}},
                   Case{{300, 0, 0}, {300, 0, 0}}}) {
        t.setLocalEulerAngles(c.in);
        // The tolerance is 0.01 degrees, wider than the default, as these values are angles in
        // degrees that can run into the hundreds.
        EXPECT_TRUE(near(t.localEulerAngles(), c.out, 1e-2f))
            << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_TRUE(same(Quat::euler(t.localEulerAngles()), t.localRotation()));
    }
    // Rotating adds local Euler degrees.
    t.setLocalEulerAngles({0, 30, 0});
    t.rotate({0, 15, 0});
    EXPECT_TRUE(near(t.localEulerAngles(), {0, 45, 0}, 1e-2f));
    GameObject& child = rt.createObject("child", &t.gameObject());
    // The parent is at 45 degrees of yaw, so a world yaw of 90 leaves 45 for the local rotation.
    child.transform().setEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(child.transform().localEulerAngles(), {0, 45, 0}, 1e-2f));
    EXPECT_TRUE(near(child.transform().eulerAngles(), {0, 90, 0}, 1e-2f));
}

TEST(TransformEuler, angles_read_after_a_write_are_those_written_until_the_rotation_changes) {
    Runtime rt;
    GameObject& parent = rt.createObject("parent");
    Transform& t = rt.createObject("o").transform();
    // Past 90 degrees about x the conversion would give another triple for the same rotation.
    t.setLocalEulerAngles({120, -30, 400});
    // Compared exactly, not within a tolerance: the angles written come back folded into 0 to 360,
    // without a trip through the quaternion. A conversion would give a triple such as (60, 150,
    // 220), which is the same rotation.
    EXPECT_EQ(t.localEulerAngles(), (Vec3{120, 330, 40}));
    Quat q = t.localRotation();
    EXPECT_TRUE(same(Quat::euler(t.localEulerAngles()), q));

    struct Change {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to this plain function pointer
        // and receive what they need as arguments.
        void (*apply)(Transform& x, GameObject& parent);
    };
    const Change changes[] = {
        {"rotate",
         [](Transform& x, GameObject&) {
             // A turn by zero still counts as a change of rotation, so the written angles are
             // dropped although the object does not move.
             x.rotate({0, 0, 0});
         }},
        {"setLocalRotation",
         [](Transform& x, GameObject&) { x.setLocalRotation(x.localRotation()); }},
        {"setRotation", [](Transform& x, GameObject&) { x.setRotation(x.rotation()); }},
        {"setParent", [](Transform& x, GameObject& p) { x.setParent(&p.transform(), false); }},
    };
    for (const Change& c : changes) {
        // Detaches first and writes the angles second, because setParent itself makes the
        // transform forget them. Each change then starts from the same remembered triple.
        t.setParent(nullptr, false);
        t.setLocalEulerAngles({120, -30, 400});
        c.apply(t, parent);
        Vec3 converted = t.localEulerAngles();
        EXPECT_NE(converted.x, 120.0f) << c.name << ": converted, not the angles written";
        // None of the changes turns the object; setParent uses a parent with no rotation and keeps
        // the local values. The converted angles must therefore still describe the original
        // rotation.
        EXPECT_TRUE(same(Quat::euler(converted), q)) << c.name;
    }
}

// 100000 steps of 0.0036 degrees make 360. Each product of quaternions adds a little rounding,
// which without correction can pull the length away from 1 and distort the rotation.
TEST(TransformEuler, many_small_turns_keep_the_rotation_a_unit_one_on_its_course) {
    Runtime rt;
    Transform& t = rt.createObject("o").transform();
    for (int i = 0; i < 100000; ++i) t.rotate({0, 0.0036f, 0});  // one full turn in small steps
    Quat q = t.localRotation();
    EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    // The allowed error is 0.05 degrees, five times the default, as rounding in the angle itself
    // builds up over the steps.
    EXPECT_TRUE(same(q, Quat::euler(0, 360, 0), 0.05f));
}

TEST(TransformStore, a_transform_stays_where_it_is_while_objects_come_and_go) {
    Runtime rt;
    GameObject& first = rt.createObject("first");
    // Code may hold on to references to a transform, so its address must survive both the growth
    // of the store and the freeing of others. The loop creates 3000 objects and destroys 1500 of
    // them.
    Transform* at = &first.transform();
    first.transform().setLocalPosition({1, 2, 3});
    for (int i = 0; i < 3000; ++i) {
        GameObject& o = rt.createObject("o");
        if (i % 2) rt.destroy(o);
    }
    rt.frame(1.0 / 60);
    EXPECT_EQ(&first.transform(), at);
    EXPECT_EQ(first.transform().localPosition(), (Vec3{1, 2, 3}));
    // A new object must start at the origin even where it takes over the place of a destroyed one.
    EXPECT_EQ(rt.createObject("fresh").transform().localPosition(), Vec3{})
        << "a reused place starts as a new transform";
}

}  // namespace
