// The mission file on its own: every step field read, and every fault named by file,
// mission, step and field, before any scene is built.
#include <gtest/gtest.h>

#include <string>

#include "missions/mission_data.h"

namespace {

// Wraps a step in the smallest book around it: one mission, "Trial", at index 0, which is how the
// error lines name it. The step text is pasted into the list as it is, so several steps joined by
// commas work too. The lines text follows a comma inside the giver object, so it must hold at
// least one field or the JSON breaks.
std::string bookWithStep(const std::string& step,
                         const std::string& lines = R"("giverLines":["a"],"playerLines":["b"])") {
    return R"({"missions":[{"name":"Trial","giver":{"name":"G","area":0,"position":[0,0,0],)" +
           lines + R"(},"steps":[)" + step + "]}]}";
}

TEST(MissionBook, a_counted_step_with_its_lists_and_failure_reads_every_field) {
    MissionBookData b = parseMissionBook(
        bookWithStep(R"({"index":0,"kind":"basketball","target":"Court","area":2,"count":3,)"
                     R"("failWhen":"caught","showOnStart":["Hoop","Ball"],"hideOnStart":["Gate"],)"
                     R"("showOnEnd":["Cup"],"hideOnEnd":["Hoop"],"main":"M","short":"S"})"),
        "book.json");
    // An assertion, because the lines below reach into the first mission and step. The message is
    // only evaluated on failure, when there is an error to take from the front.
    ASSERT_TRUE(b.errors.empty()) << b.errors.front();
    const MissionStepData& s = b.missions.at(0).steps.at(0);
    EXPECT_EQ(s.kind, StepKind::Basketball);
    EXPECT_TRUE(s.counted);
    EXPECT_EQ(s.count, 3);
    EXPECT_TRUE(s.failsWhenCaught);
    // The four object lists share one array, indexed by when they apply and whether they show or
    // hide. Comparing whole vectors checks the order of the names as well.
    EXPECT_EQ(s.objects[ShowOnStart], (std::vector<std::string>{"Hoop", "Ball"}));
    EXPECT_EQ(s.objects[HideOnStart], (std::vector<std::string>{"Gate"}));
    EXPECT_EQ(s.objects[ShowOnEnd], (std::vector<std::string>{"Cup"}));
    EXPECT_EQ(s.objects[HideOnEnd], (std::vector<std::string>{"Hoop"}));
    EXPECT_TRUE(b.missions[0].playable);
}

TEST(MissionBook, every_kind_is_found_by_its_own_name) {
    // Goes from name to kind and back for every row of the table. If two rows shared a name, the
    // search could return only one of them, and the kind check would fail for the other.
    for (const StepKindInfo& k : stepKinds()) {
        ASSERT_NE(findStepKind(k.name), nullptr) << k.name;
        EXPECT_EQ(findStepKind(k.name)->kind, k.kind);
        // Compares the characters; a plain equality check on C strings would compare the pointers.
        EXPECT_STREQ(stepKindInfo(k.kind).name, k.name);
    }
    EXPECT_EQ(findStepKind("Reach"), nullptr) << "names are exact";
}

// One book that must be accepted: the step and the giver's line fields as JSON text, with the name
// used as the test's name.
struct Valid {
    const char* name;
    const char* step;
    const char* lines;
};
class ValidBook : public ::testing::TestWithParam<Valid> {};

TEST_P(ValidBook, is_read_without_a_problem) {
    MissionBookData b = parseMissionBook(bookWithStep(GetParam().step, GetParam().lines), "b.json");
    EXPECT_TRUE(b.errors.empty()) << b.errors.front();
    EXPECT_TRUE(b.missions.at(0).playable);
}

const char* kLines = R"("giverLines":["a"],"playerLines":["b"])";
const char* kReach = R"({"index":0,"kind":"reach","target":"T","area":1,"main":"M","short":"S"})";

// These are the edges of what is allowed. A count of 0 or -2 does no harm on a boxing or reach
// step, which does not complete by counting; the same 0 on a basketball step is a fault in the
// cases further down. The giver may have empty line lists or leave them out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidBook,
    ::testing::Values(
        Valid{"a_giver_with_no_lines", kReach, R"("giverLines":[],"playerLines":[])"},
        Valid{"a_giver_without_line_fields", kReach, R"("portrait":"p")"},
        Valid{
            "a_zero_counter_on_a_step_that_completes_by_its_event",
            R"({"index":0,"kind":"boxing","target":"Ring","area":2,"count":0,"main":"M","short":"S"})",
            kLines},
        Valid{
            "a_negative_counter_on_a_reach_step",
            R"({"index":0,"kind":"reach","target":"T","area":1,"count":-2,"main":"M","short":"S"})",
            kLines},
        Valid{"a_step_without_optional_fields", kReach, kLines}),
    [](const auto& p) { return std::string(p.param.name); });

