// Lifecycle order, the frame's phases, destruction and safe references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

using namespace eng;

namespace {

// Shared log of every recorded callback, in call order. Recorders have no link to the fixture, so
// they append here; a test calls take() to read and empty it, which makes each comparison cover
// just the calls since the previous take(). Whatever a finished test leaves behind is dropped by
// SetUp of the next one.
std::vector<std::string> g_calls;

// Records every callback as "name.hook".
class Recorder : public Behaviour<Recorder> {
  public:
    // Read once by the initialiser of id, while the component is being constructed. On an active
    // object addComponent runs awake before it returns, so a name assigned to id afterwards would
    // come too late for the awake and enable entries.
    static inline std::string nextId = "r";
    std::string id = nextId;
    // Optional hooks, run after the callback's own entry is logged, so whatever a hook triggers
    // appears behind it in the log. An empty hook is skipped.
    std::function<void(Recorder&)> onAwake, onStart, onUpdate;
    void awake() override {
        g_calls.push_back(id + ".awake");
        if (onAwake) onAwake(*this);
    }
    void onEnable() override { g_calls.push_back(id + ".enable"); }
    void start() override {
        g_calls.push_back(id + ".start");
        if (onStart) onStart(*this);
    }
    void update() override {
        g_calls.push_back(id + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void fixedUpdate() override { g_calls.push_back(id + ".fixed"); }
    void lateUpdate() override { g_calls.push_back(id + ".late"); }
    void onDisable() override { g_calls.push_back(id + ".disable"); }
    void onDestroy() override { g_calls.push_back(id + ".destroy"); }
};

// Overrides no per-frame hook: must never be put in a per-frame list.
class Idle : public Behaviour<Idle> {};

class LifecycleTest : public ::testing::Test {
  protected:
    // Large fixed step: most tests here look at the per-frame order only.
    void SetUp() override {
        // The log is global and outlives the fixture, so entries of an earlier test must go before
        // this one compares anything.
        g_calls.clear();
        rt.time().fixedDeltaTime = 1000;
    }
    // Creates an object with one Recorder whose very first entry already carries the given name.
    // nextId goes back to "r" afterwards, so a Recorder added without make() logs as "r".
    Recorder& make(const std::string& id, GameObject* parent = nullptr) {
        auto& o = rt.createObject(id, parent);
        Recorder::nextId = id;
        auto& r = o.addComponent<Recorder>();
        Recorder::nextId = "r";
        return r;
    }
    // Hands over the log and leaves it empty in one step, so no entry is compared twice.
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
    Runtime rt;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, a_new_component_wakes_enables_then_starts_before_its_first_update) {
    // The frame below lasts exactly one fixed step, so one "a.fixed" is expected, and it has to
    // come after start and before update.
    rt.time().fixedDeltaTime = 0.02;
    make("a");
    EXPECT_EQ(take(), (V{"a.awake", "a.enable"}));
    rt.frame(0.02);
    EXPECT_EQ(take(), (V{"a.start", "a.fixed", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, an_object_that_starts_inactive_wakes_at_its_first_activation_only) {
    auto& r = make("a");
    take();
    GameObject& o = rt.createObject("b");
    o.setActive(false);
    auto& b = o.addComponent<Recorder>();
    // Setting id after addComponent is early enough here: the object is inactive, so awake has not
    // run yet.
    b.id = "b";
    EXPECT_TRUE(take().empty());
    o.setActive(true);
    EXPECT_EQ(take(), (V{"b.awake", "b.enable"}));
    // The second activation must bring enable alone; another "b.awake" would mean that waking is
    // tied to activation instead of happening once.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(take(), (V{"b.disable", "b.enable"}));
    (void)r;
}

TEST_F(LifecycleTest, disabling_a_component_or_an_ancestor_toggles_enable_and_disable) {
    auto& parent = make("p");
    auto& child = make("c", &parent.gameObject());
    // Gets both starts out of the way, so the last frame of the test shows nothing but update and
    // late calls.
    rt.frame(0.016);
    take();
    child.setEnabled(false);
    child.setEnabled(false);  // no change, no call
    EXPECT_EQ(take(), (V{"c.disable"}));
    parent.gameObject().setActive(false);
    EXPECT_EQ(take(), (V{"p.disable"}));  // the child was already disabled
    child.setEnabled(true);               // enabled but not active in the hierarchy
    EXPECT_TRUE(take().empty());
    // Both components become active through this one call, and the parent's is enabled before the
    // child's.
    parent.gameObject().setActive(true);
    EXPECT_EQ(take(), (V{"p.enable", "c.enable"}));
    rt.frame(0.016);
    EXPECT_EQ(take(), (V{"p.update", "c.update", "p.late", "c.late"}));
}

TEST_F(LifecycleTest, start_runs_once_even_across_disable_and_enable) {
    auto& a = make("a");
    // Disabled before its first frame, the component must not start in it. The take() below drops
    // that frame's entries, so a start that ran too early would leave the count at 0 instead of 1.
    a.setEnabled(false);
    rt.frame(0.016);
    take();
    a.setEnabled(true);
    rt.frame(0.016);
    a.setEnabled(false);
    a.setEnabled(true);
    rt.frame(0.016);
    auto calls = take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.start"), 1);
}

TEST_F(LifecycleTest, objects_created_during_a_frame_start_before_it_ends_and_update_next_frame) {
    auto& spawner = make("s");
    take();
    bool spawned = false;
    spawner.onUpdate = [&](Recorder&) {
        // The flag limits the spawning to the first frame. The new object wakes inside make(),
        // hence its awake and enable entries sit between "s.update" and "s.late".
        if (!spawned) make("n"), spawned = true;
    };
    rt.frame(0.016);
    // The newcomer's start comes after the late updates, and it gets neither update nor late in
    // the frame that created it.
    EXPECT_EQ(take(), (V{"s.start", "s.update", "n.awake", "n.enable", "s.late", "n.start"}));
    rt.frame(0.016);
    EXPECT_EQ(take(), (V{"s.update", "n.update", "s.late", "n.late"}));
}

// A second type among the recorders: the frame calls each stretch of one type at once.
class Other : public Behaviour<Other> {
  public:
    void update() override { g_calls.push_back("other.update"); }
};

TEST_F(LifecycleTest,
       updates_keep_their_order_across_types_while_a_frame_grows_and_thins_the_list) {
    auto& first = make("a");
    make("b");
    // Placed between recorders on purpose: it splits them into the stretches a, b and d, c, so
    // calling type by type without regard to order would move "other.update" away from its place.
    auto& other = rt.createObject("o").addComponent<Other>();
    make("d");
    auto& last = make("c");
    // More components than the list has room for, started and then disabled: enabling them all
    // during a frame moves the list while it is being walked.
    std::vector<Recorder*> sleepers;
    for (int i = 0; i < 3000; ++i) sleepers.push_back(&make("z"));
    rt.frame(0.016);
    for (auto* z : sleepers) z->setEnabled(false);
    take();
    bool woken = false;
    first.onUpdate = [&](Recorder&) {
        // The exchange returns the old value, so the body runs in the first update after the hook
        // is set and is skipped in later frames.
        if (std::exchange(woken, true)) return;
        // This component is still ahead of the walk when it is disabled, so it must get no update
        // in the same frame.
        last.setEnabled(false);
        for (auto* z : sleepers) z->setEnabled(true);
    };
    rt.frame(0.016);
    auto calls = take();
    // Keeps the update entries in their order and drops the rest, since thousands of enable and
    // late entries would bury the sequence under test.
    const auto updates = [](const V& all) {
        V u;
        for (const auto& c : all)
            if (c.ends_with(".update")) u.push_back(c);
        return u;
    };
    EXPECT_EQ(updates(calls), (V{"a.update", "b.update", "other.update", "d.update"}))
        << "enabled during the frame: from the next one on";
    rt.frame(0.016);
    calls = updates(take());
    // The four early components that are still enabled plus 3000 woken sleepers: 3004 updates,
    // with the sleepers behind the others.
    ASSERT_EQ(calls.size(), 4u + sleepers.size());
    EXPECT_EQ((V{calls.begin(), calls.begin() + 4}),
              (V{"a.update", "b.update", "other.update", "d.update"}));
    EXPECT_EQ(calls.back(), "z.update");
    // The stretches on either side of a type that leaves join up, in their order.
    other.setEnabled(false);
    sleepers.back()->setEnabled(false);
    rt.createObject("o2").addComponent<Other>();
    rt.frame(0.016);
    calls = updates(take());
    // Three recorders (a, b, d), 2999 sleepers and the new Other make 3003, which equals 3 + 3000.
    // The new Other was enabled last, so it updates last.
    ASSERT_EQ(calls.size(), 3u + sleepers.size());
    EXPECT_EQ((V{calls.begin(), calls.begin() + 3}), (V{"a.update", "b.update", "d.update"}));
    EXPECT_EQ(calls.back(), "other.update");
}

TEST_F(LifecycleTest, an_object_destroyed_in_its_own_awake_receives_nothing_more_but_destroy) {
    auto& o = rt.createObject("x");
    rt.frame(0.016);
    take();
    auto& r = o.addComponent<Recorder>();  // awake runs here...
    (void)r;
    take();
    GameObject& y = rt.createObject("y");
    y.setActive(false);
    auto& ry = y.addComponent<Recorder>();
    ry.id = "y";
    // The hook is in place before the object is first activated, so destruction is requested from
    // inside awake itself.
    ry.onAwake = [&](Recorder& self) { self.gameObject().runtime().destroy(self.gameObject()); };
    y.setActive(true);
    // Two frames: the first ends with the destruction, the second shows that nothing of y is
    // called afterwards. As y was never enabled, no "y.enable" or "y.disable" is expected.
    rt.frame(0.016);
    rt.frame(0.016);
    EXPECT_EQ(take(),
              (V{"y.awake", "r.start", "r.update", "r.late", "y.destroy", "r.update", "r.late"}));
}

TEST_F(LifecycleTest, destruction_waits_for_the_end_of_the_frame_and_empties_references) {
    auto& a = make("a");
    auto& b = make("b");
    // Handles to the component and to its object are held separately, as both have to read empty
    // once the object is gone.
    Ref<Recorder> refB(&b);
    Ref<GameObject> objB(&b.gameObject());
    rt.frame(0.016);
    take();
    a.onUpdate = [&](Recorder&) {
        if (refB) rt.destroy(refB->gameObject());
        EXPECT_TRUE(refB);  // still there until the frame ends
    };
    rt.frame(0.016);
    // Although the reference holds until the frame ends, b gets no update or late call after
    // destroy() was requested for it during a's update.
    EXPECT_EQ(take(), (V{"a.update", "a.late", "b.disable", "b.destroy"}));
    EXPECT_FALSE(refB);
    EXPECT_FALSE(objB);
    EXPECT_EQ(rt.find("b"), nullptr);
}

TEST_F(LifecycleTest, destroying_a_parent_destroys_its_children_and_a_delay_postpones_it) {
    auto& p = make("p");
    auto& c = make("c", &p.gameObject());
    Ref<Recorder> child(&c);
    rt.frame(0.016);
    take();
    // The delay is counted in game time: five frames of 0.016 s make 0.08 s, short of 0.1, and two
    // more make 0.112 s, past it. The child is watched although destruction was asked for the
    // parent.
    rt.destroy(p.gameObject(), 0.1f);
    for (int i = 0; i < 5; ++i) rt.frame(0.016);
    EXPECT_TRUE(child);
    for (int i = 0; i < 2; ++i) rt.frame(0.016);
    EXPECT_FALSE(child);
}

TEST_F(LifecycleTest, idle_components_cost_nothing_per_frame) {
    for (int i = 0; i < 100; ++i) rt.createObject("i").addComponent<Idle>();
    // The mask belongs to the type, not to an instance. It covers the three per-frame hooks alone:
    // Recorder also overrides awake, start and others, yet exactly three bits are expected for it.
    EXPECT_EQ(callbackBitsOf<Idle>(), 0u);
    EXPECT_EQ(callbackBitsOf<Recorder>(), kCallsUpdate | kCallsFixedUpdate | kCallsLateUpdate);
}

TEST_F(LifecycleTest, fixed_steps_follow_scaled_time_and_stop_at_time_scale_zero) {
    rt.time().fixedDeltaTime = 0.02;
    make("a");
    // 0.016 s is short of a fixed step. Even if it is carried into the next frame, 0.116 s holds
    // five whole steps of 0.02 and not a sixth, so the count below stays exact.
    rt.frame(0.016);
    take();
    // Empties the log as it counts, so each call reports the steps since the one before.
    auto fixedCount = [&] {
        auto c = take();
        return std::count(c.begin(), c.end(), "a.fixed");
    };
    rt.frame(0.1);  // 5 steps of 0.02
    EXPECT_EQ(fixedCount(), 5);
    rt.setTimeScale(0);
    rt.frame(0.1);
    EXPECT_EQ(fixedCount(), 0);
    EXPECT_NEAR(rt.time().unscaledDeltaTime, 0.1, 1e-12);
    EXPECT_EQ(rt.time().deltaTime, 0);
    rt.setTimeScale(1);
    // Uncapped, 10 s would take 500 steps of 0.02 s.
    rt.frame(10.0);  // capped: one long frame does not run hundreds of steps
    EXPECT_LE(fixedCount(), 18);
}

TEST_F(LifecycleTest, references_read_empty_after_the_scene_unloads_and_singletons_reset) {
    // Static, so the captureless scene function can reach it. It also outlives the fixture's
    // Runtime, which is why the test resets it at the end.
    static Ref<Recorder> instance;
    rt.addScene(0, "A", [](Runtime& r, Scene&) {
        auto& o = r.createObject("mgr");
        auto& rec = o.addComponent<Recorder>();
        rec.id = "mgr";
        // Filled only when it reads empty. On the second load the new component can take the place
        // only if the old one is already gone when this function runs.
        if (!instance) instance = &rec;
    });
    rt.loadSceneNow(0);
    Ref<Recorder> first = instance;
    ASSERT_TRUE(first);
    rt.loadScene(0);
    rt.frame(0.016);  // the load happens at the end of this frame
    EXPECT_FALSE(first) << "the leftover from the unloaded scene read non-empty";
    // Both handles pointed at the same component before the reload, so one empty and one filled
    // means the second was assigned anew.
    EXPECT_TRUE(instance) << "the next one created did not take its place";
    instance.reset();
}

TEST_F(LifecycleTest, kept_objects_survive_loads_and_others_do_not) {
    rt.addScene(0, "A", [](Runtime& r, Scene&) { r.createObject("inA"); });
    rt.addScene(1, "B", [](Runtime& r, Scene&) { r.createObject("inB"); });
    rt.loadSceneNow(0);
    GameObject& kept = rt.createObject("kept");
    // Moves the object out of reach of the scene change; "inA", created by the scene and not
    // marked, must go.
    rt.dontDestroyOnLoad(kept);
    rt.loadScene("B");
    EXPECT_EQ(rt.activeSceneIndex(), 0);  // not before the frame ends
    rt.frame(0.016);
    EXPECT_EQ(rt.activeSceneIndex(), 1);
    EXPECT_EQ(rt.activeSceneName(), "B");
    EXPECT_NE(rt.find("kept"), nullptr);
    EXPECT_NE(rt.find("inB"), nullptr);
    EXPECT_EQ(rt.find("inA"), nullptr);
}

TEST_F(LifecycleTest, roots_kept_through_loads_in_their_awake_do_not_hide_the_next_root) {
    struct Keeper : Behaviour<Keeper> {
        // Taking a root out of its scene while the roots are being woken is the case under test.
        // In a list walked by index, removing "Ads" would shift "Switches" into slot 0 while the
        // walk went on at slot 1, and "Switches" would not wake.
        void awake() override { gameObject().runtime().dontDestroyOnLoad(gameObject()); }
    };
    rt.addScene(0, "Boot", [](Runtime& r, Scene&) {
        for (const char* n : {"Ads", "Switches", "Analytics"}) {
            auto& o = r.createObject(n);
            o.addComponent<Keeper>();
            Recorder::nextId = n;
            o.addComponent<Recorder>();
            Recorder::nextId = "r";
        }
    });
    rt.loadSceneNow(0);
    auto calls = take();
    for (const char* n : {"Ads", "Switches", "Analytics"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), std::string(n) + ".awake"), calls.end())
            << n;
}

TEST_F(LifecycleTest, awake_sees_every_object_of_its_scene) {
    bool found = false;
    rt.addScene(0, "A", [&](Runtime& r, Scene&) {
        auto& a = r.createObject("first").addComponent<Recorder>();
        // The hook is set after addComponent and "second" is created later still, so the test
        // passes only if awake waits until the scene function has returned.
        a.onAwake = [&](Recorder& self) {
            found = self.gameObject().runtime().find("second") != nullptr;
        };
        r.createObject("second");
    });
    rt.loadSceneNow(0);
    EXPECT_TRUE(found);
}

TEST_F(LifecycleTest, find_uses_names_or_paths_and_skips_inactive_objects) {
    auto& canvas = rt.createObject("Canvas");
    auto& popup = rt.createObject("Popup", &canvas);
    rt.createObject("OK", &popup);
    EXPECT_NE(rt.find("Canvas/Popup/OK"), nullptr);
    EXPECT_NE(rt.find("OK"), nullptr);
    popup.setActive(false);
    // "OK" is itself active; its inactive parent is enough to hide it, by name and by path alike.
    EXPECT_EQ(rt.find("OK"), nullptr);
    EXPECT_EQ(rt.find("Canvas/Popup/OK"), nullptr);
    EXPECT_NE(rt.findIncludingInactive("Canvas/Popup/OK"), nullptr);
    EXPECT_EQ(rt.find("Canvas/Missing"), nullptr);
}

TEST_F(LifecycleTest, component_lookup_on_self_children_and_parents) {
    auto& root = rt.createObject("root");
    auto& mid = rt.createObject("mid", &root);
    auto& leaf = rt.createObject("leaf", &mid);
    auto& r = leaf.addComponent<Recorder>();
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &r);
    // The search upwards begins at the object itself, so the leaf finds its own component.
    EXPECT_EQ(leaf.getComponentInParent<Recorder>(), &r);
    auto& top = root.addComponent<Idle>();
    EXPECT_EQ(leaf.getComponentInParent<Idle>(), &top);
    mid.setActive(false);
    // The leaf's own flag is still on, but the inactive object between it and the root takes it
    // out of the search unless inactive ones are asked for.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(true), &r);
}

TEST_F(LifecycleTest, instantiate_copies_the_tree_and_wakes_the_copy_once_complete) {
    auto& tmpl = rt.createObject("Ball");
    tmpl.transform().setPosition({1, 2, 3});
    auto& child = rt.createObject("Trail", &tmpl);
    // The template is active here, so its awake entries are logged under "r" and dropped by take()
    // below. The copy logs as "trail" and "ball", which shows that instantiate carries the
    // component's fields over.
    child.addComponent<Recorder>().id = "trail";
    tmpl.addComponent<Recorder>().id = "ball";
    tmpl.setActive(false);
    take();
    GameObject& copy = rt.instantiate(tmpl);
    EXPECT_EQ(copy.name(), "Ball(Clone)");
    // The copy inherits the template's inactive state, so nothing wakes until it is activated; by
    // then the whole tree exists.
    EXPECT_FALSE(copy.activeSelf());
    copy.setActive(true);
    EXPECT_EQ(take(), (V{"ball.awake", "ball.enable", "trail.awake", "trail.enable"}));
    EXPECT_TRUE(nearlyEqual(copy.transform().position(), {1, 2, 3}));
    // Only the root's name gets the "(Clone)" suffix; the child is still found under its plain
    // name.
    ASSERT_NE(copy.transform().find("Trail"), nullptr);
}

TEST_F(LifecycleTest, pause_and_quit_reach_live_components) {
    struct P : Behaviour<P> {
        int pauses = 0, resumes = 0, quits = 0;
        // The conditional picks the counter itself, not its value, so the increment lands in the
        // chosen member.
        void onApplicationPause(bool p) override { (p ? pauses : resumes)++; }
        void onApplicationQuit() override { ++quits; }
    };
    auto& p = rt.createObject("p").addComponent<P>();
    rt.setApplicationPaused(true);
    rt.setApplicationPaused(false);
    // No frame runs in this test: the pause and quit callbacks have to arrive within the calls
    // themselves, and the component is still there to be read afterwards.
    rt.quit();
    EXPECT_EQ(p.pauses, 1);
    EXPECT_EQ(p.resumes, 1);
    EXPECT_EQ(p.quits, 1);
    EXPECT_TRUE(rt.quitRequested());
}

}  // namespace
