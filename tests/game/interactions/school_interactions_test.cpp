// The interactions as the school scene places them: the classroom's swing doors and the
// teleport behind them, the corridor's combination locker, the teacher's lesson and catch, the
// wall clock, the story book and the lesson's cut-scene.
#include <gtest/gtest.h>

#include "dialogue/book_reading_script.h"
#include "game/support/school_fixture.h"
#include "interactions/locker_handler.h"
#include "interactions/teacher_lesson.h"
#include "interactions/v_locker.h"
#include "missions/step_handler.h"
#include "thirdperson/controller.h"
#include "thirdperson/input.h"

using namespace school_test;

namespace {

// Loads the school scene for each test and reaches its objects by path. Most tests put the player
// straight on a spot, run frames so that triggers and timers react, and then read the state of the
// components, the screen and the log.
class SchoolInteractions : public LoadedSchoolTest {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        // Both values are written before load(), so the scene already finds them as it starts up.
        eng::prefs().setInt("Mission", 1);
        eng::prefs().setInt("startingpopup", 1);
        load();
    }
    eng::GameObject& player() { return at("Player"); }
    // Places the player without walking; the trigger at the new spot takes effect in the frames
    // that follow. A yaw of 0 looks along +Z and 90 along +X.
    void put(eng::Vec3 p, float yaw) {
        player().transform().setPosition(p);
        player().transform().setEulerAngles({0, yaw, 0});
    }
    template <class T>
    T& component(const char* path) {
        T* c = at(path).getComponent<T>();
        if (!c) ADD_FAILURE() << "no component on " << path;
        return *c;
    }
    /// Drags the first touch so the dial stands at `degrees`, as a player's finger would.
    void dragDialTo(float degrees) {
        auto& dial = component<RotateAndAnimateUI>("Canvas/DialScreen");
        const eng::Vec2 start{640, 360};
        rt.input().touchBegin(0, start);
        frames(1);
        // Measured from where the dial stands, so drags can follow one another. At 2 degrees a
        // pixel, going from 100 to 40 gives -(40 - 100) / 2, which is 30 pixels to the right.
        const float dx = -(degrees - dial.dialAngle()) / dial.rotationSpeed;
        rt.input().touchMove(0, {start.x + dx, start.y});
        frames(1);
        // Released where the move ended, so that lifting the finger adds no turn.
        rt.input().touchEnd(0, {start.x + dx, start.y});
        frames(1);
    }
};

TEST_F(SchoolInteractions, the_classroom_doors_swing_out_as_the_player_walks_up_facing_them) {
    auto& south = component<vLocker>("Classroom/ClassroomDoorSouth");
    auto& north = component<vLocker>("Classroom/ClassroomDoorNorth");
    put({-16.5f, 0, 0.4f}, 90);  // inside, looking at the doorway
    // At 2 degrees a frame the doors can reach 48 degrees at most, so they are past 30 but still
    // opening.
    frames(24);
    EXPECT_EQ(south.state, DoorState::Opening);
    EXPECT_GT(south.currentDoorAngle(), 30);
    EXPECT_LT(north.currentDoorAngle(), -30);  // mirrored: it opens to the other side
    // This makes 54 frames in all; a full swing takes 45, which leaves nine for the trigger to
    // notice the player.
    frames(30);
    EXPECT_EQ(south.state, DoorState::Opened);
    EXPECT_EQ(north.state, DoorState::Opened);
    // Both leaves lie outside the room.
    const eng::Vec3 leaf = at("Classroom/ClassroomDoorSouth/Pivot/Leaf").transform().position();
    EXPECT_GT(leaf.x, -15);
}

TEST_F(SchoolInteractions, a_player_walking_to_the_doorway_gets_through_and_to_the_corridor) {
    put({-19, 0, 0.3f}, 90);
    // With the input component off, the direction set on the controller is the only steering.
    player().getComponent<ThirdPersonInput>()->setEnabled(false);
    player().getComponent<ThirdPersonController>()->setMoveInput({1, 0, 0});
    // Stops as soon as the area changes. After 300 frames, five seconds, it gives up and the check
    // below fails.
    for (int f = 0; f < 5 * 60 && director().currentArea == 0; ++f) frames(1);
    EXPECT_EQ(director().currentArea, 1);
}

