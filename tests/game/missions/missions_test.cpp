// The mission manager in the school scene: counting, the game-completed screen, steps the
// teacher watches, and the mission file's content checks. Arming, striking off, completing
// once, failing and "Mission" rising by exactly 1 are played by scenarios/school_steps.scenario.
#include <gtest/gtest.h>

#include "game/support/school_fixture.h"
#include "missions/step_handler.h"
#include "support/case_name.h"

using namespace school_test;

namespace {

class MissionsTest : public LoadedSchoolTest {
  protected:
    /// Mission `m` accepted: its main panel opened and the accept button pressed.
    void accept(int m) {
        // Preferences are written before the scene loads, so that they are already in place when
        // it starts up.
        eng::prefs().setInt("startingpopup", 1);
        eng::prefs().setInt("Mission", m);
        load();
        seconds(5.1);
        missions().StartMission(m);
        click("Canvas/MissionPanel/Accept");
    }
    // Finds a step's handler through the object the step points to. Call it after load, with
    // indexes of a mission and step that were built, since the result is dereferenced directly.
    StepHandler& handler(int m, int s) {
        return *missions()
                    .AllMission[static_cast<std::size_t>(m)]
                    .AllSteps[static_cast<std::size_t>(s)]
                    .PointToReachList->getComponent<StepHandler>();
    }
};

TEST_F(MissionsTest, the_game_completed_screen_thanks_the_player_and_leads_home) {
    eng::prefs().setInt("startingpopup", 1);
    eng::prefs().setInt("Mission", 4);
    load();
    // Nothing calls StartMission here: with "Mission" at 4 the screen has to come up by itself
    // within this time.
    seconds(5.2);
    ASSERT_TRUE(active("Canvas/GameCompletedUI"));
    EXPECT_NE(
        at("Canvas/GameCompletedUI/Panel/Message").getComponent<eng::Text>()->text.find("Thank"),
        std::string::npos);
    click("Canvas/GameCompletedUI/Panel/Home");
    // The scene change needs frames to take effect, so the index is read after two of them and not
    // right after the click.
    frames(2);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
}

class Watched : public MissionsTest, public ::testing::WithParamInterface<bool> {};

// The two runs differ in one field, "failWhen". The teacher turns in both, so the unwatched run
// shows that the turn alone fails nothing.
TEST_P(Watched, the_teacher_turning_round_on_a_standing_player_fails_only_a_watched_step) {
    const bool watched = GetParam();
    const std::string step =
        std::string(R"({"index":0,"kind":"sit","target":"Seat_2_1","area":0,)") +
        (watched ? R"("failWhen":"caught",)" : "") + R"("main":"Sit","short":"Sit"})";
    // The book is written out as a file because load takes a path. The giver has no lines, which
    // the reader allows.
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
    // Comparing with the parameter checks both directions: the line must be there for the watched
    // step and absent for the other.
    EXPECT_EQ(log->contains("Player caught"), watched);
    EXPECT_EQ(log->contains("ByteBrew event : Level Failed number 0"), watched);
}

INSTANTIATE_TEST_SUITE_P(Steps, Watched, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "watched" : "not_watched"; });

// A step's counter, the number of events sent to it, and whether that should complete it.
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
    // Overrides the count that came from the book, so one mission serves all the cases.
    h.setMe(0, c.counter);
    for (int i = 0; i < c.events; ++i) h.countStep.invoke();
    // The index moves from 0 to 1 when the first step completes. It must stay at 1 when a fourth
    // event follows a count of three: the extra event may not complete the next step too.
    EXPECT_EQ(missions().currentStepIndex(), c.completed ? 1 : 0);
}

// The case of 0 with five events shows that a counter of zero does not mean complete at once; such
// a step never completes by counting.
INSTANTIATE_TEST_SUITE_P(Counts, Counting,
                         ::testing::Values(CountCase{3, 2, false}, CountCase{3, 3, true},
                                           CountCase{3, 4, true}, CountCase{0, 5, false},
                                           CountCase{1, 1, true}),
                         testsupport::caseNames([](const CountCase& c) {
                             return "counter_" + testsupport::num(c.counter) + "_after_" +
                                    testsupport::num(c.events) + "_events";
                         }));

// One way to break a mission. The name also becomes the book's file name, which lets the test look
// for it in the error line.
struct BadContent {
    const char* name;
    const char* step;     ///< replaces the one step of a good mission
    const char* giver;    ///< replaces the giver's lines
    const char* message;  ///< a part of the expected error line
};
class Validation : public MissionsTest, public ::testing::WithParamInterface<BadContent> {};

// Puts a good mission at index 0 and the broken one at index 1, then sets "Mission" to 1 so that
// the broken one is next in turn. This shows both that it is held back and that its fault does not
// spoil its neighbour.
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
    // All parts must be in the same error line; a file name in one line and the message in another
    // would not tell a writer where to look.
    for (const auto& l : log->lines)
        if (l.level == eng::LogLevel::Error && l.text.find(c.name) != std::string::npos &&
            l.text.find("mission 1 \"Bad\"") != std::string::npos &&
            l.text.find(c.message) != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << "no error naming the file, the mission and: " << c.message;
    // Time for a mission to start by itself, without which the check below would pass for the
    // wrong reason.
    seconds(5.2);
    // The broken mission still has its entry, so index 1 exists and means the same mission as in
    // the file.
    EXPECT_FALSE(missions().AllMission[1].missionIsStarted);
    EXPECT_TRUE(missions().AllMission[0].StartingPoint) << "the good mission is built";
}

// A matching pair of line lists, two for each side; the case with too few player lines replaces it
// with two against one.
const char* kLines = R"("giverLines":["a","b"],"playerLines":["c","d"])";
const char* kStep =
    R"({"index":0,"kind":"reach","target":"Lockers","area":1,"main":"M","short":"S"})";

// Some of these faults cannot be seen in the file alone: whether "Moon" exists, whether "Lockers"
// is a seat and which environment it stands in depend on the scene. "Lockers" in area 1 as a reach
// step is the good form that the other cases bend.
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
    // The flag is updated after the check, so a balloon step helps only the steps that come after
    // it. It must also ask for at least one balloon.
    for (const auto& s : book.missions[0].steps) {
        if (s.kind == StepKind::Sit) {
            EXPECT_TRUE(filled) << "mission 0 seats before a balloon";
        }
        filled = filled || (s.kind == StepKind::Balloons && s.count >= 1);
    }
    // Parsing alone does not check targets against the scene, so the same book is loaded again
    // into the school.
    load(defaultMissionBookPath());
    for (int m = 0; m < static_cast<int>(missions().AllMission.size()); ++m)
        EXPECT_TRUE(missions().missionPlayable(m, false)) << m;
    // Looks at lines of every level, not just errors: a mere mention of the mission file or of one
    // of these classes fails the test.
    for (const auto& l : log->lines)
        for (const char* part :
             {"missions.json", "MissionManager", "LevelManager", "MissionHandler"})
            EXPECT_EQ(l.text.find(part), std::string::npos) << l.text;
}

}  // namespace
