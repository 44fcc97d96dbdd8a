// The conversation panel: typewriter timing, the next button, completion and its single
// instance.
#include "dialogue/talking_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"

using eng::GameObject;

namespace {

// Stands in for the missions module's manager, reached by its registered operation.
class MissionManager : public eng::Behaviour<MissionManager> {
  public:
    // Keeps the mission numbers in the order they were started, so a repeated or wrong start would
    // show.
    std::vector<int> started;
    void StartMission(int MissionS) { started.push_back(MissionS); }
    static void reflect(eng::Reflect<MissionManager>& r) {
        // The panel finds the operation by this registered name, so the string has to stay the
        // same as the one it looks up.
        r.op("StartMission", &MissionManager::StartMission);
    }
};

constexpr double kFrame = 1.0 / 60;

// Captures the log around a bare runtime. Each test builds its own panel and runs one frame for
// its start-up before using it.
class TalkingTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::log::addSink(log); }
    void TearDown() override { eng::log::removeSink(log); }

    // The school's panel: the gameplay interface and the conversation screen with its box.
    TalkingHandler& makePanel(const std::string& name = "Talk") {
        GameObject& canvas = rt.createObject(name);
        canvas.addComponent<eng::Canvas>();
        GameObject& mainUi = rt.createObject("MainUI", &canvas);
        GameObject& screen = rt.createObject("Conversation", &canvas);
        // The box sits inside the conversation screen, so hiding the screen hides the text, the
        // portrait and the next button with it.
        GameObject& box = rt.createObject("Box", &screen);
        auto& text = rt.createObject("Text", &box).addComponent<eng::Text>();
        auto& image = rt.createObject("Portrait", &box).addComponent<eng::Image>();
        auto& next = rt.createObject("Next", &box).addComponent<eng::Button>();
        auto& t = canvas.addComponent<TalkingHandler>();
        // The references are filled in after the component is added but before the first frame,
        // when the panel's start-up reads nextButton.
        t.MainUI = &mainUi;
        t.ConversationUIMain = &screen;
        t.ConversationUI = &box;
        t.ConversationText = &text;
        t.nextButton = &next;
        t.ConversationImage = &image;
        t.PlayerSprite = "player_face";
        return t;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    // Looks at the whole chain of parents, since a button that is switched on inside a hidden box
    // cannot be seen or clicked.
    static bool nextShown(const TalkingHandler& t) {
        return t.nextButton->gameObject().activeInHierarchy();
    }

    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
    eng::Runtime rt;
};

TEST_F(TalkingTest, ten_characters_appear_one_per_fifty_milliseconds_after_the_first_pause) {
    TalkingHandler& t = makePanel();
    frames(1);
    t.ConversationText->text = "previous line";
    t.setConversationText("0123456789");
    // Label length after each frame: untouched for 0.1 s, then one character every 0.05 s,
    // so the tenth shows 0.45 s into typing and the line is complete 0.5 s in.
    for (int frame = 1; frame <= 36; ++frame) {
        rt.frame(kFrame);
        SCOPED_TRACE(frame);
        // Six frames of 1/60 s make up the first pause of 0.1 s. Until then the previous line must
        // stay on the label.
        if (frame < 6) {
            EXPECT_EQ(t.ConversationText->text, "previous line");
        } else {
            // Three frames per character, by integer division: frame 6 gives 1, frame 8 still 1,
            // frame 9 gives 2 and frame 33 gives 10. At frame 36 the formula reaches 11, which the
            // minimum holds at 10.
            const std::size_t shown = std::min<std::size_t>(10, (frame - 6) / 3 + 1);
            EXPECT_EQ(t.ConversationText->text, std::string("0123456789").substr(0, shown));
        }
        // The last character also gets its 0.05 s, so the button appears at frame 36, three frames
        // after the text is whole, and not before.
        EXPECT_EQ(nextShown(t), frame == 36);
    }
}

TEST_F(TalkingTest, typing_waits_while_game_time_is_stopped) {
    TalkingHandler& t = makePanel();
    frames(1);
    t.setConversationText("abc");
    // One frame past the first character at frame 6 and two short of the second at frame 9.
    frames(7);
    EXPECT_EQ(t.ConversationText->text, "a");
    rt.setTimeScale(0);
    frames(60);
    EXPECT_EQ(t.ConversationText->text, "a");
    rt.setTimeScale(1);
    // Carries on from frame 7 to frame 15 of game time: "b" at 9, "c" at 12 and completion at 15.
    // The 60 stopped frames count for nothing.
    frames(8);
    EXPECT_EQ(t.ConversationText->text, "abc");
    EXPECT_TRUE(nextShown(t));
}

TEST_F(TalkingTest, next_button_press_hides_it_and_announces_the_press) {
    TalkingHandler& t = makePanel();
    int presses = 0;
    auto counting = t.NextButtonPressEvent.addListener([&] { ++presses; });
    frames(1);  // start wires the button
    t.setConversationText("Hi");
    EXPECT_FALSE(eng::ui::click(*t.nextButton));  // hidden while typing
    // "Hi" takes 6 frames to its first character, 3 to the second and 3 more to completion, 12 in
    // all.
    frames(12);
    ASSERT_TRUE(nextShown(t));

    EXPECT_TRUE(eng::ui::click(*t.nextButton));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(nextShown(t));
    // The first press hid the button, so a quick second click is refused and cannot skip a line.
    EXPECT_FALSE(eng::ui::click(*t.nextButton));
    EXPECT_EQ(presses, 1);
}

