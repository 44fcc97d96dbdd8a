// Step and raycast cost with 200 bodies, and heap allocations per step (Bullet's included).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/physics/physics.h"
#include "support/alloc_counter.h"
#include "support/bullet_alloc_hook.h"

namespace {
// Times a physics step, a ray cast and a sphere cast in a closed room of 200 bodies, and reports
// heap allocations per operation. Each benchmark builds its own Scene, steps it 600 times untimed,
// then reads the allocation counter and enters its timed loop, so building and early growth stay
// out of both figures. The two step cases share runSteps and differ only in the flag that selects
// gravity or weightless elastic bodies. The cast cases do not step inside their loops, so they
// query a world that stands still. This initialiser installs the Bullet hook before main, ahead of
// the first world.
const bool gHooked = testsupport::countBulletAllocations();
}  // namespace

using namespace eng;

namespace {

constexpr float kDt = 0.02f;
constexpr int kBodies = 200;

// Leaves shape.type alone, so it relies on the descriptor's default shape; half holds half
// extents, not full sizes.
BodyDesc boxDesc(Vec3 pos, Vec3 half, BodyKind kind) {
    BodyDesc d;
    d.shape.halfExtents = half;
    d.kind = kind;
    d.position = pos;
    return d;
}

BodyDesc sphereDesc(Vec3 pos, float r) {
    BodyDesc d;
    d.shape.type = ShapeType::Sphere;
    d.shape.radius = r;
    d.kind = BodyKind::Dynamic;
    d.position = pos;
    return d;
}

// A floor with walls, a few trigger volumes and a patrolling kinematic capsule.
struct Scene {
    explicit Scene(bool bouncing) {
        if (bouncing) world.setGravity({0, 0, 0});
        // The six slabs have their inner faces at x and z = -12 and 12 and at y = 0 and 12. The
        // room is closed, so bouncing bodies stay inside it.
        world.createBody(boxDesc({0, -0.5f, 0}, {12, 0.5f, 12}, BodyKind::Static));
        world.createBody(boxDesc({0, 12.5f, 0}, {12, 0.5f, 12}, BodyKind::Static));
        world.createBody(boxDesc({-12.5f, 6, 0}, {0.5f, 6, 12}, BodyKind::Static));
        world.createBody(boxDesc({12.5f, 6, 0}, {0.5f, 6, 12}, BodyKind::Static));
        world.createBody(boxDesc({0, 6, -12.5f}, {12, 6, 0.5f}, BodyKind::Static));
        world.createBody(boxDesc({0, 6, 12.5f}, {12, 6, 0.5f}, BodyKind::Static));
        for (int i = 0; i < 4; ++i) {
            // Centres fall at x = -6, -2, 2 and 6, each volume 3 wide, which leaves gaps of 1.
            // They share z = 6 with the walker, so it enters and leaves all four on each pass.
            BodyDesc t = boxDesc({-6.0f + 4.0f * i, 1, 6}, {1.5f, 1, 1.5f}, BodyKind::Static);
            t.isTrigger = true;
            world.createBody(t);
        }
        BodyDesc c;
        c.shape.type = ShapeType::Capsule;
        c.shape.radius = 0.3f;
        c.shape.height = 1.8f;
        c.kind = BodyKind::Kinematic;
        c.position = {-9, 1, 6};
        walker = world.createBody(c);

        // The 11 are six room slabs, four triggers and the walker, leaving 189 dynamic bodies.
        // Adding a fixed body above means changing this number, or the total is no longer kBodies.
        const int dynamic = kBodies - 11;
        for (int i = 0; i < dynamic; ++i) {
            // Ten columns, five rows and a new layer every 50 bodies. For i = 188 that is column
            // 8, row 3, layer 3, or (7, 7, -4.2). The smallest spacing, 1.6, is twice the sphere
            // diameter, so no bodies start out overlapping.
            Vec3 p{-9.0f + 2.0f * static_cast<float>(i % 10),
                   1.0f + 2.0f * static_cast<float>(i / 50),
                   -9.0f + 1.6f * static_cast<float>((i / 10) % 5)};
            BodyDesc d =
                i % 2 ? sphereDesc(p, 0.4f) : boxDesc(p, {0.35f, 0.35f, 0.35f}, BodyKind::Dynamic);
            if (bouncing) {
                d.restitution = 1;
                d.friction = 0;
                d.angularDamping = 0;
            }
            BodyId id = world.createBody(d);
            if (bouncing) {
                // s runs from -3 to 3. The x and y speeds add up to 3, so no body starts at rest.
                float s = static_cast<float>(i % 7) - 3.0f;
                world.setVelocity(id, {s, 3.0f - s, 0.5f * s});
            }
        }
    }

