#pragma once
// The school scene built in a test runtime from a mission file, with in-memory preferences,
// the log captured and a recording device.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "content/school.h"
#include "core/level_manager.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "missions/mission_data.h"
#include "missions/mission_manager.h"
#include "services/platform_services.h"

namespace school_test {

/// Four missions of reach and sit steps: the book the school's tests play.
inline std::string classicBookPath() {
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/data/classic_book.json";
}

constexpr double kFrame = 1.0 / 60;

class LoadedSchoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::setPrefs(eng::PrefStore::inMemory());
        rt.setDevice(&device);
        previous = installPlatform(nullptr);
        installPlatform(std::make_unique<PlatformServices>());
        eng::log::addSink(log);
    }
    void TearDown() override {
        eng::log::removeSink(log);
        if (HasFailure())
            for (auto& l : log->lines) std::printf("  log: %s\n", l.text.c_str());
        installPlatform(std::move(previous));
    }
    /// Builds the school from `file` (by default a small book of four missions that the
    /// tests are written against, so the game's own book can change) and runs its first frame.
    void load(const std::string& file = classicBookPath()) {
        rt.addScene(2, "School",
                    [file](eng::Runtime& r, eng::Scene& s) { buildSchoolFrom(r, s, file); });
        rt.addScene(1, "MainMenu", [](eng::Runtime& r, eng::Scene&) { r.createObject("Menu"); });
        rt.addScene(3, "Loading",
                    [](eng::Runtime& r, eng::Scene&) { r.createObject("LoadingScreen"); });
        rt.loadSceneNow(2);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    eng::GameObject& at(const char* path) {
        eng::GameObject* o = rt.findIncludingInactive(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return *o;
    }
    bool active(const char* path) { return at(path).activeInHierarchy(); }
    void click(const char* path) {
        auto* b = at(path).getComponent<eng::Button>();
        ASSERT_TRUE(b && eng::ui::click(*b)) << path;
    }
    LevelManager& director() { return *LevelManager::instance; }
    MissionManager& missions() { return *MissionManager::instance; }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = testing::TempDir() + name;
        std::ofstream(path) << text;
        return path;
    }

    eng::Runtime rt;
    eng::World world{rt};
    eng::RecordingDevice device;
    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
    std::unique_ptr<PlatformServices> previous;
};

}  // namespace school_test
