// Step handlers, panels and the mission manager in the school scene: arming, counting,
// striking off, "Mission" rising by exactly 1, failures, the mends, and the content checks.
#include <gtest/gtest.h>

#include "game/support/school_fixture.h"
#include "interactions/sitting_area.h"
#include "missions/mission_handler.h"
#include "missions/step_handler.h"
#include "services/mob_ads_network.h"

using namespace school_test;

namespace {

class MissionsTest : public LoadedSchoolTest {
  protected:
    /// Mission `m` accepted: its main panel opened and the accept button pressed.
    void accept(int m) {
        eng::prefs().setInt("startingpopup", 1);
        eng::prefs().setInt("Mission", m);
        load();
        seconds(5.1);
        missions().StartMission(m);
        click("Canvas/MissionPanel/Accept");
    }
    StepHandler& handler(int m, int s) {
        return *missions()
                    .AllMission[static_cast<std::size_t>(m)]
                    .AllSteps[static_cast<std::size_t>(s)]
                    .PointToReachList->getComponent<StepHandler>();
    }
    eng::StyledText& smallRow(int k) {
        return *at(("Canvas/HUD/MissionSmallPanel/Row" + std::to_string(k) + "/Label").c_str())
                    .getComponent<eng::StyledText>();
    }
};

TEST_F(MissionsTest, accepting_arms_step_0_and_shows_the_short_lines) {
    accept(2);
    EXPECT_FALSE(active("Canvas/MissionPanel"));
    EXPECT_TRUE(active("Canvas/HUD/MissionSmallPanel"));
    EXPECT_EQ(smallRow(0).text, "Fetch the lunch box");
    EXPECT_EQ(smallRow(2).text, "Sit down in class");
    EXPECT_FALSE(active("Canvas/HUD/MissionSmallPanel/Row3"));
    EXPECT_TRUE(handler(2, 0).StepActive);
    EXPECT_FALSE(handler(2, 1).StepActive);
    EXPECT_EQ(at("Canvas/MissionPanel/Panel/Row0/Label").getComponent<eng::Text>()->text, "");
}

TEST_F(MissionsTest, steps_advance_in_order_and_strike_off_their_lines) {
    accept(2);
    handler(2, 1).setMe(1);  // a later step's handler reporting early changes nothing
    handler(2, 1).completeEvent.invoke();
    EXPECT_EQ(missions().currentStepIndex(), 0);
    handler(2, 0).completeEvent.invoke();
    handler(2, 1).completeEvent.invoke();
    EXPECT_EQ(missions().currentStepIndex(), 2);
    EXPECT_EQ(smallRow(0).fontStyle, eng::FontStyle::Strikethrough);
    EXPECT_EQ(smallRow(1).fontStyle, eng::FontStyle::Strikethrough);
    EXPECT_EQ(smallRow(2).fontStyle, eng::FontStyle::Normal);
    EXPECT_EQ(eng::prefs().getInt("Mission"), 2);
}

TEST_F(MissionsTest, the_panels_name_the_mission_and_tick_a_finished_step_with_a_sound) {
    accept(2);
    const std::string of = " of " + std::to_string(missions().AllMission.size());
    EXPECT_EQ(at("Canvas/HUD/MissionSmallPanel/Title").getComponent<eng::Text>()->text,
              "Mission 3" + of);
    EXPECT_EQ(at("Canvas/MissionPanel/Panel/Title").getComponent<eng::Text>()->text,
              "Mission 3" + of + ": " + missions().AllMission[2].MissionName);
    EXPECT_FALSE(active("Canvas/HUD/MissionSmallPanel/Row0/Tick"));
    auto& effects = at("SoundManager/Effects").getComponent<eng::AudioSource>()->history;
    const std::size_t before = effects.size();
    handler(2, 0).completeEvent.invoke();
    EXPECT_TRUE(active("Canvas/HUD/MissionSmallPanel/Row0/Tick"));
    EXPECT_FALSE(active("Canvas/HUD/MissionSmallPanel/Row1/Tick"));
    EXPECT_EQ(smallRow(0).fontStyle, eng::FontStyle::Strikethrough);
    ASSERT_EQ(effects.size(), before + 1);
    EXPECT_EQ(effects.back(), "goal");
}

TEST_F(MissionsTest, the_last_step_raises_mission_by_exactly_one_and_clears_the_panel) {
    accept(3);
    handler(3, 0).completeEvent.invoke();
    handler(3, 1).completeEvent.invoke();
    EXPECT_EQ(eng::prefs().getInt("Mission"), 4);
    EXPECT_TRUE(log->contains("Mission Completed"));
    EXPECT_TRUE(log->contains("ByteBrew event : Level Completed number 3"));
    EXPECT_FALSE(active("Canvas/HUD/MissionSmallPanel"));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(smallRow(k).text, "");
        EXPECT_EQ(smallRow(k).fontStyle, eng::FontStyle::Normal);
    }
    EXPECT_FALSE(active("Corridor/Alex"));
    // Reports after the end never move the number again, nor does a failure.
    handler(3, 1).completeEvent.invoke();
    missions().checkForNextStep(1);
    missions().StepFailed();
    EXPECT_EQ(eng::prefs().getInt("Mission"), 4);
    EXPECT_FALSE(log->contains("ByteBrew event : Level Failed number 4"));
}

