/*
 * Builds the scene, the recording components and the gtest fixture that the scenario runner tests
 * share. A script given to play() is loaded and run against a Runtime, where buttons and call
 * lines reach Probe by operation name and leave their mark in its fields and in the log. The
 * scenes are only registered at first and are built when a run starts them, so preferences a test
 * sets beforehand are there when Probe starts. The preference store is global, so the fixture
 * swaps in an in-memory one and takes it out again at the end.
 */
#pragma once
// A small scene for the runner's tests: a probe component recording what reaches it, and a
// canvas with buttons in every state a click can meet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/scenario/scenario.h"

namespace scenario_test {

using namespace eng;

class Probe : public Behaviour<Probe> {
  public:
    int pings = 0;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    GameObject* target = nullptr;
    int startPref = -1;
    void start() override {
        startPref = prefs().getInt("Start");
        log::info("probe started");
    }
    void Ping() {
        ++pings;
        log::info("ping");
    }
    void SetInt(int v) { i = v; }
    void SetFloat(float v) { f = v; }
    void SetFlag(bool v) { b = v; }
    void SetName(const std::string& v) { s = v; }
    void SetTarget(GameObject* o) { target = o; }
    void Later() { log::info("later"); }
    // The strings are the names that a button's addPersistent or a script line such as "call Probe
    // Probe.SetInt 5" looks up, so renaming one breaks callers the compiler cannot see.
    static void reflect(Reflect<Probe>& r) {
        r.op("Ping", &Probe::Ping);
        r.op("SetInt", &Probe::SetInt);
        r.op("SetFloat", &Probe::SetFloat);
        r.op("SetFlag", &Probe::SetFlag);
        r.op("SetName", &Probe::SetName);
        r.op("SetTarget", &Probe::SetTarget);
        r.op("Later", &Probe::Later);
    }
};

/// Records, per frame, whether Space went down, is held or came up ("D", "H", "U").
class KeyProbe : public Behaviour<KeyProbe> {
  public:
    std::string seen;
    void update() override {
        Input& in = gameObject().runtime().input();
        seen += in.getKeyDown(KeyCode::Space) ? "D" : "";
        seen += in.getKey(KeyCode::Space) ? "H" : "";
        seen += in.getKeyUp(KeyCode::Space) ? "U" : "";
        seen += ".";
    }
};

inline Button& button(Runtime& rt, GameObject& parent, const char* name, Component& target,
                      Vec2 pos) {
    GameObject& o = rt.createObject(name, &parent);
    auto& r = o.addComponent<UiRect>();
    // Buttons are placed 100 units apart and are 80 high, so neighbours keep a gap of 20 and a
    // click on one does not land on another.
    r.sizeDelta = {200, 80};
    r.anchoredPosition = pos;
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    b.onClick.addPersistent(target, "Ping");
    return b;
}

inline void buildTest(Runtime& rt, Scene&) {
    GameObject& probeObj = rt.createObject("Probe");
    auto& probe = probeObj.addComponent<Probe>();
    probeObj.addComponent<KeyProbe>();
    GameObject& spot = rt.createObject("Spot");
    spot.transform().setPosition({1, 2, 3});
    GameObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<UiRect>().stretch();
    button(rt, canvas, "Ok", probe, {0, 0});  // centred on the 1280x720 screen
    button(rt, canvas, "Off", probe, {0, 100}).interactable = false;
    button(rt, canvas, "Hidden", probe, {0, 200}).gameObject().setActive(false);
    button(rt, canvas, "Disabled", probe, {0, -100}).setEnabled(false);
    GameObject& panel = rt.createObject("Panel", &canvas);
    button(rt, panel, "Inner", probe, {0, -200});
    // Inner itself stays active and is hidden only through its parent, unlike Hidden, which is
    // switched off directly.
    panel.setActive(false);
    GameObject& label = rt.createObject("Label", &canvas);
    label.addComponent<Text>().text = "Hello";
    rt.createObject("Styled", &canvas).addComponent<StyledText>().text = "Struck";
    GameObject& slider = rt.createObject("Slider", &canvas);
    slider.addComponent<Slider>().setValueWithoutNotify(0.25f);
    rt.createObject("Fill", &canvas).addComponent<Image>().setFillAmount(0.75f);
}

inline void buildOther(Runtime& rt, Scene&) {
    rt.createObject("Elsewhere");
}

class ScenarioRunnerTest : public ::testing::Test {
  protected:
    ScenarioRunnerTest() : runner(rt, out) {
        setPrefs(PrefStore::inMemory());
        rt.addScene(0, "Test", buildTest);
        rt.addScene(1, "Other", buildOther);
    }
    ~ScenarioRunnerTest() override { setPrefs(nullptr); }

    ScenarioResult play(const std::string& script) {
        // The result of load() is dropped because run() reports a failed load itself, as
        // kScenarioBadScript.
        runner.load(script);
        return runner.run();
    }
    // Needs the Test scene to be loaded, since both lookups are dereferenced directly.
    Probe& probe() { return *rt.findIncludingInactive("Probe")->getComponent<Probe>(); }
    std::string transcript() const { return out.str(); }

    Runtime rt;
    std::ostringstream out;
    // Declared last because it is constructed from rt and out, and members are built in
    // declaration order.
    ScenarioRunner runner;
};

}  // namespace scenario_test
