/*
 * Builds two small scenes in code and registers them with the runtime. The builders create the
 * objects, lay them out on a canvas and wire buttons and a slider to operations by name, and the
 * names match those the components list in reflect(). A click then runs an operation that changes
 * the scene, the popup, the time scale or a preference, and logs a line a scenario can look for.
 * The preferences "DemoClicks" and "DemoVolume" carry the count and the volume from one load of
 * the scene to the next.
 */
#include "app/demo_scenes.h"

#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"

using namespace eng;

namespace {

// %g drops trailing zeros, so 1.0f gives "1" and 0.5f gives "0.5". Its six significant digits fit
// the buffer with room to spare.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

/// Types its label one character every 0.05 game seconds, as conversation lines are typed.
class Typewriter : public Behaviour<Typewriter> {
  public:
    std::string fullText = "Hello, school!";
    // The default text has 14 characters, so typing it takes about 14 * 0.05 = 0.7 game seconds.
    float secondsPerCharacter = 0.05f;
    void start() override { startCoroutine(type()); }

  private:
    Routine type() {
        // The label has to sit on the same object. Without one the routine ends at once and the
        // finishing line is never logged.
        auto* label = getComponent<Text>();
        if (!label) co_return;
        label->text.clear();
        // The loop keeps its place in fullText across each wait, so the string must not be changed
        // while it is being typed.
        for (char c : fullText) {
            label->text += c;
            co_await WaitForSeconds(secondsPerCharacter);
        }
        // Reached only after the wait that follows the last character, not at the moment that
        // character appears.
        log::info("Typewriter finished: " + fullText);
    }
};

/// Announces itself by name two seconds after it starts (a delayed call).
class Announcer : public Behaviour<Announcer> {
  public:
    // The call is made by name, so the string must match the one registered in reflect() below.
    void start() override { invoke("Announce", 2); }
    void Announce() { log::info("Announcement after 2 seconds"); }
    static void reflect(Reflect<Announcer>& r) { r.op("Announce", &Announcer::Announce); }
};

/// Counts the clicks of a wired button into the preference "DemoClicks".
class ClickCounter : public Behaviour<ClickCounter> {
  public:
    // Not owned. buildDemo() sets it after the component exists, and with null the count still
    // works but is not shown.
    Text* label = nullptr;
    // Takes up the stored count, so with 4 saved the next click logs "Clicked 5".
    void start() override {
        clicks_ = prefs().getInt("DemoClicks");
        log::info("Clicks so far: " + std::to_string(clicks_));
        show();
    }
    // Stores the count on every click rather than at the end, so a scene change straight after a
    // click loses nothing.
    void Count() {
        ++clicks_;
        prefs().setInt("DemoClicks", clicks_);
        log::info("Clicked " + std::to_string(clicks_));
        show();
    }
    void SetCount(int n) {
        clicks_ = n;
        log::info("Count set to " + std::to_string(n));
        show();
    }
    // Buttons find these operations by their strings: renaming "Count" here means changing
    // buildDemo() too.
    static void reflect(Reflect<ClickCounter>& r) {
        r.op("Count", &ClickCounter::Count);
        r.op("SetCount", &ClickCounter::SetCount);
    }

  private:
    void show() {
        if (label) label->text = "Clicks: " + std::to_string(clicks_);
    }
    int clicks_ = 0;
};

/// The demo's scene-wide operations: scene changes, popup, volume, device, pause.
class Director : public Behaviour<Director> {
  public:
    // Not owned. Only buildDemo() fills in these two pointers; in DemoNext they stay null, which
    // is why the operations test them.
    GameObject* popup = nullptr;
    Image* volumeFill = nullptr;