TEST_F(SchoolInteractions, the_passage_behind_the_doors_teleports_to_the_corridor) {
    put(at("Classroom/DoorToCorridor").transform().position(), 90);
    // Three frames are enough to show the loading canvas but not to change the area: the screen is
    // covered first, and only then does the classroom give way to the corridor.
    frames(3);
    EXPECT_TRUE(active("Canvas/LoadingInGameCanvas"));
    EXPECT_TRUE(active("Classroom"));
    seconds(0.5);
    EXPECT_TRUE(active("Corridor"));
    EXPECT_EQ(director().currentArea, 1);
    seconds(0.6);
    EXPECT_FALSE(active("Canvas/LoadingInGameCanvas"));  // the scene hides it afterwards
}

TEST_F(SchoolInteractions, the_corridor_locker_opens_with_the_dial_and_completes_its_step) {
    // Area 1 is the corridor, so the player is there before its locker is used.
    director().setPlayerPosition(1, 4);
    frames(1);
    auto& step = component<StepHandler>("Corridor/CombinationLocker");
    // Makes the step active, so that its completion by the locker can be seen further down.
    step.setMe(0);
    auto& locker = component<LockerHandler>("Corridor/CombinationLocker");
    auto& door = component<vLocker>("Corridor/CombinationLocker/LockerDoor");
    // While this is off the door does not open for someone standing in front of it; the locker has
    // to turn it on.
    EXPECT_FALSE(door.autoOpen);
    put(at("Corridor/CombinationLocker/LockerSpot").transform().position(), 0);
    // Standing on the spot opens the dial screen without a click.
    frames(3);
    ASSERT_TRUE(active("Canvas/DialScreen"));
    EXPECT_TRUE(active("Canvas/Indication"));
    EXPECT_FALSE(active("Canvas/HUD/Joystick"));

    auto& dial = component<RotateAndAnimateUI>("Canvas/DialScreen");
    // The scene's own random combination is read from the dial and played in order, one separate
    // drag for each target.
    for (float target : dial.combinationAngles) dragDialTo(target);
    EXPECT_TRUE(log->contains("Step 1 Correct!"));
    EXPECT_TRUE(log->contains("Lock Opened!"));
    EXPECT_TRUE(locker.isUnlocked);
    EXPECT_FALSE(step.StepActive);  // onUnlocked completed it
    // Covers both the one second until the screen closes and the 45 frames, 0.75 s, of the door's
    // swing.
    seconds(1.1);
    EXPECT_FALSE(active("Canvas/DialScreen"));
    EXPECT_TRUE(active("Canvas/HUD/Joystick"));
    EXPECT_EQ(door.state, DoorState::Opened);
    // The door swung out into the corridor.
    EXPECT_LT(at("Corridor/CombinationLocker/LockerDoor/Pivot/Leaf").transform().position().z,
              2.2f);
}

TEST_F(SchoolInteractions, the_teacher_turns_to_the_board_and_back_on_a_timer) {
    auto& lesson = component<TeacherLesson>("Classroom/Teacher");
    auto& anim = component<eng::Animator>("Classroom/Teacher");
    EXPECT_TRUE(lesson.atBoard());
    EXPECT_TRUE(anim.getBool("WorkingBoard"));
    EXPECT_EQ(anim.currentState(), "HoldingChalk");
    // The spell at the board ends at about six seconds and the one facing the class about four
    // seconds later, so the checks fall just after each change.
    seconds(6.1);
    EXPECT_FALSE(lesson.atBoard());
    EXPECT_FALSE(anim.getBool("WorkingBoard"));
    seconds(4);
    EXPECT_TRUE(lesson.atBoard());
}

