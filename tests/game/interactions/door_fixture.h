#pragma once
// A swing door at the origin facing +Z (its trigger on the frame, its pivot a child), a
// recorder of its events in order, and characters to stand in its trigger.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/world/world.h"
#include "interactions/v_locker.h"

namespace doors {

inline constexpr double kFrame = 1.0 / 60;

class DoorTest : public ::testing::Test {
  protected:
    DoorTest() : world(rt) { world.navCacheDir.clear(); }
    void SetUp() override {
        eng::setPrefs(eng::PrefStore::inMemory());
        eng::log::addSink(log);
    }
    void TearDown() override { eng::log::removeSink(log); }

    /// Builds the door; `configure` sets its fields before its first frame.
    template <class F>
    vLocker& makeDoor(F&& configure) {
        frame = &rt.createObject("DoorFrame");
        auto& box = frame->addComponent<eng::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 2.5f, 3};
        pivot = &rt.createObject("Pivot", frame);
        door = &frame->addComponent<vLocker>();
        door->pivot = pivot;
        record(door->onStartOpen, "onStartOpen");
        record(door->onStartOpenRight, "onStartOpenRight");
        record(door->onStartOpenLeft, "onStartOpenLeft");
        record(door->onStartClose, "onStartClose");
        record(door->onOpen, "onOpen");
        record(door->onOpenRight, "onOpenRight");
        record(door->onOpenLeft, "onOpenLeft");
        record(door->onClose, "onClose");
        configure(*door);
        rt.frame(kFrame);
        events.clear();
        return *door;
    }
    vLocker& makeDoor() {
        return makeDoor([](vLocker&) {});
    }

    /// A character at `at` looking towards the yaw (degrees; 0 is +Z).
    eng::Collider& character(const std::string& tag, eng::Vec3 at, float yaw) {
        auto& o = rt.createObject("Character" + std::to_string(++made));
        o.setTag(tag);
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0, yaw, 0});
        auto& c = o.addComponent<eng::CapsuleCollider>();
        c.isTrigger = true;  // not a body in the way: the tests drive the door's trigger
        return c;
    }

    void record(eng::Event<>& e, std::string name) {
        keep.push_back(e.addListener([this, name] { events.push_back(name); }));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    /// Runs frames while the collider stays in the trigger, as each physics step reports it.
    void stayFor(eng::Collider& c, int n) {
        for (int i = 0; i < n; ++i) {
            door->onTriggerStay(c);
            rt.frame(kFrame);
        }
    }
    float pivotAngle() const {
        float y = pivot->transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

    eng::Runtime rt;
    eng::World world;
    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
    eng::GameObject* frame = nullptr;
    eng::GameObject* pivot = nullptr;
    vLocker* door = nullptr;
    std::vector<std::string> events;
    std::vector<eng::Connection> keep;  ///< the test's own listeners stay for the whole test
    int made = 0;
};

}  // namespace doors
