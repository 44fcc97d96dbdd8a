// The school's trigger zones as the player walks into them: a doorway's teleport moves the
// player on half a second later, a
// seat's area offers the seat, a place completes its step, a talk spot starts the conversation,
// the teacher catches a player behind the desk while a mission runs, and every zone ignores a
// body that is not the player's. The HUD toggle shows and hides its target.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/support/guidance_scene.h"
#include "interactions/character_manager.h"
#include "interactions/hud_toggle.h"
#include "missions/step_handler.h"

namespace {

using guidance::SchoolTest;

// Tests the zones through physics: walkInto puts a body on a zone, a frame lets the trigger fire,
// and the test reads what the zone changed. The player carries the "Player" tag, a collider and a
// kinematic body; ZonesIgnore sends in the same kind of body under another tag.
class ZoneTest : public SchoolTest {
  protected:
    void SetUp() override {
        SchoolTest::SetUp();
        player->setTag("Player");
        giveBody(*player);
        // Parked away from the zones before the first frame, so that a later walkInto is a real
        // entry.
        player->transform().setPosition(kAway);
        frames(1);
    }
    // The capsule is 1.8 high and centred at 0.9, so it spans 0 to 1.8 and the object's origin
    // lies at the feet. Being kinematic, the body is not moved by gravity or contacts, only by the
    // tests.
    static void giveBody(eng::GameObject& o) {
        auto& c = o.addComponent<eng::CapsuleCollider>();
        c.radius = 0.35f;
        c.height = 1.8f;
        c.center = {0, 0.9f, 0};
        o.addComponent<eng::Rigidbody>().setKinematic(true);
    }
    /// Moves `who` into `place` and runs a physics step.
    void walkInto(eng::GameObject& who, eng::GameObject& place) {
        // The body jumps straight to the zone's origin, so zones lying in between are not entered.
        who.transform().setPosition(place.transform().position());
        rt.frame(0.021);
    }
    // The frame is needed for the exit to be noticed; moving the player alone tells the zone
    // nothing.
    void walkAway() {
        player->transform().setPosition(kAway);
        rt.frame(0.021);
    }
    eng::GameObject& classroom() { return *areas[0].root; }
    /// The teacher's desk and the watch behind it, as the classroom has them.
    eng::GameObject& teacherWatch() {
        // Centre height 0.45 with a height of 0.9 stands the desk on the floor at y 0.
        eng::GameObject& teacherDesk =
            kit::solid(rt, "TeacherDesk", &classroom(), {-33.5f, 0.45f, 4}, {1.2f, 0.9f, 2.2f},
                       palette::kDesk);
        eng::GameObject& teacher =
            school::person(rt, "Teacher", &classroom(), {-34.2f, 0, 2.2f}, 90, palette::kTeacher);
        school::buildTeacher(rt, teacher);
        // The watch is given smallPanel because it takes an active panel as the sign that a
        // mission is running; CatchTest switches it both ways.
        return school::buildTeacherCatch(rt, teacherDesk, *smallPanel, teacher);
    }

