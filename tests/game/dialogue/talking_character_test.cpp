// The mission giver: guiding the player to itself, and the conversation from its start to the
// mission's main panel, driven through the panel's next button.
#include "dialogue/talking_character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "audio/settings.h"
#include "game/support/guidance_scene.h"

namespace {

using guidance::SchoolTest;

// Accepts any of the five talking states, so the tests do not depend on which one a speaker is
// given. The strings are compared exactly, so their spelling has to match the animator's state
// names.
bool isTalkingState(const std::string& s) {
    static const std::array<std::string, 5> states = {"Talking1", "Talking2", "Arguing",
                                                      "Dissappointed", "Yelling"};
    return std::find(states.begin(), states.end(), s) != states.end();
}

// Local to the camera's parent, which is the space the expected shot positions below are written
// in.
eng::Vec3 localPos(const eng::Camera* c) {
    return c->transform().localPosition();
}

class GiverTest : public SchoolTest {
  protected:
    // Frames until the next button shows (a line typed to its end); false after `limit` s.
    bool waitForNext(double limit = 10) {
        // Counts in frames of 1/60 s, so the default limit is 600 frames. The button is checked
        // before each step, and no time passes if it already shows.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (talk->nextButton->gameObject().activeInHierarchy()) return true;
            frames(1);
        }
        return false;
    }
    // Waits for the current line to finish and then clicks. False means that the button never
    // showed or that the click was refused.
    bool press() {
        if (!waitForNext()) return false;
        return eng::ui::click(*talk->nextButton);
    }
    // Reads each pointer's own switch, whatever the state of its parents, in the order of
    // `pointers`.
    std::vector<bool> litPointers() const {
        std::vector<bool> lit;
        for (auto* p : pointers) lit.push_back(p->activeSelf());
        return lit;
    }
};

struct GuideCase {
    int giverArea, playerArea;
    int pointer;    ///< PositionForMission entry lit; -1 for none
    int subtarget;  ///< PositionForPointing entry the marker leads to; -1 for the standing point
};

class GiverGuide : public GiverTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GiverGuide, lights_the_one_pointer_and_aims_the_marker) {
    const GuideCase& c = GetParam();
    TalkingCharacter& g = buildGiver(c.giverArea, {"Hi"}, {"Hello"});
    lm->currentArea = c.playerArea;
    // Starts with every pointer lit, so the comparison also proves that the ones not wanted are
    // switched off.
    for (auto* p : pointers) p->setActive(true);
    g.CheckCurrentMission();
    std::vector<bool> want(4, false);
    if (c.pointer >= 0) want[static_cast<std::size_t>(c.pointer)] = true;
    EXPECT_EQ(litPointers(), want);
    // With the player already in the giver's area the marker leads to the standing point itself;
    // otherwise it leads to a way point towards that area.
    eng::GameObject* aim =
        c.subtarget < 0 ? standingPoint : pointing[static_cast<std::size_t>(c.subtarget)];
    EXPECT_EQ(marker->currentTarget(), aim);
    EXPECT_TRUE(marker->isWorking);
    EXPECT_EQ(marker->targetEnviroment, c.giverArea);
}

// All nine pairs of areas. Leaving area 0 uses entry 1 and leaving area 2 uses entry 3, whichever
// area the giver is in. From area 1 the entry depends on the direction: 0 towards area 0, and 2
// towards area 2.
INSTANTIATE_TEST_SUITE_P(Environments, GiverGuide,
                         ::testing::Values(GuideCase{0, 0, -1, -1}, GuideCase{0, 1, 0, 0},
                                           GuideCase{0, 2, 3, 3}, GuideCase{1, 0, 1, 1},
                                           GuideCase{1, 1, -1, -1}, GuideCase{1, 2, 3, 3},
                                           GuideCase{2, 0, 1, 1}, GuideCase{2, 1, 2, 2},
                                           GuideCase{2, 2, -1, -1}),
                         [](const auto& tc) {
                             // Each pair of areas occurs once, so names such as giver0_player1 are
                             // unique, as GoogleTest requires.
                             return "giver" + std::to_string(tc.param.giverArea) + "_player" +
                                    std::to_string(tc.param.playerArea);
                         });

