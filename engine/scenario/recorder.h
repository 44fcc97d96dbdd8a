#pragma once
// Writes what the player feeds the game, as it is fed, into a scenario that replays the
// session headless: the start, the seed, the stored preferences, the screen size, each input
// change between frames and each frame's real seconds (`frame S`), so that waits in game time
// and in real time replay alike. docs/SCENARIOS.md ("Recording a session").
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/runtime/input.h"

namespace eng {

class Runtime;

class ScenarioRecorder final : public InputListener {
  public:
    /// Opens `path` for writing; ok() says whether it could. Listens to `rt`'s input until
    /// destroyed.
    ScenarioRecorder(Runtime& rt, const std::string& path);
    ~ScenarioRecorder() override;
    ScenarioRecorder(const ScenarioRecorder&) = delete;
    ScenarioRecorder& operator=(const ScenarioRecorder&) = delete;
    bool ok() const { return file_ != nullptr; }

    /// The header: frame rate, seed, the preferences as they are now, and the start scene.
    void begin(int fps, std::uint64_t seed, int startScene);
    /// A frame of `realSeconds` is about to run: writes the input fed since the last one, then
    /// the frame.
    void frame(double realSeconds);
    /// The session ended: a closed window asks the game to quit, as the replay's `quit` does.
    void end();

    void keyChanged(KeyCode key, bool down) override;
    void axisSet(std::string_view name, float value) override;
    void mouseMoved(Vec2 position) override;
    void mouseDelta(Vec2 delta) override;
    void touched(TouchPhase phase, int finger, Vec2 position) override;
    void pointer(const PointerEvent& e) override;
    void screenSized(int width, int height) override;

  private:
    void line(const std::string& text);
    Runtime& rt_;
    std::FILE* file_ = nullptr;
    std::string pending_;  ///< input lines of the coming frame
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> held_;
    int width_ = 0, height_ = 0;
    Vec2 mouse_{}, delta_{};
    bool mouseMoved_ = false, hasDelta_ = false;
};

}  // namespace eng
