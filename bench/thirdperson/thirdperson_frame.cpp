// One 60 Hz frame of a walled room with the walking player, its follow camera and a number of
// enemies chasing it: the cost the character package adds to a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/media.h"
#include "engine/world/world.h"
#include "thirdperson/thirdperson.h"

using namespace eng;

namespace {

// The object gets a collider and nothing to draw; the extent is set on the collider, so the
// transform keeps its scale.
void box(Runtime& rt, Vec3 centre, Vec3 size) {
    auto& o = rt.createObject("Box");
    o.transform().setPosition(centre);
    o.addComponent<BoxCollider>().size = size;
}

void BM_FrameWithChasers(benchmark::State& state) {
    setPrefs(PrefStore::inMemory());
    Runtime rt;
    World world(rt);
    world.navCacheDir.clear();
    // Centre -0.5 with height 1 puts the floor's top at y = 0, the height the enemies are placed
    // at.
    box(rt, {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 4; ++i) {  // the room's four walls
        // i = 0 and 1 give the walls at x = -10 and 10, i = 2 and 3 those at z = -10 and 10.
        float s = i % 2 ? 1.0f : -1.0f;
        if (i < 2)
            box(rt, {s * 10, 1.5f, 0}, {0.3f, 3, 20});
        else
            box(rt, {0, 1.5f, s * 10}, {20, 3, 0.3f});
    }
    auto& player = rt.createObject("Player");
    player.setTag("Player");
    player.addComponent<Animator>();
    auto& cc = player.addComponent<ThirdPersonController>();
    // 2^30 health keeps the player from running out during a long run, and a power of two converts
    // to float exactly.
    cc.maxHealth = 1 << 30;
    cc.currentHealth = static_cast<float>(cc.maxHealth);
    player.addComponent<ThirdPersonInput>();
    auto& camObj = rt.createObject("PlayerCamera");
    camObj.addComponent<Camera>();
    camObj.addComponent<ThirdPersonCamera>().target = &player;
    const int enemies = static_cast<int>(state.range(0));
    for (int i = 0; i < enemies; ++i) {
        auto& e = rt.createObject("Enemy" + std::to_string(i));
        e.setTag("Enemy");
        // x runs from -8 to 6 in steps of 2, then repeats: enemy 8 starts on the same spot as
        // enemy 0.
        e.transform().setPosition({-8 + static_cast<float>(i % 8) * 2, 0, -8});
        e.addComponent<Animator>();
        e.addComponent<ThirdPersonController>();
        auto& ai = e.addComponent<AIController>();
        // The room's diagonal is about 28, so a sight of 40 in all directions covers it from
        // wherever an enemy stands.
        ai.aggressiveAtFirstSight = true;
        ai.fieldOfView = 360;
        ai.sightDistance = 40;
        ai.loseTargetDistance = 60;
    }
    rt.input().setAxis("Vertical", 1);
    rt.input().setAxis("Horizontal", 0.4f);
    rt.input().setAxis("Mouse X", 0.3f);
    // Two simulated seconds run untimed, so start-up work stays out of the measurement.
    for (int i = 0; i < 120; ++i) rt.frame(1.0 / 60);
    for (auto _ : state) rt.frame(1.0 / 60);
    state.SetLabel(std::to_string(enemies) + " enemies");
}
// The run with 0 enemies is the baseline to subtract from the other two.
BENCHMARK(BM_FrameWithChasers)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
