/*
 * Checks how a PhysicsWorld treats ids that name no live body and descriptions that cannot become
 * a body. expectInert runs setters and getters through such an id, both before a body exists and
 * after a slot has been reused. badDescs feeds the parameterised InvalidDesc test, which captures
 * the log around createBody to see that a refusal is reported once. The last test takes a mesh
 * that was accepted and tries to switch it to a kind that is not allowed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "helpers.h"

using namespace eng;
using physics_test::box;
using physics_test::position;
using physics_test::sphere;

namespace {

// Every call with this id must do nothing and read back as zero.
void expectInert(PhysicsWorld& world, BodyId id) {
    EXPECT_FALSE(world.valid(id));
    world.setEnabled(id, false);
    world.setTrigger(id, true);
    world.setKinematic(id, true);
    world.setUseGravity(id, false);
    world.setMass(id, 3);
    world.setPose(id, {1, 2, 3}, Quat::angleAxis(30, Vec3::up()));
    world.setVelocity(id, {1, 1, 1});
    world.setAngularVelocity(id, {1, 1, 1});
    world.addForce(id, {1, 1, 1}, ForceMode::Impulse);
    world.addTorque(id, {1, 1, 1}, ForceMode::Impulse);
    world.destroyBody(id);
    // The outputs start out non-zero, so the checks below pass only if getPose really writes a
    // zero position and an identity rotation for a dead id.
    Vec3 p{5, 5, 5};
    Quat r{0.5f, 0.5f, 0.5f, 0.5f};
    world.getPose(id, p, r);
    EXPECT_EQ(p, Vec3{});
    EXPECT_EQ(dot(r, Quat::identity()), 1.0f);
    EXPECT_EQ(world.velocity(id), Vec3{});
    EXPECT_EQ(world.angularVelocity(id), Vec3{});
    EXPECT_EQ(world.userData(id), 0u);
    EXPECT_FALSE(world.enabled(id));
}

TEST(Handles, zero_and_stale_ids_are_harmless_and_never_reach_a_reused_slot) {
    PhysicsWorld world;
    world.setGravity({0, 0, 0});
    expectInert(world, BodyId{});
    // No body exists yet, so index 12345 lies beyond any slot in use, while its generation is not
    // zero.
    expectInert(world, BodyId{12345, 1});

    BodyDesc d = sphere({0, 0, 0}, 0.5f);
    d.userData = 1;
    BodyId old = world.createBody(d);
    world.destroyBody(old);
    world.destroyBody(old);  // twice is fine
    EXPECT_EQ(world.bodyCount(), 0u);

    d.userData = 2;
    d.position = {4, 0, 0};
    BodyId fresh = world.createBody(d);
    ASSERT_TRUE(world.valid(fresh));
    EXPECT_EQ(fresh.index, old.index);  // the slot is reused, the generation tells them apart
    EXPECT_NE(fresh, old);
    expectInert(world, old);
    // With gravity off, one step brings out an effect that the stale calls might have queued on
    // the new body, such as a force, in its pose or velocity.
    world.step(0.02f);
    EXPECT_TRUE(world.valid(fresh));
    EXPECT_TRUE(world.enabled(fresh));
    EXPECT_EQ(world.userData(fresh), 2u);
    EXPECT_TRUE(nearlyEqual(position(world, fresh), {4, 0, 0}));
    EXPECT_EQ(world.velocity(fresh), Vec3{});
    EXPECT_EQ(world.bodyCount(), 1u);
}

struct BadDesc {
    const char* name;
    BodyDesc desc;
};

BodyDesc mesh(std::vector<int> indices, BodyKind kind = BodyKind::Static) {
    BodyDesc d;
    d.kind = kind;
    d.shape.type = ShapeType::Mesh;
    // Three vertices make 0 to 2 the valid indices, so the case with index 3 is exactly one past
    // the end.
    d.shape.meshVertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    d.shape.meshIndices = std::move(indices);
    return d;
}

// Each description breaks a usable shape in one respect, so that a body wrongly accepted points at
// the one check concerned.
std::vector<BadDesc> badDescs() {
    BodyDesc massless = sphere({}, 0.5f);
    massless.mass = 0;
    BodyDesc negative = sphere({}, 0.5f);
    negative.mass = -1;
    BodyDesc flatScale = box({}, {1, 1, 1});
    flatScale.scale = {1, 0, 1};
    BodyDesc noRadius = sphere({}, 0);
    BodyDesc flatBox = box({}, {1, 0, 1});
    BodyDesc nanPos = box({NAN, 0, 0}, {1, 1, 1});
    BodyDesc flatCapsule = physics_test::capsule({}, 0.5f, 0);
    return {
        {"dynamic_without_mass", massless},
        {"dynamic_with_negative_mass", negative},
        {"mesh_index_out_of_range", mesh({0, 1, 3})},
        {"mesh_negative_index", mesh({0, -1, 2})},
        {"mesh_partial_triangle", mesh({0, 1})},
        {"mesh_without_triangles", mesh({})},
        {"dynamic_mesh", mesh({0, 1, 2}, BodyKind::Dynamic)},
        {"zero_scale", flatScale},
        {"zero_radius", noRadius},
        {"zero_box_extent", flatBox},
        {"zero_capsule_height", flatCapsule},
        {"nan_position", nanPos},
    };
}

void PrintTo(const BadDesc& c, std::ostream* os) {
    *os << c.name;
}

class InvalidDesc : public ::testing::TestWithParam<BadDesc> {};

TEST_P(InvalidDesc, is_refused_with_a_logged_error) {
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    PhysicsWorld world;
    BodyId id = world.createBody(GetParam().desc);
    // Taken off before the first assertion, because a failing ASSERT returns early and would leave
    // the sink registered for later tests.
    log::removeSink(sink);
    EXPECT_FALSE(id);
    EXPECT_EQ(world.bodyCount(), 0u);
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_EQ(sink->lines[0].level, LogLevel::Error);
    EXPECT_NE(sink->lines[0].text.find("createBody"), std::string::npos) << sink->lines[0].text;
    world.step(0.02f);  // a refused body leaves nothing behind
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidDesc, ::testing::ValuesIn(badDescs()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Handles, static_mesh_is_accepted_and_cannot_turn_dynamic) {
    PhysicsWorld world;
    // The mesh starts out kinematic, which is allowed. Clearing the flag below asks for a dynamic
    // mesh, which badDescs expects to be refused, so the body must keep its kind and one line must
    // be logged.
    BodyDesc d = mesh({0, 1, 2}, BodyKind::Kinematic);
    BodyId id = world.createBody(d);
    ASSERT_TRUE(id);
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    world.setKinematic(id, false);
    log::removeSink(sink);
    EXPECT_EQ(world.kind(id), BodyKind::Kinematic);
    EXPECT_EQ(sink->lines.size(), 1u);
}

}  // namespace
