#pragma once
// The scenario runner: plays the game headless from a line-based script, one command a line, at
// a fixed frame rate, and prints a transcript of the log and of its own steps. Tests and bug
// reports use it to drive the game the way a player would. docs/SCENARIOS.md has the syntax.
//
// A script is parsed in full before anything runs; each command turns its arguments into an
// action at parse time, so a malformed line never leaves a half-played run behind.
#include <bitset>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/input.h"
#include "engine/runtime/object.h"  // reflect.h alone needs GameObject complete

namespace eng {

class Runtime;
class GameObject;
class DeviceServices;

/// Exit codes of a run (the schoolgame executable returns them as they are).
enum ScenarioExit : int {
    kScenarioPassed = 0,
    kScenarioFailed = 1,     ///< a command or an expectation failed
    kScenarioBadScript = 3,  ///< the script could not be read or parsed; nothing ran
};

/// One word of a script line.
struct ScenarioToken {
    std::string text;
    bool quoted = false;  ///< written "..." (never taken as a command word)
    bool object = false;  ///< written @PATH or @"PATH"
};

/// An operation argument as a script writes it: a value, or a path resolved when the line runs.
struct ScenarioArgument {
    Value value;             ///< None when absent or when `objectPath` is used
    std::string objectPath;  ///< set for @PATH
    bool isObject() const { return !objectPath.empty(); }
};

/// The arguments of one line, read front to back at parse time. Each reader takes a short
/// description of what it wants, used in the error message ("expected <what>, found ...").
/// After the first error every reader returns a default and the error stays.
class ScenarioArgs {
  public:
    ScenarioArgs(std::span<const ScenarioToken> tokens, std::string command)
        : tokens_(tokens), command_(std::move(command)) {}

    const std::string& command() const { return command_; }
    bool atEnd() const { return pos_ >= tokens_.size(); }
    /// The next token without consuming it; null at the end.
    const ScenarioToken* peek() const { return atEnd() ? nullptr : &tokens_[pos_]; }
    /// The rest of the line, unread.
    std::span<const ScenarioToken> rest() const { return tokens_.subspan(pos_); }
    void skip(std::size_t n = 1) { pos_ = std::min(tokens_.size(), pos_ + n); }

    /// A bare word or a quoted text (names, paths, keys).
    std::string word(std::string_view what);
    /// A quoted text only.
    std::string text(std::string_view what);
    int integer(std::string_view what);
    /// Any decimal number.
    double number(std::string_view what);
    /// A number of seconds from 0 to kMaxSeconds, so that its frame count fits at any rate.
    double seconds(std::string_view what);
    static constexpr double kMaxSeconds = 1e6;
    /// true/false or on/off.
    bool flag(std::string_view what);
    /// One of the given bare words; returns its index.
    std::size_t choice(std::string_view what, std::initializer_list<std::string_view> options);
    /// Requires this bare word next.
    void keyword(std::string_view word);
    /// Consumes this bare word when it comes next.
    bool optionalKeyword(std::string_view word);
    /// An operation argument: whole number, number, true/false, "text" or @PATH; absent at the
    /// end of the line.
    ScenarioArgument argument(std::string_view what);
    /// A key name (W, Space, Escape, Back, F1 ...).
    KeyCode key(std::string_view what);

    /// Records a parse error (the first one wins).
    void fail(std::string message);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    const ScenarioToken* next(std::string_view what);
    void expected(std::string_view what, const ScenarioToken* found);

    std::span<const ScenarioToken> tokens_;
    std::string command_;
    std::size_t pos_ = 0;
    std::string error_;
};

class ScenarioRunner;

/// What a command sees while it runs.
class ScenarioContext {
  public:
    Runtime& runtime() { return rt_; }
    DeviceServices& device();
    int lineNumber() const { return line_; }
    const std::string& lineText() const { return lineText_; }

    /// Records why the line failed; returns false so handlers can `return ctx.fail(...)`.
    bool fail(std::string message);
    const std::string& failure() const { return failure_; }
    void clearFailure() { failure_.clear(); }

    /// Writes a line of the transcript.
    void print(std::string_view line);

    /// Log lines written since the run began or since the last clearLog().
    std::span<const LogLine> log() const;
    std::size_t logCount(std::string_view text) const;
    void clearLog();