struct Fault {
    const char* name;
    const char* step;
    const char* message;  ///< a part of the error line after "mission 0 "Trial", step 0, "
};
class FaultyBook : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultyBook, names_file_mission_step_and_field_and_stops_the_mission) {
    MissionBookData b = parseMissionBook(bookWithStep(GetParam().step), "faulty.json");
    // Exactly one error: a single bad field must not set off further complaints about the same
    // step.
    ASSERT_EQ(b.errors.size(), 1u);
    const std::string expected =
        std::string("faulty.json: mission 0 \"Trial\", step 0, ") + GetParam().message;
    // Searches for a part instead of comparing the whole line, so a message may run on. The
    // unknown kind's case, for instance, quotes only the first two names of the list.
    EXPECT_NE(b.errors[0].find(expected), std::string::npos) << b.errors[0];
    // The faulty mission stays in the list and is only marked as not playable, so the missions
    // after it would keep their indexes.
    EXPECT_FALSE(b.missions.at(0).playable);
}

// Each step breaks one rule. A missing count and a count of 0 get different messages, and a bad
// list entry is named by its index from 0: in ["A",3] the number is showOnEnd[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultyBook,
    ::testing::Values(
        Fault{"a_counting_kind_without_count",
              R"({"index":0,"kind":"balloons","target":"Tap","area":0,"main":"M","short":"S"})",
              R"(field "count": is missing: a "balloons" step completes by counting)"},
        Fault{
            "a_counting_kind_with_zero",
            R"({"index":0,"kind":"basketball","target":"Court","area":2,"count":0,"main":"M","short":"S"})",
            R"(field "count": is 0: a "basketball" step completes only by counting)"},
        Fault{
            "a_count_that_is_not_whole",
            R"({"index":0,"kind":"basketball","target":"Court","area":2,"count":1.5,"main":"M","short":"S"})",
            R"(field "count": must be a whole number)"},
        Fault{"an_unknown_kind",
              R"({"index":0,"kind":"swim","target":"T","area":1,"main":"M","short":"S"})",
              R"(field "kind": is "swim", not one of "reach", "sit")"},
        Fault{
            "an_unknown_failure",
            R"({"index":0,"kind":"reach","target":"T","area":1,"failWhen":"late","main":"M","short":"S"})",
            R"(field "failWhen": is "late", not "caught")"},
        Fault{
            "an_object_list_of_numbers",
            R"({"index":0,"kind":"reach","target":"T","area":1,"showOnEnd":["A",3],"main":"M","short":"S"})",
            R"(field "showOnEnd[1]": must be a text)"},
        Fault{
            "an_empty_object_name",
            R"({"index":0,"kind":"reach","target":"T","area":1,"hideOnStart":[""],"main":"M","short":"S"})",
            R"(field "hideOnStart[0]": is empty)"},
        Fault{
            "an_object_list_that_is_not_a_list",
            R"({"index":0,"kind":"reach","target":"T","area":1,"showOnStart":"A","main":"M","short":"S"})",
            R"(field "showOnStart": must be a list of texts)"},
        Fault{
            "a_misspelt_field",
            R"({"index":0,"kind":"reach","target":"T","area":1,"showOnStrat":["A"],"main":"M","short":"S"})",
            R"(field "showOnStrat": is not a step field)"}),
    [](const auto& p) { return std::string(p.param.name); });

// Both steps use "Seat", but only the second can fail by being caught. One error is expected,
// placed at the watched step and pointing back to the step it collides with, rather than one for
// each of the pair.
TEST(MissionBook, a_step_the_teacher_watches_may_not_share_its_target) {
    const std::string steps =
        R"({"index":0,"kind":"sit","target":"Seat","area":0,"main":"M","short":"S"},)"
        R"({"index":1,"kind":"sit","target":"Seat","area":0,"failWhen":"caught","main":"M","short":"S"})";
    // The two steps are already joined by a comma, so the helper puts both into the same mission.
    MissionBookData b = parseMissionBook(bookWithStep(steps), "watched.json");
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_NE(b.errors[0].find(R"(mission 0 "Trial", step 1, field "target": "Seat" is also the )"
                               R"(target of mission 0 step 0)"),
              std::string::npos)
        << b.errors[0];
}

TEST(MissionBook, a_set_book_path_is_the_default_until_cleared) {
    const std::string normal = defaultMissionBookPath();
    // The path outlives the call and would reach later tests in the same process, so the test ends
    // by clearing it. The checks are EXPECTs, which let that clearing run even when one fails.
    setMissionBookPath("/tmp/other.json");
    EXPECT_EQ(defaultMissionBookPath(), "/tmp/other.json");
    setMissionBookPath("");
    EXPECT_EQ(defaultMissionBookPath(), normal);
}

}  // namespace
