// Scripts are parsed before anything runs; each bad line is named with what was expected.
#include "fixture.h"
#include "support/case_name.h"

namespace scenario_test {
namespace {

// The test appends the line as the fourth one of an otherwise valid script.
struct BadLine {
    const char* line;
    const char* expected;  ///< part of the message
};

class ScenarioBadLineTest : public ScenarioRunnerTest,
                            public ::testing::WithParamInterface<BadLine> {};

TEST_P(ScenarioBadLineTest, is_reported_with_its_line_number_and_nothing_runs) {
    ScenarioResult r = play("echo \"EchoRan\"\n# a comment\n\n" + std::string(GetParam().line));
    EXPECT_EQ(r.exitCode, kScenarioBadScript);
    EXPECT_NE(r.message.find("script:4: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(GetParam().expected), std::string::npos) << r.message;
    EXPECT_EQ(transcript().find("EchoRan"), std::string::npos) << transcript();
    EXPECT_EQ(rt.time().frameCount, 0u);
    EXPECT_EQ(rt.activeSceneIndex(), -1);
}

// Some cases pin down the grammar and not just the wording. A quoted "frames" is no command though
// its text matches, "frames" is a command but no expectation after "until", and "within" ends the
// log clause instead of being taken as the missing log line. The limit of 1000000 also holds for
// the time after "within": 3.6e7 is 36000000. In "touch drag 0 1 2 3 4 0" the last number is the
// frame count, and 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioBadLineTest,
    ::testing::Values(
        BadLine{"frames x", "expected a number of frames, found \"x\""},
        BadLine{"frames", "expected a number of frames at the end of the line"},
        BadLine{"frames -2", "at least 0"}, BadLine{"seconds -1", "at least 0"},
        BadLine{"seconds 1e10", "at most 1000000"},
        BadLine{"until scene 0 within 3.6e7 seconds", "at most 1000000"},
        BadLine{"frames 3 4", "expected the end of the line after \"frames\", found \"4\""},
        BadLine{"click", "expected a button path"},
        BadLine{"expect text Canvas/Label Hello", "expected the text in quotes, found \"Hello\""},
        BadLine{"echo \"open", "expected a closing quote"},
        BadLine{"echo \"a\"b", "expected a space after the quoted text"},
        BadLine{"fly away", "unknown command \"fly\" (known: "},
        BadLine{"\"frames\" 3", "unknown command \"frames\""},
        BadLine{"press Jump", "expected a key (W A S D"},
        BadLine{"internet reachable maybe", "expected on or off (true|false|on|off)"},
        BadLine{"until log \"x\" within 2", "expected \"seconds\" at the end of the line"},
        BadLine{"until log \"x\"", "no \"within\" found"},
        BadLine{"until frames 3 within 1 seconds", "expected an expectation after \"until\""},
        BadLine{"until log within 1 seconds", "expected a log line at the end of the line"},
        BadLine{"call Probe Ping", "expected Component.Operation, found \"Ping\""},
        BadLine{"call Probe Probe.SetInt abc", "an argument (a whole number, a number"},
        BadLine{"axis Sideways 1", "expected an axis name"},
        BadLine{"place Probe Spot", "expected \"at\", found \"Spot\""},
        BadLine{"fps 0", "frames per second from 1 to 1000"},
        BadLine{"set int Mission 1.5", "expected a whole number, found \"1.5\""},
        BadLine{"expect pref Mission many", "expected a value"},
        BadLine{"touch begin 0 10", "expected a y pixel at the end of the line"},
        BadLine{"touch drag 0 1 2 3 4 0", "a drag takes at least 1 frame"},
        BadLine{"call @Probe Probe.Ping", "expected an object path, found \"Probe\""}),
    testsupport::caseNames([](const BadLine& c) { return std::string(c.line); }));

TEST_F(ScenarioRunnerTest, every_bad_line_is_reported_not_only_the_first) {
    ScenarioResult r = play("frames 1\nframes x\nclick Canvas/Ok\nexpect log nope\n");
    EXPECT_EQ(r.exitCode, kScenarioBadScript);
    ASSERT_EQ(runner.parseErrors().size(), 2u);
    // With a start position of 0, rfind matches only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(runner.parseErrors()[0].rfind("script:2: ", 0), 0u);
    EXPECT_EQ(runner.parseErrors()[1].rfind("script:4: ", 0), 0u);
    EXPECT_NE(transcript().find("PARSE ERROR script:2:"), std::string::npos);
    EXPECT_NE(transcript().find("nothing ran"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, quotes_escapes_comments_and_object_tokens_tokenize) {
    std::vector<ScenarioToken> t;
    std::string error;
    ASSERT_TRUE(tokenizeScenarioLine(
        "  call  \"A B/C\" X.Y \"say \\\"hi\\\" \\\\ # not a comment\" @P/Q @\"R S\" # note", t,
        error))
        << error;
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[1].text, "A B/C");
    EXPECT_TRUE(t[1].quoted);
    EXPECT_FALSE(t[2].quoted);
    EXPECT_EQ(t[3].text, "say \"hi\" \\ # not a comment");
    EXPECT_TRUE(t[4].object);
    EXPECT_EQ(t[4].text, "P/Q");
    EXPECT_TRUE(t[5].object && t[5].quoted);
    EXPECT_EQ(t[5].text, "R S");
}

TEST_F(ScenarioRunnerTest, a_file_that_cannot_be_read_is_a_bad_script) {
    EXPECT_FALSE(runner.loadFile("/nonexistent/dir/x.scenario"));
    // Running after a failed load must return the load's error and not pass as a script without
    // commands.
    ScenarioResult r = runner.run();
    EXPECT_EQ(r.exitCode, kScenarioBadScript);
    EXPECT_NE(r.message.find("cannot read the scenario file"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, a_directory_is_a_bad_script_not_an_empty_one) {
    // On some platforms a directory can be opened like a file and yields no text, so it needs a
    // check of its own to be told from an empty script.
    EXPECT_FALSE(runner.loadFile(::testing::TempDir()));
    ScenarioResult r = runner.run();
    EXPECT_EQ(r.exitCode, kScenarioBadScript);
    EXPECT_NE(r.message.find("it is a directory"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace scenario_test
