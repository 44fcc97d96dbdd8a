// The school's pause: the back key stops game time behind a popup and a second press, or its
// Resume button, lets it run again; Settings and Home leave the pause; nothing pauses while the
// game already stands still.
#include "frontend/pause_menu.h"

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "engine/runtime/runtime.h"
#include "game/support/school_fixture.h"

namespace {

class PauseTest : public school_test::LoadedSchoolTest {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        GameManager::Instance().ForUI = false;
        load();
        if (active("Canvas/WelcomePopup")) click("Canvas/WelcomePopup/Panel/Start");
        frames(2);
        ASSERT_EQ(rt.time().timeScale, 1);
    }
    void TearDown() override {
        rt.setTimeScale(1);
        GameManager::Instance().ForUI = false;
        LoadedSchoolTest::TearDown();
    }
    void pressBack() {
        rt.input().setKey(eng::KeyCode::Escape, true);
        rt.input().setKey(eng::KeyCode::Escape, false);
        frames(2);
    }
};

TEST_F(PauseTest, the_back_key_pauses_and_a_second_press_resumes) {
    pressBack();
    EXPECT_TRUE(active("Canvas/PausePopup"));
    EXPECT_EQ(rt.time().timeScale, 0);
    pressBack();
    EXPECT_FALSE(active("Canvas/PausePopup"));
    EXPECT_EQ(rt.time().timeScale, 1);
}

TEST_F(PauseTest, resume_lets_the_game_run_again) {
    pressBack();
    click("Canvas/PausePopup/Panel/Resume");
    EXPECT_FALSE(active("Canvas/PausePopup"));
    EXPECT_EQ(rt.time().timeScale, 1);
    EXPECT_FALSE(GameManager::Instance().ForUI);
}

TEST_F(PauseTest, settings_swaps_the_pause_for_the_settings_panel) {
    pressBack();
    click("Canvas/PausePopup/Panel/Settings");
    EXPECT_FALSE(active("Canvas/PausePopup"));
    EXPECT_TRUE(active("Settings/Popup"));
    EXPECT_EQ(rt.time().timeScale, 0);
    click("Settings/Popup/Panel/Close");
    EXPECT_EQ(rt.time().timeScale, 1);
}

TEST_F(PauseTest, home_goes_to_the_main_menu) {
    pressBack();
    click("Canvas/PausePopup/Panel/Home");
    EXPECT_EQ(rt.time().timeScale, 1);
    frames(2);
    EXPECT_NE(rt.find("Menu"), nullptr);
}

TEST_F(PauseTest, nothing_pauses_while_the_game_already_stands_still) {
    rt.setTimeScale(0);  // a mission's end or an ad has it
    pressBack();
    EXPECT_FALSE(active("Canvas/PausePopup"));
    rt.setTimeScale(1);
    GameManager::Instance().ForUI = true;  // another popup has it
    pressBack();
    EXPECT_FALSE(active("Canvas/PausePopup"));
}

}  // namespace
