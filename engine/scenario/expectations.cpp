// Expectations on the log, the device, input, tweens, sound and animators; application focus.
#include <memory>

#include "engine/runtime/device.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/scenario/builtin.h"

namespace eng {

using scenario::componentList;
using scenario::near;
using scenario::num;
using scenario::quote;

namespace {

using A = ScenarioArgs;
using C = ScenarioContext;

// The comparison covers at most prefix.size() characters of s, so a string shorter than the prefix
// gives false instead of reading past its end: "ab" against the prefix "abc" differs. An empty
// prefix matches every string.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

/// Sound the game asked for during the run, passed on to the output in use.
class ClipRecorder final : public SoundOutput {
  public:
    // The output in use has to be read before it is replaced, since it is where plays are passed
    // on. Installs and removals must alternate: a second install in a row would store this
    // recorder as its own next_, and play would call itself without end. The history is emptied
    // here, so plays of an earlier run do not count in this one.
    void install() {
        next_ = &soundOutput();
        plays.clear();
        setSoundOutput(this);
    }
    // Puts the earlier output back only while this recorder is still the one in use. If something
    // else was installed during the run, that output stays. The history is kept until the next
    // install or `clear clips`.
    void remove() {
        if (&soundOutput() == this) setSoundOutput(next_);
    }
    // The play is noted before it is passed on, whatever the next output answers. The voice number
    // returned is the next output's own, which is why the calls below can hand voice numbers on
    // unchanged.
    int play(std::string_view clip, float volume, bool loop) override {
        plays.add(clip, volume);
        return next_->play(clip, volume, loop);
    }
    // From here on the calls are passed on without touching the history, so a stopped clip still
    // counts as played and a volume changed later does not alter the one recorded at its start.
    void stop(int voice) override { next_->stop(voice); }
    void setVolume(int voice, float volume) override { next_->setVolume(voice, volume); }
    bool playing(int voice) const override { return next_->playing(voice); }
    float clipLength(std::string_view clip) const override { return next_->clipLength(clip); }

    PlayHistory plays;  ///< since the run began or the last `clear clips`

