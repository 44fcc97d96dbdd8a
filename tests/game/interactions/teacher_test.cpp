// The teacher: the board animation, the catch that fails the mission once however often it
// comes while the failure is under way; and the holding decision without an AI controller.
#include "interactions/teacher_actions.h"

#include <gtest/gtest.h>

#include "game/support/school_fixture.h"
#include "services/mob_ads_network.h"
#include "thirdperson/ai.h"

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
// With a target and without, weapon or not, it is played by the yard's bully in
// scenarios/school_enemies.scenario; what a scenario cannot build is a machine without a
// controller, and the names it is listed with.

TEST(HoldingDecision, a_machine_without_an_ai_controller_decides_false) {
    eng::Runtime rt;
    auto& o = rt.createObject("Lone");
    auto& fsm = o.addComponent<AIStateMachine>();
    vTargetIsHolding decision;
    EXPECT_FALSE(decision.Decide(fsm));
    EXPECT_EQ(decision.defaultName(), "Target Is Holding?");
    EXPECT_EQ(decision.categoryName(), "");
}

}  // namespace
