/*
 * Turns a line-based script into steps and plays them against a Runtime. Loading splits each line
 * into tokens, picks the command with the longest matching name and lets its parser turn the
 * arguments into an action; one bad line discards all the steps. Running calls the actions in
 * order on one shared context, which carries the frame rate, the captured log and the failure
 * text, and stops at the first that returns false. Commands must be registered before loading,
 * when names are resolved, while the start scene loads only once a command needs it.
 */
#include "engine/scenario/scenario.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"

namespace eng {

// ---- Tokens ---------------------------------------------------------------------------------

bool tokenizeScenarioLine(std::string_view line, std::vector<ScenarioToken>& out,
                          std::string& error) {
    // An empty or comment-only line therefore succeeds with no tokens, which parseLine treats as
    // nothing to run.
    out.clear();
    std::size_t i = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        if (space(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a token may begin, so a bare word such as a#b keeps its hash.
        if (line[i] == '#') break;  // the rest is a comment
        ScenarioToken t;
        // The @ only sets the flag and the quote branch still applies: @"A B" gives one token with
        // both flags set and the text A B. Readers of plain text therefore have to check `object`
        // as well as `quoted`.
        if (line[i] == '@') {
            t.object = true;
            ++i;
        }
        if (i < line.size() && line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the last character of the line has nothing to escape; it is
                // kept as it is and the missing quote is reported below.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    t.text += e == 'n' ? '\n' : e;  // \" and \\ stand for themselves
                    continue;
                }
                t.text += c;
            }
            if (!closed) {
                error = "expected a closing quote (\") for the text starting \"" +
                        std::string(t.text.substr(0, 20)) + "\"";
                return false;
            }
            // "a"b is refused rather than split into two tokens, while a comment may follow the
            // closing quote directly.
            if (i < line.size() && !space(line[i]) && line[i] != '#') {
                error = "expected a space after the quoted text \"" + t.text + "\"";
                return false;
            }
        } else {
            while (i < line.size() && !space(line[i])) t.text += line[i++];
            if (t.object && t.text.empty()) {
                error = "expected an object path after @";
                return false;
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

// ---- Arguments ------------------------------------------------------------------------------

namespace {

std::string quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Takes the whole text or nothing: strtol must stop at the very end, so 12x and 1.5 fail. errno is
// cleared first because strtol sets it on overflow but never resets it. The explicit range matters
// where long has 64 bits: 3000000000 fits a long but not an int. `out` is written only on success.
bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    std::string buf(s);
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(buf.c_str(), &end, 10);
    if (errno != 0 || end != buf.c_str() + buf.size() || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

// The character filter lets through shapes like "-" or "1e", which then fail because strtod does
// not consume them whole. 1e400 overflows to infinity and is stopped by isfinite. `out` may be
// written even when the result is false, so callers must check the result first.
bool parseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    // Only plain decimals: strtod would also take "inf", "nan" and hex.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return false;
    std::string buf(s);
    char* end = nullptr;
    out = std::strtod(buf.c_str(), &end);
    return end == buf.c_str() + buf.size() && std::isfinite(out);
}

struct KeyName {
    std::string_view name;
    KeyCode code;
};
// Used in both directions, to read key names and to write them. Matching is case-sensitive, and
// the order counts where two names share a code.
constexpr KeyName kKeys[] = {
    {"W", KeyCode::W},         {"A", KeyCode::A},           {"S", KeyCode::S},
    {"D", KeyCode::D},         {"Up", KeyCode::Up},         {"Down", KeyCode::Down},
    {"Left", KeyCode::Left},   {"Right", KeyCode::Right},   {"Space", KeyCode::Space},
    {"Enter", KeyCode::Enter}, {"Escape", KeyCode::Escape}, {"Back", KeyCode::Escape},
    {"Tab", KeyCode::Tab},     {"F1", KeyCode::F1},         {"F2", KeyCode::F2},
    {"F11", KeyCode::F11},     {"E", KeyCode::E},           {"Q", KeyCode::Q},
};

}  // namespace

std::string_view scenarioKeyName(KeyCode k) {
    for (const auto& key : kKeys)
        if (key.code == k) return key.name;  // Escape before Back: the first name wins
    return {};
}

// The text doubles as the error flag, so an empty message would leave ok() true.
void ScenarioArgs::fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
}

// A null `found` means the line ran out. For integer("a count") the word x gives: expected a
// count, found "x".
void ScenarioArgs::expected(std::string_view what, const ScenarioToken* found) {
    if (found)
        fail("expected " + std::string(what) + ", found " + quote(found->text));
    else
        fail("expected " + std::string(what) + " at the end of the line");
}

// Null means an error is already recorded, either an earlier one or the missing token, so readers
// just return their default. A token is consumed even if the reader then rejects it. The pointer
// leads into the token list that parseLine owns and must not outlive parsing.
const ScenarioToken* ScenarioArgs::next(std::string_view what) {
    if (!ok()) return nullptr;
    if (atEnd()) {
        expected(what, nullptr);
        return nullptr;
    }
    return &tokens_[pos_++];
}

std::string ScenarioArgs::word(std::string_view what) {
    const ScenarioToken* t = next(what);
    if (!t) return {};
    if (t->object) {
        expected(what, t);
        return {};
    }
    return t->text;
}

std::string ScenarioArgs::text(std::string_view what) {
    const ScenarioToken* t = next(what);
    if (!t) return {};
    if (!t->quoted || t->object) {
        expected(std::string(what) + " in quotes", t);
        return {};
    }
    return t->text;
}

// Quoted digits are text and are refused. The final ok() check also covers an error from an
// earlier reader, so the result is 0 whenever the line is already bad.
int ScenarioArgs::integer(std::string_view what) {
    const ScenarioToken* t = next(what);
    int v = 0;
    if (t && (t->quoted || t->object || !parseInt(t->text, v))) expected(what, t);
    return ok() ? v : 0;
}

double ScenarioArgs::number(std::string_view what) {
    const ScenarioToken* t = next(what);
    double v = 0;
    if (t && (t->quoted || t->object || !parseNumber(t->text, v))) expected(what, t);
    return ok() ? v : 0;
}

// Both ends are allowed: 0 and 1000000 pass. At 60 fps the upper limit makes 60,000,000 frames,
// well within an int.
double ScenarioArgs::seconds(std::string_view what) {
    const double v = number(what);
    if (ok() && !(v >= 0 && v <= kMaxSeconds))
        fail("expected a number of seconds of at least 0 and at most " +
             std::to_string(static_cast<int>(kMaxSeconds)) + " (its frames must fit in a count)");
    return ok() ? v : 0;
}

// Positions 0 and 2 are the words for true. A failed choice returns 4, which reads as false.
bool ScenarioArgs::flag(std::string_view what) {
    std::size_t i = choice(what, {"true", "false", "on", "off"});
    return i == 0 || i == 2;
}

// The options become part of the description, as in "what (a|b|c)", so an error lists them. On
// failure the result is the number of options, one past the last valid index; callers must not
// index with it unless ok() holds.
std::size_t ScenarioArgs::choice(std::string_view what,
                                 std::initializer_list<std::string_view> options) {
    std::string want(what);
    want += " (";
    std::size_t n = 0;
    for (auto o : options) want += (n++ ? "|" : "") + std::string(o);
    want += ")";
    const ScenarioToken* t = next(want);
    if (!t) return options.size();
    std::size_t i = 0;
    for (auto o : options) {
        if (!t->quoted && !t->object && t->text == o) return i;
        ++i;
    }
    expected(want, t);
    return options.size();
}

void ScenarioArgs::keyword(std::string_view w) {
    const ScenarioToken* t = next(quote(w));
    if (t && (t->quoted || t->object || t->text != w)) expected(quote(w), t);
}

// Peeks instead of calling next(), so a different word or the end of the line is no error and
// stays for the following reader.
bool ScenarioArgs::optionalKeyword(std::string_view w) {
    const ScenarioToken* t = peek();
    if (!ok() || !t || t->quoted || t->object || t->text != w) return false;
    ++pos_;
    return true;
}

// The order of the tests decides the type: a quoted "5" stays text, 5 becomes an integer and 5.0 a
// float. 3000000000 is too large for parseInt, so it falls through and becomes a float too. At the
// end of the line the argument comes back empty without an error.
ScenarioArgument ScenarioArgs::argument(std::string_view what) {
    ScenarioArgument a;
    if (!ok() || atEnd()) return a;
    const ScenarioToken& t = tokens_[pos_++];
    if (t.object) {
        a.objectPath = t.text;
    } else if (t.quoted) {
        a.value = Value(t.text);
    } else if (t.text == "true" || t.text == "false") {
        a.value = Value(t.text == "true");
    } else if (int i = 0; parseInt(t.text, i)) {
        a.value = Value(i);
    } else if (double d = 0; parseNumber(t.text, d)) {
        a.value = Value(static_cast<float>(d));
    } else {
        expected(std::string(what) + " (a whole number, a number, true/false, \"text\" or @PATH)",
                 &t);
    }
    return a;
}

KeyCode ScenarioArgs::key(std::string_view what) {
    std::string want = std::string(what) + " (";
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
        want += (i ? " " : "") + std::string(kKeys[i].name);
    want += ")";
    const ScenarioToken* t = next(want);
    if (!t) return KeyCode::None;
    for (const auto& k : kKeys)
        if (!t->quoted && !t->object && t->text == k.name) return k.code;
    expected(want, t);
    return KeyCode::None;
}

// ---- Context --------------------------------------------------------------------------------

DeviceServices& ScenarioContext::device() {
    return rt_.device();
}

// Unlike ScenarioArgs::fail, the latest message replaces the earlier one.
bool ScenarioContext::fail(std::string message) {
    failure_ = std::move(message);
    return false;
}

void ScenarioContext::print(std::string_view line) {
    out_ << line << '\n' << std::flush;
}

// The span views a vector that grows with each captured log line, so it must not be kept across
// anything that may log, such as running a frame.
std::span<const LogLine> ScenarioContext::log() const {
    return std::span<const LogLine>(log_).subspan(logStart_);
}

// Counts lines whose text is equal to `text`; a partial match does not count.
std::size_t ScenarioContext::logCount(std::string_view text) const {
    auto lines = log();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

// Only moves the start of the visible part; the older lines stay in the vector.
void ScenarioContext::clearLog() {
    logStart_ = log_.size();
}

// The flag goes up before the load, so the scene is attempted once per context and only the first
// call reports a failure.
bool ScenarioContext::ensureStarted() {
    if (started_) return true;
    started_ = true;
    return startScene();
}

bool ScenarioContext::startScene() {
    if (!startName_.empty()) {
        // The runtime loads by name only through a pending load, which the first frame takes.
        rt_.loadScene(startName_);
        // With no load pending after the request, the name was not accepted; failing here names
        // the cause before any frame runs.
        if (!rt_.loadPending()) return fail("cannot start: no scene named " + quote(startName_));
        print("> starting scene " + quote(startName_) + " (loads with the first frame)");
        return true;
    }
    // With neither a name nor an index set, the run starts at build index 0. An index loads at
    // once, unlike a name, so the result can be checked right below.
    int index = startIndex_.value_or(0);
    if (!rt_.hasBuildIndex(index))
        return fail("cannot start: no scene with build index " + std::to_string(index) + " (" +
                    std::to_string(rt_.sceneCountInBuildSettings()) + " in the build table)");
    rt_.loadSceneNow(index);
    if (rt_.activeSceneIndex() != index)
        return fail("cannot start: scene " + std::to_string(index) + " did not load");
    print("> started scene " + std::to_string(index) + " " + quote(rt_.activeSceneName()));
    return true;
}

// Zero frames still starts the scene. At 60 fps, advance(3) runs three frames of 1/60 second each.
bool ScenarioContext::advance(int frames) {
    if (!ensureStarted()) return false;
    for (int i = 0; i < frames; ++i)
        if (!step(1.0 / fps_)) return false;
    return true;
}

// After a quit request this succeeds without running a frame, so the remaining lines of the
// script, such as checks, still execute. The note is printed once, however many frames are
// skipped.
bool ScenarioContext::step(double realSeconds) {
    if (!ensureStarted()) return false;
    if (rt_.quitRequested()) {
        if (!quitNoted_) print("> the game asked to quit: no more frames run");
        quitNoted_ = true;
        return true;
    }
    rt_.frame(realSeconds);
    ++framesRun_;
    // Released after the frame, so the game sees the key down for that whole frame and up from the
    // next one.
    if (releaseAfterFrame_.any()) {
        for (std::size_t k = 0; k < releaseAfterFrame_.size(); ++k)
            if (releaseAfterFrame_[k]) rt_.input().setKey(static_cast<KeyCode>(k), false);
        releaseAfterFrame_.reset();
    }
    return true;
}

// A part of a frame counts as a whole one: 0.01 s at 60 fps is 0.6 frames and gives 1. Zero or
// negative seconds give 0.
int ScenarioContext::framesFor(double seconds) const {
    // The epsilon keeps 0.05 s at 60 fps at 3 frames despite 0.05 * 60 = 3.0000000000000004.
    // Parsing bounds the seconds; the clamp keeps the cast defined whatever a caller passes.
    const double frames = std::ceil(seconds * fps_ - 1e-6);
    return frames >= INT32_MAX ? INT32_MAX : frames > 0 ? static_cast<int>(frames) : 0;
}

GameObject* ScenarioContext::object(std::string_view path) {
    if (!ensureStarted()) return nullptr;
    GameObject* o = rt_.findIncludingInactive(path);
    if (!o) fail("no object at " + quote(path));
    return o;
}

void ScenarioContext::press(KeyCode k) {
    rt_.input().setKey(k, true);
    releaseAfterFrame_.set(static_cast<std::size_t>(k));
}

// Dropping the pending release lets a key that was pressed for the coming frame stay down when it
// is then held.
void ScenarioContext::hold(KeyCode k, bool down) {
    rt_.input().setKey(k, down);
    releaseAfterFrame_.reset(static_cast<std::size_t>(k));
}

// ---- Runner ---------------------------------------------------------------------------------

class ScenarioRunner::Sink : public LogSink {
  public:
    // Copies each log line into the context, where log() and logCount() find it, and into the
    // transcript, where it falls between the echoed steps in the order things happened. It keeps
    // references to both, so run() removes it before returning.
    explicit Sink(ScenarioContext& ctx, std::ostream& out) : ctx_(ctx), out_(out) {}
    void write(const LogLine& line) override {
        ctx_.log_.push_back(line);
        out_ << log::format(line) << '\n' << std::flush;
    }

  private:
    ScenarioContext& ctx_;
    std::ostream& out_;
};

// The built-ins are registered first, so a later addCommand with the same words replaces one of
// them.
ScenarioRunner::ScenarioRunner(Runtime& rt, std::ostream& out) : rt_(rt), out_(out), ctx_(rt, out) {
    addBuiltins();
}

ScenarioRunner::~ScenarioRunner() = default;

// The name is split at whitespace, so extra spaces between words make no difference. A blank name
// or an empty parser is ignored without a message.
void ScenarioRunner::addCommand(std::string name, ScenarioCommand parse) {
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty() || !parse) return;
    for (auto& e : commands_)
        if (e.words == words) {
            e.parse = std::move(parse);
            return;
        }
    commands_.push_back({std::move(words), std::move(parse)});
}

// The whole name must be used up: with only "ads fill" registered, "ads fill now" matches that
// entry but is not itself a command.
bool ScenarioRunner::hasCommand(std::string_view name) const {
    std::vector<ScenarioToken> tokens;
    std::string error;
    tokenizeScenarioLine(name, tokens, error);
    std::size_t used = 0;
    const Entry* e = match(tokens, used);
    return e && used == tokens.size();
}

// Values below 1 are ignored, since the rate is a divisor in advance().
void ScenarioRunner::setFps(int fps) {
    if (fps > 0) ctx_.fps_ = fps;
}

// Each overload clears what the other one set, so the last call decides; startScene would
// otherwise prefer the name.
void ScenarioRunner::setStartScene(int buildIndex) {
    ctx_.startIndex_ = buildIndex;
    ctx_.startName_.clear();
}

void ScenarioRunner::setStartScene(std::string name) {
    ctx_.startIndex_.reset();
    ctx_.startName_ = std::move(name);
}

// Entries no longer than the best so far are skipped, so the longest match wins whatever the order
// of registration. With "ads" and "ads fill" registered, the line `ads fill 2` picks the second
// and sets `used` to 2. The pointer leads into `commands_`, so adding a command may invalidate it.
const ScenarioRunner::Entry* ScenarioRunner::match(std::span<const ScenarioToken> tokens,
                                                   std::size_t& used) const {
    const Entry* best = nullptr;
    used = 0;
    for (const auto& e : commands_) {
        if (e.words.size() > tokens.size() || e.words.size() <= used) continue;
        bool same = true;
        for (std::size_t i = 0; i < e.words.size() && same; ++i)
            same = !tokens[i].quoted && !tokens[i].object && tokens[i].text == e.words[i];
        if (same) best = &e, used = e.words.size();
    }
    return best;
}

std::string ScenarioRunner::knownCommands() const {
    std::vector<std::string> names;
    for (const auto& e : commands_) {
        std::string n;
        for (const auto& w : e.words) n += (n.empty() ? "" : " ") + w;
        names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// True with `out` left empty means a blank or comment line; true with a step means a command;
// false means `error` holds the reason.
bool ScenarioRunner::parseLine(int number, std::string_view line, std::optional<Step>& out,
                               std::string& error) {
    (void)number;
    std::vector<ScenarioToken> tokens;
    if (!tokenizeScenarioLine(line, tokens, error)) return false;
    if (tokens.empty()) return true;
    std::size_t used = 0;
    const Entry* e = match(tokens, used);
    if (!e) {
        error = "unknown command " + quote(tokens[0].text) + " (known: " + knownCommands() + ")";
        return false;
    }
    std::string name;
    for (const auto& w : e->words) name += (name.empty() ? "" : " ") + w;
    // The arguments view the local `tokens`, which die when this function returns, so an action
    // must capture copies of what it read.
    ScenarioArgs args(std::span<const ScenarioToken>(tokens).subspan(used), name);
    // A parser may run on after an error and return an action built from default values. The ok()
    // checks below discard it.
    ScenarioAction action = e->parse(args);
    if (args.ok() && !args.atEnd())
        args.fail("expected the end of the line after " + quote(name) + ", found " +
                  quote(args.peek()->text));
    if (args.ok() && !action) args.fail("the command " + quote(name) + " gave nothing to run");
    if (!args.ok()) {
        error = args.error();
        return false;
    }
    // Echoed as written, without its comment.
    std::string text;
    // Rebuilt from the tokens, so runs of spaces shrink to one: `wait   1  # x` is echoed as `wait
    // 1`. Quotes and backslashes get their escapes back, and a newline inside a text is written as
    // \n to keep the echo on one line.
    for (const auto& t : tokens) {
        if (!text.empty()) text += ' ';
        if (t.object) text += '@';
        if (!t.quoted) {
            text += t.text;
            continue;
        }
        text += '"';
        for (char c : t.text) {
            if (c == '"' || c == '\\') text += '\\';
            if (c == '\n') {
                text += "\\n";
                continue;
            }
            text += c;
        }
        text += '"';
    }
    out = Step{number, std::move(text), std::move(action), name == "echo"};
    return true;
}

// Parsing goes on after a bad line, so one load reports the errors of the whole script. The loop
// also visits the empty piece after a final newline, which adds no step. An empty script loads
// successfully with no steps.
bool ScenarioRunner::load(std::string_view text, std::string source) {
    source_ = std::move(source);
    steps_.clear();
    parseErrors_.clear();
    int number = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++number;
        std::optional<Step> step;
        std::string error;
        if (!parseLine(number, line, step, error))
            parseErrors_.push_back(source_ + ":" + std::to_string(number) + ": " + error +
                                   "\n    " + std::string(line));
        else if (step)
            steps_.push_back(std::move(*step));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    loaded_ = parseErrors_.empty();
    if (!loaded_) steps_.clear();
    return loaded_;
}

bool ScenarioRunner::loadFile(const std::string& path) {
    std::string text;
    if (path == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
    } else {
        std::ifstream f(path, std::ios::binary);
        std::error_code ec;
        // Opening a directory as a stream succeeds on some platforms, so it is tested separately.
        // The error_code overload keeps a failed lookup from throwing.
        if (!f || std::filesystem::is_directory(path, ec)) {
            source_ = path;
            steps_.clear();
            parseErrors_ = {"cannot read the scenario file " + quote(path) +
                            (std::filesystem::is_directory(path, ec) ? ": it is a directory" : "")};
            loaded_ = false;
            return false;
        }
        std::ostringstream s;
        s << f.rdbuf();
        text = s.str();
    }
    return load(text, path == "-" ? "stdin" : path);
}

ScenarioResult ScenarioRunner::run() {
    ScenarioResult result;
    if (!loaded_) {
        if (parseErrors_.empty()) parseErrors_.push_back("no scenario was loaded");
        for (const auto& e : parseErrors_) {
            out_ << "PARSE ERROR " << e << '\n';
            result.message += (result.message.empty() ? "" : "\n") + e;
        }
        out_ << "nothing ran\n" << std::flush;
        result.exitCode = kScenarioBadScript;
        return result;
    }
    // The sink goes in before the hooks begin and comes out after they end, so whatever they log
    // is captured too.
    auto sink = std::make_shared<Sink>(ctx_, out_);
    log::addSink(sink);
    for (auto& hook : hooks_) hook(true);
    for (const Step& s : steps_) {
        ctx_.line_ = s.line;
        ctx_.lineText_ = s.text;
        // Cleared for each line, so a failure message can't be left over from an earlier one.
        ctx_.failure_.clear();
        if (!s.quiet) ctx_.print("> line " + std::to_string(s.line) + ": " + s.text);
        // Leaves the loop rather than the function, so the closing hooks and the removal of the
        // sink below still happen after a failure.
        if (!s.action(ctx_)) {
            result.exitCode = kScenarioFailed;
            result.line = s.line;
            result.message = ctx_.failure_.empty() ? "failed" : ctx_.failure_;
            ctx_.print("FAIL line " + std::to_string(s.line) + ": " + s.text + "\n    " +
                       result.message);
            break;
        }
    }
    for (auto& hook : hooks_) hook(false);
    log::removeSink(sink);
    if (result.exitCode == kScenarioPassed) {
        char t[32];
        std::snprintf(t, sizeof t, "%.3f", rt_.time().time);
        ctx_.print("PASS " + source_ + ": " + std::to_string(steps_.size()) + " commands, " +
                   std::to_string(ctx_.framesRun_) + " frames, t=" + t);
    }
    return result;
}

}  // namespace eng
