// The location marker's faults in scene data, and switching it on and off. Where it sits on
// screen, its distance text and the pointer it leads to from each environment are played in
// scenarios/school_marker.scenario.
#include "missions/location_marker.h"

#include <gtest/gtest.h>

#include "game/support/guidance_scene.h"

namespace {

using guidance::SchoolTest;

// One physics step at least (the marker is placed in fixedUpdate).
void step(eng::Runtime& rt) {
    rt.frame(0.021);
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