    void step() {
        // The walker advances 0.06 per step, 3 m/s at kDt, from -9 to 8.94, and then jumps back to
        // -9 on every 300th step.
        float x = -9.0f + 18.0f * static_cast<float>(frame % 300) / 300.0f;
        world.setPose(walker, {x, 1, 6}, Quat::identity());
        world.step(kDt);
        // Visiting the moved bodies and the trigger events is part of the timed step; summing them
        // into sink keeps the reads from being optimised away.
        world.forEachMovedBody([&](BodyId, std::uint64_t, Vec3 p, Quat) { sink += p.y; });
        sink += static_cast<float>(world.triggerEvents().size());
        ++frame;
    }

    PhysicsWorld world;
    BodyId walker;
    long frame = 0;
    float sink = 0;
};

void runSteps(benchmark::State& state, bool bouncing) {
    Scene scene(bouncing);
    for (int i = 0; i < 600; ++i) scene.step();  // settle and reach the largest array sizes
    long allocs = testsupport::heapAllocations();
    for (auto _ : state) {
        scene.step();
    }
    benchmark::DoNotOptimize(scene.sink);
    state.counters["allocs_per_step"] =
        static_cast<double>(testsupport::heapAllocations() - allocs) /
        static_cast<double>(state.iterations());
    state.counters["bodies"] = static_cast<double>(scene.world.bodyCount());
    state.counters["hooked"] = gHooked ? 1 : 0;
}

// Gravity on: the pile settles and most bodies sleep, as in a finished room.
void BM_Step200Settled(benchmark::State& state) {
    runSteps(state, false);
}
// No gravity, elastic walls: every body stays awake and in contact churn, the worst case.
void BM_Step200Bouncing(benchmark::State& state) {
    runSteps(state, true);
}

void BM_Raycast200(benchmark::State& state) {
    Scene scene(false);
    for (int i = 0; i < 600; ++i) scene.step();
    RayHit hit;
    scene.world.raycast({0, 1, 0}, {1, 0, 0}, 30, hit);  // sizes the broadphase's ray stack
    long allocs = testsupport::heapAllocations();
    int n = 0;
    for (auto _ : state) {
        // 64 headings in steps of 0.098 rad reach 6.174, just short of a full turn. The farthest
        // corner is about 17 m away, within the range of 30.
        float a = static_cast<float>(n++ % 64) * 0.098f;
        bool got = scene.world.raycast({0, 1, 0}, {std::cos(a), -0.05f, std::sin(a)}, 30, hit);
        benchmark::DoNotOptimize(got);
    }
    state.counters["allocs_per_ray"] =
        static_cast<double>(testsupport::heapAllocations() - allocs) /
        static_cast<double>(state.iterations());
}

// The follow camera's query, against every solid body so that it compares with the ray.
void BM_SphereCast200(benchmark::State& state) {
    Scene scene(false);
    for (int i = 0; i < 600; ++i) scene.step();
    RayHit hit;
    // One cast before the counter is read keeps first-use allocations out of the figure.
    scene.world.sphereCast({0, 1, 0}, 0.2f, {1, 0, 0}, 30, hit, false);
    long allocs = testsupport::heapAllocations();
    int n = 0;
    for (auto _ : state) {
        float a = static_cast<float>(n++ % 64) * 0.098f;
        bool got = scene.world.sphereCast({0, 1, 0}, 0.2f, {std::cos(a), -0.05f, std::sin(a)}, 30,
                                          hit, false);
        benchmark::DoNotOptimize(got);
    }
    state.counters["allocs_per_cast"] =
        static_cast<double>(testsupport::heapAllocations() - allocs) /
        static_cast<double>(state.iterations());
}

BENCHMARK(BM_Step200Settled);
BENCHMARK(BM_Step200Bouncing);
BENCHMARK(BM_Raycast200);
BENCHMARK(BM_SphereCast200);

}  // namespace

BENCHMARK_MAIN();