TEST_F(TalkingTest, panel_switches_screens_and_portraits) {
    TalkingHandler& t = makePanel();
    frames(1);
    t.setConversationMain();
    EXPECT_FALSE(t.MainUI->activeSelf());
    EXPECT_TRUE(t.ConversationUIMain->activeSelf());
    // The giver's portrait is passed in with each call, while the player's comes from the panel's
    // own PlayerSprite.
    t.setConversationImageAI("teacher_face");
    EXPECT_EQ(t.ConversationImage->sprite, "teacher_face");
    t.setConversationImagePlayer();
    EXPECT_EQ(t.ConversationImage->sprite, "player_face");
}

TEST_F(TalkingTest, completed_conversation_clears_hides_and_starts_the_mission) {
    auto& manager = rt.createObject("Missions").addComponent<MissionManager>();
    TalkingHandler& t = makePanel();
    frames(1);
    t.setConversationMain();
    t.setConversationText("Bye");
    // Exactly the time "Bye" needs: its characters appear at frames 6, 9 and 12, and it completes
    // at 15.
    frames(15);

    // The number is handed on unchanged to the mission manager, which recorded nothing before this
    // call.
    t.completedConversation(3);
    EXPECT_EQ(t.ConversationText->text, "");
    EXPECT_FALSE(t.ConversationUI->activeSelf());
    EXPECT_FALSE(t.ConversationUIMain->activeSelf());
    EXPECT_FALSE(t.MainUI->activeSelf());  // the giver shows it again
    EXPECT_EQ(manager.started, std::vector<int>{3});
}

TEST_F(TalkingTest, completed_conversation_without_a_mission_manager_logs_it) {
    TalkingHandler& t = makePanel();
    frames(1);
    // A missing manager costs only the start of the mission: the conversation screen must still
    // close.
    t.completedConversation(2);
    EXPECT_TRUE(
        log->contains("TalkingHandler on Talk: no MissionManager with StartMission in "
                      "the loaded scenes; mission 2 not started"));
    EXPECT_FALSE(t.ConversationUIMain->activeSelf());
}

TEST_F(TalkingTest, empty_references_are_named_and_skipped) {
    auto& t = rt.createObject("Bare").addComponent<TalkingHandler>();
    frames(1);
    // The button is needed as early as start-up, so it is reported after one frame. The other
    // fields are reported when the calls below use them.
    EXPECT_TRUE(log->contains("TalkingHandler on Bare: nextButton is not set"));
    int completions = 0;
    auto counting = t.TextCompletionEvent.addListener([&] { ++completions; });
    t.setConversationMain();
    t.setConversationText("ok");
    t.setConversationImagePlayer();
    // Called directly, as there is no button here to click.
    t.nextButtonPress();
    frames(12);
    EXPECT_EQ(completions, 1);  // the timing and events carry on without the label
    for (const char* field : {"MainUI", "ConversationUIMain", "ConversationUI", "ConversationText",
                              "ConversationImage"})
        EXPECT_TRUE(log->contains(std::string("TalkingHandler on Bare: ") + field + " is not set"))
            << field;
}

TEST_F(TalkingTest, a_second_panel_removes_only_its_component) {
    TalkingHandler& first = makePanel("First");
    TalkingHandler& second = makePanel("Second");
    // Taken while the component still exists: the next frame removes it, and `second` must not be
    // used after that.
    GameObject& secondObject = second.gameObject();
    // Becomes empty if the whole object is destroyed, which the assertion below relies on to tell
    // that apart from the loss of the component alone.
    eng::Ref<GameObject> keep(&secondObject);
    frames(1);
    EXPECT_EQ(TalkingHandler::instance.get(), &first);
    ASSERT_TRUE(keep);
    EXPECT_EQ(keep->getComponent<TalkingHandler>(), nullptr);
    EXPECT_NE(keep->getComponent<eng::Canvas>(), nullptr);
    // Its button was never wired to a panel.
    eng::Button* otherNext =
        keep->transform().find("Conversation/Box/Next")->gameObject().getComponent<eng::Button>();
    int presses = 0;
    auto counting = first.NextButtonPressEvent.addListener([&] { ++presses; });
    // The click itself succeeds, because the button is still visible and active; it just must not
    // reach the first panel's listeners.
    EXPECT_TRUE(eng::ui::click(*otherNext));
    EXPECT_EQ(presses, 0);
}

TEST_F(TalkingTest, each_load_of_the_school_gives_the_instance_to_its_own_panel) {
    eng::Ref<TalkingHandler> built;
    // Every load runs this builder again, so `built` refers to the panel of the latest load.
    rt.addScene(2, "School", [&](eng::Runtime&, eng::Scene&) { built = &makePanel(); });
    // The second load is the telling one: if the instance still held the old panel, the new one
    // would remove itself as a duplicate.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        rt.loadScene(2);
        frames(2);
        ASSERT_TRUE(built);
        EXPECT_EQ(TalkingHandler::instance.get(), built.get());
    }
}

}  // namespace
