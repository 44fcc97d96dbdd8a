// Every analytics report: what reaches the service, in which order, and its log line.
#include <string>
#include <vector>

#include "fixture.h"

using namespace services_test;
using Call = eng::RecordingAnalytics::Call;
using Kind = eng::RecordingAnalytics::Kind;

namespace {

// Runs ByteBrewAnalytics against a recording service and checks both what it sends and what it
// logs. The table from reportCases() pairs one report call with the service calls and log line it
// must cause; describe() turns each recorded call into text so that a row can be compared as plain
// strings. The lifecycle tests cover what the table takes for granted: the name set at start, the
// shared instance, the quit report and a scene change. Both suites read the recorder and the log
// sink that the fixture sets up afresh for each test.
struct ReportCase {
    const char* label;
    GameType type;
    // A plain function pointer, so the lambda in a row must capture nothing; its arguments are
    // written inside it.
    void (*act)(ByteBrewAnalytics&);
    // Compared as a whole list, so an additional, missing or swapped call fails the row.
    std::vector<std::string> calls;  ///< described service calls, in order
    // Compared for equality, so spacing counts: the ad lines end in a space, and an empty location
    // leaves two spaces after "at".
    std::string logLine;
};

// Defines the notation the rows are written in. A custom event named Level with Number=3 and
// Status=Started becomes "custom Level Number=3 Status=Started"; one without parameters is just
// "custom Play_Pressed". Changing a format here means changing every row of that kind.
std::string describe(const Call& c) {
    switch (c.kind) {
        case Kind::Custom: {
            std::string s = "custom " + c.name;
            // Parameters come out in the order the container yields them, so a row has to list its
            // keys in that order, as in Mode, Number, Status.
            for (auto& [k, v] : c.params) s += " " + k + "=" + v;
            return s;
        }
        // The environment holds the word for the game type and the stage holds the level, with any
        // mode in front: "Level Hard_7".
        case Kind::Progression:
            return std::string("progression ") + eng::toString(c.status) + " " + c.environment +
                   " " + c.stage;
        // The brackets keep an empty location visible: it reads "[]" instead of vanishing between
        // two spaces.
        case Kind::Ad:
            return std::string("ad ") + eng::toString(c.adType) + " [" + c.location + "] " +
                   c.adId + " " + c.provider;
    }
    // Reached only if the kind is none of the three above; the empty text then matches no row.
    return "";
}

// Rows take the status word from the same toString that describe() uses, so the progression part
// does not depend on its spelling. The "Status=Started" in the custom events is a literal in the
// rows and is checked letter by letter. Returning std::string also lets a row join it to a literal
// with +.
std::string started() {
    return eng::toString(eng::ProgressionStatus::Started);
}
std::string completed() {
    return eng::toString(eng::ProgressionStatus::Completed);
}
std::string failed() {
    return eng::toString(eng::ProgressionStatus::Failed);
}
// The ad type's word, shared with describe() in the same way as the status words.
std::string inter() {
    return eng::toString(eng::AnalyticsAdType::Interstitial);
}
std::string reward() {
    return eng::toString(eng::AnalyticsAdType::Reward);
}

// The rows show the rules of a report. Start, completion and failure send a progression first and
// then a custom event, while a restart sends the custom event alone. A mode is joined to the
// number for the progression stage ("Hard" and "7" give "Hard_7") but stays a separate parameter
// in the custom event. Ad reports carry the id 0 and differ in type, location and provider.
std::vector<ReportCase> reportCases() {
    // The game type decides the word in both calls and in the log line: Level for 3D, Scene for
    // 2D.
    const auto L = GameType::Game3D;
    const auto S = GameType::Game2D;
    return {
        {"level_started_3d",
         L,
         [](ByteBrewAnalytics& a) { a.LevelStarted("3"); },
         {"progression " + started() + " Level 3", "custom Level Number=3 Status=Started"},
         "ByteBrew event : Level Started number 3"},
        {"level_started_2d",
         S,
         [](ByteBrewAnalytics& a) { a.LevelStarted("3"); },
         {"progression " + started() + " Scene 3", "custom Scene Number=3 Status=Started"},
         "ByteBrew event : Scene Started number 3"},
        {"level_started_with_mode",
         L,
         [](ByteBrewAnalytics& a) { a.LevelStarted("Hard", "7"); },
         {"progression " + started() + " Level Hard_7",
          "custom Level Mode=Hard Number=7 Status=Started"},
         "ByteBrew event : Level Started in Hard level number 7"},
        {"level_completed",
         L,
         [](ByteBrewAnalytics& a) { a.LevelCompleted("4"); },
         {"progression " + completed() + " Level 4", "custom Level Number=4 Status=Completed"},
         "ByteBrew event : Level Completed number 4"},
        {"level_completed_with_mode",
         L,
         [](ByteBrewAnalytics& a) { a.LevelCompleted("Easy", "1"); },
         {"progression " + completed() + " Level Easy_1",
          "custom Level Mode=Easy Number=1 Status=Completed"},
         "ByteBrew event : Level Completed in Easy level number 1"},
        {"level_failed",
         L,
         [](ByteBrewAnalytics& a) { a.LevelFailed("0"); },
         {"progression " + failed() + " Level 0", "custom Level Number=0 Status=Failed"},
         "ByteBrew event : Level Failed number 0"},
        {"level_failed_with_mode",
         S,
         [](ByteBrewAnalytics& a) { a.LevelFailed("Easy", "2"); },
         {"progression " + failed() + " Scene Easy_2",
          "custom Scene Mode=Easy Number=2 Status=Failed"},
         "ByteBrew event : Scene Failed in Easy level number 2"},
        {"level_restarted_sends_no_progression",
         L,
         [](ByteBrewAnalytics& a) { a.LevelRestarted("5"); },
         {"custom Level Character=5 Number=5 Status=Restarted"},
         "ByteBrew event : Level Restarted number 5"},
        {"level_restarted_with_mode",
         L,
         [](ByteBrewAnalytics& a) { a.LevelRestarted("Hard", "5"); },
         {"custom Level Mode=Hard Number=5 Status=Restarted"},
         "ByteBrew event : Level Restarted in Hard level number 5"},
        {"play_pressed",
         L,
         [](ByteBrewAnalytics& a) { a.PlayBtnPress(); },
         {"custom Play_Pressed"},
         "ByteBrew event : Play_Pressed"},
        {"rate_us",
         L,
         [](ByteBrewAnalytics& a) { a.Rateus(); },
         {"custom Rateus_Pressed"},
         "ByteBrew event : Rateus_Pressed"},
        {"extra_custom_event",
         L,
         [](ByteBrewAnalytics& a) { a.ExtraCustomEvent("Door_Opened"); },
         {"custom Door_Opened"},
         "ByteBrew event : Door_Opened"},
        {"open_app_admob",
         L,
         [](ByteBrewAnalytics& a) { a.OpenAppAdmobShown(); },
         {"custom Admob_OpenApp_Displayed"},
         "ByteBrew event : Admob OpenApp Displayed "},
        {"open_app_applovin",
         L,
         [](ByteBrewAnalytics& a) { a.OpenAppApplovinShown(); },
         {"custom Applovin_OpenApp_Displayed"},
         "ByteBrew event : Applovin OpenApp Displayed "},
        {"interstitial_admob",
         L,
         [](ByteBrewAnalytics& a) { a.IntersititalAdmobShown("Loading_Scene"); },
         {"ad " + inter() + " [Loading_Scene] 0 Admob"},
         "ByteBrew event : Admob Interstitial at Loading_Scene Displayed "},
        {"interstitial_admob_empty_location",
         L,
         [](ByteBrewAnalytics& a) { a.IntersititalAdmobShown(""); },
         {"ad " + inter() + " [] 0 Admob"},
         "ByteBrew event : Admob Interstitial at  Displayed "},
        {"interstitial_secondary",
         L,
         [](ByteBrewAnalytics& a) { a.IntersititalSecondaryShown("OnNextDay"); },
         {"ad " + inter() + " [OnNextDay] 0 Secondary"},
         "ByteBrew event : Secondary Interstitial at OnNextDay Displayed "},
        {"interstitial_applovin",
         L,
         [](ByteBrewAnalytics& a) { a.IntersititalApplovinShown("X"); },
         {"ad " + inter() + " [X] 0 Applovin"},
         "ByteBrew event : Applovin Interstitial at X Displayed "},
        {"rewarded_admob",
         L,
         [](ByteBrewAnalytics& a) { a.RewardedAdmobShown("LevelFail"); },
         {"ad " + reward() + " [LevelFail] 0 Admob"},
         "ByteBrew event : Admob Reward at LevelFail Displayed "},
        {"rewarded_secondary",
         L,
         [](ByteBrewAnalytics& a) { a.RewardedSecondaryShown("HealthRecover"); },
         {"ad " + reward() + " [HealthRecover] 0 Secondary"},
         "ByteBrew event : Secondary Reward at HealthRecover Displayed "},
        {"rewarded_applovin",
         L,
         [](ByteBrewAnalytics& a) { a.RewardedApplovinShown("Y"); },
         {"ad " + reward() + " [Y] 0 Applovin"},
         "ByteBrew event : Applovin Reward at Y Displayed "},
    };
}

// ServicesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AnalyticsReports : public ServicesTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(AnalyticsReports, sends_the_service_calls_in_order_then_logs_one_line) {
    const ReportCase& c = GetParam();
    auto& a = rt.createObject("ByteBrewAnalytics").addComponent<ByteBrewAnalytics>();
    // The type has to be set before the first frame, because start derives the progression name
    // from it.
    a.myType = c.type;
    frame();
    // Empties the record after start, so that only what the report itself sends is compared.
    recording->calls.clear();
    // Start writes a log line of its own, so the check is on growth from this count and not on the
    // total.
    const std::size_t linesBefore = logSink->lines.size();

