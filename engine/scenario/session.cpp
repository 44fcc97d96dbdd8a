// The commands a recorded session is written in: frames of given real seconds and input as
// the window fed it (docs/SCENARIOS.md, "Recording a session").
#include "engine/runtime/runtime.h"
#include "engine/scenario/builtin.h"

namespace eng {

namespace {
using A = ScenarioArgs;
using C = ScenarioContext;

// Fractions and negative values are accepted, as a delta needs. After a parse error the
// coordinates are 0.
Vec2 pointArg(A& a) {
    float x = static_cast<float>(a.number("an x pixel"));
    float y = static_cast<float>(a.number("a y pixel"));
    return {x, y};
}
}  // namespace

void addSessionCommands(ScenarioRunner& r) {
    r.addCommand("frame", [](A& a) -> ScenarioAction {
        double s = a.number("the frame's real seconds");
        // Both 0 and 1 are allowed. The action is returned even after a failure here, because
        // parseLine drops it once an error is recorded.
        if (a.ok() && !(s >= 0 && s <= 1)) a.fail("expected a frame of 0 to 1 real seconds");
        return [s](C& ctx) { return ctx.step(s); };
    });
    r.addCommand("screen size", [](A& a) -> ScenarioAction {
        int w = a.integer("a width in pixels"), h = a.integer("a height in pixels");
        // The upper bound is included, so 16384 by 16384 passes and a width of 0 does not.
        if (a.ok() && (w < 1 || h < 1 || w > 16384 || h > 16384))
            a.fail("expected a screen of 1 to 16384 pixels each way");
        return [w, h](C& ctx) {
            ctx.runtime().setScreenSize(w, h);
            return true;
        };
    });
    r.addCommand("mouse position", [](A& a) -> ScenarioAction {
        Vec2 p = pointArg(a);
        return [p](C& ctx) {
            ctx.runtime().input().setMousePosition(p);
            return true;
        };
    });
    r.addCommand("mouse delta", [](A& a) -> ScenarioAction {
        Vec2 d = pointArg(a);
        return [d](C& ctx) {
            ctx.runtime().input().addMouseDelta(d);
            return true;
        };
    });
    r.addCommand("pointer event", [](A& a) -> ScenarioAction {
        // The index is cast directly, so the words must stay in the order of the Kind enumerators.
        // An unknown word yields 3, but that line fails to parse and its action never runs.
        auto kind =
            static_cast<PointerEvent::Kind>(a.choice("a pointer event", {"down", "up", "move"}));
        Vec2 p = pointArg(a);
        int id = a.integer("a pointer id");
        return [kind, p, id](C& ctx) {
            // Starts the scene first, so the event is not queued ahead of it.
            if (!ctx.ensureStarted()) return false;
            ctx.runtime().queuePointer({kind, p, id});
            return true;
        };
    });
    // Only ends the frames: later lines still execute, and step() succeeds without running
    // anything.
    r.addCommand("quit", [](A&) -> ScenarioAction {
        return [](C& ctx) {
            if (!ctx.ensureStarted()) return false;
            ctx.runtime().quit();
            return true;
        };
    });
}

}  // namespace eng
