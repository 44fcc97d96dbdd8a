// The location marker: where it sits on screen, its distance text, and which transform it
// leads to when the target lies in another environment.
#include "missions/location_marker.h"

#include <gtest/gtest.h>

#include "game/support/guidance_scene.h"

namespace {

using guidance::SchoolTest;

// One physics step at least (the marker is placed in fixedUpdate).
void step(eng::Runtime& rt) {
    rt.frame(0.021);
}

// Margins for the school's 60 x 94 px marker on a 1280 x 720 screen: minX = (60 + 150) / 2,
// maxX = W - minX, minY = 94 / 2, maxY = 720 - 94 / 2.
constexpr float kMinX = 105, kMaxX = 1175, kMinY = 47, kMaxY = 673;

struct PlacementCase {
    const char* name;
    eng::Vec3 target;
    eng::Vec3 offSet;
    float x, y;
};

class MarkerPlacement : public SchoolTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(MarkerPlacement, sits_on_the_target_or_at_the_margin) {
    const PlacementCase& c = GetParam();
    eng::GameObject& t = object("Target", c.target);
    marker->offSet = c.offSet;
    marker->SetTarget(&t, 0);
    step(rt);
    const eng::Vec2 at = marker->screenPosition();
    EXPECT_NEAR(at.x, c.x, 0.5f);
    EXPECT_NEAR(at.y, c.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, MarkerPlacement,
    ::testing::Values(
        PlacementCase{"ahead_at_the_centre_plus_offset", {0, 0, 10}, {10, 20, 99}, 650, 380},
        PlacementCase{"far_right_clamped_to_maxX", {100, 0, 10}, {}, kMaxX, 360},
        PlacementCase{"far_left_clamped_to_minX", {-100, 0, 10}, {}, kMinX, 360},
        // Whole under the top edge.
        PlacementCase{"high_clamped_to_maxY", {0, 100, 10}, {}, 640, kMaxY},
        PlacementCase{"low_clamped_to_minY", {0, -100, 10}, {}, 640, kMinY},
        // Behind the camera: left of the centre in projection goes right, and the reverse.
        PlacementCase{"behind_projecting_left_goes_to_maxX", {3, 0, -10}, {}, kMaxX, 360},
        PlacementCase{"behind_projecting_right_goes_to_minX", {-3, 0, -10}, {}, kMinX, 360},
        PlacementCase{"behind_at_the_centre_goes_to_minX", {0, 0, -10}, {}, kMinX, 360}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct DistanceCase {
    const char* name;
    float distance;
    const char* text;
    bool shown;
};

class MarkerDistance : public SchoolTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(MarkerDistance, text_truncates_and_close_targets_hide) {
    const DistanceCase& c = GetParam();
    eng::GameObject& t = object("Target", {0, 0, c.distance});
    marker->SetTarget(&t, 0);
    step(rt);
    EXPECT_EQ(meterText->text, c.text);
    EXPECT_EQ(markerImage->gameObject().activeSelf(), c.shown);
    EXPECT_EQ(meterText->gameObject().activeSelf(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Meter, MarkerDistance,
                         ::testing::Values(DistanceCase{"twelve_point_nine", 12.9f, "12 M", true},
                                           DistanceCase{"at_the_minimum", 2.5f, "2 M", true},
                                           DistanceCase{"just_below_the_minimum", 2.4f, "2 M",
                                                        false},
                                           DistanceCase{"below_the_minimum", 0.5f, "0 M", false},
                                           DistanceCase{"far", 250.99f, "250 M", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SchoolTest, marker_shows_again_once_the_target_is_far_enough) {
    eng::GameObject& t = object("Target", {0, 0, 0.5f});
    marker->SetTarget(&t, 0);
    step(rt);
    ASSERT_FALSE(markerImage->gameObject().activeSelf());
    t.transform().setPosition({0, 0, 3});
    step(rt);
    EXPECT_TRUE(markerImage->gameObject().activeSelf());
    EXPECT_TRUE(meterText->gameObject().activeSelf());
    EXPECT_EQ(meterText->text, "3 M");
}

struct PointerCase {
    int targetArea, playerArea;
    int pointer;  ///< PositionForPointing entry; -1 for the target itself
};

class MarkerPointer : public SchoolTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(MarkerPointer, leads_to_the_pointer_of_the_players_environment) {
    const PointerCase& c = GetParam();
    eng::GameObject& t = object("Target", {0, 0, 8});
    lm->currentArea = c.playerArea;
    marker->SetTarget(&t, c.targetArea);
    eng::GameObject* expected = c.pointer < 0 ? &t : pointing[static_cast<std::size_t>(c.pointer)];
    EXPECT_EQ(marker->currentTarget(), expected);
    EXPECT_EQ(path->endPoint.get(), expected);
    EXPECT_TRUE(path->generating());
}

INSTANTIATE_TEST_SUITE_P(Environments, MarkerPointer,
                         ::testing::Values(PointerCase{0, 0, -1}, PointerCase{0, 1, 0},
                                           PointerCase{0, 2, 3}, PointerCase{1, 0, 1},
                                           PointerCase{1, 1, -1}, PointerCase{1, 2, 3},
                                           PointerCase{2, 0, 1}, PointerCase{2, 1, 2},
                                           PointerCase{2, 2, -1}),
                         [](const auto& tc) {
                             return "target" + std::to_string(tc.param.targetArea) + "_player" +
                                    std::to_string(tc.param.playerArea);
                         });

TEST_F(SchoolTest, moving_into_the_targets_environment_leads_to_the_target_itself) {
    eng::GameObject& t = object("Target", {0, 0, 8});
    marker->SetTarget(&t, 2);
    ASSERT_EQ(marker->currentTarget(), pointing[1]);
    lm->setPlayerPosition(2, 0);
    EXPECT_EQ(marker->currentTarget(), &t);
    EXPECT_EQ(path->endPoint.get(), &t);
}

TEST_F(SchoolTest, an_environment_pair_outside_the_table_keeps_the_subtarget) {
    eng::GameObject& t = object("Target", {0, 0, 8});
    eng::GameObject& earlier = object("Earlier", {5, 0, 5});
    marker->Subtarget = &earlier;
    marker->SetTarget(&t, 7);
    EXPECT_EQ(marker->currentTarget(), &earlier);
}

TEST_F(SchoolTest, a_pointer_index_outside_the_array_is_reported_and_skipped) {
    eng::GameObject& t = object("Target", {0, 0, 8});
    lm->PositionForPointing.resize(2);
    lm->currentArea = 2;
    marker->SetTarget(&t, 1);  // would use entry 3
    EXPECT_EQ(logged("LevelManager on LevelManager: PositionForPointing[3] is outside the array"),
              1u);
    EXPECT_EQ(marker->currentTarget(), nullptr);
    step(rt);  // no target to place: reported once, nothing else happens
    step(rt);
    EXPECT_EQ(logged("LocationMarker on LocationMarker: target is not set"), 1u);
}

TEST_F(SchoolTest, working_done_turns_both_guides_off_and_keeps_them_off) {
    eng::GameObject& t = object("Target", {0, 0, 8});
    marker->SetTarget(&t, 0);
    step(rt);
    EXPECT_TRUE(line->enabled());
    marker->workingDone();
    EXPECT_FALSE(marker->isWorking);
    EXPECT_FALSE(markerImage->gameObject().activeSelf());
    EXPECT_FALSE(meterText->gameObject().activeSelf());
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(path->generating());
    marker->CheckCurrentTarget();
    EXPECT_FALSE(path->generating());
    EXPECT_FALSE(line->enabled());
}

TEST_F(SchoolTest, set_target_shows_the_marker_and_text) {
    markerImage->gameObject().setActive(false);
    meterText->gameObject().setActive(false);
    eng::GameObject& t = object("Target", {0, 0, 8});
    marker->SetTarget(&t, 0);
    EXPECT_TRUE(marker->isWorking);
    EXPECT_TRUE(markerImage->gameObject().activeSelf());
    EXPECT_TRUE(meterText->gameObject().activeSelf());
}

TEST_F(SchoolTest, a_marker_without_its_camera_reports_once_and_stays_put) {
    marker->cameraTarget = nullptr;
    eng::GameObject& t = object("Target", {0, 0, 8});
    marker->SetTarget(&t, 0);
    step(rt);
    step(rt);
    EXPECT_EQ(logged("LocationMarker on LocationMarker: cameraTarget is not set"), 1u);
    EXPECT_EQ(meterText->text, "");
}

}  // namespace
