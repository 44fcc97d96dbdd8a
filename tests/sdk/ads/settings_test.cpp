#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "sdk/common/settings.h"
#include "support/case_name.h"

namespace {

bool anyContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(StandInSettings, defaults_fill_everything_quickly_with_consent_not_required) {
    sdk::StandInSettings s;
    EXPECT_TRUE(s.reachable);
    for (const sdk::LoadBehaviour* b : {&s.mobileAds.banner, &s.mobileAds.interstitial.load,
                                        &s.mobileAds.rewarded.load, &s.mobileAds.appOpen.load}) {
        EXPECT_TRUE(b->fill);
        EXPECT_DOUBLE_EQ(b->latency, 0.2);
    }
    EXPECT_EQ(s.consent.status, sdk::RegionConsent::NotRequired);
    EXPECT_DOUBLE_EQ(s.user.watchSeconds, 0.5);
    EXPECT_TRUE(s.user.watchToEnd);
}

TEST(StandInSettings, a_good_file_sets_every_kind_of_field) {
    sdk::StandInSettings s;
    auto problems = sdk::applySettingsJson(s, R"({
        "reachable": false,
        "user": {"watchSeconds": 2, "watchToEnd": false},
        "mobileAds": {"interstitial": {"fill": false, "errorCode": 1, "errorMessage": "Nope."},
                      "appOpen": {"expirySeconds": 10}, "paidValueMicros": 12345678901},
        "consent": {"status": "required", "answer": "refuse"},
        "secondaryAds": {"placements": {"video": "rewarded"}}
    })",
                                           "ads.json");
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(s.reachable);
    EXPECT_DOUBLE_EQ(s.user.watchSeconds, 2);
    EXPECT_FALSE(s.user.watchToEnd);
    EXPECT_FALSE(s.mobileAds.interstitial.load.fill);
    EXPECT_EQ(s.mobileAds.interstitial.load.errorCode, 1);
    EXPECT_EQ(s.mobileAds.interstitial.load.errorMessage, "Nope.");
    EXPECT_TRUE(s.mobileAds.rewarded.load.fill) << "other formats untouched";
    EXPECT_DOUBLE_EQ(s.mobileAds.appOpen.expirySeconds, 10);
    EXPECT_EQ(s.mobileAds.paidValueMicros, 12345678901);
    EXPECT_EQ(s.consent.status, sdk::RegionConsent::Required);
    EXPECT_EQ(s.consent.answer, sdk::ConsentAnswer::Refuse);
    EXPECT_EQ(s.secondaryAds.placements.size(), 1u);
}

struct BadField {
    const char* json;
    const char* field;  ///< named in the problem
    const char* why;    ///< part of the problem text
};

class SettingsBadField : public ::testing::TestWithParam<BadField> {};