TEST_F(MissionsTest, past_the_last_mission_the_number_stays_and_the_game_is_completed) {
    accept(3);
    handler(3, 0).completeEvent.invoke();
    handler(3, 1).completeEvent.invoke();
    rt.setTimeScale(1);
    rt.loadScene(2);
    frames(2);
    seconds(5.2);
    EXPECT_TRUE(active("Canvas/GameCompletedUI"));
    EXPECT_EQ(eng::prefs().getInt("Mission"), 4);
}

TEST_F(MissionsTest, the_game_completed_screen_thanks_the_player_and_leads_home) {
    eng::prefs().setInt("startingpopup", 1);
    eng::prefs().setInt("Mission", 4);
    load();
    seconds(5.2);
    ASSERT_TRUE(active("Canvas/GameCompletedUI"));
    EXPECT_NE(
        at("Canvas/GameCompletedUI/Panel/Message").getComponent<eng::Text>()->text.find("Thank"),
        std::string::npos);
    click("Canvas/GameCompletedUI/Panel/Home");
    frames(2);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
}

class Watched : public MissionsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Watched, the_teacher_turning_round_on_a_standing_player_fails_only_a_watched_step) {
    const bool watched = GetParam();
    const std::string step =
        std::string(R"({"index":0,"kind":"sit","target":"Seat_2_1","area":0,)") +
        (watched ? R"("failWhen":"caught",)" : "") + R"("main":"Sit","short":"Sit"})";
    const std::string file =
        write(watched ? "watched.json" : "unwatched.json",
              R"({"missions":[{"name":"Quiet","giver":{"name":"Ms Rivera","area":0,)"
              R"("position":[-33,0,-6]},"steps":[)" +
                  step + "]}]}");
    eng::prefs().setInt("startingpopup", 1);
    load(file);
    seconds(5.1);
    missions().StartMission(0);
    click("Canvas/MissionPanel/Accept");
    // She turns round at least once in twelve seconds; the player stands in the classroom.
    seconds(12);
    EXPECT_EQ(log->contains("Player caught"), watched);
    EXPECT_EQ(log->contains("ByteBrew event : Level Failed number 0"), watched);
}

INSTANTIATE_TEST_SUITE_P(Steps, Watched, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "watched" : "not_watched"; });

