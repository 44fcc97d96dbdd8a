// The swing door: which side it opens to and what it announces, the 2-degree steps, the close
// after the opener leaves, and a close during an opening from a late update. Closes from the
// game's other callers, a re-entry while a close is pending and a door hidden mid-swing are
// played in scenarios/school_doors.scenario.
#include <gtest/gtest.h>

#include "game/interactions/door_fixture.h"

using namespace doors;
using Events = std::vector<std::string>;

namespace {

// ---- Who opens the door, and to which side ---------------------------------------------------

struct OpenerCase {
    const char* name;
    const char* tag;
    eng::Vec3 at;
    float yaw;
    bool openBothSide;
    float angle;         ///< where the door ends up; 0: it stays shut
    Events startEvents;  ///< announced when the opening starts
    Events endEvents;    ///< announced when it arrives
};
class Opener : public DoorTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(Opener, a_character_in_the_trigger_opens_the_door_away_from_itself_or_not_at_all) {
    const OpenerCase& c = GetParam();
    makeDoor([&](vLocker& d) { d.openBothSide = c.openBothSide; });
    eng::Collider& who = character(c.tag, c.at, c.yaw);
    door->onTriggerStay(who);
    EXPECT_EQ(events, c.startEvents);
    events.clear();
    stayFor(who, 45);
    EXPECT_NEAR(pivotAngle(), c.angle, 1e-3f);
    EXPECT_EQ(events, c.endEvents);
    EXPECT_EQ(door->state, c.angle == 0 ? DoorState::Closed : DoorState::Opened);
    // No close is scheduled while the opener is still inside.
    EXPECT_FALSE(door->isInvoking("Close"));
}

const Events kRightStart{"onStartOpen", "onStartOpenRight"};
const Events kRightEnd{"onOpen", "onOpenRight"};
const Events kLeftStart{"onStartOpen", "onStartOpenLeft"};
const Events kLeftEnd{"onOpen", "onOpenLeft"};

INSTANTIATE_TEST_SUITE_P(
    Cases, Opener,
    ::testing::Values(
        OpenerCase{"front_facing_it", "Player", {0, 0, 1}, 180, true, 90, kRightStart, kRightEnd},
        OpenerCase{"behind_both_sides", "Player", {0, 0, -1}, 0, true, -90, kLeftStart, kLeftEnd},
        OpenerCase{"behind_one_side", "Player", {0, 0, -1}, 0, false, 90, kRightStart, kRightEnd},
        OpenerCase{"front_turned_44", "Player", {0, 0, 1}, 224, true, 90, kRightStart, kRightEnd},
        OpenerCase{"front_turned_46", "Player", {0, 0, 1}, 226, true, 0, {}, {}},
        OpenerCase{"back_turned", "Player", {0, 0, 1}, 0, true, 0, {}, {}},
        OpenerCase{"untagged", "Untagged", {0, 0, 1}, 180, true, 0, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DoorTest, the_opening_turns_two_degrees_a_frame_and_arrives_on_the_45th) {
    makeDoor();
    eng::Collider& player = character("Player", {0, 0, 1}, 180);
    door->onTriggerStay(player);
    for (int f = 1; f <= 44; ++f) {
        rt.frame(kFrame);
        ASSERT_NEAR(pivotAngle(), 2.0f * static_cast<float>(f), 1e-3f) << "frame " << f;
        ASSERT_EQ(door->state, DoorState::Opening);
    }
    rt.frame(kFrame);
    EXPECT_NEAR(pivotAngle(), 90, 1e-3f);
    EXPECT_EQ(door->state, DoorState::Opened);
}

TEST_F(DoorTest, an_untagged_collider_leaving_is_ignored) {
    makeDoor();
    eng::Collider& player = character("Player", {0, 0, 1}, 180);
    stayFor(player, 46);
    door->onTriggerExit(character("Untagged", {0, 0, 1}, 180));
    EXPECT_FALSE(door->isInvoking("Close"));
    EXPECT_EQ(door->opener(), &player);
}

TEST_F(DoorTest, the_opener_leaving_closes_the_door_a_second_later_in_45_frames) {
    makeDoor();
    eng::Collider& player = character("Player", {0, 0, 1}, 180);
    stayFor(player, 46);
    events.clear();
    door->onTriggerExit(player);
    frames(59);
    EXPECT_EQ(door->state, DoorState::Opened);
    frames(1);
    EXPECT_EQ(door->state, DoorState::Closing);
    EXPECT_EQ(events, (Events{"onStartClose"}));
    frames(45);
    EXPECT_EQ(door->state, DoorState::Closed);
    EXPECT_NEAR(pivotAngle(), 0, 1e-3f);
    EXPECT_EQ(events, (Events{"onStartClose", "onClose"}));
}

TEST(DoorStart, a_door_that_starts_closed_announces_onClose_and_one_that_starts_open_opens) {
    for (bool opened : {false, true}) {
        eng::Runtime rt;
        eng::World world(rt);
        world.navCacheDir.clear();
        auto& frame = rt.createObject("Door");
        auto& d = frame.addComponent<vLocker>();
        d.pivot = &rt.createObject("Pivot", &frame);
        d.startOpened = opened;
        Events seen;
        eng::Connection c1 = d.onClose.addListener([&] { seen.push_back("onClose"); });
        eng::Connection c2 = d.onStartOpen.addListener([&] { seen.push_back("onStartOpen"); });
        eng::Connection c3 =
            d.onStartOpenRight.addListener([&] { seen.push_back("onStartOpenRight"); });
        rt.frame(kFrame);
        EXPECT_EQ(seen, opened ? (Events{"onStartOpen", "onStartOpenRight"}) : Events{"onClose"});
    }
}

TEST_F(DoorTest, toggling_a_closed_door_with_no_one_inside_opens_it_and_it_closes_again) {
    makeDoor();
    door->ToggleOpenClose();
    frames(45);
    EXPECT_EQ(door->state, DoorState::Opened);
    EXPECT_TRUE(door->isInvoking("Close"));
    frames(60);
    EXPECT_EQ(door->state, DoorState::Closing);
    frames(45);
    EXPECT_EQ(door->state, DoorState::Closed);
}

// ---- A close during an opening from a late update --------------------------------------------
// No caller of the game closes a door there; the hand-over must hold all the same.

/// Calls the door's Close once, from the frame's late update.
class CloseFromLate : public eng::Behaviour<CloseFromLate> {
  public:
    eng::Ref<vLocker> target;
    bool armed = false;
    void lateUpdate() override {
        if (armed && target) {
            armed = false;
            target->Close();
        }
    }
};

TEST_F(DoorTest, a_close_from_a_late_update_turns_back_and_never_announces_the_opening_end) {
    makeDoor([](vLocker& d) { d.autoClose = false; });
    door->Open();
    frames(10);  // 20 degrees open
    ASSERT_NEAR(pivotAngle(), 20, 1e-3f);
    events.clear();
    auto& c = rt.createObject("Helper").addComponent<CloseFromLate>();
    c.target = door, c.armed = true;
    // From here on the door only ever turns back, by at most 2 degrees a frame.
    float last = pivotAngle();
    for (int f = 0; f < 20; ++f) {
        rt.frame(kFrame);
        const float now = pivotAngle();
        ASSERT_LE(now, last + 1e-3f) << "frame " << f << ": the opening went on";
        ASSERT_GE(now, last - 2 - 1e-3f) << "frame " << f;
        last = now;
    }
    EXPECT_NEAR(pivotAngle(), 0, 1e-3f);
    EXPECT_EQ(door->state, DoorState::Closed);
    frames(60);
    EXPECT_NEAR(pivotAngle(), 0, 1e-3f);
    EXPECT_EQ(events, (Events{"onStartClose", "onClose"}));
}

}  // namespace