    /// Loads the start scene unless it has been; false (with a failure) when it cannot.
    bool ensureStarted();
    bool started() const { return started_; }
    /// Runs `frames` frames at the fixed rate (starting the scene first). Once the game has
    /// asked to quit no more frames run, as in the player.
    bool advance(int frames);
    /// Runs one frame of `realSeconds` (a recorded session's frame), as advance does.
    bool step(double realSeconds);
    int fps() const { return fps_; }
    void setFps(int fps) { fps_ = fps; }
    /// Whole frames covering `seconds` at the current rate, rounded up.
    int framesFor(double seconds) const;
    std::uint64_t framesRun() const { return framesRun_; }

    /// The object at `path` (active or not), starting the scene first; null with a failure
    /// naming the path when there is none.
    GameObject* object(std::string_view path);

    /// Key held for exactly the next frame.
    void press(KeyCode k);
    void hold(KeyCode k, bool down);

  private:
    friend class ScenarioRunner;
    explicit ScenarioContext(Runtime& rt, std::ostream& out) : rt_(rt), out_(out) {}
    bool startScene();

    Runtime& rt_;
    std::ostream& out_;
    int line_ = 0;
    std::string lineText_;
    std::string failure_;
    std::vector<LogLine> log_;
    std::size_t logStart_ = 0;
    bool started_ = false;
    bool quitNoted_ = false;
    int fps_ = 60;
    std::uint64_t framesRun_ = 0;
    std::optional<int> startIndex_;
    std::string startName_;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> releaseAfterFrame_;
};

/// Runs one line's work; false (after ctx.fail) stops the run.
using ScenarioAction = std::function<bool(ScenarioContext&)>;
/// Reads a line's arguments at parse time and returns what to run.
using ScenarioCommand = std::function<ScenarioAction(ScenarioArgs&)>;

struct ScenarioResult {
    int exitCode = kScenarioPassed;
    int line = 0;         ///< the failing line, 0 when none
    std::string message;  ///< what failed (parse errors joined by newlines)
};

class ScenarioRunner {
  public:
    /// The transcript goes to `out`.
    ScenarioRunner(Runtime& rt, std::ostream& out);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    /// Adds or replaces a command. `name` is one or more words ("ads fill"); the longest name
    /// matching a line's first words wins. Names starting with "expect" are expectations: they
    /// must only look, and `until` accepts them. Add commands before load().
    void addCommand(std::string name, ScenarioCommand parse);
    bool hasCommand(std::string_view name) const;

    /// Called with true as a run begins (before its first line) and with false as it ends:
    /// modules install and remove what their commands watch.
    void addRunHook(std::function<void(bool begins)> hook) { hooks_.push_back(std::move(hook)); }

    /// Frame rate until the script says otherwise (60 by default).
    void setFps(int fps);
    /// Scene the run starts at when the script has no `start` (build index 0 by default).
    void setStartScene(int buildIndex);
    void setStartScene(std::string name);

    /// Parses a script; false when a line does not parse (see parseErrors()). `source` names
    /// the script in messages.
    bool load(std::string_view text, std::string source = "script");
    /// Reads and parses a file; "-" reads standard input.
    bool loadFile(const std::string& path);
    const std::vector<std::string>& parseErrors() const { return parseErrors_; }

    /// Runs the loaded script; prints parse errors instead when it did not parse.
    ScenarioResult run();

    ScenarioContext& context() { return ctx_; }

  private:
    struct Entry {
        std::vector<std::string> words;
        ScenarioCommand parse;
    };
    struct Step {
        int line;
        std::string text;
        ScenarioAction action;
        bool quiet;  ///< not echoed (echo prints its own text)
    };
    class Sink;

    const Entry* match(std::span<const ScenarioToken> tokens, std::size_t& used) const;
    std::string knownCommands() const;
    bool parseLine(int number, std::string_view line, std::optional<Step>& out, std::string& error);
    ScenarioAction parseUntil(ScenarioArgs& args);
    void addBuiltins();

    Runtime& rt_;
    std::ostream& out_;
    ScenarioContext ctx_;
    std::vector<Entry> commands_;
    std::vector<std::function<void(bool)>> hooks_;
    std::vector<Step> steps_;
    std::vector<std::string> parseErrors_;
    std::string source_ = "script";
    bool loaded_ = false;
};

/// The script's name of a key ("Space", "W"); empty for a key scripts cannot name.
std::string_view scenarioKeyName(KeyCode k);

/// Splits a script line into tokens; false (with the reason) on a malformed quote.
bool tokenizeScenarioLine(std::string_view line, std::vector<ScenarioToken>& out,
                          std::string& error);

}  // namespace eng
