// The mission file read as text: numbers that do not fit, and files built to hurt the reader.
#include <gtest/gtest.h>

#include <string>

#include "missions/mission_data.h"

namespace {

// One book with a single value out of range, either in the giver's fields or in the step; the
// other part is normally the good constant below.
struct FileCase {
    const char* name;
    std::string giver;  ///< the giver object's fields after its name
    std::string step;   ///< the only step
    const char* expected;
};

// The giver's fields are followed by a comma here, so they must not be empty.
std::string book(const FileCase& c) {
    return R"({"missions":[{"name":"M","giver":{"name":"G",)" + c.giver +
           R"(,"giverLines":["a"],"playerLines":["b"]},"steps":[)" + c.step + "]}]}";
}

// Good values for both parts. Since a case replaces just one of them, its single error can only
// come from the value it changes.
const std::string kGiver = R"("area":0,"position":[1,0,2],"yaw":90)";
const std::string kStep =
    R"({"index":0,"kind":"reach","target":"Lockers","area":1,"main":"M","short":"S"})";

class MissionFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(MissionFile, a_value_out_of_range_is_a_fault_naming_file_mission_and_field) {
    MissionBookData b = parseMissionBook(book(GetParam()), "m.json");
    // The list may be empty when this fails, so the message must not read its first entry
    // unchecked.
    ASSERT_EQ(b.errors.size(), 1u) << (b.errors.empty() ? "" : b.errors[0]);
    EXPECT_NE(b.errors[0].find("m.json: mission 0 \"M\""), std::string::npos) << b.errors[0];
    EXPECT_NE(b.errors[0].find(GetParam().expected), std::string::npos) << b.errors[0];
    ASSERT_EQ(b.missions.size(), 1u);
    EXPECT_FALSE(b.missions[0].playable);
}

// The large integers are chosen to look right if cut short: 4294967297 is 2^32 + 1 and would
// become area 1, and 4294967296 would become index 0, the very index expected.
// 18446744073709551615 is 2^64 - 1, which turns into -1 as a signed 64-bit number. 1e300 is too
// large for a float.
INSTANTIATE_TEST_SUITE_P(
    Values, MissionFile,
    ::testing::Values(
        FileCase{"step_area_past_32_bits", kGiver,
                 R"({"index":0,"kind":"reach","target":"Lockers","area":4294967297,)"
                 R"("main":"M","short":"S"})",
                 R"(step 0, field "area": is 4294967297, not 0, 1 or 2)"},
        FileCase{"giver_area_past_32_bits", R"("area":4294967297,"position":[1,0,2])", kStep,
                 R"(field "giver.area": is 4294967297, not 0, 1 or 2)"},
        FileCase{"index_past_32_bits", kGiver,
                 R"({"index":4294967296,"kind":"reach","target":"Lockers","area":1,)"
                 R"("main":"M","short":"S"})",
                 R"(field "index": is 4294967296, not a step number)"},
        FileCase{"index_past_64_bits", kGiver,
                 R"({"index":18446744073709551615,"kind":"reach","target":"Lockers","area":1,)"
                 R"("main":"M","short":"S"})",
                 R"(field "index": is 18446744073709551615)"},
        FileCase{"a_position_far_away", R"("area":0,"position":[1e300,0,2])", kStep,
                 R"(field "giver.position[0]": is the number 1e+300, not from -10000 to 10000)"},
        FileCase{"a_yaw_of_no_direction", R"("area":0,"position":[1,0,2],"yaw":1e300)", kStep,
                 R"(field "giver.yaw": is the number 1e+300, not from -360 to 360)"}),
    [](const auto& p) { return std::string(p.param.name); });

// The brackets are balanced, so depth is the only thing wrong with the text as JSON. A recursive
// parser would take a stack frame per level, hence the check beforehand. The whole file is refused
// and no mission is listed, unlike a bad field, which leaves its mission in the list.
TEST(MissionFileText, nested_twenty_thousand_deep_is_refused_before_it_is_parsed) {
    const std::string text =
        R"({"missions":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
    MissionBookData b = parseMissionBook(text, "deep.json");
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_NE(b.errors[0].find("deep.json: nested deeper than 32 levels"), std::string::npos)
        << b.errors[0];
    EXPECT_TRUE(b.missions.empty());
}

// Built from the same good parts as the fault cases, which shows that those parts alone cause no
// error. Exact comparison is fine because 1 and 90 have exact float values.
TEST(MissionFileText, a_good_mission_reads_its_numbers_as_written) {
    MissionBookData b = parseMissionBook(book({"good", kGiver, kStep, ""}), "m.json");
    ASSERT_TRUE(b.errors.empty()) << b.errors[0];
    EXPECT_EQ(b.missions[0].giver.position.x, 1.0f);
    EXPECT_EQ(b.missions[0].giver.yaw, 90.0f);
    EXPECT_EQ(b.missions[0].steps[0].area, 1);
}

}  // namespace
