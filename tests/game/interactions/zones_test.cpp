// The school's trigger zones as the player walks into them: a doorway moves the player on, a
// seat's area offers the seat, a place completes its step, a talk spot starts the conversation,
// the teacher catches a player behind the desk while a mission runs, and every zone ignores a
// body that is not the player's. The HUD toggle shows and hides its target.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogue/talk_zone.h"
#include "game/support/guidance_scene.h"
#include "interactions/area_door.h"
#include "interactions/character_manager.h"
#include "interactions/hud_toggle.h"
#include "interactions/seat_zone.h"
#include "interactions/teacher_catch.h"
#include "missions/reach_zone.h"
#include "missions/step_handler.h"

namespace {

using guidance::SchoolTest;

class ZoneTest : public SchoolTest {
  protected:
    void SetUp() override {
        SchoolTest::SetUp();
        player->setTag("Player");
        giveBody(*player);
        player->transform().setPosition({-20, 0, -20});
        frames(1);
    }
    static void giveBody(eng::GameObject& o) {
        auto& c = o.addComponent<eng::CapsuleCollider>();
        c.radius = 0.35f;
        c.height = 1.8f;
        c.center = {0, 0.9f, 0};
        o.addComponent<eng::Rigidbody>().setKinematic(true);
    }
    /// A 2 m trigger box standing at `at`.
    eng::GameObject& zone(const char* name, eng::Vec3 at) {
        eng::GameObject& z = object(name, at);
        auto& box = z.addComponent<eng::BoxCollider>();
        box.size = {2, 2, 2};
        box.center = {0, 1, 0};
        box.isTrigger = true;
        return z;
    }
    /// Moves `who` into `place` and runs a physics step.
    void walkInto(eng::GameObject& who, eng::GameObject& place) {
        who.transform().setPosition(place.transform().position());
        rt.frame(0.021);
    }
};

TEST_F(ZoneTest, a_doorway_moves_the_player_to_its_spawn_in_the_next_environment) {
    lm->PlayerPosition[1]->transform().setPosition({12, 0, 3});
    auto& door = zone("Door", {4, 0, 4}).addComponent<AreaDoor>();
    door.environment = 2;
    door.position = 1;
    walkInto(*player, door.gameObject());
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
    auto& seat = object("Seat", {4, 0, 4}).addComponent<SittingArea>();
    zone("SeatArea", {4, 0, 4}).addComponent<SeatZone>().seat = &seat;
    frames(1);
    walkInto(*player, seat.gameObject());
    EXPECT_TRUE(sitButton.activeSelf());
    EXPECT_TRUE(hub.isInsideAnyArea);
    player->transform().setPosition({-20, 0, -20});
    rt.frame(0.021);
    EXPECT_FALSE(sitButton.activeSelf());
    EXPECT_FALSE(hub.isInsideAnyArea);
}

TEST_F(ZoneTest, arriving_at_a_place_completes_its_armed_step) {
    eng::GameObject& place = zone("Fountain", {4, 0, 4});
    auto& step = place.addComponent<StepHandler>();
    place.addComponent<ReachZone>();
    int completed = 0;
    auto counting = step.completeEvent.addListener([&] { ++completed; });
    walkInto(*player, place);
    EXPECT_EQ(completed, 1);
}

TEST_F(ZoneTest, stepping_on_the_talk_spot_starts_the_conversation) {
    TalkingCharacter& g = buildGiver(0, {"Hi"}, {"Hello"});
    buildPanel();
    eng::GameObject& spot = zone("Stand", {4, 0, 4});
    spot.addComponent<TalkZone>().giver = &g;
    frames(1);
    walkInto(*player, spot);
    EXPECT_TRUE(g.conversationStarted());
    EXPECT_FALSE(playerInput->enabled());
}

class CatchTest : public ZoneTest {
  protected:
    void SetUp() override {
        ZoneTest::SetUp();
        failPopup = &object("FailPopup");
        failPopup->setActive(false);
        lm->MissionFailPopup = failPopup;
        missionPanel = &object("MissionSmallPanel");
        watch = &zone("CatchZone", {4, 0, 4}).addComponent<TeacherCatch>();
        watch->missionPanel = missionPanel;
    }
    void TearDown() override {
        rt.setTimeScale(1);
        ZoneTest::TearDown();
    }
    eng::GameObject* failPopup = nullptr;
    eng::GameObject* missionPanel = nullptr;
    TeacherCatch* watch = nullptr;
};

TEST_F(CatchTest, a_player_caught_while_a_mission_runs_fails_it) {
    walkInto(*player, watch->gameObject());
    seconds(0.5);
    EXPECT_TRUE(failPopup->activeSelf());
    EXPECT_EQ(rt.time().timeScale, 0);
}

TEST_F(CatchTest, between_missions_the_teacher_lets_the_player_pass) {
    missionPanel->setActive(false);
    walkInto(*player, watch->gameObject());
    seconds(0.5);
    EXPECT_FALSE(failPopup->activeSelf());
    EXPECT_EQ(rt.time().timeScale, 1);
}

enum class Kind { Doorway, Reach, Catch, Talk };

class ZonesIgnore : public ZoneTest, public ::testing::WithParamInterface<Kind> {
  protected:
    /// Gives `z` the zone's behaviour; returns the one sign that it acted.
    std::function<bool()> arm(Kind kind, eng::GameObject& z) {
        switch (kind) {
            case Kind::Doorway:
                z.addComponent<AreaDoor>().environment = 1;
                return [this] { return lm->currentArea == 1; };
            case Kind::Reach: {
                auto& step = z.addComponent<StepHandler>();
                z.addComponent<ReachZone>();
                auto done = std::make_shared<bool>(false);
                listening = step.completeEvent.addListener([done] { *done = true; });
                return [done] { return *done; };
            }
            case Kind::Catch: {
                eng::GameObject& popup = object("FailPopup");
                popup.setActive(false);
                lm->MissionFailPopup = &popup;
                z.addComponent<TeacherCatch>().missionPanel = &object("MissionSmallPanel");
                return [&popup] { return popup.activeSelf(); };
            }
            case Kind::Talk: {
                TalkingCharacter& g = buildGiver(0, {"Hi"}, {"Hello"});
                z.addComponent<TalkZone>().giver = &g;
                return [&g] { return g.conversationStarted(); };
            }
        }
        return [] { return true; };
    }
    eng::Connection listening;
};

TEST_P(ZonesIgnore, a_body_that_is_not_the_players_does_nothing) {
    eng::GameObject& z = zone("Zone", {4, 0, 4});
    const std::function<bool()> acted = arm(GetParam(), z);
    eng::GameObject& pupil = object("Pupil", {-10, 0, -10});
    pupil.setTag("Enemy");
    giveBody(pupil);
    frames(1);
    walkInto(pupil, z);
    seconds(0.5);
    EXPECT_FALSE(acted());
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
    sat.addPersistent(toggle, "Show");
    stood.addPersistent(toggle, "Hide");
    sat.invoke();
    EXPECT_TRUE(stand.activeSelf());
    stood.invoke();
    EXPECT_FALSE(stand.activeSelf());
}

}  // namespace
