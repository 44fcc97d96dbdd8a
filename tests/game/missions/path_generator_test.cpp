// The path line over the navigation mesh: its corners, partial paths and switching off (an
// unreachable target is played in scenarios/school_marker.scenario).
#include "missions/path_generator.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/support/guidance_scene.h"

namespace {

using guidance::SchoolTest;

// Adds a floor, a wall and a separate island to the school scene. Each test gives the marker a
// target, runs frames and compares the points of the drawn line with the corners the navigation
// query returns for the same two ends.
class PathTest : public SchoolTest {
  protected:
    void SetUp() override {
        SchoolTest::SetUp();
        box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        box("Wall", {0, 1, 0}, {1, 2, 12});
        box("Island", {30, -0.5f, 0}, {4, 1, 4});
        // The bake needs the three boxes in place. If it fails, the fatal assertion makes gtest
        // skip the test body, which has nothing to work on without a mesh.
        ASSERT_TRUE(world.bakeNavigation());
        player->transform().setPosition({-5, 0, 0});
    }
    void box(const char* name, eng::Vec3 at, eng::Vec3 size) {
        object(name, at).addComponent<eng::BoxCollider>().size = size;
    }
    // Asks the same mesh the line is drawn from, so the tests check that the line agrees with the
    // query, not that the query finds the best way. The returned status is ignored, which lets
    // partial paths through as well.
    std::vector<eng::Vec3> expectedCorners(eng::Vec3 from, eng::Vec3 to) {
        eng::NavPath p;
        world.calculatePath(from, to, p);
        return {p.corners().begin(), p.corners().end()};
    }
};

void expectNear(const std::vector<eng::Vec3>& got, const std::vector<eng::Vec3>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "corner " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4f) << "corner " << i;
    }
}

TEST_F(PathTest, line_follows_the_corners_around_the_wall) {
    eng::GameObject& target = object("Target", {5, 0, 0});
    marker->SetTarget(&target, 0);
    frames(1);
    EXPECT_TRUE(line->enabled());
    const auto want = expectedCorners({-5, 0, 0}, {5, 0, 0});
    EXPECT_GT(want.size(), 2u);  // the wall is in the way
    expectNear(line->points, want);
}

TEST_F(PathTest, line_is_recomputed_each_frame_as_the_player_moves) {
    eng::GameObject& target = object("Target", {5, 0, 0});
    marker->SetTarget(&target, 0);
    frames(1);
    // The target is not set again, so new corners can come only from the per-frame update. The
    // straight line from z = 8 to the target crosses x = 0 at z = 4, inside the wall that ends at
    // z = 6, so the way is still blocked.
    player->transform().setPosition({-5, 0, 8});
    frames(1);
    expectNear(line->points, expectedCorners({-5, 0, 8}, {5, 0, 0}));
}

TEST_F(PathTest, a_partial_path_is_drawn_to_the_closest_reachable_point) {
    eng::GameObject& target = object("Target", {30, 0, 0});
    eng::NavPath probe;
    // Pins the premise: if the island could be reached, the comparison below would pass on a
    // complete path and prove nothing about partial ones.
    ASSERT_EQ(world.calculatePath({-5, 0, 0}, {30, 0, 0}, probe), eng::NavPathStatus::Partial);
    marker->SetTarget(&target, 0);
    frames(1);
    expectNear(line->points, expectedCorners({-5, 0, 0}, {30, 0, 0}));
}

TEST_F(PathTest, stopping_leaves_one_point_and_hides_the_line) {
    eng::GameObject& target = object("Target", {5, 0, 0});
    marker->SetTarget(&target, 0);
    frames(1);
    path->StopPathGeneration();
    EXPECT_EQ(line->positionCount(), 1u);
    EXPECT_FALSE(line->enabled());
    // A generator still running would rebuild the line from the new position; the count staying at
    // one shows that it does not.
    player->transform().setPosition({-4, 0, 0});
    frames(2);
    EXPECT_EQ(line->positionCount(), 1u);
}

TEST_F(PathTest, the_line_keeps_its_storage_from_frame_to_frame) {
    eng::GameObject& target = object("Target", {5, 0, 0});
    marker->SetTarget(&target, 0);
    frames(1);
    const eng::Vec3* storage = line->points.data();
    // z runs from 0 to 6 and starts over, so the path changes between frames while the address of
    // the points must not: the vector is refilled, not replaced or reallocated.
    for (int i = 0; i < 20; ++i) {
        player->transform().setPosition({-5, 0, static_cast<float>(i % 7)});
        frames(1);
    }
    EXPECT_EQ(line->points.data(), storage);
}

TEST_F(SchoolTest, a_newer_path_generator_takes_over_the_instance) {
    ASSERT_EQ(PathGenerator::instance.get(), path);
    auto& second = object("Path2").addComponent<PathGenerator>();
    EXPECT_EQ(PathGenerator::instance.get(), &second);
    EXPECT_EQ(rt.find("PathLine"), &path->gameObject());  // the earlier one stays
}

TEST_F(SchoolTest, a_path_without_its_start_reports_once) {
    // The start is taken away before the first update; three frames with one log line show that
    // the report is not repeated per frame.
    path->startPoint = nullptr;
    eng::GameObject& target = object("Target", {0, 0, 5});
    path->UpdateTarget(&target);
    frames(3);
    EXPECT_EQ(logged("PathGenerator on PathLine: startPoint is not set"), 1u);
}

}  // namespace