TEST_F(SchoolInteractions, the_teacher_catches_a_standing_player_once_when_she_turns_round) {
    auto& lesson = component<TeacherLesson>("Classroom/Teacher");
    auto& watched = component<StepHandler>("Classroom/Blackboard Spot");
    // The lesson looks only at the steps in this list, so the test adds one and then makes it
    // active.
    lesson.watchedSteps.push_back(&watched);
    watched.setMe(0);
    put({-22, 0, 6}, 0);
    // Just short of her turn at about six seconds: the player is standing in the room with the
    // step active, but she still faces the board.
    seconds(5.9);
    EXPECT_FALSE(log->contains("Player caught"));
    seconds(0.3);
    EXPECT_EQ(log->count("Player caught"), 1u);
    // She goes on facing the class during this second, so the counts below show that one catch is
    // not reported again frame after frame.
    seconds(1);
    EXPECT_TRUE(active("Canvas/MissionFailPopup"));
    EXPECT_EQ(log->count("Player caught"), 1u);
    EXPECT_EQ(log->count("ByteBrew event : Level Failed number 1"), 1u);
}

// Built on LoadedSchoolTest because it loads a mission book of its own. Only the second step has
// failWhen set to "caught", so just the handler of its target, Lockers, may end up in the
// teacher's list.
TEST_F(LoadedSchoolTest, a_step_that_fails_when_caught_is_watched_by_the_teacher) {
    const std::string book = write("caught_book.json", R"({"missions": [{
        "name": "Quiet please",
        "giver": {"name": "Ms Rivera", "area": 0, "position": [-33, 0, -6]},
        "steps": [
          {"index": 0, "kind": "reach", "target": "Blackboard Spot", "area": 0,
           "main": "Walk to the board while she writes.", "short": "To the board"},
          {"index": 1, "kind": "reach", "target": "Lockers", "area": 1, "failWhen": "caught",
           "main": "Slip out to the lockers.", "short": "Slip out"}]}]})");
    load(book);
    auto* lesson = at("Classroom/Teacher").getComponent<TeacherLesson>();
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(lesson->watchedSteps.size(), 1u);
    EXPECT_EQ(lesson->watchedSteps[0].get(), at("Corridor/Lockers").getComponent<StepHandler>());
}

TEST_F(SchoolInteractions, getting_up_in_front_of_her_is_caught_and_walking_in_is_not_at_once) {
    auto& lesson = component<TeacherLesson>("Classroom/Teacher");
    auto& watched = component<StepHandler>("Classroom/Blackboard Spot");
    lesson.watchedSteps.push_back(&watched);
    put(at("Classroom/Chair_1_1/Seat_1_1/SeatArea").transform().position(), 90);
    frames(3);
    click("Canvas/HUD/SitButton");
    // The player sits through her turn, and no step is active yet that could be failed.
    seconds(6.2);  // she has turned to face the class
    ASSERT_FALSE(lesson.atBoard());
    watched.setMe(0);
    frames(2);
    EXPECT_FALSE(log->contains("Player caught"));  // a step that starts while she looks
    // Standing up is caught within two frames, without waiting for her next turn to the class.
    click("Canvas/HUD/StandButton");
    frames(2);
    EXPECT_EQ(log->count("Player caught"), 1u);
}

TEST_F(SchoolInteractions, a_seated_player_is_not_caught) {
    auto& lesson = component<TeacherLesson>("Classroom/Teacher");
    auto& watched = component<StepHandler>("Classroom/Blackboard Spot");
    lesson.watchedSteps.push_back(&watched);
    watched.setMe(0);
    put(at("Classroom/Chair_1_1/Seat_1_1/SeatArea").transform().position(), 90);
    frames(3);
    click("Canvas/HUD/SitButton");
    // Long enough to include her turn at about six seconds and nearly two seconds of facing the
    // class.
    seconds(8);
    EXPECT_FALSE(log->contains("Player caught"));
}