TEST_F(GiverTest, a_change_of_area_relights_the_pointer_for_the_new_area) {
    buildGiver(2, {"Hi"}, {"Hello"});
    buildMissions(0);
    frames(1);
    lm->currentArea = 1;
    // Enabling the mission refreshes the guides for area 1: giver 2 with player 1 lights entry 2.
    missions->EnableMission(0);
    EXPECT_EQ(litPointers(), (std::vector<bool>{false, false, true, false}));
    // Moving the player to area 0 must refresh them without a direct call to CheckCurrentMission;
    // giver 2 with player 0 lights entry 1.
    lm->setPlayerPosition(0, 0);
    EXPECT_EQ(litPointers(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(marker->currentTarget(), pointing[1]);
}

TEST_F(GiverTest, guidance_stops_once_the_conversation_has_started) {
    TalkingCharacter& g = buildGiver(1, {"Hi"}, {"Hello"});
    buildPanel();
    frames(1);
    // Gets the guides running first, so that the stop made by starting the conversation can be
    // seen.
    g.CheckCurrentMission();
    g.startConversation();
    EXPECT_FALSE(marker->isWorking);
    lm->currentArea = 0;
    // A check made during the conversation must not bring the guides back, or the marker and path
    // would lead the player about while the giver is talking.
    g.CheckCurrentMission();
    EXPECT_EQ(litPointers(), (std::vector<bool>{false, true, false, false}));  // as it was
    EXPECT_FALSE(marker->isWorking);
    EXPECT_FALSE(path->generating());
}

TEST_F(GiverTest, a_pointer_index_outside_the_array_is_reported_and_the_marker_still_aims) {
    TalkingCharacter& g = buildGiver(0, {"Hi"}, {"Hello"});
    // Leaves entries 0 and 1, while giver 0 with player 2 asks for entry 3. The marker takes its
    // target from a different array, so it can still aim after the report.
    lm->PositionForMission.resize(2);
    lm->currentArea = 2;
    g.CheckCurrentMission();
    EXPECT_EQ(logged("LevelManager on LevelManager: PositionForMission[3] is outside the array"),
              1u);
    EXPECT_TRUE(marker->isWorking);
}

TEST_F(GiverTest, one_exchange_runs_from_the_take_over_to_the_main_panel) {
    TalkingCharacter& g = buildGiver(0, {"Take this to the library."}, {"On my way."});
    g.selectedMission = 0;
    buildPanel();
    buildMissions(0);
    frames(1);
    missions->EnableMission(0);
    // Leaves the player in mid-run. The take-over has to reset this value, or the running
    // animation would go on with the input disabled.
    playerAnimator->setFloat("InputMagnitude", 0.8f);

    g.startConversation();
    EXPECT_FALSE(mainUi->activeSelf());
    EXPECT_FALSE(playerInput->enabled());
    EXPECT_FLOAT_EQ(playerAnimator->getFloat("InputMagnitude"), 0);
    EXPECT_FALSE(miniMap->activeSelf());
    EXPECT_TRUE(talk->ConversationUIMain->activeSelf());
    EXPECT_FALSE(marker->isWorking);
    EXPECT_FALSE(line->enabled());

    // The cameras change over about 1 s after the start: the checks at 0.95 s and 1.05 s fall on
    // either side of it.
    seconds(0.95);
    EXPECT_TRUE(playerCamera->activeSelf());
    seconds(0.1);
    EXPECT_FALSE(playerCamera->activeSelf());
    EXPECT_TRUE(cutCamera->gameObject().activeSelf());
    // The change of camera comes before the move: at 1.05 s the player is still away from the
    // standing point, and by 1.55 s has been placed on it.
    EXPECT_NE(player->transform().position().z, standingPoint->transform().position().z);
    seconds(0.5);
    EXPECT_LT(eng::distance(player->transform().position(), standingPoint->transform().position()),
              1e-4f);

    // The giver's turn: the camera swings to it, then its line types.
    ASSERT_TRUE(waitForNext());
    // The camera's resting place for the giver's turn. The reply below expects a different one,
    // which shows that the camera swings for each speaker.
    EXPECT_NEAR(localPos(cutCamera).x, 0.711f, 1e-3f);
    EXPECT_NEAR(localPos(cutCamera).y, 1.879f, 1e-3f);
    EXPECT_NEAR(localPos(cutCamera).z, 1.85f, 1e-3f);
    EXPECT_TRUE(isTalkingState(giverAnimator->currentState()));
    EXPECT_EQ(talk->ConversationImage->sprite, "teacher_face");
    EXPECT_EQ(talk->ConversationText->text, "Take this to the library.");
    // The next button shows only after the line is complete, so by now the talking animation has
    // been told to finish on both characters.
    EXPECT_TRUE(giverAnimator->getBool("TalkingComplete"));
    EXPECT_TRUE(playerAnimator->getBool("TalkingComplete"));

    // The player's reply.
    ASSERT_TRUE(press());
    EXPECT_FALSE(talk->nextButton->gameObject().activeSelf());
    seconds(0.65);  // the swing to the player (0.6 s), then the reply starts typing
    // The flag is cleared again for the new line, so the player's talking animation can run while
    // the reply is typed.
    EXPECT_FALSE(playerAnimator->getBool("TalkingComplete"));
    ASSERT_TRUE(waitForNext());
    EXPECT_NEAR(localPos(cutCamera).x, 1.18f, 1e-3f);
    EXPECT_NEAR(localPos(cutCamera).z, -0.5f, 1e-3f);
    EXPECT_TRUE(isTalkingState(playerAnimator->currentState()));
    EXPECT_EQ(talk->ConversationImage->sprite, "portrait_player");
    EXPECT_EQ(talk->ConversationText->text, "On my way.");
    // The last reply being complete is not enough to finish; the conversation waits for one more
    // press.
    EXPECT_FALSE(mainPanel->activeSelf());

    // The press after the last reply ends it at once.
    ASSERT_TRUE(press());
    EXPECT_TRUE(mainUi->activeSelf());
    EXPECT_TRUE(playerInput->enabled());
    EXPECT_TRUE(playerCamera->activeSelf());
    EXPECT_TRUE(miniMap->activeSelf());
    EXPECT_FALSE(cutCamera->gameObject().activeSelf());
    EXPECT_FALSE(talk->ConversationUIMain->activeSelf());
    // The giver must take its listener off the shared panel when it finishes; otherwise a later
    // press of the button would still reach this ended conversation.
    EXPECT_EQ(talk->NextButtonPressEvent.runtimeCount(), 0u);
    EXPECT_EQ(missions->selectedMission, 0);
    EXPECT_TRUE(mainPanel->activeSelf());

    // Accepting arms the seat step, and the guides lead there.
    ASSERT_TRUE(eng::ui::click(*accept));
    EXPECT_TRUE(seatStep->StepActive);
    EXPECT_EQ(marker->currentTarget(), seatObject);
    EXPECT_TRUE(path->generating());
}

TEST_F(GiverTest, the_settings_button_is_locked_from_the_placement_to_the_end) {
    eng::GameObject& holder = object("Settings");
    auto& settings = holder.addComponent<Settings>();
    settings.setEnabled(false);  // its own start-up wires a whole panel; not needed here
    auto& open = object("SettingsOpen").addComponent<eng::Button>();
    settings.SettingOpenButton = &open;
    // The giver reaches the settings through this static instance, so the test would prove nothing
    // if it pointed elsewhere.
    ASSERT_EQ(Settings::instance.get(), &settings);
    TalkingCharacter& g = buildGiver(0, {"Hi"}, {"Hello"});
    buildPanel();
    buildMissions(0);
    frames(1);
    g.startConversation();
    // The lock comes with the placement of the player, about 1.5 s in: the button is still free at
    // 1.45 s and locked at 1.55 s.
    seconds(1.45);
    EXPECT_TRUE(open.interactable);
    seconds(0.1);
    EXPECT_FALSE(open.interactable);
    // The first press only moves on to the reply, so the lock stays. The second ends the single
    // exchange and releases it.
    ASSERT_TRUE(press());
    EXPECT_FALSE(open.interactable);
    ASSERT_TRUE(press());
    EXPECT_TRUE(open.interactable);
}

TEST_F(GiverTest, a_conversation_takes_two_presses_per_exchange) {
    TalkingCharacter& g = buildGiver(0, {"One", "Two", "Three"}, {"a", "b", "c"});
    buildPanel();
    buildMissions(2);
    // Differs from the manager's starting value of 0, so the checks in the loop can tell a
    // conversation that ended early from one still running.
    g.selectedMission = 2;
    frames(1);
    g.startConversation();
    const std::vector<std::string> lines = {"One", "a", "Two", "b", "Three", "c"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(waitForNext()) << "line " << i;
        EXPECT_EQ(talk->ConversationText->text, lines[i]);
        // Two lines share an exchange: i = 2 ("Two") and i = 3 ("b") both belong to exchange 1.
        EXPECT_EQ(g.exchange(), static_cast<int>(i / 2));
        EXPECT_EQ(missions->selectedMission, 0) << "ended early at line " << i;
        ASSERT_TRUE(press());
    }
    EXPECT_EQ(missions->selectedMission, 2);
    EXPECT_TRUE(mainPanel->activeSelf());
}

TEST_F(GiverTest, no_lines_end_the_conversation_after_the_take_over) {
    // With nothing to say, the conversation still goes through the whole take-over and ends at the
    // moment the first line would have begun, between 1.45 s and 1.55 s.
    TalkingCharacter& g = buildGiver(0, {}, {});
    buildPanel();
    buildMissions(1);
    g.selectedMission = 1;
    frames(1);
    g.startConversation();
    seconds(1.45);
    EXPECT_FALSE(mainPanel->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(mainPanel->activeSelf());
    EXPECT_EQ(missions->selectedMission, 1);
    EXPECT_TRUE(mainUi->activeSelf());
    EXPECT_TRUE(playerCamera->activeSelf());
}

TEST_F(GiverTest, a_camera_speed_of_zero_starts_the_line_at_once) {
    TalkingCharacter& g = buildGiver(0, {"Quick"}, {"Yes"});
    // Zero removes the 0.6 s swing: the camera must already stand at its place for the giver when
    // the player has been placed.
    g.cameraSpeed = 0;
    buildPanel();
    frames(1);
    g.startConversation();
    seconds(1.5);
    frames(1);
    EXPECT_NEAR(localPos(cutCamera).x, 0.711f, 1e-3f);
    EXPECT_TRUE(talk->ConversationUI->activeSelf());
    // Typing began within this frame: the pause before the first character plus 5 characters.
    seconds(0.1 + 5 * 0.05 + 0.05);
    EXPECT_EQ(talk->ConversationText->text, "Quick");
}

TEST_F(GiverTest, missing_replies_are_reported_and_the_conversation_still_ends) {
    // One line and no reply. The player's turn is still played, so the next button shows again and
    // the second press can end the conversation.
    TalkingCharacter& g = buildGiver(0, {"Hi"}, {});
    buildPanel();
    buildMissions(0);
    frames(1);
    g.startConversation();
    ASSERT_TRUE(press());
    ASSERT_TRUE(waitForNext());
    EXPECT_EQ(
        logged("TalkingCharacter on Environment0/Giver: PlayerDailogues[0] is outside the array"),
        1u);
    ASSERT_TRUE(press());
    EXPECT_TRUE(mainPanel->activeSelf());
}

TEST_F(GiverTest, a_conversation_without_the_panel_reports_it) {
    TalkingCharacter& g = buildGiver(0, {"Hi"}, {"Hello"});
    frames(1);
    // Without a panel there is no button to drive the conversation. The giver logs this once and
    // still counts as having started.
    g.startConversation();
    EXPECT_EQ(logged("TalkingCharacter on Environment0/Giver: TalkingHandler.instance is not set"),
              1u);
    EXPECT_TRUE(g.conversationStarted());
}

}  // namespace
