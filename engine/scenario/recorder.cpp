/*
 * Writes a live session as a text scenario, one command per line, by listening to the runtime's
 * input. Callbacks append to pending_, and frame() writes that text ahead of its own frame line,
 * so input stands before the frame it belongs to. begin() has to come first, as it writes the
 * settings, seed and start scene; end() writes input left over since the last frame. If the file
 * can't be opened, no listener is set and these three return at once.
 */
#include "engine/scenario/recorder.h"

#include <cinttypes>

#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scenario/scenario.h"

namespace eng {

namespace {

// Exact round trips: a float in 9 significant digits, a double in 17.
std::string f9(float v) {
    // The longest finite result, such as -1.17549435e-38, takes 15 characters, so 32 bytes leave
    // room.
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}
std::string f17(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
std::string point(Vec2 p) {
    return f9(p.x) + " " + f9(p.y);
}
// A raw newline would split the command in two, so it becomes a backslash and an n. The text a"b
// comes out as "a\"b".
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

ScenarioRecorder::ScenarioRecorder(Runtime& rt, const std::string& path)
    : rt_(rt), file_(std::fopen(path.c_str(), "w")) {
    if (file_) rt_.input().setListener(this);
}

ScenarioRecorder::~ScenarioRecorder() {
    // Another listener may have replaced this one, and it must stay. If this one is still set, the
    // input would keep a dangling pointer.
    if (rt_.input().listener() == this) rt_.input().setListener(nullptr);
    if (!file_) return;
    line("# the session ended");
    std::fclose(file_);
}

void ScenarioRecorder::line(const std::string& text) {
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
}

void ScenarioRecorder::begin(int fps, std::uint64_t seed, int startScene) {
    if (!file_) return;
    line("# A recorded session. Replay: schoolgame --headless --scenario FILE");
    line("fps " + std::to_string(fps));
    line("seed " + std::to_string(seed));
    for (const PrefEntry& e : prefs().entries())
        line(e.isFloat ? "set float " + quoted(e.key) + " " + f9(e.f)
                       : "set int " + quoted(e.key) + " " + std::to_string(e.i));
    line("screen size " + std::to_string(rt_.screenWidth()) + " " +
         std::to_string(rt_.screenHeight()));
    // Lets screenSized() drop a report of the size just written.
    width_ = rt_.screenWidth(), height_ = rt_.screenHeight();
    line("start " + std::to_string(startScene));
    std::fflush(file_);
}

void ScenarioRecorder::frame(double realSeconds) {
    if (!file_) return;
    // Mouse motion is merged per frame: three moves give one line with the last position, after
    // the frame's other input.
    if (mouseMoved_) pending_ += "mouse position " + point(mouse_) + "\n";
    if (hasDelta_) pending_ += "mouse delta " + point(delta_) + "\n";
    mouseMoved_ = hasDelta_ = false;
    delta_ = {};
    std::fputs(pending_.c_str(), file_);
    pending_.clear();
    line("frame " + f17(realSeconds));
    // Each frame reaches the file, so a crash leaves the session up to it.
    std::fflush(file_);
}

void ScenarioRecorder::end() {
    if (!file_) return;
    std::fputs(pending_.c_str(), file_);
    pending_.clear();
    if (!rt_.quitRequested()) line("quit");
    std::fflush(file_);
}

void ScenarioRecorder::keyChanged(KeyCode key, bool down) {
    auto i = static_cast<std::size_t>(key);
    // Repeated downs of a held key add nothing. held_ changes before the name lookup, so nameless
    // keys are also noted once per change.
    if (i >= held_.size() || held_[i] == down) return;
    held_[i] = down;
    std::string_view name = scenarioKeyName(key);
    if (name.empty()) {
        pending_ +=
            "# key " + std::to_string(i) + (down ? " down" : " up") + " has no name in scenarios\n";
        return;
    }
    pending_ += std::string(down ? "hold " : "release ") + std::string(name) + "\n";
}

void ScenarioRecorder::axisSet(std::string_view name, float value) {
    pending_ += "axis " + quoted(name) + " " + f9(value) + "\n";
}

void ScenarioRecorder::mouseMoved(Vec2 position) {
    mouse_ = position;
    mouseMoved_ = true;
}

// Deltas (1, 2) and (3, -1) within a frame become "mouse delta 4 1".
void ScenarioRecorder::mouseDelta(Vec2 delta) {
    // Summed the same way the input sums them.
    delta_ = delta_ + delta;
    hasDelta_ = true;
}

void ScenarioRecorder::touched(TouchPhase phase, int finger, Vec2 position) {
    // Indexed by the phase's value, so the order must match TouchPhase.
    static const char* const names[] = {"begin", "move", "stationary", "end", "cancel"};
    pending_ += std::string("touch ") + names[static_cast<int>(phase)] + " " +
                std::to_string(finger) + " " + point(position) + "\n";
}

void ScenarioRecorder::pointer(const PointerEvent& e) {
    // Indexed by e.kind, so the order matters here too.
    static const char* const kinds[] = {"down", "up", "move"};
    pending_ += std::string("pointer event ") + kinds[e.kind] + " " + point(e.position) + " " +
                std::to_string(e.pointerId) + "\n";
}

void ScenarioRecorder::screenSized(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    pending_ += "screen size " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

}  // namespace eng
