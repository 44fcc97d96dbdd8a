#pragma once
// A small world for the package's tests: a runtime with physics, an in-memory preference
// store and a log transcript, plus builders for floors, walls and characters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/world/world.h"
#include "thirdperson/thirdperson.h"

class PackageTest : public ::testing::Test {
  protected:
    PackageTest() : world(rt) { world.navCacheDir.clear(); }
    void SetUp() override {
        eng::setPrefs(eng::PrefStore::inMemory());
        eng::log::addSink(logSink);
    }
    void TearDown() override { eng::log::removeSink(logSink); }

    eng::GameObject& box(const std::string& name, eng::Vec3 centre, eng::Vec3 size) {
        auto& o = rt.createObject(name);
        o.transform().setPosition(centre);
        o.addComponent<eng::BoxCollider>().size = size;
        return o;
    }
    /// A wide floor whose top is at y = 0.
    eng::GameObject& floor() { return box("Floor", {0, -0.5f, 0}, {60, 1, 60}); }

    ThirdPersonController& character(const std::string& name, eng::Vec3 at,
                                     const std::string& tag) {
        auto& o = rt.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<eng::Animator>();
        return o.addComponent<ThirdPersonController>();
    }

    void run(double seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) rt.frame(1.0 / 60);
    }

    eng::Runtime rt;
    eng::World world;
    std::shared_ptr<eng::MemoryLogSink> logSink = std::make_shared<eng::MemoryLogSink>();
};
