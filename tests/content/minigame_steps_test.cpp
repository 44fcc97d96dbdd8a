// Missions built on the school's mini-games: every kind of mini-game step finds its target, and
// painting the wall completes the armed spray step. The other kinds are played by
// scenarios/school_minigame_steps.scenario.
#include <gtest/gtest.h>

#include <string>

#include "game/support/school_fixture.h"
#include "missions/step_handler.h"
#include "paint_columns.h"
#include "painting/painting.h"

namespace {

/// Two missions with a step of every mini-game kind.
std::string minigameBookPath() {
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/data/minigame_book.json";
}

class MiniGameStepsTest : public school_test::LoadedSchoolTest {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        load(minigameBookPath());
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
