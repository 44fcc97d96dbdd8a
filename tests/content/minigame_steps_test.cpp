// Missions built on the school's mini-games: every kind of mini-game step finds its target, and
// playing the game completes (or counts) the armed step.
#include <gtest/gtest.h>

#include <string>

#include "game/support/school_fixture.h"
#include "minigames/balloon_filling.h"
#include "minigames/basketball.h"
#include "minigames/boxing.h"
#include "missions/step_handler.h"
#include "paint_columns.h"
#include "painting/painting.h"

namespace {

// One mission with a step of every mini-game kind.
const char* kBook = R"({"missions": [{
  "name": "Sports day",
  "giver": {"name": "Coach", "area": 2, "position": [20, 0, 4], "yaw": 90,
            "giverLines": ["Show me what you can do."], "playerLines": ["Watch me!"]},
  "steps": [
    {"index": 0, "kind": "basketball", "count": 2, "target": "Basketball Court", "area": 2,
     "main": "Score two baskets", "short": "Two baskets"},
    {"index": 1, "kind": "balloons", "count": 1, "target": "Water Tap", "area": 1,
     "main": "Fill a water balloon", "short": "One balloon"},
    {"index": 2, "kind": "boxing", "target": "Boxer", "area": 2,
     "main": "Win the bout", "short": "Win the bout"},
    {"index": 3, "kind": "plane", "target": "Paper Plane Target", "area": 2,
     "main": "Fly the paper plane", "short": "Fly the plane"},
    {"index": 4, "kind": "pebbles", "target": "Pebble Points", "area": 2,
     "main": "Pick up pebbles", "short": "Pebbles"}
  ]},
  {"name": "Art class",
  "giver": {"name": "Painter", "area": 2, "position": [20, 0, -4], "yaw": 90,
            "giverLines": ["Paint the wall."], "playerLines": ["Sure."]},
  "steps": [
    {"index": 0, "kind": "spray", "target": "Spray Wall", "area": 2,
     "main": "Paint the wall", "short": "Paint"}
  ]}]})";

class MiniGameStepsTest : public school_test::LoadedSchoolTest {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        load(write("minigame_book.json", kBook));
    }
    StepHandler& handler(const char* path) { return *at(path).getComponent<StepHandler>(); }
    /// Into the yard, then onto the object at `path`.
    void walkOnto(const char* path) {
        director().setPlayerPosition(2, 5);
        frames(2);
        rt.findIncludingInactive("Player")->transform().setPosition(
            at(path).transform().position());
        frames(3);
    }
    bool logMentions(const std::string& part) const {
        for (const auto& l : log->lines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MiniGameStepsTest, every_mini_game_step_finds_a_target_of_its_kind) {
    EXPECT_FALSE(logMentions("problem(s)"));
    EXPECT_FALSE(logMentions("field \"target\""));
    EXPECT_EQ(missions().AllMission.size(), 2u);
}

TEST_F(MiniGameStepsTest, goals_count_the_armed_basketball_step_down) {
    StepHandler& h = handler("Yard/Basketball Court");
    h.setMe(0, 2);
    EXPECT_TRUE(at("Yard/Basketball Court").activeSelf());  // a hidden court shows for its step
    auto& game = *at("Yard/Basketball Court/BasketballGame").getComponent<BasketballShooter>();
    game.Goal();
    EXPECT_TRUE(h.StepActive);
    game.Goal();
    EXPECT_FALSE(h.StepActive);
}

TEST_F(MiniGameStepsTest, a_filled_balloon_counts_the_armed_tap_step) {
    StepHandler& h = handler("Corridor/Water Tap");
    h.setMe(1, 1);
    frames(1);
    auto& tap = *at("Corridor/Water Tap").getComponent<BallonFilling>();
    tap.StartBallonFilling();
    tap.PointerDown();
    tap.PointerUp();  // before the bar moved: filled
    EXPECT_FALSE(h.StepActive);
}

TEST_F(MiniGameStepsTest, arming_the_bout_puts_the_player_in_the_ring_and_victory_completes_it) {
    StepHandler& h = handler("Yard/Boxing Ring/Boxer");
    h.setMe(2);
    frames(1);
    EXPECT_TRUE(active("Canvas/HUD/FightButtons"));
    EXPECT_TRUE(active("Canvas/FightText"));
    at("Yard/Boxing Ring").getComponent<BoxingGame>()->EndBoxing();
    seconds(3.1);
    EXPECT_FALSE(h.StepActive);
}

TEST_F(MiniGameStepsTest, a_pick_up_completes_the_armed_pebbles_step) {
    StepHandler& h = handler("Yard/Pebble Points");
    h.setMe(4);
    walkOnto("Yard/Pebble Points/PebblePoint1");
    EXPECT_FALSE(h.StepActive);
    EXPECT_EQ(eng::prefs().getInt("Pebbles"), 5);
}

TEST_F(MiniGameStepsTest, a_plane_at_its_target_completes_the_armed_plane_step) {
    StepHandler& h = handler("Yard/Paper Plane Target");
    h.setMe(3);
    walkOnto("Yard/PlaneLaunch");
    click("Canvas/HUD/PlaneStart");
    seconds(3);
    EXPECT_TRUE(logMentions("Paper plane reached the destination!"));
    EXPECT_FALSE(h.StepActive);
}

TEST_F(MiniGameStepsTest, the_spray_steps_done_button_shows_past_half_and_completes_it) {
    StepHandler& h = handler("Yard/Spray Wall");
    h.setMe(0);
    walkOnto("Yard/Spray Wall/SprayZone");
    EXPECT_TRUE(active("Yard/Spray Wall/SprayBar"));
    paintColumns(*at("Yard/Spray Wall/Wall/Face").getComponent<PaintableSurface>(), 11);
    frames(2);
    EXPECT_GT(at("Yard/Spray Wall/SprayBar").getComponent<eng::Image>()->fillAmount(), 0.5f);
    EXPECT_TRUE(active("Yard/Spray Wall/SprayBar/SprayDone"));
    click("Yard/Spray Wall/SprayBar/SprayDone");
    EXPECT_FALSE(h.StepActive);
}

}  // namespace
