// The built-in commands. Each reads its arguments at parse time and returns what to run.
#include <cmath>
#include <cstdio>

#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/scenario/builtin.h"
#include "engine/scenario/scenario.h"
#include "engine/world/world.h"

namespace eng {

namespace scenario {

// Adds the quotes only; quotes inside the text are not escaped.
std::string quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Six significant digits at most: 0.1f prints as 0.1 and 1234567 as 1.23457e+06. Two values that
// differ only beyond that look the same in a failure message.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The tolerance grows with the expected value, not the measured one: wanting 0 allows 0.0001,
// wanting 2000 allows 0.2. This absorbs the gap between a float such as 0.1f and the double parsed
// from a script. NaN never matches.
bool near(double got, double want) {
    return std::fabs(got - want) <= 1e-4 * std::max(1.0, std::fabs(want));
}

// Used in failure messages, so that a wrong path or component name can be spotted from the
// transcript alone.
std::string componentList(const GameObject& o) {
    std::string s;
    for (const auto& c : o.components()) s += (s.empty() ? "" : ", ") + c->typeInfo().name;
    return s.empty() ? "none" : s;
}

}  // namespace scenario

namespace {

using scenario::componentList;
using scenario::near;
using scenario::num;
using scenario::quote;

/// A scene by build index (a whole number) or by name.
struct SceneRef {
    // When set, the index decides and the name stays empty.
    std::optional<int> index;
    std::string name;
    std::string show() const { return index ? std::to_string(*index) : quote(name); }
};

// Looks at the next token without consuming it, then reads it one way or the other. An unquoted 2
// or -1 is an index, while "2" in quotes is a name. A name that begins with a digit therefore
// needs quotes. The cast to unsigned char is needed because isdigit is undefined for negative
// values.
SceneRef sceneArg(ScenarioArgs& a) {
    SceneRef r;
    const ScenarioToken* t = a.peek();
    if (t && !t->quoted && !t->object && !t->text.empty() &&
        (std::isdigit(static_cast<unsigned char>(t->text[0])) || t->text[0] == '-'))
        r.index = a.integer("a scene build index");
    else
        r.name = a.word("a scene build index or name");
    return r;
}

/// The button at a path that a pointer could use now; null (with the reason) otherwise.
Button* usableButton(ScenarioContext& ctx, const std::string& path) {
    GameObject* o = ctx.object(path);
    if (!o) return nullptr;
    auto* b = o->getComponent<Button>();
    if (!b) {
        ctx.fail(quote(path) + " has no Button (components: " + componentList(*o) + ")");
        return nullptr;
    }
    // Inactive in the hierarchy but active itself means that some ancestor is switched off, which
    // the message points out.
    if (!o->activeInHierarchy()) {
        ctx.fail("the button " + quote(path) + " is inactive" +
                 (o->activeSelf() ? " (a parent is inactive)" : ""));
        return nullptr;
    }
    if (!b->enabled()) {
        ctx.fail("the Button on " + quote(path) + " is disabled");
        return nullptr;
    }
    if (!b->interactable) {
        ctx.fail("the button " + quote(path) + " is not interactable");
        return nullptr;
    }
    return b;
}

// Finds the object, then the component, and gives null when either is missing; callers just return
// false. The name passed in `what` appears only in the message.
template <class T>
T* componentAt(ScenarioContext& ctx, const std::string& path, const char* what) {
    GameObject* o = ctx.object(path);
    if (!o) return nullptr;
    auto* c = o->getComponent<T>();
    if (!c) ctx.fail(quote(path) + " has no " + what + " (components: " + componentList(*o) + ")");
    return c;
}

// The command decides the stored type, not the way the number is written: `set float volume 1`
// stores a float, which `expect pref volume 1` rejects and `expect pref volume 1.0` accepts. The
// arguments are read now, and the returned action holds copies of them.
ScenarioAction prefSet(ScenarioArgs& a, bool isFloat) {
    std::string key = a.word("a preference key");
    if (isFloat) {
        float v = static_cast<float>(a.number("a number"));
        return [key, v](ScenarioContext&) {
            prefs().setFloat(key, v);
            return true;
        };
    }
    int v = a.integer("a whole number");
    return [key, v](ScenarioContext&) {
        prefs().setInt(key, v);
        return true;
    };
}

ScenarioAction expectPref(ScenarioArgs& a) {
    std::string key = a.word("a preference key");
    // Tried before the value, so the bare word absent is taken as the keyword.
    if (a.optionalKeyword("absent")) {
        return [key](ScenarioContext& ctx) {
            if (!prefs().hasKey(key)) return true;
            // The key exists, so the entries are searched just to show its value in the message.
            for (const auto& e : prefs().entries())
                if (e.key == key)
                    return ctx.fail("preference " + quote(key) + " is " +
                                    (e.isFloat ? num(e.f) : std::to_string(e.i)) +
                                    ", expected it absent");
            return ctx.fail("preference " + quote(key) + " is present, expected it absent");
        };
    }
    const ScenarioToken* t = a.peek();
    // The spelling picks the type: 3 expects an int, 3.0 or 1e3 a float. The token is only peeked
    // at, then read by the matching call below.
    bool wantFloat = t && t->text.find_first_of(".eE") != std::string::npos;
    double want = wantFloat ? a.number("a value (whole number, number or absent)")
                            : a.integer("a value (whole number, number or absent)");
    return [key, want, wantFloat](ScenarioContext& ctx) {
        // Stored types are strict: the game reads a float key as 0 through getInt.
        for (const auto& e : prefs().entries()) {
            if (e.key != key) continue;
            if (e.isFloat != wantFloat)
                return ctx.fail("preference " + quote(key) + " holds the " +
                                (e.isFloat ? "float " + num(e.f) : "int " + std::to_string(e.i)) +
                                ", expected the " + (wantFloat ? "float " : "int ") + num(want));
            double got = e.isFloat ? e.f : e.i;
            // Ints must match exactly; floats get the small tolerance of near.
            if (wantFloat ? near(got, want) : got == want) return true;
            return ctx.fail("preference " + quote(key) + " is " + num(got) + ", expected " +
                            num(want));
        }
        // Reached only when the loop met no entry with this key, since each match returns.
        return ctx.fail("preference " + quote(key) + " is absent, expected " + num(want));
    };
}

}  // namespace

// Wraps another expectation in a loop. The tokens before "within" are parsed as if the line had
// begun with "expect", and the check they produce is then run again after each frame until it
// passes or time is up.
ScenarioAction ScenarioRunner::parseUntil(ScenarioArgs& a) {
    // until <expectation without "expect"> within S seconds
    auto rest = a.rest();
    std::size_t within = rest.size();
    // Searched from the end because an expectation may have a "within" of its own. In `until
    // velocity Ball 0 0 0 within 0.5 within 2 seconds` the last one is the time limit and the
    // first one the tolerance. Quoted tokens are skipped, so a text may contain the word.
    for (std::size_t i = rest.size(); i-- > 0;)
        if (!rest[i].quoted && !rest[i].object && rest[i].text == "within") {
            within = i;
            break;
        }
    if (within == rest.size()) {
        a.fail("expected \"until <expectation> within S seconds\": no \"within\" found");
        return {};
    }
    std::vector<ScenarioToken> inner;
    // For `until log "done" within 2 seconds` the list becomes `expect log "done"`, which is then
    // matched like an ordinary line.
    inner.push_back({"expect", false, false});
    inner.insert(inner.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(within));
    std::size_t used = 0;
    const Entry* e = match(inner, used);
    // Both a line that matches nothing and one that matches something other than an expectation
    // are refused, so no command with side effects is repeated each frame.
    if (!e || e->words.empty() || e->words[0] != "expect") {
        a.fail(
            "expected an expectation after \"until\" (as after \"expect\": log, text, active, "
            "scene ...), found " +
            quote(inner.size() > 1 ? inner[1].text : "nothing"));
        return {};
    }
    std::string name;
    for (const auto& w : e->words) name += (name.empty() ? "" : " ") + w;
    // The inner arguments start after the words that matched and end before "within", so the inner
    // parser cannot read into the time limit.
    ScenarioArgs innerArgs(std::span<const ScenarioToken>(inner).subspan(used), name);
    ScenarioAction check = e->parse(innerArgs);
    // Leftover tokens are an error only if parsing went well; otherwise the first error would be
    // replaced by a less useful one.
    if (innerArgs.ok() && !innerArgs.atEnd())
        innerArgs.fail("expected \"within\" after the expectation, found " +
                       quote(innerArgs.peek()->text));
    if (!innerArgs.ok()) {
        // The inner parser reports into its own arguments, so its error has to be handed to the
        // outer ones to count.
        a.fail(innerArgs.error());
        return {};
    }
    // The outer arguments have not moved yet: step over the expectation, then read the limit.
    a.skip(within);
    a.keyword("within");
    double seconds = a.seconds("a number of seconds");
    // Accepts both "seconds" and "second". If neither is there, the last call demands "seconds"
    // and so records the error.
    if (!a.optionalKeyword("seconds") && !a.optionalKeyword("second")) a.keyword("seconds");
    return [check, seconds](ScenarioContext& ctx) {
        if (!ctx.ensureStarted()) return false;
        const int limit = ctx.framesFor(seconds);
        // Checks first and advances afterwards, so a limit of 3 frames gives up to 4 checks, and a
        // limit of 0 gives a single check with no frame run.
        for (int i = 0;; ++i) {
            // Each failed try leaves a message behind. Without clearing it, a later success would
            // still carry the old failure.
            ctx.clearFailure();
            if (check(ctx)) return true;
            if (i == limit) break;
            // Tested after the check, so that `until quit within 2 seconds` can pass on the very
            // frame in which the game asks to quit.
            if (ctx.runtime().quitRequested())
                return ctx.fail("the game quit before it held: " + ctx.failure());
            if (!ctx.advance(1)) return false;
        }
        // Copied out first, because the new failure is built around the message of the last try.
        std::string last = ctx.failure();
        return ctx.fail("did not hold within " + num(seconds) + " seconds (" +
                        std::to_string(limit) + " frames): " + last);
    };
}

// Each entry pairs the command's words with a parser. The parser reads and validates arguments and
// reports errors through them; the action it returns does the work and gives true on success.
// Actions must capture by value, since the parser's locals are gone by the time they run. Those
// that capture `this` rely on the runner outliving them.
void ScenarioRunner::addBuiltins() {
    using A = ScenarioArgs;
    using C = ScenarioContext;

    // ---- Start and time ---------------------------------------------------------------------
    addCommand("start", [this](A& a) -> ScenarioAction {
        SceneRef s = sceneArg(a);
        return [this, s](C& ctx) {
            // Has to come before anything that starts the scene by itself, since most commands
            // that need the scene call ensureStarted. The start scene is set first, as
            // ensureStarted is what uses it.
            if (ctx.started()) return ctx.fail("the scene has already started (start comes first)");
            if (s.index)
                setStartScene(*s.index);
            else
                setStartScene(s.name);
            return ctx.ensureStarted();
        };
    });
    addCommand("load", [](A& a) -> ScenarioAction {
        SceneRef s = sceneArg(a);
        return [s](C& ctx) {
            if (!ctx.ensureStarted()) return false;
            Runtime& r = ctx.runtime();
            // An index can be checked before loading. A name is checked afterwards: if no load is
            // pending, the name was not found. No frame is run here, so the scenario must advance
            // before it looks at the new scene.
            if (s.index) {
                if (!r.hasBuildIndex(*s.index))
                    return ctx.fail("no scene with build index " + std::to_string(*s.index));
                r.loadScene(*s.index);
            } else {
                r.loadScene(s.name);
                if (!r.loadPending()) return ctx.fail("no scene named " + quote(s.name));
            }
            return true;
        };
    });
    addCommand("fps", [](A& a) -> ScenarioAction {
        int fps = a.integer("frames per second");
        // Tests ok() first, as the other range checks do, so that a missing or malformed number
        // keeps its own message instead of being reported as out of range.
        if (a.ok() && (fps < 1 || fps > 1000)) a.fail("expected frames per second from 1 to 1000");
        return [fps](C& ctx) {
            ctx.setFps(fps);
            return true;
        };
    });
    addCommand("seed", [](A& a) -> ScenarioAction {
        int seed = a.integer("a whole-number seed");
        return [seed](C& ctx) {
            // A negative seed wraps to a large unsigned value, -1 becoming 2^64 - 1, so it is
            // still valid and repeatable.
            ctx.runtime().random().seed(static_cast<std::uint64_t>(seed));
            return true;
        };
    });
    addCommand("frames", [](A& a) -> ScenarioAction {
        int n = a.integer("a number of frames");
        // Zero is allowed and asks for no frames.
        if (a.ok() && n < 0) a.fail("expected a number of frames of at least 0");
        return [n](C& ctx) { return ctx.advance(n); };
    });
    addCommand("seconds", [](A& a) -> ScenarioAction {
        double s = a.seconds("a number of seconds");
        // Seconds become frames when the action runs, not when it is parsed, so an earlier `fps`
        // command has already taken effect.
        return [s](C& ctx) { return ctx.advance(ctx.framesFor(s)); };
    });
    addCommand("until", [this](A& a) { return parseUntil(a); });
    addCommand("timescale", [](A& a) -> ScenarioAction {
        float v = static_cast<float>(a.number("a time scale"));
        // Zero is allowed and stops game time; only negative scales are refused.
        if (a.ok() && v < 0) a.fail("expected a time scale of at least 0");
        return [v](C& ctx) {
            ctx.runtime().setTimeScale(v);
            return true;
        };
    });
    addCommand("expect timescale", [](A& a) -> ScenarioAction {
        double v = a.number("a time scale");
        return [v](C& ctx) {
            float got = ctx.runtime().time().timeScale;
            return near(got, v) ||
                   ctx.fail("the time scale is " + num(got) + ", expected " + num(v));
        };
    });

    // ---- Preferences and device -------------------------------------------------------------
    addCommand("set int", [](A& a) { return prefSet(a, false); });
    addCommand("set float", [](A& a) { return prefSet(a, true); });
    addCommand("expect pref", expectPref);
    addCommand("internet reachable", [](A& a) -> ScenarioAction {
        bool on = a.flag("on or off");
        return [on](C& ctx) {
            DeviceServices& d = ctx.device();
            // The switch lives on the concrete device classes, not on the interface, hence the
            // casts. On a device of another kind the command fails instead of passing without
            // effect.
            if (auto* r = dynamic_cast<RecordingDevice*>(&d))
                r->reachable = on;
            else if (auto* k = dynamic_cast<DesktopDevice*>(&d))
                k->reachable = on;
            else
                return ctx.fail("this device cannot be told whether the internet is reachable");
            return true;
        };
    });
    addCommand("expect opened", [](A& a) -> ScenarioAction {
        std::string url = a.text("a link");
        return [url](C& ctx) {
            auto* r = dynamic_cast<RecordingDevice*>(&ctx.device());
            if (!r) return ctx.fail("the device does not record opened links");
            // Searches every link recorded so far for an exact match, so order and repeats do not
            // matter.
            for (const auto& u : r->opened)
                if (u == url) return true;
            // Lists all recorded links, so that a near miss such as a different ending shows in
            // the message.
            std::string seen;
            for (const auto& u : r->opened) seen += (seen.empty() ? "" : ", ") + quote(u);
            return ctx.fail("the link " + quote(url) +
                            " was not opened (opened: " + (seen.empty() ? "none" : seen) + ")");
        };
    });
    addCommand("expect quit", [](A&) -> ScenarioAction {
        return [](C& ctx) {
            return ctx.runtime().quitRequested() || ctx.fail("the game has not asked to quit");
        };
    });
    addCommand("expect no quit", [](A&) -> ScenarioAction {
        return [](C& ctx) {
            return !ctx.runtime().quitRequested() || ctx.fail("the game has asked to quit");
        };
    });

    // ---- Pointer and buttons ----------------------------------------------------------------
    addCommand("click", [](A& a) -> ScenarioAction {
        std::string path = a.word("a button path");
        return [path](C& ctx) {
            Button* b = usableButton(ctx, path);
            if (!b) return false;
            return ui::click(*b) || ctx.fail("the button " + quote(path) + " refused the click");
        };
    });
    // Sets the pressed state before the listeners run, as the real dispatch does. No pointer is
    // captured, though, so heldByUi does not report one.
    addCommand("pointer down", [](A& a) -> ScenarioAction {
        std::string path = a.word("a button path");
        return [path](C& ctx) {
            Button* b = usableButton(ctx, path);
            if (!b) return false;
            b->setPressed(true);
            b->onPointerDown.invoke();
            return true;
        };
    });
    // Sends only the release: onClick is not invoked, even after a matching `pointer down`. The
    // button must still be usable at this point.
    addCommand("pointer up", [](A& a) -> ScenarioAction {
        std::string path = a.word("a button path");
        return [path](C& ctx) {
            Button* b = usableButton(ctx, path);
            if (!b) return false;
            b->setPressed(false);
            b->onPointerUp.invoke();
            return true;
        };
    });
    // Holds a button down over frames, as a thumb on a charge button does.
    addCommand("hold button", [](A& a) -> ScenarioAction {
        std::string path = a.word("a button path");
        int frames = a.integer("a number of frames");
        if (a.ok() && frames < 0)
            a.fail("expected a number of frames (0 or more), found " + std::to_string(frames));
        return [path, frames](C& ctx) {
            Button* b = usableButton(ctx, path);
            if (!b) return false;
            // Frames run between press and release, and the game may destroy the button or change
            // scene in them. The raw pointer would then dangle, so only the reference is used
            // after the advance.
            Ref<Button> held(b);
            b->setPressed(true);
            b->onPointerDown.invoke();
            if (!ctx.advance(frames)) return false;
            if (!held) return ctx.fail("the button " + quote(path) + " went away while held");
            // Usability is not checked again, so a button that became inactive or not interactable
            // while held still gets its release.
            held->setPressed(false);
            held->onPointerUp.invoke();
            return true;
        };
    });
    addCommand("tap", [](A& a) -> ScenarioAction {
        float x = static_cast<float>(a.number("an x pixel"));
        float y = static_cast<float>(a.number("a y pixel"));
        return [x, y](C& ctx) {
            if (!ctx.ensureStarted()) return false;
            // Both events are only queued here. They are delivered in the next frame's pointer
            // phase, in this order, so a frame must run before the result can be checked. They go
            // through the hit test: the topmost raycast target at this pixel takes them.
            ctx.runtime().queuePointer({PointerEvent::Down, {x, y}, 0});
            ctx.runtime().queuePointer({PointerEvent::Up, {x, y}, 0});
            return true;
        };
    });

    // ---- Keys, axes, touches ----------------------------------------------------------------
    addCommand("press", [](A& a) -> ScenarioAction {
        KeyCode k = a.key("a key");
        return [k](C& ctx) {
            ctx.press(k);
            return true;
        };
    });
    addCommand("hold", [](A& a) -> ScenarioAction {
        KeyCode k = a.key("a key");
        return [k](C& ctx) {
            // Pairs with `release`, which makes the same call with false; the key stays down over
            // the frames between the two.
            ctx.hold(k, true);
            return true;
        };
    });
    addCommand("release", [](A& a) -> ScenarioAction {
        KeyCode k = a.key("a key");
        return [k](C& ctx) {
            ctx.hold(k, false);
            return true;
        };
    });
    addCommand("axis", [](A& a) -> ScenarioAction {
        std::string name = a.word("an axis name (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\")");
        // Names are checked while parsing, so a misspelt axis is reported there and does not
        // silently set an axis that nobody reads. "Mouse X" and "Mouse Y" contain a space and need
        // quotes.
        if (a.ok() && name != "Horizontal" && name != "Vertical" && name != "Mouse X" &&
            name != "Mouse Y")
            a.fail(
                "expected an axis name (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\"), found " +
                quote(name));
        float v = static_cast<float>(a.number("an axis value"));
        return [name, v](C& ctx) {
            // An on-screen joystick writes the same Horizontal and Vertical axes, so dragging or
            // releasing one replaces a value set here.
            ctx.runtime().input().setAxis(name, v);
            return true;
        };
    });
    // Registers five commands that take the same arguments. The position of a name in the table is
    // the phase tested in the action, so the two must be changed together. The phase is captured
    // by value because the loop variable moves on.
    for (int phase = 0; phase < 5; ++phase) {
        static const char* names[] = {"touch begin", "touch move", "touch end", "touch stationary",
                                      "touch cancel"};
        addCommand(names[phase], [phase](A& a) -> ScenarioAction {
            int id = a.integer("a finger id");
            float x = static_cast<float>(a.number("an x pixel"));
            float y = static_cast<float>(a.number("a y pixel"));
            return [phase, id, x, y](C& ctx) {
                Input& in = ctx.runtime().input();
                if (phase == 0) in.touchBegin(id, {x, y});
                if (phase == 1) in.touchMove(id, {x, y});
                if (phase == 2) in.touchEnd(id, {x, y});
                if (phase == 3) in.touchStationary(id, {x, y});
                // A cancel is an end with the extra flag set.
                if (phase == 4) in.touchEnd(id, {x, y}, true);
                return true;
            };
        });
    }
    // touch drag ID X1 Y1 X2 Y2 FRAMES: down at the first point, FRAMES even moves to the second
    // (a frame each), up there the frame after.
    addCommand("touch drag", [](A& a) -> ScenarioAction {
        int id = a.integer("a finger id");
        float x1 = static_cast<float>(a.number("an x pixel"));
        float y1 = static_cast<float>(a.number("a y pixel"));
        float x2 = static_cast<float>(a.number("an x pixel"));
        float y2 = static_cast<float>(a.number("a y pixel"));
        int n = a.integer("a number of frames");
        // Also keeps the division by n below valid.
        if (n < 1) a.fail("a drag takes at least 1 frame");
        return [id, x1, y1, x2, y2, n](C& ctx) {
            Input& in = ctx.runtime().input();
            in.touchBegin(id, {x1, y1});
            // A frame runs after each step, so the game sees the touch begin, each move and the
            // end in separate frames. A drag with 4 moves takes 6 frames in all.
            if (!ctx.advance(1)) return false;
            for (int k = 1; k <= n; ++k) {
                // From x 100 to 200 in 4 frames the moves land on 125, 150, 175 and 200. Counting
                // from 1 to n makes the last fraction exactly 1, so the finger reaches the second
                // point before it lifts.
                const float t = static_cast<float>(k) / static_cast<float>(n);
                in.touchMove(id, {x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
                if (!ctx.advance(1)) return false;
            }
            in.touchEnd(id, {x2, y2});
            return ctx.advance(1);
        };
    });

    // ---- Objects ----------------------------------------------------------------------------
    addCommand("set active", [](A& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        bool on = a.flag("true or false");
        return [path, on](C& ctx) {
            // The lookup also finds inactive objects, which is what lets this command switch a
            // hidden one back on.
            GameObject* o = ctx.object(path);
            if (!o) return false;
            o->setActive(on);
            return true;
        };
    });
    addCommand("place", [](A& a) -> ScenarioAction {
        std::string path = a.word("the object to move");
        a.keyword("at");
        std::string where = a.word("the object whose pose it takes");
        return [path, where](C& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            GameObject* w = ctx.object(where);
            if (!w) return false;
            // Copies position and rotation once, as they are at this moment. The scale is left
            // alone, and the object does not follow the other one afterwards.
            o->transform().setPositionAndRotation(w->transform().position(),
                                                  w->transform().rotation());
            return true;
        };
    });
    addCommand("expect position", [](A& a) -> ScenarioAction {
        Vec3 want;
        std::string path = a.word("an object path");
        // ... X Y Z | at PATH (where another object stands, such as a spawn point)
        std::string other;
        // An optional keyword picks the form. An empty `other` later means that the coordinates
        // were given.
        if (a.optionalKeyword("at")) {
            other = a.word("the path of the object it should stand at");
        } else {
            want.x = static_cast<float>(a.number("x"));
            want.y = static_cast<float>(a.number("y"));
            want.z = static_cast<float>(a.number("z"));
        }
        return [path, other, want](C& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            // The other object's position is read when the check runs, so under `until` the goal
            // moves along with it.
            Vec3 goal = want;
            if (!other.empty()) {
                GameObject* at = ctx.object(other);
                if (!at) return false;
                goal = at->transform().position();
            }
            Vec3 p = o->transform().position();
            // Centimetres: poses pass through rotations and parents.
            if ((p - goal).length() <= 0.01f) return true;
            return ctx.fail(quote(path) + " is at (" + num(p.x) + ", " + num(p.y) + ", " +
                            num(p.z) + "), expected (" + num(goal.x) + ", " + num(goal.y) + ", " +
                            num(goal.z) + ")" +
                            (other.empty() ? "" : ", where " + quote(other) + " stands"));
        };
    });
    addCommand("echo", [](A& a) -> ScenarioAction {
        std::string t = a.text("a text");
        return [t](C& ctx) {
            ctx.print(t);
            return true;
        };
    });

    // ---- The log ----------------------------------------------------------------------------
    addCommand("expect log", [](A& a) -> ScenarioAction {
        std::string t = a.text("a log line");
        return [t](C& ctx) {
            // One matching line or more is enough; use `expect log count` for an exact number.
            return ctx.logCount(t) > 0 || ctx.fail("the log has no line " + quote(t));
        };
    });
    addCommand("expect no log", [](A& a) -> ScenarioAction {
        std::string t = a.text("a log line");
        return [t](C& ctx) {
            std::size_t n = ctx.logCount(t);
            return n == 0 || ctx.fail("the log has the line " + quote(t) + " " + std::to_string(n) +
                                      (n == 1 ? " time" : " times"));
        };
    });
    addCommand("expect log count", [](A& a) -> ScenarioAction {
        std::string t = a.text("a log line");
        int want = a.integer("a count");
        return [t, want](C& ctx) {
            std::size_t n = ctx.logCount(t);
            return n == static_cast<std::size_t>(want) ||
                   ctx.fail("the log has the line " + quote(t) + " " + std::to_string(n) +
                            " times, expected " + std::to_string(want));
        };
    });
    addCommand("clear log", [](A&) -> ScenarioAction {
        return [](C& ctx) {
            // The log checks count over everything logged since the last clear. Clearing before a
            // step makes the checks after it speak for that step alone.
            ctx.clearLog();
            return true;
        };
    });

    // ---- Expectations on objects ------------------------------------------------------------
    addCommand("expect active", [](A& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        return [path](C& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            if (o->activeInHierarchy()) return true;
            // An object that is active itself but hidden by an ancestor gets the hint, so the
            // reader looks further up the tree.
            return ctx.fail(quote(path) + " is inactive" +
                            (o->activeSelf() ? " (a parent is inactive)" : ""));
        };
    });
    // A missing object fails here too: a misspelt path must not pass as "inactive".
    addCommand("expect inactive", [](A& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        return [path](C& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            return !o->activeInHierarchy() || ctx.fail(quote(path) + " is active");
        };
    });
    addCommand("expect missing", [](A& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        return [path](C& ctx) {
            // Needed here because this command bypasses ctx.object, which would fail on the very
            // absence it wants to confirm. An inactive object still counts as present.
            if (!ctx.ensureStarted()) return false;
            GameObject* o = ctx.runtime().findIncludingInactive(path);
            return !o || ctx.fail("there is an object at " + quote(path) +
                                  (o->activeInHierarchy() ? " (active)" : " (inactive)"));
        };
    });
    addCommand("expect text", [](A& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        std::string want = a.text("the text");
        return [path, want](C& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            const std::string* got = nullptr;
            // Text is tried first, so it wins on an object that has both kinds. The comparison is
            // exact, including case and spaces.
            if (auto* t = o->getComponent<Text>())
                got = &t->text;
            else if (auto* s = o->getComponent<StyledText>())
                got = &s->text;
            if (!got)
                return ctx.fail(quote(path) + " has no Text or StyledText (components: " +
                                componentList(*o) + ")");
            return *got == want || ctx.fail("the text of " + quote(path) + " is " + quote(*got) +
                                            ", expected " + quote(want));
        };
    });
    addCommand("expect interactable", [](A& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        bool want = a.flag("true or false");
        return [path, want](C& ctx) {
            GameObject* o = ctx.object(path);
            if (!o) return false;
            bool got;
            // Reads only the component's own flag: a button on an inactive object can still pass
            // as interactable. A Button takes precedence over a Slider on the same object.
            if (auto* b = o->getComponent<Button>())
                got = b->interactable;
            else if (auto* s = o->getComponent<Slider>())
                got = s->interactable;
            else
                return ctx.fail(quote(path) +
                                " has no Button or Slider (components: " + componentList(*o) + ")");
            return got == want ||
                   ctx.fail(quote(path) + (got ? " is" : " is not") + " interactable");
        };
    });
    addCommand("expect scene", [](A& a) -> ScenarioAction {
        SceneRef s = sceneArg(a);
        return [s](C& ctx) {
            if (!ctx.ensureStarted()) return false;
            Runtime& r = ctx.runtime();
            // Compares by whichever form the script used, while the failure message gives both the
            // index and the name of the active scene.
            bool same = s.index ? r.activeSceneIndex() == *s.index : r.activeSceneName() == s.name;
            return same || ctx.fail("the active scene is " + std::to_string(r.activeSceneIndex()) +
                                    " " + quote(r.activeSceneName()) + ", expected " + s.show());
        };
    });
    addCommand("expect slider", [](A& a) -> ScenarioAction {
        std::string path = a.word("a slider path");
        double want = a.number("a value");
        return [path, want](C& ctx) {
            auto* s = componentAt<Slider>(ctx, path, "Slider");
            if (!s) return false;
            // Compares the value in the slider's own range, not the 0..1 fraction: halfway along a
            // 0..100 slider is 50.
            return near(s->value(), want) || ctx.fail("the slider " + quote(path) + " is at " +
                                                      num(s->value()) + ", expected " + num(want));
        };
    });
    addCommand("expect line", [](A& a) -> ScenarioAction {
        std::string path = a.word("a line renderer path");
        a.keyword("points");
        int want = a.integer("a number of points");
        return [path, want](C& ctx) {
            auto* l = componentAt<LineRenderer>(ctx, path, "LineRenderer");
            if (!l) return false;
            // Checks how many points the line has, not where they are.
            return l->positionCount() == static_cast<std::size_t>(want) ||
                   ctx.fail("the line " + quote(path) + " has " +
                            std::to_string(l->positionCount()) + " points, expected " +
                            std::to_string(want));
        };
    });
    addCommand("expect velocity", [](A& a) -> ScenarioAction {
        std::string path = a.word("a rigid body path");
        Vec3 want;
        want.x = static_cast<float>(a.number("x"));
        want.y = static_cast<float>(a.number("y"));
        want.z = static_cast<float>(a.number("z"));
        double within = 0.01;
        // The tolerance is optional. Under `until`, which takes the last "within" as its time
        // limit, a single "within" leaves the tolerance at 0.01.
        if (a.optionalKeyword("within")) within = a.number("a tolerance");
        return [path, want, within](C& ctx) {
            auto* rb = componentAt<Rigidbody>(ctx, path, "Rigidbody");
            if (!rb) return false;
            const Vec3 v = rb->velocity();
            // The tolerance applies to the length of the difference vector, not to each axis:
            // being off by 3 in x and 4 in y counts as 5.
            return distance(v, want) <= within ||
                   ctx.fail("the velocity of " + quote(path) + " is (" + num(v.x) + ", " +
                            num(v.y) + ", " + num(v.z) + "), expected (" + num(want.x) + ", " +
                            num(want.y) + ", " + num(want.z) + ") within " + num(within));
        };
    });
    addCommand("expect fill", [](A& a) -> ScenarioAction {
        std::string path = a.word("an image path");
        double want = a.number("a fill amount");
        return [path, want](C& ctx) {
            auto* i = componentAt<Image>(ctx, path, "Image");
            if (!i) return false;
            // The image clamps its fill to 0..1, so after the game sets 1.5 the value to expect is
            // 1.
            return near(i->fillAmount(), want) ||
                   ctx.fail("the fill of " + quote(path) + " is " + num(i->fillAmount()) +
                            ", expected " + num(want));
        };
    });
    // The remaining command groups register themselves on this same runner.
    addFieldCommands(*this);
    addEngineExpectations(*this);
    addSessionCommands(*this);
}

}  // namespace eng
