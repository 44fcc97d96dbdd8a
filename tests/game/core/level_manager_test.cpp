// The director in the school scene: placement by the stored mission number, enemies, the
// welcome popup and the 5 s enable, the game-completed screen, and the outcome popups with
// their timing, revive, restart and home.
#include <gtest/gtest.h>

#include "game/support/school_fixture.h"
#include "interactions/character_manager.h"
#include "interactions/teacher_actions.h"
#include "missions/step_handler.h"
#include "services/mob_ads_network.h"
#include "thirdperson/ai.h"
#include "thirdperson/controller.h"

using namespace school_test;

namespace {

struct PlacementCase {
    int mission;
    int environment;
    const char* spawn;
};
class Placement : public LoadedSchoolTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, player_starts_in_the_environment_and_spawn_of_the_stored_mission) {
    const auto& c = GetParam();
    eng::prefs().setInt("Mission", c.mission);
    load();
    EXPECT_EQ(director().currentArea, c.environment);
    const char* envs[] = {"Classroom", "Corridor", "Yard"};
    for (int e = 0; e < 3; ++e) EXPECT_EQ(active(envs[e]), e == c.environment) << envs[e];
    const eng::Vec3 p = at("Player").transform().position();
    const eng::Vec3 s = rt.findIncludingInactive(c.spawn)->transform().position();
    EXPECT_LT((p - s).length(), 0.05f) << c.spawn;
}

INSTANTIATE_TEST_SUITE_P(Missions, Placement,
                         ::testing::Values(PlacementCase{0, 0, "Classroom/Spawn0"},
                                           PlacementCase{1, 0, "Classroom/Spawn0"},
                                           PlacementCase{2, 1, "Corridor/Spawn4"},
                                           PlacementCase{3, 1, "Corridor/Spawn6"}));

TEST_F(LoadedSchoolTest, later_missions_start_at_one_of_two_corridor_spawns) {
    eng::prefs().setInt("Mission", 7);
    load();
    EXPECT_EQ(director().currentArea, 1);
    const eng::Vec3 p = at("Player").transform().position();
    const bool at4 = (p - at("Corridor/Spawn4").transform().position()).length() < 0.05f;
    const bool at6 = (p - at("Corridor/Spawn6").transform().position()).length() < 0.05f;
    EXPECT_TRUE(at4 || at6);
}

TEST_F(LoadedSchoolTest, enemies_are_aggressive_from_the_fifth_mission_only) {
    eng::prefs().setInt("Mission", 3);
    load();
    EXPECT_FALSE(at("Yard/Enemy0").getComponent<AIController>()->aggressiveAtFirstSight);
    eng::prefs().setInt("Mission", 4);
    rt.loadScene(2);
    frames(2);
    EXPECT_TRUE(at("Yard/Enemy0").getComponent<AIController>()->aggressiveAtFirstSight);
    EXPECT_TRUE(at("Yard/Enemy1").getComponent<AIController>()->aggressiveAtFirstSight);
}

TEST_F(LoadedSchoolTest, first_run_shows_the_welcome_and_enables_the_mission_5_s_after_its_button) {
    load();
    EXPECT_TRUE(active("Canvas/WelcomePopup"));
    EXPECT_FALSE(
        at("Canvas/MissionFailPopup/Panel/Revive").getComponent<eng::Button>()->interactable);
    seconds(6);
    EXPECT_FALSE(active("Classroom/Coach Miller")) << "no mission before the popup is closed";
    click("Canvas/WelcomePopup/Panel/Start");
    EXPECT_EQ(eng::prefs().getInt("startingpopup"), 1);
    seconds(4.9);
    EXPECT_FALSE(active("Classroom/Coach Miller"));
    seconds(0.2);
    EXPECT_TRUE(active("Classroom/Coach Miller"));
    EXPECT_TRUE(active("Canvas/HUD/NewMissionText"));
    seconds(5);
    EXPECT_FALSE(active("Canvas/HUD/NewMissionText"));
}

TEST_F(LoadedSchoolTest, later_runs_skip_the_welcome_and_enable_the_mission_after_5_s) {
    eng::prefs().setInt("startingpopup", 1);
    eng::prefs().setInt("Mission", 1);
    load();
    EXPECT_FALSE(active("Canvas/WelcomePopup"));
    EXPECT_TRUE(
        at("Canvas/MissionFailPopup/Panel/Revive").getComponent<eng::Button>()->interactable);
    seconds(4.9);
    EXPECT_FALSE(active("Classroom/Ms Rivera"));
    seconds(0.2);
    EXPECT_TRUE(active("Classroom/Ms Rivera"));
}