    c.act(a);

    std::vector<std::string> got;
    for (auto& call : recording->calls) got.push_back(describe(call));
    EXPECT_EQ(got, c.calls);
    // Stops the test here on a wrong count; the checks below read the last line and would
    // otherwise judge one the report did not write.
    ASSERT_EQ(logSink->lines.size(), linesBefore + 1);
    EXPECT_EQ(logSink->lines.back().text, c.logLine);
    EXPECT_EQ(logSink->lines.back().level, eng::LogLevel::Info);
}

// The label becomes the test's name, so it must be unique and made only of letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Every, AnalyticsReports, ::testing::ValuesIn(reportCases()),
                         [](const auto& p) { return std::string(p.param.label); });

class AnalyticsLifecycle : public ServicesTest {};

TEST_F(AnalyticsLifecycle, start_names_the_progression_by_game_type_and_logs_it) {
    auto& a3 = rt.createObject("A3").addComponent<ByteBrewAnalytics>();
    a3.myType = GameType::Game3D;
    // Creating the component does not run start; the name stays empty until the next frame.
    EXPECT_EQ(a3.progressionName(), "");
    frame();
    EXPECT_EQ(a3.progressionName(), "Level");
    EXPECT_TRUE(logged("ByteBrew game type : 3D Game with event Level"));

    // The type is left at its default here, and the expected name shows that the default is the 2D
    // game.
    auto& a2 = rt.createObject("A2").addComponent<ByteBrewAnalytics>();
    frame();
    EXPECT_EQ(a2.progressionName(), "Scene");
    EXPECT_TRUE(logged("ByteBrew game type : 2D Game with event Scene"));
}

