// The player among the classroom's furniture: walking into a desk, a chair or the teacher's
// desk stops at it from any side, and a free seat is still reached, sat on and left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/support/school_fixture.h"
#include "thirdperson/thirdperson.h"

using namespace school_test;

namespace {

class FurnitureTest : public LoadedSchoolTest {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        eng::prefs().setInt("Mission", 1);
        eng::prefs().setInt("startingpopup", 1);
        load();
        body = at("Player").getComponent<ThirdPersonController>();
        at("Player").getComponent<ThirdPersonInput>()->setEnabled(false);  // steered here
    }
    /// How far the capsule's footprint reaches into the box's, in metres (0 when apart).
    float overlap(const char* box) {
        auto* c = at(box).getComponent<eng::BoxCollider>();
        const eng::Transform& t = c->transform();
        eng::Vec3 p = t.inverseTransformPoint(body->transform().position() + eng::Vec3{0, 0.5f, 0});
        p = p - c->center;
        const float dx = std::max(0.0f, std::fabs(p.x) - c->size.x * 0.5f);
        const float dz = std::max(0.0f, std::fabs(p.z) - c->size.z * 0.5f);
        return std::max(0.0f, body->capsuleRadius - std::sqrt(dx * dx + dz * dz));
    }
    /// Walks from `from` along `direction` for `seconds`; the deepest overlap with `box` seen.
    float walk(eng::Vec3 from, eng::Vec3 direction, const char* box, double seconds = 1.5) {
        body->transform().setPosition(from);
        body->setMoveInput(direction);
        float deepest = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1);
            deepest = std::max(deepest, overlap(box));
        }
        body->setMoveInput({});
        return deepest;
    }
    float distanceTo(eng::Vec3 p) {
        eng::Vec3 d = body->transform().position() - p;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    ThirdPersonController* body = nullptr;
};

struct Approach {
    const char* name;
    const char* box;
    eng::Vec3 from, direction;
};

class FurnitureApproach : public FurnitureTest, public ::testing::WithParamInterface<Approach> {};

TEST_P(FurnitureApproach, walking_into_it_stops_at_its_side_and_never_inside) {
    const Approach& a = GetParam();
    const eng::Vec3 start = a.from;
    EXPECT_LE(walk(a.from, a.direction, a.box), 0.03f);
    EXPECT_GT(distanceTo(start), 0.5f);  // it did walk up to it
    EXPECT_NEAR(body->transform().position().y, 0, 0.01f);
}

// Desk_1_0 spans x -24.45..-23.55 and z -4.8..-3.2; its chair x -25.25..-24.75 at z -4; the
// teacher's desk x -34.1..-32.9 and z 2.9..5.1.
INSTANTIATE_TEST_SUITE_P(
    Classroom, FurnitureApproach,
    ::testing::Values(
        Approach{"desk_head_on", "Classroom/Desk_1_0", {-22, 0, -4}, {-1, 0, 0}},
        Approach{"desk_from_its_end", "Classroom/Desk_1_0", {-24, 0, -6.5f}, {0, 0, 1}},
        Approach{"desk_at_a_slant", "Classroom/Desk_1_0", {-22, 0, -6}, {-0.8f, 0, 0.6f}},
        Approach{"desk_corner_first", "Classroom/Desk_1_0", {-22.3f, 0, -1.5f}, {-0.7f, 0, -0.7f}},
        Approach{"chair_from_the_aisle", "Classroom/Chair_1_0", {-25, 0, -6}, {0, 0, 1}},
        Approach{"chair_from_behind", "Classroom/Chair_1_0", {-26.6f, 0, -4.2f}, {1, 0, 0}},
        Approach{"teacher_desk", "Classroom/TeacherDesk", {-31, 0, 4}, {-1, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FurnitureTest, a_free_seat_is_reached_sat_on_in_the_sitting_pose_and_left_standing) {
    // From the aisle beside the free chair of the middle row, into its seat area.
    walk({-25, 0, 2}, {0, 0, -1}, "Classroom/Chair_1_1", 1.0);
    ASSERT_TRUE(active("Canvas/HUD/SitButton"));
    click("Canvas/HUD/SitButton");
    frames(2);
    auto* anim = body->getComponent<eng::Animator>();
    EXPECT_EQ(anim->currentState(), "Sitting");
    EXPECT_EQ(distanceTo({-25, 0, 0}), 0.0f);

    click("Canvas/HUD/StandButton");
    frames(2);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(overlap("Classroom/Chair_1_1"), 0.0f);
    EXPECT_EQ(overlap("Classroom/Desk_1_1"), 0.0f);
    // It walks off again, and the chair is solid once more.
    EXPECT_LE(walk(body->transform().position(), {0, 0, 1}, "Classroom/Chair_1_1", 1.0), 0.03f);
}

}  // namespace