struct CountCase {
    int counter;
    int events;
    bool completed;
};
class Counting : public MissionsTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Counting, a_counting_step_completes_on_exactly_its_count) {
    const auto& c = GetParam();
    accept(0);
    StepHandler& h = handler(0, 0);
    h.setMe(0, c.counter);
    for (int i = 0; i < c.events; ++i) h.countStep.invoke();
    EXPECT_EQ(missions().currentStepIndex(), c.completed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, Counting,
                         ::testing::Values(CountCase{3, 2, false}, CountCase{3, 3, true},
                                           CountCase{3, 4, true}, CountCase{0, 5, false},
                                           CountCase{1, 1, true}));

TEST_F(MissionsTest, a_handler_armed_twice_counts_each_event_once) {
    accept(0);
    StepHandler& h = handler(0, 0);
    h.setMe(0, 3);
    h.setMe(0, 3);  // armed again: each event must still count once
    h.countStep.invoke();
    EXPECT_EQ(h.stepCounter, 2);
    int completes = 0;
    auto counting = h.OnComplete.addListener([&] { ++completes; });
    h.completeEvent.invoke();
    h.completeEvent.invoke();
    EXPECT_EQ(completes, 1);
}

TEST_F(MissionsTest, a_failed_step_fails_the_mission_and_disarms_its_handler) {
    accept(2);
    handler(2, 0).failMe();
    EXPECT_FALSE(handler(2, 0).StepActive);
    EXPECT_FALSE(active("Canvas/HUD/MissionSmallPanel"));
    seconds(0.3);
    EXPECT_TRUE(active("Canvas/MissionFailPopup"));
    handler(2, 0).completeEvent.invoke();
    EXPECT_EQ(missions().currentStepIndex(), 0);
}

TEST_F(MissionsTest, a_revive_after_a_failed_step_lets_the_player_play_on) {
    accept(2);
    handler(2, 0).completeEvent.invoke();
    handler(2, 1).failMe();
    seconds(0.3);
    click("Canvas/MissionFailPopup/Panel/Revive");
    MobAdsNetwork::instance->successAction();
    EXPECT_TRUE(active("Canvas/HUD/MissionSmallPanel"));
    EXPECT_EQ(smallRow(0).fontStyle, eng::FontStyle::Strikethrough);
    EXPECT_EQ(smallRow(1).fontStyle, eng::FontStyle::Normal);
    EXPECT_EQ(smallRow(1).text, "Put it in the locker");
    EXPECT_TRUE(handler(2, 1).StepActive);
    handler(2, 1).completeEvent.invoke();
    EXPECT_EQ(missions().currentStepIndex(), 2);
}

TEST_F(MissionsTest, sitting_completes_a_seat_step) {
    accept(1);
    handler(1, 0).completeEvent.invoke();
    auto* seat = at("Classroom/Chair_1_1/Seat_1_1").getComponent<SittingArea>();
    seat->InsideSittingCollider();
    click("Canvas/HUD/SitButton");
    EXPECT_EQ(eng::prefs().getInt("Mission"), 2);
}

struct BadContent {
    const char* name;
    const char* step;     ///< replaces the one step of a good mission
    const char* giver;    ///< replaces the giver's lines
    const char* message;  ///< a part of the expected error line
};
class Validation : public MissionsTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(Validation, a_broken_mission_is_reported_and_never_starts) {
    const auto& c = GetParam();
    const std::string good =
        R"({"name":"Good","giver":{"name":"Good Giver","area":0,"position":[-27,0,6.5],)"
        R"("giverLines":["hi"],"playerLines":["hey"]},"steps":[{"index":0,"kind":"reach",)"
        R"("target":"Lockers","area":1,"main":"Go","short":"Go"}]})";
    const std::string bad = std::string(R"({"name":"Bad","giver":{"name":"Bad Giver","area":0,)") +
                            R"("position":[-27,0,6.5],)" + c.giver + R"(},"steps":[)" + c.step +
                            "]}";
    eng::prefs().setInt("startingpopup", 1);
    eng::prefs().setInt("Mission", 1);
    load(write(std::string(c.name) + ".json", R"({"missions":[)" + good + "," + bad + "]}"));
    bool found = false;
    for (const auto& l : log->lines)
        if (l.level == eng::LogLevel::Error && l.text.find(c.name) != std::string::npos &&
            l.text.find("mission 1 \"Bad\"") != std::string::npos &&
            l.text.find(c.message) != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << "no error naming the file, the mission and: " << c.message;
    seconds(5.2);
    EXPECT_FALSE(missions().AllMission[1].missionIsStarted);
    EXPECT_TRUE(missions().AllMission[0].StartingPoint) << "the good mission is built";
}

const char* kLines = R"("giverLines":["a","b"],"playerLines":["c","d"])";
const char* kStep =
    R"({"index":0,"kind":"reach","target":"Lockers","area":1,"main":"M","short":"S"})";

INSTANTIATE_TEST_SUITE_P(
    Faults, Validation,
    ::testing::Values(
        BadContent{"missing_target",
                   R"({"index":0,"kind":"reach","target":"Moon","area":1,"main":"M","short":"S"})",
                   kLines, R"(step 0, field "target": no place or seat named "Moon")"},
        BadContent{
            "index_mismatch",
            R"({"index":3,"kind":"reach","target":"Lockers","area":1,"main":"M","short":"S"})",
            kLines, R"(step 0, field "index": is 3)"},
        BadContent{"few_player_lines", kStep, R"("giverLines":["a","b"],"playerLines":["c"])",
                   R"(field "giver.playerLines": has 1 lines for 2 giver lines)"},
        BadContent{"missing_short",
                   R"({"index":0,"kind":"reach","target":"Lockers","area":1,"main":"M"})", kLines,
                   R"(step 0, field "short": is missing)"},
        BadContent{"seat_is_a_place",
                   R"({"index":0,"kind":"sit","target":"Lockers","area":1,"main":"M","short":"S"})",
                   kLines, R"("Lockers" is not a seat)"},
        BadContent{
            "wrong_area",
            R"({"index":0,"kind":"reach","target":"Lockers","area":2,"main":"M","short":"S"})",
            kLines, R"(field "area": is 2 but "Lockers" is in another environment)"}),
    [](const ::testing::TestParamInfo<BadContent>& p) { return std::string(p.param.name); });

TEST_F(MissionsTest, the_game_missions_load_without_a_problem_and_mission_0_seats_after_a_balloon) {
    MissionBookData book = loadMissionBook(defaultMissionBookPath());
    EXPECT_TRUE(book.errors.empty());
    ASSERT_GE(book.missions.size(), 15u);
    // Sitting down with no balloon fails the first mission: a balloon is filled first.
    bool filled = false;
    for (const auto& s : book.missions[0].steps) {
        if (s.kind == StepKind::Sit) {
            EXPECT_TRUE(filled) << "mission 0 seats before a balloon";
        }
        filled = filled || (s.kind == StepKind::Balloons && s.count >= 1);
    }
    load(defaultMissionBookPath());
    for (int m = 0; m < static_cast<int>(missions().AllMission.size()); ++m)
        EXPECT_TRUE(missions().missionPlayable(m, false)) << m;
    for (const auto& l : log->lines)
        for (const char* part :
             {"missions.json", "MissionManager", "LevelManager", "MissionHandler"})
            EXPECT_EQ(l.text.find(part), std::string::npos) << l.text;
}

}  // namespace