  private:
    // Not owned, and null until install. The forwarding methods use it without a check, so nothing
    // may play through this recorder before it is installed.
    SoundOutput* next_ = nullptr;
};

// Describes the history for failure messages. The history may count more plays than recent()
// lists; with 12 plays of which 10 are listed, the text starts with "2 earlier, then ".
std::string clipsPlayed(const ClipRecorder& r) {
    const auto recent = r.plays.recent();
    std::string s;
    if (r.plays.size() > recent.size())
        s = std::to_string(r.plays.size() - recent.size()) + " earlier, then ";
    for (std::size_t i = 0; i < recent.size(); ++i)
        s += (i ? ", " : "") + quote(recent[i].clip) + " at " + num(recent[i].volume);
    return s.empty() ? "none" : s;
}

// Calls f with the number of vibrations and the sleep time-out of whichever device type is in use,
// and returns its verdict. The two device types are tried one after the other because the counters
// are members of each, so another device that keeps them needs its own line here. With neither
// type, f is not called and the line fails.
template <class F>
bool withDevice(C& ctx, F&& f) {
    DeviceServices& d = ctx.device();
    if (auto* r = dynamic_cast<RecordingDevice*>(&d)) return f(r->vibrations, r->sleepTimeout);
    if (auto* k = dynamic_cast<DesktopDevice*>(&d)) return f(k->vibrations, k->sleepTimeout);
    return ctx.fail("this device does not record vibrations or the sleep time-out");
}

void addLogExpectations(ScenarioRunner& r) {
    // As in the other commands here, the outer function reads the arguments and the action it
    // returns does the checking later. The action captures copies, because the argument reader
    // cannot be relied on by then.
    r.addCommand("expect log order", [](A& a) -> ScenarioAction {
        std::vector<std::string> want;
        while (a.ok() && !a.atEnd()) want.push_back(a.text("a log line"));
        if (a.ok() && want.size() < 2) a.fail("expected at least two log lines in quotes");
        return [want](C& ctx) {
            auto lines = ctx.log();
            // The position in the log only moves forward, so other lines may stand between the
            // wanted ones. With the log A, B, A the order A, A passes, at positions 0 and 2, while
            // B, A, B fails because nothing is left after the second A.
            std::size_t at = 0;
            for (std::size_t i = 0; i < want.size(); ++i) {
                while (at < lines.size() && lines[at].text != want[i]) ++at;
                // Two failures are told apart: a line the log does not hold at all, and a line
                // that occurs only before the place reached by the previous match. For the first
                // wanted line only the former is possible, and there is no want[i - 1] to name.
                if (at == lines.size())
                    return ctx.fail(i == 0 || ctx.logCount(want[i]) == 0
                                        ? "the log has no line " + quote(want[i])
                                        : "the log has no line " + quote(want[i]) + " after " +
                                              quote(want[i - 1]));
                // Steps past the matched line, so that one log line cannot satisfy two equal
                // entries of the list.
                ++at;
            }
            return true;
        };
    });
    // Registers both commands from one body. The level and the wording are captured by value,
    // since the loop variables are gone when a line is read or run.
    for (LogLevel level : {LogLevel::Error, LogLevel::Warning}) {
        const bool error = level == LogLevel::Error;
        r.addCommand(
            error ? "expect error" : "expect warning", [level, error](A& a) -> ScenarioAction {
                std::string t = a.text(error ? "an error line" : "a warning line");
                return [t, level, error](C& ctx) {
                    for (const auto& l : ctx.log())
                        if (l.text == t && l.level == level) return true;
                    // The text and the level must both match. When the text exists at some other
                    // level the message says so, which separates a wrong level from a missing
                    // line.
                    return ctx.fail(std::string("the log has no ") +
                                    (error ? "error " : "warning ") + quote(t) +
                                    (ctx.logCount(t) ? " (it has it at another level)" : ""));
                };
            });
    }
    r.addCommand("expect log starting", [](A& a) -> ScenarioAction {
        std::string t = a.text("the start of a log line");
        return [t](C& ctx) {
            for (const auto& l : ctx.log())
                if (startsWith(l.text, t)) return true;
            return ctx.fail("the log has no line starting " + quote(t));
        };
    });
    r.addCommand("expect log count starting", [](A& a) -> ScenarioAction {
        std::string t = a.text("the start of a log line");
        int want = a.integer("a count");
        return [t, want](C& ctx) {
            std::size_t n = 0;
            for (const auto& l : ctx.log()) n += startsWith(l.text, t) ? 1 : 0;
            // A negative count turns into a huge unsigned number here and so equals no real count;
            // the line then fails, and the message still shows the number as it was written.
            return n == static_cast<std::size_t>(want) ||
                   ctx.fail("the log has " + std::to_string(n) + " lines starting " + quote(t) +
                            ", expected " + std::to_string(want));
        };
    });
}

void addDeviceExpectations(ScenarioRunner& r) {
    r.addCommand("expect vibrations", [](A& a) -> ScenarioAction {
        int want = a.integer("a number of vibrations");
        return [want](C& ctx) {
            return withDevice(ctx, [&](int vibrations, int) {
                return vibrations == want ||
                       ctx.fail("the device vibrated " + std::to_string(vibrations) +
                                " times, expected " + std::to_string(want));
            });
        };
    });
    r.addCommand("expect sleep timeout", [](A& a) -> ScenarioAction {
        int want = a.integer("the screen sleep time-out in seconds (-1 never sleeps)");
        return [want](C& ctx) {
            return withDevice(ctx, [&](int, int timeout) {
                return timeout == want ||
                       ctx.fail("the screen sleep time-out is " + std::to_string(timeout) +
                                ", expected " + std::to_string(want));
            });
        };
    });
    r.addCommand("expect toast", [](A& a) -> ScenarioAction {
        std::string t = a.text("a toast's text");
        return [t](C& ctx) {
            // Toasts are read from a RecordingDevice alone, so this fails on a DesktopDevice even
            // though the vibration and sleep time-out checks accept one.
            auto* d = dynamic_cast<RecordingDevice*>(&ctx.device());
            if (!d) return ctx.fail("the device does not record toasts");
            std::string seen;
            for (const auto& s : d->toasts) {
                if (s == t) return true;
                // Gathers the toasts passed over so far. The list is used only when the loop ends
                // without a match, and by then it holds all of them.
                seen += (seen.empty() ? "" : ", ") + quote(s);
            }
            return ctx.fail("no toast " + quote(t) + " (toasts: " + (seen.empty() ? "none" : seen) +
                            ")");
        };
    });
    r.addCommand("expect multitouch", [](A& a) -> ScenarioAction {
        bool want = a.flag("on or off");
        return [want](C& ctx) {
            bool got = ctx.runtime().input().multiTouchEnabled;
            return got == want || ctx.fail(std::string("multi-touch is ") + (got ? "on" : "off"));
        };
    });
    r.addCommand("expect tweens", [](A& a) -> ScenarioAction {
        int want = a.integer("a number of running tweens");
        return [want](C& ctx) {
            // The run has to be started before its tweens are counted. If it cannot be, the action
            // returns false and adds no message of its own.
            if (!ctx.ensureStarted()) return false;
            std::size_t n = ctx.runtime().tweens().running();
            return n == static_cast<std::size_t>(want) ||
                   ctx.fail(std::to_string(n) + " tweens are running, expected " +
                            std::to_string(want));
        };
    });
    // The game going to the background and coming back, as a phone's home key does it.
    r.addCommand("app", [](A& a) -> ScenarioAction {
        // choice gives the position of the word in the list, so "pause" is 0 and becomes true,
        // while "resume" is 1 and becomes false. Reordering the list would swap the two.
        bool pause = a.choice("pause or resume", {"pause", "resume"}) == 0;
        return [pause](C& ctx) {
            if (!ctx.ensureStarted()) return false;
            ctx.runtime().setApplicationPaused(pause);
            return true;
        };
    });
    r.addCommand("expect app", [](A& a) -> ScenarioAction {
        // The same reading by position as in `app`: "paused" is 0 and becomes true.
        bool paused = a.choice("paused or running", {"paused", "running"}) == 0;
        return [paused](C& ctx) {
            bool got = ctx.runtime().applicationPaused();
            return got == paused ||
                   ctx.fail(std::string("the application is ") + (got ? "paused" : "running"));
        };
    });
}

void addClipExpectations(ScenarioRunner& r) {
    // One recorder serves the run hook and the three commands below, so they all see the same
    // history. The functions registered here outlive this call, and their shared pointers keep the
    // recorder alive for them.
    auto rec = std::make_shared<ClipRecorder>();
    // The recorder stands in the sound path only between the start and the end of a run; the hook
    // is told which of the two it is called for.
    r.addRunHook([rec](bool begins) {
        if (begins)
            rec->install();
        else
            rec->remove();
    });
    r.addCommand("clear clips", [rec](A&) -> ScenarioAction {
        return [rec](C&) {
            // Clearing happens when the line runs, not when it is read, so plays before this line
            // in the scenario are dropped and later counts start from zero.
            rec->plays.clear();
            return true;
        };
    });
    // expect clip "NAME" [times N] [volume V]
    r.addCommand("expect clip", [rec](A& a) -> ScenarioAction {
        std::string name = a.text("a clip name");
        // An empty optional means that the line did not ask for that check. "times" is looked for
        // before "volume", which fixes their order in a line.
        std::optional<int> times;
        std::optional<double> volume;
        if (a.optionalKeyword("times")) times = a.integer("a number of plays");
        if (a.optionalKeyword("volume")) volume = a.number("the volume of its last play");
        return [rec, name, times, volume](C& ctx) {
            const std::size_t n = rec->plays.count(name);
            const std::optional<float> last = rec->plays.lastVolume(name);
            // Without "times" at least one play is required, since value_or gives 1. With "times
            // 0" and no play this test is passed, the count below agrees at 0, and the volume is
            // not compared because there is no last play.
            if (!last && times.value_or(1) != 0)
                return ctx.fail("the clip " + quote(name) +
                                " did not play (played: " + clipsPlayed(*rec) + ")");
            if (times && n != static_cast<std::size_t>(*times))
                return ctx.fail("the clip " + quote(name) + " played " + std::to_string(n) +
                                " times, expected " + std::to_string(*times));
            // Only the latest play is compared: a clip played at 0.2 and then at 0.8 satisfies
            // "volume 0.8" and not "volume 0.2".
            if (volume && last && !near(*last, *volume))
                return ctx.fail("the clip " + quote(name) + " last played at volume " + num(*last) +
                                ", expected " + num(*volume));
            return true;
        };
    });
    r.addCommand("expect no clip", [rec](A& a) -> ScenarioAction {
        std::string name = a.text("a clip name");
        return [rec, name](C& ctx) {
            return rec->plays.count(name) == 0 || ctx.fail("the clip " + quote(name) + " played");
        };
    });
}

void addAnimatorExpectations(ScenarioRunner& r) {
    // expect animator PATH state "S" | bool NAME FLAG | float NAME V | trigger NAME set|clear
    r.addCommand("expect animator", [](A& a) -> ScenarioAction {
        std::string path = a.word("an object path");
        // The order of this list fixes the numbers used below and in the switch: 0 state, 1 bool,
        // 2 float, 3 trigger. A new entry belongs at the end, with a case of its own, because the
        // default branch handles triggers.
        std::size_t what = a.choice("what to check", {"state", "bool", "float", "trigger"});
        std::string name = what == 0 ? a.word("a state name") : a.word("a parameter name");
        bool flag = false;
        double value = 0;
        // At most one of these three lines reads from the input. flag serves both a bool's
        // expected value and a trigger's, where "set" is position 0 and becomes true; a state
        // needs nothing beyond its name.
        if (what == 1) flag = a.flag("true or false");
        if (what == 2) value = a.number("a value");
        if (what == 3) flag = a.choice("set or clear", {"set", "clear"}) == 0;
        return [path, what, name, flag, value](C& ctx) {
            // The path is looked up when the line runs, so it may name an object created earlier
            // in the same scenario.
            GameObject* o = ctx.object(path);
            if (!o) return false;
            auto* an = o->getComponent<Animator>();
            if (!an)
                return ctx.fail(quote(path) + " has no Animator (components: " + componentList(*o) +
                                ")");
            const std::string where = "the animator of " + quote(path);
            switch (what) {
                case 0:
                    return an->currentState() == name ||
                           ctx.fail(where + " is in " + quote(an->currentState()) + ", expected " +
                                    quote(name));
                case 1:
                    return an->getBool(name) == flag ||
                           ctx.fail(where + " has " + name + " " +
                                    (an->getBool(name) ? "true" : "false"));
                case 2:
                    // Floats are compared with near instead of ==, so a small rounding difference
                    // does not fail the line.
                    return near(an->getFloat(name), value) ||
                           ctx.fail(where + " has " + name + " " + num(an->getFloat(name)) +
                                    ", expected " + num(value));
                default:
                    return an->triggerSet(name) == flag ||
                           ctx.fail(where + " has the trigger " + name +
                                    (an->triggerSet(name) ? " set" : " clear"));
            }
        };
    });
}

}  // namespace

// Registers every command of this kind with the runner. Of the four groups only the clip commands
// keep state between lines, in their shared recorder; the others look at the context afresh each
// time they run.
void addEngineExpectations(ScenarioRunner& runner) {
    addLogExpectations(runner);
    addDeviceExpectations(runner);
    addClipExpectations(runner);
    addAnimatorExpectations(runner);
}

}  // namespace eng
