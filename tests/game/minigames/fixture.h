/*
 * Gives each mini-game test its own runtime, world and preference store, and fills them with the
 * shared objects that the games look for. SetUp builds the scene but runs no frame, so a derived
 * fixture can add its objects and references before anything starts. Time then moves only through
 * the frame helpers, in fixed steps of 1/60 s, which makes timing checks repeatable. The log and
 * the sound history are kept so that tests can ask what happened.
 */
#pragma once
// A small school for the mini-game tests: physics, an in-memory store, the log, the director
// (its start-up left out) with the player, its animator and camera, the player hub, the sound
// manager, and a step handler armed to count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "audio/sound_manager.h"
#include "core/level_manager.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "interactions/character_manager.h"
#include "missions/step_handler.h"
#include "thirdperson/thirdperson.h"

namespace minigame_test {

inline constexpr double kFrame = 1.0 / 60;

class MiniGameTest : public ::testing::Test {
  protected:
    MiniGameTest() : world(rt) { world.navCacheDir.clear(); }

    void SetUp() override {
        // A new store for each test keeps a count saved by one from showing up in the next.
        eng::setPrefs(eng::PrefStore::inMemory());
        eng::log::addSink(log);
        world.setGravity({0, -9.81f, 0});
        auto& holder = object("Level");
        lm = &holder.addComponent<LevelManager>();
        // Has to happen before the first frame, while the component's start-up has not yet run.
        lm->setEnabled(false);  // no start-up: banner, placement, popups
        miniMap = &object("MiniMap");
        lm->MiniMapObject = miniMap;

        player = &object("Player");
        player->setTag("Player");
        playerAnimator = &player->addComponent<eng::Animator>();
        body = &player->addComponent<ThirdPersonController>();
        input = &player->addComponent<ThirdPersonInput>();
        hub = &player->addComponent<CharacterManager>();
        lm->Player = player;
        auto& camObj = object("PlayerCamera", {0, 2, -4});
        camObj.addComponent<eng::Camera>();
        camera = &camObj.addComponent<ThirdPersonCamera>();
        camera->target = player;
        // Registers the state that the basketball game switches to by name.
        camera->states.push_back({"BasketBall", 2, 1.5f, 0, 45});
        input->tpCamera = camera;
        lm->PlayerCamera = &camObj;

        auto& sound = object("Sound");
        sounds = &sound.addComponent<eng::AudioSource>();
        auto& sm = sound.addComponent<SoundManager>();
        sm.effectSource = sounds;

        auto& target = object("StepTarget");
        // Created without a count: a test that wants steps counted calls setMe itself.
        step = &target.addComponent<StepHandler>();
    }
    // The sink list outlives the fixture, so the sink is taken out again; otherwise later tests
    // would still write to it.
    void TearDown() override { eng::log::removeSink(log); }

    eng::GameObject& object(const std::string& name, eng::Vec3 at = {},
                            eng::GameObject* parent = nullptr) {
        eng::GameObject& o = rt.createObject(name, parent);
        // Set after the parent is attached and as a world position, so `at` does not shift with
        // the parent.
        o.transform().setPosition(at);
        return o;
    }
    template <class T>
    T& uiObject(const std::string& name, eng::GameObject* parent = nullptr) {
        return object(name, {}, parent).addComponent<T>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame. A product such as 1.4 * 60 may fall just under 84,
    // and plain truncation would then lose a frame.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    /// Whether a log line contains `part`.
    bool logMentions(std::string_view part) const {
        for (const auto& l : log->lines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    /// How many times the effect source played `clip`.
    int played(const std::string& clip) const {
        // The history keeps one entry per play, so counting equal names gives the number of plays.
        return static_cast<int>(sounds->history.count(clip));
    }

    // Declared before the world, which takes it in its constructor; members are built in this
    // order and destroyed in reverse.
    eng::Runtime rt;
    eng::World world;
    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
    LevelManager* lm = nullptr;
    eng::GameObject* miniMap = nullptr;
    eng::GameObject* player = nullptr;
    eng::Animator* playerAnimator = nullptr;
    ThirdPersonController* body = nullptr;
    ThirdPersonInput* input = nullptr;
    CharacterManager* hub = nullptr;
    ThirdPersonCamera* camera = nullptr;
    eng::AudioSource* sounds = nullptr;
    StepHandler* step = nullptr;
};

}  // namespace minigame_test