    void LoadNext() {
        log::info("Loading DemoNext");
        rt().loadScene("DemoNext");
    }
    void LoadDemo() {
        log::info("Loading Demo");
        rt().loadScene("Demo");
    }
    void ShowPopup(bool show) {
        if (popup) popup->setActive(show);
        log::info(show ? "Popup shown" : "Popup closed");
    }
    void ClosePopup() { ShowPopup(false); }
    // The slider passes its new value here. Storing it lets buildDemo() put the slider back where
    // it was on the next load.
    void SetVolume(float v) {
        if (volumeFill) volumeFill->setFillAmount(v);
        prefs().setFloat("DemoVolume", v);
        log::info("Volume " + number(v));
    }
    void Say(const std::string& text) { log::info("Director says: " + text); }
    void Follow(GameObject* target) {
        log::info("Following " + (target ? target->path() : std::string("nothing")));
    }
    void CheckInternet() {
        log::info(rt().device().internetReachable() ? "Internet reachable"
                                                    : "Internet not reachable");
    }
    void OpenSite() {
        if (rt().device().openUrl("https://example.com/school")) log::info("Site opened");
    }
    // Any scale above 0 counts as running. Resuming sets the scale to 1, whatever it was before
    // the pause.
    void TogglePause() {
        bool pause = rt().time().timeScale > 0;
        rt().setTimeScale(pause ? 0.0f : 1.0f);
        log::info(pause ? "Paused" : "Resumed");
    }
    void Quit() {
        log::info("Quitting");
        rt().quit();
    }
    static void reflect(Reflect<Director>& r) {
        r.op("LoadNext", &Director::LoadNext);
        r.op("LoadDemo", &Director::LoadDemo);
        r.op("ShowPopup", &Director::ShowPopup);
        r.op("ClosePopup", &Director::ClosePopup);
        r.op("SetVolume", &Director::SetVolume);
        r.op("Say", &Director::Say);
        r.op("Follow", &Director::Follow);
        r.op("CheckInternet", &Director::CheckInternet);
        r.op("OpenSite", &Director::OpenSite);
        r.op("TogglePause", &Director::TogglePause);
        r.op("Quit", &Director::Quit);
    }
};

/// Logs the keys, axes and touches it sees, and walks with the "Horizontal" axis.
class InputWatcher : public Behaviour<InputWatcher> {
  public:
    float speed = 2;  ///< metres per game second at full axis
    void update() override {
        Input& in = rt().input();
        if (in.getKeyDown(KeyCode::Space)) log::info("Jump");
        if (in.getKeyUp(KeyCode::Space)) log::info("Jump key up");
        if (in.backPressed()) log::info("Back pressed");
        if (in.getKeyDown(KeyCode::W)) log::info("Walking forward");
        if (in.getKeyUp(KeyCode::W)) log::info("Stopped walking");
        float h = in.getAxis("Horizontal");
        // Logs only when the axis crosses 0.5: going from 0.3 to 0.6 logs once, and holding 0.6
        // logs nothing more. The walking below uses the raw axis, so smaller and negative values
        // move the object too.
        if ((h > 0.5f) != movingRight_) {
            movingRight_ = h > 0.5f;
            log::info(movingRight_ ? "Moving right" : "Stopped moving right");
        }
        // At full axis and a 0.02 s frame the step is 2 * 0.02 = 0.04 metres.
        transform().translate(Vec3{h, 0, 0} * (speed * static_cast<float>(rt().time().deltaTime)));
        for (int i = 0; i < in.touchCount(); ++i) {
            const Touch& t = in.getTouch(i);
            if (t.phase == TouchPhase::Began)
                log::info("Touch " + std::to_string(t.fingerId) + " began at " +
                          number(t.position.x) + " " + number(t.position.y));
            if (t.phase == TouchPhase::Ended)
                log::info("Touch " + std::to_string(t.fingerId) + " ended");
        }
    }