TEST_F(LoadedSchoolTest, every_mission_done_shows_the_game_completed_screen_and_starts_none) {
    eng::prefs().setInt("startingpopup", 1);
    load();
    const int n = static_cast<int>(missions().AllMission.size());
    eng::prefs().setInt("Mission", n);
    rt.loadScene(2);
    frames(2);
    seconds(5.2);
    EXPECT_TRUE(active("Canvas/GameCompletedUI"));
    EXPECT_FALSE(active("Canvas/HUD/NewMissionText"));
    for (const auto& m : missions().AllMission) EXPECT_FALSE(m.missionIsStarted);
    EXPECT_EQ(eng::prefs().getInt("Mission"), n);
}

TEST_F(LoadedSchoolTest, completion_popup_comes_after_2_real_seconds_over_a_stopped_game) {
    load();
    log->lines.clear();
    director().MissionCompleted();
    EXPECT_TRUE(log->contains("ByteBrew event : Level Completed number 0"));
    EXPECT_TRUE(rt.input().multiTouchEnabled);
    rt.setTimeScale(0.5f);  // real seconds, whatever the game clock does
    seconds(1.95);
    EXPECT_FALSE(active("Canvas/MissionCompletePopup"));
    seconds(0.1);
    EXPECT_TRUE(active("Canvas/MissionCompletePopup"));
    EXPECT_EQ(rt.time().timeScale, 0);
    click("Canvas/MissionCompletePopup/Panel/Continue");
    EXPECT_EQ(rt.time().timeScale, 1);
    frames(2);
    EXPECT_EQ(rt.activeSceneName(), "Loading");
}

TEST_F(LoadedSchoolTest, failure_popup_comes_after_a_quarter_real_second_and_restart_reloads) {
    eng::prefs().setInt("Mission", 2);
    load();
    director().MissionFailed();
    EXPECT_TRUE(log->contains("ByteBrew event : Level Failed number 2"));
    frames(14);
    EXPECT_FALSE(active("Canvas/MissionFailPopup"));
    frames(2);
    EXPECT_TRUE(active("Canvas/MissionFailPopup"));
    EXPECT_EQ(rt.time().timeScale, 0);
    click("Canvas/MissionFailPopup/Panel/Restart");
    EXPECT_EQ(rt.time().timeScale, 1);
    frames(2);
    EXPECT_EQ(rt.activeSceneName(), "Loading");
    EXPECT_EQ(eng::prefs().getInt("Mission"), 2);
}

struct FailureCase {
    int mission;
    FailReason why;
    const char* says;
    bool revive;
};
class FailureReason : public LoadedSchoolTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureReason, popup_says_why_and_offers_the_revive_only_where_there_is_one) {
    const auto& c = GetParam();
    eng::prefs().setInt("Mission", c.mission);
    load();
    director().MissionFailedBecause(c.why);
    seconds(0.5);
    ASSERT_TRUE(active("Canvas/MissionFailPopup"));
    const std::string& text =
        at("Canvas/MissionFailPopup/Panel/Message").getComponent<eng::Text>()->text;
    EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
    EXPECT_EQ(active("Canvas/MissionFailPopup/Panel/Revive"), c.revive);
    const bool offers = text.find("Watch an ad to play on") != std::string::npos;
    EXPECT_EQ(offers, c.revive) << text;
    EXPECT_EQ(text.find("no revive") != std::string::npos, !c.revive) << text;
    EXPECT_TRUE(active("Canvas/MissionFailPopup/Panel/Restart"));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, FailureReason,
    ::testing::Values(
        FailureCase{2, FailReason::CaughtByTeacher, "The teacher caught you.", true},
        FailureCase{0, FailReason::SatWithoutBalloon, "You sat down without a balloon.", false},
        FailureCase{3, FailReason::StepFailed, "That step of the mission went wrong.", true},
        FailureCase{0, FailReason::CaughtByTeacher, "The teacher caught you.", false},
        FailureCase{2, FailReason::Unknown, "Watch an ad to play on", true}));

TEST_F(LoadedSchoolTest, a_catch_by_the_teacher_names_the_teacher_and_logs_as_before) {
    eng::prefs().setInt("Mission", 2);
    load();
    rt.findObjectOfType<TeacherActions>()->PlayerCaught();
    seconds(0.5);
    EXPECT_TRUE(log->contains("Player caught"));
    EXPECT_EQ(at("Canvas/MissionFailPopup/Panel/Message")
                  .getComponent<eng::Text>()
                  ->text.rfind("The teacher caught you.", 0),
              0u);
}

