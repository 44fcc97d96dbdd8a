// The failure popup of the school scene saying why the mission failed. The director's
// start-up, tool modes and the outcome popups' timing, revive, restart and home are played by
// scenarios/school_director.scenario and scenarios/school_outcome.scenario.
#include <gtest/gtest.h>

#include "game/support/school_fixture.h"
#include "interactions/teacher_actions.h"
#include "support/case_name.h"

using namespace school_test;

namespace {

// One row of the table: the reason is raised while the given mission is current, and `says` is the
// opening of the message, not the whole of it.
struct FailureCase {
    int mission;
    FailReason why;
    const char* says;
    bool revive;
};
class FailureReason : public LoadedSchoolTest, public ::testing::WithParamInterface<FailureCase> {};

// Turns a reason into part of a test name, so the strings keep to letters and underscores, which
// GoogleTest requires of names.
std::string reasonName(FailReason why) {
    switch (why) {
        case FailReason::CaughtByTeacher:
            return "caught_by_the_teacher";
        case FailReason::SatWithoutBalloon:
            return "sat_without_a_balloon";
        case FailReason::StepFailed:
            return "a_step_failed";
        // Leaves the switch for the shared return below. With no default label, a compiler that
        // checks enum switches can point out a newly added reason.
        case FailReason::Unknown:
            break;
    }
    return "no_reason_given";
}

TEST_P(FailureReason, popup_says_why_and_offers_the_revive_only_where_there_is_one) {
    const auto& c = GetParam();
    // The mission is stored before the load, so the scene comes up with it as the current one.
    eng::prefs().setInt("Mission", c.mission);
    load();
    director().MissionFailedBecause(c.why);
    seconds(0.5);
    ASSERT_TRUE(active("Canvas/MissionFailPopup"));
    const std::string& text =
        at("Canvas/MissionFailPopup/Panel/Message").getComponent<eng::Text>()->text;
    // `rfind` with position 0 can match only at the very start, so a result of 0 means the message
    // begins with `says`.
    EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
    EXPECT_EQ(active("Canvas/MissionFailPopup/Panel/Revive"), c.revive);
    // The wording has to agree with the Revive button: the offer appears exactly when the button
    // does, and "no revive" exactly when it does not.
    const bool offers = text.find("Watch an ad to play on") != std::string::npos;
    EXPECT_EQ(offers, c.revive) << text;
    EXPECT_EQ(text.find("no revive") != std::string::npos, !c.revive) << text;
    EXPECT_TRUE(active("Canvas/MissionFailPopup/Panel/Restart"));
}

// CaughtByTeacher is listed for missions 2 and 0 with opposite revive results, so the offer
// follows the mission and not the reason. With Unknown there is no reason sentence, and the
// message opens directly with the offer.
INSTANTIATE_TEST_SUITE_P(
    Reasons, FailureReason,
    ::testing::Values(
        FailureCase{2, FailReason::CaughtByTeacher, "The teacher caught you.", true},
        FailureCase{0, FailReason::SatWithoutBalloon, "You sat down without a balloon.", false},
        FailureCase{3, FailReason::StepFailed, "That step of the mission went wrong.", true},
        FailureCase{0, FailReason::CaughtByTeacher, "The teacher caught you.", false},
        FailureCase{2, FailReason::Unknown, "Watch an ad to play on", true}),
    testsupport::caseNames([](const FailureCase& c) {
        return "mission_" + testsupport::num(c.mission) + "_" + reasonName(c.why);
    }));

TEST_F(LoadedSchoolTest, a_catch_by_the_teacher_names_the_teacher_and_logs_as_before) {
    eng::prefs().setInt("Mission", 2);
    load();
    // Enters through the teacher's own action instead of the director, so the link from the catch
    // to the popup's reason is covered too.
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
    // Both failures are raised before a frame runs. The second carries no reason and must drop the
    // first one's, hence the comparison with the whole text below.
    director().MissionFailedBecause(FailReason::CaughtByTeacher);
    director().MissionFailed();
    seconds(0.5);
    EXPECT_EQ(at("Canvas/MissionFailPopup/Panel/Message").getComponent<eng::Text>()->text,
              "Watch an ad to play on, or try the mission again.");
}

}  // namespace