// No frame runs between creation and report, so start has not set the name. The report is still
// sent and logged, with nothing where the word would be: hence the two spaces before "Started".
TEST_F(AnalyticsLifecycle, a_level_report_before_start_passes_an_empty_name) {
    auto& a = rt.createObject("A").addComponent<ByteBrewAnalytics>();
    a.myType = GameType::Game3D;
    a.LevelStarted("1");
    // Guards the two indexed reads below.
    ASSERT_EQ(recording->calls.size(), 2u);
    EXPECT_EQ(recording->calls[0].environment, "");
    EXPECT_EQ(recording->calls[1].name, "");
    EXPECT_TRUE(logged("ByteBrew event :  Started number 1"));
}

TEST_F(AnalyticsLifecycle, the_newest_instance_takes_over_and_both_report_the_quit) {
    auto& first = rt.createObject("First").addComponent<ByteBrewAnalytics>();
    frame();
    auto& second = rt.createObject("Second").addComponent<ByteBrewAnalytics>();
    frame();
    EXPECT_EQ(ByteBrewAnalytics::instance.get(), &second);
    // A later instance takes the shared reference but leaves the earlier object alive, unlike
    // ByteBrewConnection, where the later object is destroyed.
    EXPECT_FALSE(first.gameObject().destroyed());

    rt.quit();
    // Both components are alive at the quit and each one reports it, so two instances give two log
    // lines and two events.
    EXPECT_EQ(logCount("ByteBrew event : Game_Quit"), 2u);
    int quits = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& c : recording->calls) quits += c.name == "Game_Quit";
    EXPECT_EQ(quits, 2);
}

TEST_F(AnalyticsLifecycle, survives_a_scene_change) {
    rt.addScene(0, "Boot", [](eng::Runtime& r, eng::Scene&) {
        r.createObject("ByteBrewAnalytics").addComponent<ByteBrewAnalytics>();
    });
    // The second scene creates no analytics object, so an instance found after the change can only
    // be the one from the first scene.
    rt.addScene(1, "Menu", [](eng::Runtime&, eng::Scene&) {});
    rt.loadSceneNow(0);
    frame();
    ByteBrewAnalytics* a = ByteBrewAnalytics::instance.get();
    ASSERT_NE(a, nullptr);
    rt.loadScene(1);
    frame();
    frame();
    // The old pointer is only compared, not followed; equality shows that the object outlived the
    // scene it was created in.
    EXPECT_EQ(ByteBrewAnalytics::instance.get(), a);
}

}  // namespace