TEST_F(LoadedSchoolTest, a_plain_failure_after_a_reasoned_one_gives_no_stale_reason) {
    eng::prefs().setInt("Mission", 2);
    load();
    director().MissionFailedBecause(FailReason::CaughtByTeacher);
    director().MissionFailed();
    seconds(0.5);
    EXPECT_EQ(at("Canvas/MissionFailPopup/Panel/Message").getComponent<eng::Text>()->text,
              "Watch an ad to play on, or try the mission again.");
}

TEST_F(LoadedSchoolTest, home_loads_the_main_menu_directly_with_time_running) {
    eng::prefs().setInt("Mission", 1);
    load();
    director().MissionFailed();
    seconds(0.5);
    click("Canvas/MissionFailPopup/Panel/Home");
    EXPECT_EQ(rt.time().timeScale, 1);
    EXPECT_FALSE(rt.input().multiTouchEnabled);
    frames(1);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
}

TEST_F(LoadedSchoolTest, revive_rewarded_closes_the_popup_and_adds_100_health) {
    eng::prefs().setInt("Mission", 1);
    load();
    auto* cc = at("Player").getComponent<ThirdPersonController>();
    cc->takeDamage(100);
    ASSERT_TRUE(cc->isDead());
    director().MissionFailed();
    seconds(0.5);
    click("Canvas/MissionFailPopup/Panel/Revive");
    ASSERT_TRUE(MobAdsNetwork::instance->successAction);
    MobAdsNetwork::instance->successAction();  // the reward was earned
    EXPECT_FALSE(active("Canvas/MissionFailPopup"));
    EXPECT_EQ(rt.time().timeScale, 1);
    EXPECT_FALSE(rt.input().multiTouchEnabled);
    EXPECT_FALSE(cc->isDead());
    EXPECT_EQ(cc->currentHealth, 100);
}

TEST_F(LoadedSchoolTest, revive_without_an_ad_keeps_the_popup_and_asks_again) {
    eng::prefs().setInt("Mission", 1);
    load();
    director().MissionFailed();
    seconds(0.5);
    click("Canvas/MissionFailPopup/Panel/Revive");
    MobAdsNetwork::instance->failAction();
    EXPECT_TRUE(active("Canvas/MissionFailPopup"));
    EXPECT_EQ(rt.time().timeScale, 0);
    MobAdsNetwork::instance->failAction = nullptr;
    click("Canvas/MissionFailPopup/Panel/Revive");
    EXPECT_TRUE(MobAdsNetwork::instance->failAction) << "a second request was made";
}

TEST_F(LoadedSchoolTest, health_ad_without_internet_shows_the_notice_over_a_stopped_game) {
    load();
    click("Canvas/HUD/HealthButton");
    EXPECT_EQ(rt.time().timeScale, 0);
    click("Canvas/WatchAdUI/Panel/Watch");
    device.reachable = false;
    MobAdsNetwork::instance->successAction();
    frames(1);
    EXPECT_TRUE(active("Canvas/NoInternetPopup"));
    EXPECT_EQ(rt.time().timeScale, 0);
    click("Canvas/NoInternetPopup/Panel/Close");
    EXPECT_EQ(rt.time().timeScale, 1);
    EXPECT_FALSE(active("Canvas/NoInternetPopup"));
    EXPECT_FALSE(active("Canvas/WatchAdUI"));
}

TEST_F(LoadedSchoolTest, tool_modes_show_one_tool_and_set_the_weapon_flag) {
    load();
    struct Case {
        int index;
        const char* shown;
        bool weapon;
    };
    for (Case c : {Case{2, "Player/HeldSling", true}, Case{3, "Player/HeldInk", false},
                   Case{4, "Player/HeldBat", true}, Case{1, "Player/HeldBalloon", false}}) {
        director().SelectedMode(c.index);
        for (const char* t :
             {"Player/HeldBalloon", "Player/HeldSling", "Player/HeldInk", "Player/HeldBat"})
            EXPECT_EQ(at(t).activeSelf(), std::string(t) == c.shown) << c.index << " " << t;
        EXPECT_EQ(CharacterManager::instance->isHoldingWeapon, c.weapon) << c.index;
    }
}

}  // namespace