    static constexpr eng::Vec3 kAway{-20, 0, -20};
};

TEST_F(ZoneTest, a_doorway_moves_the_player_to_its_spawn_in_the_next_environment) {
    // A position of its own for the spawn, so the landing at x 12 and z 3 can come from nowhere
    // else.
    lm->PlayerPosition[1]->transform().setPosition({12, 0, 3});
    // The middle of the three numbers is the environment to switch to: 2 here, and 1 for the
    // doorway in ZonesIgnore, which watches for area 1.
    eng::GameObject& door = school::teleportDoor(rt, classroom(), "DoorToYard", {4, 0, 4}, 1, 2, 1);
    walkInto(*player, door);
    EXPECT_EQ(lm->currentArea, 0);  // the move comes half a second later
    seconds(0.5);
    EXPECT_EQ(lm->currentArea, 2);
    EXPECT_NEAR(player->transform().position().x, 12, 1e-4f);
    EXPECT_NEAR(player->transform().position().z, 3, 1e-4f);
    EXPECT_TRUE(lm->Enviroments[2]->activeSelf());
    EXPECT_FALSE(lm->Enviroments[0]->activeSelf());
}

TEST_F(ZoneTest, the_seat_is_offered_while_the_player_is_in_its_area) {
    eng::GameObject& sitButton = object("SitButton");
    sitButton.setActive(false);
    auto& hub = player->addComponent<CharacterManager>();
    hub.SittingButton = &sitButton;
    buildGiver(0, {"Sit down, please."}, {"Yes."});
    buildMissions(0);
    frames(1);
    // Enters by physics what SeatTest calls directly, so this covers the link from the trigger to
    // InsideSittingCollider.
    walkInto(*player, *school::findIn({seatObject}, "SeatArea"));
    EXPECT_TRUE(sitButton.activeSelf());
    EXPECT_TRUE(hub.isInsideAnyArea);
    walkAway();
    EXPECT_FALSE(sitButton.activeSelf());
    EXPECT_FALSE(hub.isInsideAnyArea);
}

TEST_F(ZoneTest, arriving_at_a_place_completes_its_step) {
    eng::GameObject& place = school::reachPlace(rt, classroom(), "Fountain", {4, 0, 4});
    int completed = 0;
    // No mission is started here, so the step's own event is watched and not any stored progress.
    auto counting =
        place.getComponent<StepHandler>()->completeEvent.addListener([&] { ++completed; });
    walkInto(*player, place);
    EXPECT_EQ(completed, 1);
}

TEST_F(ZoneTest, stepping_on_the_talk_spot_starts_the_conversation) {
    TalkingCharacter& g = buildGiver(0, {"Hi"}, {"Hello"});
    buildPanel();
    frames(1);
    walkInto(*player, *standingPoint);
    EXPECT_TRUE(g.conversationStarted());
    // The conversation takes the player's input away, so they cannot walk off while it runs.
    EXPECT_FALSE(playerInput->enabled());
}

// The base SetUp has to come first, because the watch is built from its classroom and panel.
class CatchTest : public ZoneTest {
  protected:
    void SetUp() override {
        ZoneTest::SetUp();
        failPopup = popups.failed;
        watch = &teacherWatch();
        smallPanel->setActive(true);  // a mission runs
    }
    void TearDown() override {
        // A catch leaves the time scale at 0, so it is put back before the base fixture is torn
        // down.
        rt.setTimeScale(1);
        ZoneTest::TearDown();
    }
    eng::GameObject* failPopup = nullptr;
    eng::GameObject* watch = nullptr;
};

TEST_F(CatchTest, a_player_caught_while_a_mission_runs_fails_it) {
    walkInto(*player, *watch);
    seconds(0.5);
    EXPECT_TRUE(failPopup->activeSelf());
    EXPECT_EQ(rt.time().timeScale, 0);
}

TEST_F(CatchTest, between_missions_the_teacher_lets_the_player_pass) {
    // Undoes the fixture's running mission. The walk is the same as in the test above, so the
    // panel alone decides the outcome.
    smallPanel->setActive(false);
    walkInto(*player, *watch);
    seconds(0.5);
    EXPECT_FALSE(failPopup->activeSelf());
    EXPECT_EQ(rt.time().timeScale, 1);
}

// The values index the names in kindName, Doorway being 0 and Talk 3, so both lists must keep the
// same order.
enum class Kind { Doorway, Reach, Catch, Talk };

class ZonesIgnore : public ZoneTest, public ::testing::WithParamInterface<Kind> {
  protected:
    /// Builds the zone as the school does; returns it and the one sign that it acted.
    std::pair<eng::GameObject*, std::function<bool()>> arm(Kind kind) {
        switch (kind) {
            case Kind::Doorway:
                return {
                    &school::teleportDoor(rt, classroom(), "DoorToCorridor", {4, 0, 4}, 1, 1, 0),
                    [this] { return lm->currentArea == 1; }};
            case Kind::Reach: {
                eng::GameObject& place = school::reachPlace(rt, classroom(), "Fountain", {4, 0, 4});
                // Shared by the listener and the returned check, which both outlive this call; a
                // plain local would be gone by the time the zone is entered.
                auto done = std::make_shared<bool>(false);
                listening = place.getComponent<StepHandler>()->completeEvent.addListener(
                    [done] { *done = true; });
                return {&place, [done] { return *done; }};
            }
            case Kind::Catch:
                // Without a running mission the watch lets even the player pass, and the test
                // would prove nothing about the pupil.
                smallPanel->setActive(true);
                return {&teacherWatch(), [this] { return popups.failed->activeSelf(); }};
            case Kind::Talk: {
                TalkingCharacter& g = buildGiver(0, {"Hi"}, {"Hello"});
                return {standingPoint, [&g] { return g.conversationStarted(); }};
            }
        }
        // Reached only by a value outside the enum, since each kind returns above.
        return {nullptr, [] { return true; }};
    }
    // Kept in the fixture so that the connection outlives arm, which returns before the zone is
    // entered.
    eng::Connection listening;
};

TEST_P(ZonesIgnore, a_body_that_is_not_the_players_does_nothing) {
    auto [zone, acted] = arm(GetParam());
    eng::GameObject& pupil = object("Pupil", {-10, 0, -10});
    pupil.setTag("Enemy");
    giveBody(pupil);
    frames(1);
    walkInto(pupil, *zone);
    // Long enough for the delayed effects, the doorway's half second and the popup's quarter, so a
    // false sign means ignored and not merely late.
    seconds(0.5);
    EXPECT_FALSE(acted());
    // Had the catch acted, time would be stopped. A failed EXPECT does not end the test, so this
    // still runs.
    rt.setTimeScale(1);
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
    static const char* const names[] = {"doorway", "reach", "catch", "talk"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Zones, ZonesIgnore,
                         ::testing::Values(Kind::Doorway, Kind::Reach, Kind::Catch, Kind::Talk),
                         kindName);

TEST_F(ZoneTest, the_hud_toggle_shows_and_hides_its_target) {
    eng::GameObject& stand = object("StandButton");
    stand.setActive(false);
    auto& toggle = object("Hub").addComponent<HudToggle>();
    toggle.target = &stand;
    eng::Event<> sat, stood;
    // Handlers are bound by method name, so renaming Show or Hide means changing these strings
    // too. The events call them at once, with no frame needed before the checks.
    sat.addPersistent(toggle, "Show");
    stood.addPersistent(toggle, "Hide");
    sat.invoke();
    EXPECT_TRUE(stand.activeSelf());
    stood.invoke();
    EXPECT_FALSE(stand.activeSelf());
}

}  // namespace
