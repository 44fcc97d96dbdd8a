// The game state record and the preference keys.
#include "core/game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prefs_keys.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"

struct GameManagerTestAccess {
    // Builds a record apart from the shared Instance(), so values left there by other tests cannot
    // show up in the check of the starting values.
    static GameManager fresh() { return GameManager(); }
};

namespace {

class ToastDevice : public eng::RecordingDevice {
  public:
    // Copies the text into a string, because the view is only good for the duration of the call.
    void showToast(std::string_view message) override { toasts.emplace_back(message); }
    std::vector<std::string> toasts;
};

TEST(GameManager, a_new_record_holds_the_construction_values) {
    const GameManager g = GameManagerTestAccess::fresh();
    EXPECT_EQ(g.levelNumber, 0);
    EXPECT_EQ(g.playerPosition, 0);
    EXPECT_FALSE(g.ForUI);
    EXPECT_FALSE(g.forSecondaryAds);
}

TEST(GameManager, instance_is_one_record_that_keeps_its_values_across_scene_loads) {
    eng::Runtime rt;
    rt.addScene(0, "Menu", [](eng::Runtime& r, eng::Scene&) { r.createObject("menu"); });
    rt.addScene(1, "School", [](eng::Runtime& r, eng::Scene&) { r.createObject("school"); });
    rt.loadSceneNow(0);

    GameManager& g = GameManager::Instance();
    g.levelNumber = 7;
    g.ForUI = true;
    rt.loadScene(1);
    rt.frame(1.0 / 60);
    // Two frames, so that a load requested by loadScene has taken effect before the scene index is
    // checked.
    rt.frame(1.0 / 60);
    ASSERT_EQ(rt.activeSceneIndex(), 1);

    // The address is compared as well as the values: a new record with copied values would leave g
    // pointing at the old one.
    EXPECT_EQ(&GameManager::Instance(), &g);
    EXPECT_EQ(GameManager::Instance().levelNumber, 7);
    EXPECT_TRUE(GameManager::Instance().ForUI);
    // The record outlives this test's runtime, so the changed values are put back for tests that
    // run later in the same process.
    g.levelNumber = 0;
    g.ForUI = false;
}

TEST(GameManager, toast_reaches_the_device_and_is_dropped_without_a_runtime) {
    // The first half needs no runtime to be alive, so one left over from elsewhere stops the test
    // here instead of giving a false pass.
    ASSERT_EQ(eng::Runtime::current(), nullptr);
    GameManager::Instance()._ShowAndroidToastMessage("no runtime");  // must simply return

    eng::Runtime rt;
    ToastDevice device;
    rt.setDevice(&device);
    GameManager::Instance()._ShowAndroidToastMessage("Saved");
    EXPECT_EQ(device.toasts, std::vector<std::string>{"Saved"});
    // The device is declared after the runtime and is destroyed first, so it is detached before
    // that happens.
    rt.setDevice(nullptr);
}

TEST(PrefKeys, every_key_reads_zero_on_a_fresh_install) {
    eng::setPrefs(eng::PrefStore::inMemory());
    for (std::string_view key : prefkey::all) {
        SCOPED_TRACE(std::string(key));
        // Each key is read both as a whole number and as a float, so the zero default holds
        // whichever way the game stores it.
        EXPECT_EQ(eng::prefs().getInt(key), 0);
        EXPECT_EQ(eng::prefs().getFloat(key), 0.0f);
    }
    eng::setPrefs(nullptr);
}

}  // namespace