  private:
    bool movingRight_ = false;
};

/// Says that the scene it sits in has started.
class Greeter : public Behaviour<Greeter> {
  public:
    std::string line;
    void start() override { log::info(line); }
};

// The position is an offset from the parent's centre with y upwards, so {300, -100} on a 1280x720
// canvas is centred at (940, 260).
UiRect& rectOn(GameObject& o, Vec2 pos, Vec2 size) {
    auto& r = o.addComponent<UiRect>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

GameObject& makeCanvas(Runtime& rt) {
    GameObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<UiRect>().stretch();
    return canvas;
}

// The label's box is 600 by 40 whatever the text. The returned reference lets the caller add
// components or keep a pointer to it.
Text& makeLabel(Runtime& rt, GameObject& parent, std::string name, Vec2 pos, std::string text) {
    GameObject& o = rt.createObject(std::move(name), &parent);
    rectOn(o, pos, {600, 40});
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    return t;
}

/// A button with a clickable image, wired to `op` on `target`.
Button& makeButton(Runtime& rt, GameObject& parent, std::string name, Vec2 pos, Component& target,
                   std::string_view op) {
    // Buttons are 200 by 80, so the 100-unit steps used between rows leave a gap of 20.
    GameObject& o = rt.createObject(std::move(name), &parent);
    rectOn(o, pos, {200, 80});
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    b.onClick.addPersistent(target, op);
    return b;
}

// The director and counter come first because the buttons are wired to them. The objects they
// point at are made later and handed back to them as pointers.
void buildDemo(Runtime& rt, Scene&) {
    GameObject& directorObj = rt.createObject("Director");
    auto& director = directorObj.addComponent<Director>();
    rt.createObject("Announcer").addComponent<Announcer>();
    auto& counter = rt.createObject("Counter").addComponent<ClickCounter>();

    GameObject& player = rt.createObject("Player");
    player.addComponent<InputWatcher>();
    GameObject& spawn = rt.createObject("Spawn");
    spawn.transform().setPosition({10, 0, 5});
    spawn.transform().setEulerAngles({0, 90, 0});

    GameObject& canvas = makeCanvas(rt);
    // Starts empty because the Typewriter added next fills it in.
    Text& label = makeLabel(rt, canvas, "Label", {0, 250}, "");
    label.gameObject().addComponent<Typewriter>();
    counter.label = &makeLabel(rt, canvas, "Clicks", {0, 180}, "");

    // Centred at (640, 360) and (640, 260) on a 1280x720 screen.
    makeButton(rt, canvas, "Next", {0, 0}, director, "LoadNext");
    makeButton(rt, canvas, "Count", {0, -100}, counter, "Count");
    makeButton(rt, canvas, "Pause", {300, -100}, director, "TogglePause");
    makeButton(rt, canvas, "Site", {-300, -100}, director, "OpenSite");
    makeButton(rt, canvas, "Locked", {300, 0}, director, "Quit").interactable = false;

    GameObject& volume = rt.createObject("Volume", &canvas);
    rectOn(volume, {0, -200}, {400, 30});
    volume.addComponent<Image>();
    auto& slider = volume.addComponent<Slider>();
    slider.onValueChanged.addPersistentDynamic(director, "SetVolume");
    // Set without notifying, since a notification would run SetVolume(), which writes the
    // preference and logs a line while the scene is still being built. Without a stored volume the
    // slider starts full.
    slider.setValueWithoutNotify(prefs().hasKey("DemoVolume") ? prefs().getFloat("DemoVolume")
                                                              : 1.0f);
    GameObject& fill = rt.createObject("VolumeFill", &canvas);
    rectOn(fill, {0, -240}, {400, 20});
    director.volumeFill = &fill.addComponent<Image>();
    director.volumeFill->fillMethod = FillMethod::Horizontal;
    // SetVolume() has not run, so the bar is matched to the slider by hand.
    director.volumeFill->setFillAmount(slider.value());

    GameObject& popup = rt.createObject("Popup", &canvas);
    popup.addComponent<UiRect>().stretch();
    makeLabel(rt, popup, "Message", {0, 100}, "Are you sure?");
    makeButton(rt, popup, "Close", {0, 0}, director, "ClosePopup");
    makeButton(rt, popup, "Quit", {0, -100}, director, "Quit");
    // Hidden once its children are in place. The director keeps the pointer it needs to show it
    // again.
    popup.setActive(false);
    director.popup = &popup;
}

void buildDemoNext(Runtime& rt, Scene&) {
    GameObject& directorObj = rt.createObject("Director");
    auto& director = directorObj.addComponent<Director>();
    directorObj.addComponent<Greeter>().line = "DemoNext started";
    GameObject& canvas = makeCanvas(rt);
    makeLabel(rt, canvas, "Title", {0, 250}, "Welcome to DemoNext");
    // Built by hand because makeLabel() adds a Text, and this object needs a StyledText.
    GameObject& subtitle = rt.createObject("Subtitle", &canvas);
    rectOn(subtitle, {0, 200}, {600, 40});
    subtitle.addComponent<StyledText>().text = "Next scene";
    makeButton(rt, canvas, "Back", {0, 0}, director, "LoadDemo");
}

}  // namespace

// LoadNext() and LoadDemo() load by these names, so the strings must agree. The indexes must not
// clash with those of the game's scenes.
void registerDemoScenes(Runtime& rt) {
    rt.addScene(10, "Demo", buildDemo);
    rt.addScene(11, "DemoNext", buildDemoNext);
}
