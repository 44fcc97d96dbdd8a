// The school as its builder makes it, with one thing spoilt: the load names the file, the
// component with its object, and the field, once, and the scene is still there to play.
#include <functional>

#include "dialogue/talking_character.h"
#include "game/support/school_fixture.h"
#include "interactions/locker_handler.h"
#include "interactions/sitting_area.h"
#include "missions/cut_scene.h"
#include "missions/mission_handler.h"

using namespace school_test;

namespace {

// Finds the object by its path, hidden ones included, and hands back the component itself, so a
// case can spoil a field of the live scene in one expression.
template <class T>
T& part(eng::Runtime& rt, const char* path) {
    eng::GameObject* o = rt.findIncludingInactive(path);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c) ADD_FAILURE() << "no " << eng::TypeInfo::of<T>().name << " at " << path;
    return *c;
}

struct Spoilt {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(eng::Runtime&)> spoil;
    const char* line;  ///< the whole error line
};

// Loads the school through a scene builder that can damage one field, then reads the outcome from
// the log. loadSpoilt() must run before faults(), which picks out the error lines starting with
// the content file's name; other errors in the log do not count here.
class SchoolContent : public LoadedSchoolTest, public ::testing::WithParamInterface<Spoilt> {
  protected:
    /// Error lines of the content check: those naming the school's file.
    std::vector<std::string> faults() const {
        std::vector<std::string> out;
        for (const auto& l : log->lines)
            if (l.level == eng::LogLevel::Error && l.text.rfind("content/school.cpp: ", 0) == 0)
                out.push_back(l.text);
        return out;
    }
    void loadSpoilt(const std::function<void(eng::Runtime&)>& spoil) {
        const std::string book = classicBookPath();
        rt.addScene(
            2, "School",
            [book, spoil](eng::Runtime& r, eng::Scene& s) {
                buildSchoolFrom(r, s, book);
                // Spoiling happens inside the builder, once the whole school exists but before the
                // load is over, so the content check sees the damaged field. An empty function
                // leaves the school as built.
                if (spoil) spoil(r);
            },
            "content/school.cpp");
        rt.loadSceneNow(2);
        frames(1);
    }
};

TEST_F(SchoolContent, the_school_as_built_keeps_every_rule) {
    loadSpoilt(nullptr);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(faults().empty()) << faults().front();
}

TEST_P(SchoolContent, a_spoilt_field_is_one_line_naming_file_item_and_field) {
    loadSpoilt(GetParam().spoil);
    // Comparing the whole list with a single line catches a missing report, a repeated one, and a
    // second complaint caused by the same fault. The lookup after it shows that the scene was
    // still built.
    EXPECT_EQ(faults(), std::vector<std::string>{GetParam().line});
    EXPECT_NE(rt.findIncludingInactive("LevelManager"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SchoolContent,
    ::testing::Values(
        Spoilt{"too_few_spawn_points",
               [](eng::Runtime& rt) {
                   // One position fewer than the seven required, so this sits just below the
                   // limit.
                   part<LevelManager>(rt, "LevelManager").PlayerPosition.pop_back();
               },
               "content/school.cpp: LevelManager on \"LevelManager\": field \"PlayerPosition\" has "
               "6 elements, needs at least 7"},
        Spoilt{"a_step_target_without_its_handler",
               [](eng::Runtime& rt) {
                   // The target is set and exists, but it is the wrong kind of object: the check
                   // has to look for the component and not just for null.
                   part<MissionManager>(rt, "MissionManager")
                       .AllMission[0]
                       .AllSteps[0]
                       .PointToReachList = rt.findIncludingInactive("Classroom");
               },
               "content/school.cpp: MissionManager on \"MissionManager\": field "
               "\"AllMission[0].AllSteps[0].PointToReachList\" names \"Classroom\", which has no "
               "StepHandler"},
        Spoilt{"a_step_out_of_its_place",
               [](eng::Runtime& rt) {
                   // The second step now claims index 0, the place of the first. The rule is that
                   // stepIndex equals the step's position in its list.
                   part<MissionManager>(rt, "MissionManager").AllMission[2].AllSteps[1].stepIndex =
                       0;
               },
               "content/school.cpp: MissionManager on \"MissionManager\": field "
               "\"AllMission[2].AllSteps[1].stepIndex\" is 0, not its place 1"},
        Spoilt{"a_giver_of_a_mission_past_the_book",
               [](eng::Runtime& rt) {
                   // With four missions the valid indices are 0 to 3.
                   part<TalkingCharacter>(rt, "Classroom/Coach Miller").selectedMission = 9;
               },
               "content/school.cpp: TalkingCharacter on \"Classroom/Coach Miller\": field "
               "\"selectedMission\" is 9, outside MissionManager.AllMission (4 elements)"},
        Spoilt{"a_giver_with_a_line_left_unanswered",
               [](eng::Runtime& rt) {
                   // Lines and replies are paired, two of each as built; dropping one reply leaves
                   // the second line without an answer.
                   part<TalkingCharacter>(rt, "Corridor/Sam").PlayerDailogues.pop_back();
               },
               "content/school.cpp: TalkingCharacter on \"Corridor/Sam\": field "
               "\"PlayerDailogues\" has 1 replies for 2 lines of AIDailogues"},
        Spoilt{"a_seat_without_its_stand_point",
               [](eng::Runtime& rt) {
                   part<SittingArea>(rt, "Classroom/Chair_1_1/Seat_1_1").PointtoStand = nullptr;
               },
               "content/school.cpp: SittingArea on \"Classroom/Chair_1_1/Seat_1_1\": field "
               "\"PointtoStand\" is not set"},
        Spoilt{"a_small_panel_short_of_rows",
               [](eng::Runtime& rt) {
                   // Two rows are left, while a mission has three lines to show.
                   auto& rows = part<MissionHandler>(rt, "MissionManager").SmallDots;
                   rows.resize(2);
               },
               "content/school.cpp: MissionHandler on \"MissionManager\": field \"SmallDots\" has "
               "2 rows for missions of 3 lines"},
        Spoilt{"a_cut_scene_spawn_past_the_list",
               [](eng::Runtime& rt) {
                   // Seven elements give indices 0 to 6, so 7 is the first value outside and would
                   // slip through a check that allowed the size itself.
                   part<CutSceneHandler>(rt, "Classroom/BoardCutScene/Scene").positionIndex = 7;
               },
               "content/school.cpp: CutSceneHandler on \"Classroom/BoardCutScene/Scene\": field "
               "\"positionIndex\" is 7, outside LevelManager.PlayerPosition (7 elements)"},
        Spoilt{
            "a_locker_whose_door_is_no_swing_door",
            [](eng::Runtime& rt) {
                // The cabinet belongs to the same locker, so the path is valid and only the
                // missing vLocker gives the fault away.
                part<LockerHandler>(rt, "Corridor/CombinationLocker").lockerDoor =
                    rt.findIncludingInactive("Corridor/CombinationLocker/Cabinet");
            },
            "content/school.cpp: LockerHandler on \"Corridor/CombinationLocker\": field "
            "\"lockerDoor\" names \"Corridor/CombinationLocker/Cabinet\", which has no vLocker"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
