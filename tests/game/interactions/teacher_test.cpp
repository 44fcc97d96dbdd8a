// The teacher: the board animation, the catch that fails the mission once however often it
// comes while the failure is under way; and the holding decision with and without a target.
#include "interactions/teacher_actions.h"

#include <gtest/gtest.h>

#include "game/support/school_fixture.h"
#include "interactions/character_manager.h"
#include "services/mob_ads_network.h"
#include "thirdperson/ai.h"
#include "thirdperson/controller.h"

using namespace school_test;

namespace {

class TeacherTest : public LoadedSchoolTest {
  protected:
    TeacherActions& teacher() {
        if (!teacher_) {
            auto& o = rt.createObject("TestTeacher");
            o.addComponent<eng::Animator>();
            teacher_ = &o.addComponent<TeacherActions>();
            frames(1);
        }
        return *teacher_;
    }
    TeacherActions* teacher_ = nullptr;
};

TEST_F(TeacherTest, working_on_the_board_drives_the_animator_bool) {
    eng::prefs().setInt("Mission", 1);
    load();
    auto* anim = teacher().getComponent<eng::Animator>();
    teacher().setWorkingOnBoard(true);
    EXPECT_TRUE(anim->getBool("WorkingBoard"));
    teacher().setWorkingOnBoard(false);
    EXPECT_FALSE(anim->getBool("WorkingBoard"));
}

TEST_F(TeacherTest, a_catch_fails_the_mission_and_logs_after_the_failure_starts) {
    eng::prefs().setInt("Mission", 1);
    load();
    teacher().PlayerCaught();
    ASSERT_EQ(log->count("Player caught"), 1u);
    auto failed = std::find_if(log->lines.begin(), log->lines.end(), [](auto& l) {
        return l.text == "ByteBrew event : Level Failed number 1";
    });
    auto caught = std::find_if(log->lines.begin(), log->lines.end(),
                               [](auto& l) { return l.text == "Player caught"; });
    EXPECT_LT(failed, caught);
    seconds(0.3);
    EXPECT_TRUE(active("Canvas/MissionFailPopup"));
}

TEST_F(TeacherTest, catches_while_the_failure_is_under_way_report_it_once) {
    eng::prefs().setInt("Mission", 1);
    load();
    teacher().PlayerCaught();
    frames(3);
    teacher().PlayerCaught();  // during the popup's quarter second
    seconds(0.5);
    teacher().PlayerCaught();  // with the popup up
    frames(1);
    EXPECT_EQ(log->count("Player caught"), 1u);
    EXPECT_EQ(log->count("ByteBrew event : Level Failed number 1"), 1u);
    EXPECT_TRUE(director().failureUnderWay());
}

TEST_F(TeacherTest, after_a_revive_the_teacher_can_catch_again) {
    eng::prefs().setInt("Mission", 1);
    load();
    teacher().PlayerCaught();
    seconds(0.5);
    click("Canvas/MissionFailPopup/Panel/Revive");
    MobAdsNetwork::instance->successAction();
    EXPECT_FALSE(director().failureUnderWay());
    teacher().PlayerCaught();
    EXPECT_EQ(log->count("Player caught"), 2u);
}

// ---- The holding decision ----------------------------------------------------------------------

struct HoldingCase {
    const char* name;
    bool target;  ///< the AI has seen the player
    int tool;     ///< the tool mode selected
    bool decides;
};
class Holding : public LoadedSchoolTest, public ::testing::WithParamInterface<HoldingCase> {};

TEST_P(Holding, the_decision_is_true_only_with_a_target_and_a_weapon_in_hand) {
    const HoldingCase& c = GetParam();
    eng::prefs().setInt("Mission", 3);
    load();
    director().setPlayerPosition(2, 5);
    frames(1);
    eng::GameObject& enemy = at("Yard/Enemy0");
    auto& fsm = enemy.addComponent<AIStateMachine>();
    if (c.target) {
        // Straight in front of the enemy, 4 m away, for long enough to be seen.
        at("Player").transform().setPosition(enemy.transform().position() +
                                             enemy.transform().forward() * 4.0f);
        seconds(0.5);
        ASSERT_NE(enemy.getComponent<AIController>()->currentTarget(), nullptr);
    } else {
        ASSERT_EQ(enemy.getComponent<AIController>()->currentTarget(), nullptr);
    }
    director().SelectedMode(c.tool);
    vTargetIsHolding decision;
    EXPECT_EQ(decision.defaultName(), "Target Is Holding?");
    EXPECT_EQ(decision.categoryName(), "");
    EXPECT_EQ(decision.Decide(fsm), c.decides);
}

INSTANTIATE_TEST_SUITE_P(Cases, Holding,
                         ::testing::Values(HoldingCase{"slingshot_seen", true, 2, true},
                                           HoldingCase{"bat_seen", true, 4, true},
                                           HoldingCase{"ink_seen", true, 3, false},
                                           HoldingCase{"hand_seen", true, 0, false},
                                           HoldingCase{"slingshot_unseen", false, 2, false},
                                           HoldingCase{"bat_unseen", false, 4, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- The yard's enemies
// --------------------------------------------------------------------------

struct EnemyCase {
    int mission;
    bool attacks;
};
class YardEnemy : public LoadedSchoolTest, public ::testing::WithParamInterface<EnemyCase> {};

TEST_P(YardEnemy, an_aggressive_enemy_that_sees_the_player_chases_and_hits_an_other_one_stays) {
    const EnemyCase& c = GetParam();
    eng::prefs().setInt("Mission", c.mission);
    load();
    director().setPlayerPosition(2, 5);
    frames(1);
    eng::GameObject& enemy = at("Yard/Enemy0");
    eng::GameObject& player = at("Player");
    const eng::Vec3 start = enemy.transform().position();
    player.transform().setPosition(start + enemy.transform().forward() * 4.0f);
    auto* health = player.getComponent<ThirdPersonController>();
    seconds(4);
    const float moved = (enemy.transform().position() - start).length();
    if (c.attacks) {
        EXPECT_GT(moved, 2.0f);
        EXPECT_LT(health->currentHealth, 100);
    } else {
        EXPECT_LT(moved, 0.05f);
        EXPECT_EQ(health->currentHealth, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, YardEnemy,
                         ::testing::Values(EnemyCase{3, false}, EnemyCase{4, true},
                                           EnemyCase{7, true}),
                         [](const auto& p) {
                             return "mission_" + std::to_string(p.param.mission);
                         });

struct BullyCase {
    int tool;
    bool attacks;
};
class ProvokedBully : public LoadedSchoolTest, public ::testing::WithParamInterface<BullyCase> {};

TEST_P(ProvokedBully, a_calm_bully_goes_for_a_player_who_draws_a_weapon_in_his_sight) {
    eng::prefs().setInt("Mission", 3);  // enemies keep their scene behaviour
    load();
    director().setPlayerPosition(2, 5);
    frames(1);
    eng::GameObject& bully = at("Yard/Enemy1");
    const eng::Vec3 start = bully.transform().position();
    at("Player").transform().setPosition(start + bully.transform().forward() * 4.0f);
    director().SelectedMode(GetParam().tool);
    seconds(3);
    EXPECT_EQ(bully.getComponent<AIStateMachine>()->currentStateName(),
              GetParam().attacks ? "Provoked" : "Calm");
    const float moved = (bully.transform().position() - start).length();
    if (GetParam().attacks)
        EXPECT_GT(moved, 2.0f);
    else
        EXPECT_LT(moved, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Tools, ProvokedBully,
                         ::testing::Values(BullyCase{2, true}, BullyCase{4, true},
                                           BullyCase{0, false}, BullyCase{3, false}),
                         [](const auto& p) { return "tool_" + std::to_string(p.param.tool); });

TEST(HoldingDecision, a_machine_without_an_ai_controller_decides_false) {
    eng::Runtime rt;
    auto& o = rt.createObject("Lone");
    auto& fsm = o.addComponent<AIStateMachine>();
    vTargetIsHolding decision;
    EXPECT_FALSE(decision.Decide(fsm));
}

}  // namespace