TEST_P(SettingsBadField, is_reported_with_file_and_field_and_keeps_the_default) {
    sdk::StandInSettings s;
    const std::string defaults = sdk::settingsJson(s);
    auto problems = sdk::applySettingsJson(s, GetParam().json, "config/ads.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(anyContains(problems, "config/ads.json")) << problems[0];
    EXPECT_TRUE(anyContains(problems, std::string("field \"") + GetParam().field + "\""))
        << problems[0];
    EXPECT_TRUE(anyContains(problems, GetParam().why)) << problems[0];
    EXPECT_EQ(sdk::settingsJson(s), defaults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadField,
    ::testing::Values(BadField{R"({"mobileAds": {"banner": {"fill": "yes"}}})",
                               "mobileAds.banner.fill", "expected true or false"},
                      BadField{R"({"mobileAds": {"rewarded": {"latency": -1}}})",
                               "mobileAds.rewarded.latency", "at least 0"},
                      BadField{R"({"mobileAds": {"interstitial": {"errorCode": 2.5}}})",
                               "mobileAds.interstitial.errorCode", "whole number"},
                      BadField{R"({"consent": {"status": "maybe"}})", "consent.status",
                               "\"notRequired\", \"required\""},
                      BadField{R"({"consent": {"answr": "consent"}})", "consent.answr",
                               "unknown field"},
                      BadField{R"({"user": 3})", "user", "expected an object"},
                      BadField{R"({"secondaryAds": {"placements": {"x": "banner"}}})",
                               "secondaryAds.placements", "\"x\""}),
    testsupport::caseNames([](const BadField& c) { return std::string(c.field) + "_" + c.why; }));

TEST(StandInSettings, good_fields_beside_a_bad_one_still_apply) {
    sdk::StandInSettings s;
    auto problems = sdk::applySettingsJson(
        s, R"({"reachable": false, "user": {"watchSeconds": "long", "clicks": true}})", "f");
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_FALSE(s.reachable);
    EXPECT_TRUE(s.user.clicks);
    EXPECT_DOUBLE_EQ(s.user.watchSeconds, 0.5);
}

TEST(StandInSettings, broken_or_missing_files_are_logged_by_name_and_keep_all_defaults) {
    auto sink = std::make_shared<eng::MemoryLogSink>();
    eng::log::addSink(sink);
    const auto dir = std::filesystem::temp_directory_path() / "sdk_ads_settings_test";
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.json").string();
    {
        std::ofstream out(broken);
        out << "{\n  \"reachable\": false,\n  \"user\": {\"watchSeconds\": 1,,}\n}\n";
    }
    sdk::StandInSettings s;
    auto problems = sdk::loadSettingsFile(s, broken);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(anyContains(problems, broken));
    EXPECT_TRUE(anyContains(problems, "not valid JSON"));
    EXPECT_TRUE(anyContains(problems, "line 3")) << problems[0];
    EXPECT_TRUE(s.reachable) << "nothing from a broken file applies";

    const std::string missing = (dir / "missing.json").string();
    problems = sdk::loadSettingsFile(s, missing);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(anyContains(problems, missing));
    eng::log::removeSink(sink);
    EXPECT_EQ(sink->lines.size(), 2u);
    EXPECT_EQ(sink->lines[0].level, eng::LogLevel::Error);
    std::filesystem::remove_all(dir);
}

TEST(StandInSettings, the_dump_lists_every_field_and_reads_back_unchanged) {
    sdk::StandInSettings s;
    s.consent.status = sdk::RegionConsent::Required;
    s.mobileAds.bannerRefreshSeconds = 0;
    const std::string dump = sdk::settingsJson(s);
    for (const std::string& name : sdk::settingNames()) {
        std::string leaf = name.substr(name.rfind('.') + 1);
        EXPECT_NE(dump.find("\"" + leaf + "\""), std::string::npos) << name;
    }
    sdk::StandInSettings back;
    EXPECT_TRUE(sdk::applySettingsJson(back, dump, "dump").empty());
    EXPECT_EQ(sdk::settingsJson(back), dump);
}

struct SetCase {
    const char* field;
    const char* value;
    bool ok;
};

class SetSetting : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetSetting, sets_one_field_by_name_or_explains_why_not) {
    sdk::StandInSettings s;
    const std::string before = sdk::settingsJson(s);
    std::string error;
    EXPECT_EQ(sdk::setSetting(s, GetParam().field, GetParam().value, &error), GetParam().ok)
        << error;
    if (GetParam().ok) {
        EXPECT_NE(sdk::settingsJson(s), before);
    } else {
        EXPECT_EQ(sdk::settingsJson(s), before);
        EXPECT_NE(error.find(GetParam().field), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetSetting,
    ::testing::Values(SetCase{"mobileAds.interstitial.fill", "false", true},
                      SetCase{"consent.status", "required", true},  // bare word is a string
                      SetCase{"mobileAds.banner.errorMessage", "\"Slow down.\"", true},
                      SetCase{"user.watchSeconds", "0.1", true},
                      SetCase{"user.watchSeconds", "soon", false},
                      SetCase{"mobileAds.interstitial", "false", false},
                      SetCase{"mobileAds.nothing", "1", false}),
    testsupport::caseNames([](const SetCase& c) {
        return std::string(c.field) + "_to_" + c.value;
    }));

// Files a tester or a damaged disk may hand in: each is refused in a line that stays short.
struct HostileCase {
    const char* label;
    std::string json;
    const char* expected;
};

class HostileSettings : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSettings, are_refused_in_a_short_line_without_the_value_in_full) {
    sdk::StandInSettings s;
    auto problems = sdk::applySettingsJson(s, GetParam().json, "hostile.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(anyContains(problems, GetParam().expected)) << problems[0];
    EXPECT_LT(problems[0].size(), 200u) << problems[0];
    EXPECT_EQ(s.consent.status, sdk::RegionConsent::NotRequired);
}

std::string wide(std::size_t items) {
    std::string s;
    for (std::size_t i = 0; i < items; ++i) s += "1,";
    return s;
}

std::string nested(std::size_t depth) {
    return R"({"consent":{"status":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettings,
    ::testing::Values(
        HostileCase{"nested_twenty_thousand_deep", nested(20000), "nested deeper than 32 levels"},
        HostileCase{"nested_just_within_the_limit", nested(29), "got a list"},
        HostileCase{"a_long_text_for_a_choice",
                    R"({"consent":{"status":")" + std::string(100000, 'x') + "\"}}",
                    "got the text \"xxxx"},
        HostileCase{"a_wide_list_for_a_switch", R"({"reachable":[)" + wide(25000) + "1]}",
                    "got a list"},
        HostileCase{"a_number_too_long_to_read", R"({"reachable":)" + std::string(50000, '1') + "}",
                    "not valid JSON"},
        HostileCase{"a_whole_number_that_does_not_fit",
                    R"({"mobileAds":{"interstitial":{"errorCode":1099511627776}}})",
                    "expected a whole number from -2147483648 to 2147483647"}),
    [](const auto& param) { return std::string(param.param.label); });

}  // namespace