TEST_F(SchoolInteractions, the_wall_clock_shows_the_morning_and_turns_its_hands) {
    EXPECT_EQ(at("Classroom/WallClock/ClockCanvas/Backing/Digital").getComponent<eng::Text>()->text,
              "08:45:00");
    const float before = at("Classroom/WallClock/MinuteHand").transform().localEulerAngles().z;
    // The clock runs 24 times as fast as the game: 5 seconds move it on by 120, from 08:45:00 to
    // 08:47:00.
    seconds(5);
    const float after = at("Classroom/WallClock/MinuteHand").transform().localEulerAngles().z;
    EXPECT_GT(after, before);  // 2 clock minutes later
    EXPECT_EQ(at("Classroom/WallClock/ClockCanvas/Backing/Digital").getComponent<eng::Text>()->text,
              "08:47:00");
}

TEST_F(SchoolInteractions, the_story_book_opens_at_its_lectern_and_reading_it_completes_its_step) {
    auto& step = component<StepHandler>("Classroom/StoryBook");
    step.setMe(0);
    put(at("Classroom/StoryBook").transform().position(), 180);
    frames(2);
    ASSERT_TRUE(active("Classroom/StoryBook/Book"));
    auto& book = component<BookReadingScript>("Classroom/StoryBook/Book");
    EXPECT_TRUE(book.typing());
    click("Classroom/StoryBook/Book/Page/Close");  // closed mid-text: not read
    EXPECT_TRUE(step.StepActive);
    click("Classroom/StoryBook/BookHud/OpenBook");
    // Gives the reopened page time to type out its whole text, so that this time closing the book
    // counts as having read it.
    seconds(4);
    EXPECT_TRUE(book.finished());
    EXPECT_EQ(book.Task->text, book.story[0]);
    click("Classroom/StoryBook/Book/Page/Close");
    EXPECT_FALSE(active("Classroom/StoryBook/Book"));
    EXPECT_FALSE(step.StepActive);
}

TEST_F(SchoolInteractions, a_plain_locker_opens_for_a_player_walking_up_and_closes_after) {
    director().setPlayerPosition(1, 4);
    frames(1);
    auto& door = component<vLocker>("Corridor/OpenLocker0/LockerDoor");
    // One unit in front of the locker on its -Z side, looking along +Z at the door.
    put(at("Corridor/OpenLocker0").transform().position() + eng::Vec3{0, 0, -1}, 0);
    // 45 frames for the swing and five to spare for the trigger.
    frames(50);
    EXPECT_EQ(door.state, DoorState::Opened);
    EXPECT_NEAR(door.currentDoorAngle(), 90, 1e-3f);  // out into the corridor
    put({-5, 0, -1.5f}, 180);
    // Leaving starts a wait of one second, then the door needs 45 frames to shut: 1.75 s in all,
    // within these two seconds.
    seconds(2);
    EXPECT_EQ(door.state, DoorState::Closed);
}

TEST_F(SchoolInteractions, the_lesson_cut_scene_plays_four_seconds_then_moves_the_player) {
    auto& step = component<StepHandler>("Classroom/BoardCutScene");
    // Activating the step is what starts the scene; the player does not have to walk anywhere.
    step.setMe(0);
    frames(1);
    EXPECT_NEAR(at("Classroom/BoardCutScene/Chalk").transform().position().x, -34.68f, 1e-3f);
    EXPECT_TRUE(active("Classroom/BoardCutScene/Scene"));
    EXPECT_EQ(eng::Camera::main()->gameObject().name(), "CutSceneCamera");
    EXPECT_TRUE(player().getComponent<ThirdPersonController>()->lockMovement);
    // Just past the four seconds, when the end of the scene has completed the step, given back
    // control and placed the player at the spawn point.
    seconds(4.1);
    EXPECT_FALSE(active("Classroom/BoardCutScene/Scene"));
    EXPECT_FALSE(step.StepActive);
    EXPECT_FALSE(player().getComponent<ThirdPersonController>()->lockMovement);
    const eng::Vec3 spawn = at("Classroom/Spawn1").transform().position();
    // A small distance is allowed, as the controller is running again and may shift the player
    // slightly.
    EXPECT_LT((player().transform().position() - spawn).length(), 0.1f);
}

}  // namespace
