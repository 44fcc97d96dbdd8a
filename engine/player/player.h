#pragma once
// The desktop player: a window that runs the runtime's frames in real time, draws the scene
// and its UI, plays sound, and turns mouse, touch and keys into the runtime's input.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/runtime.h"

namespace eng {

class Renderer;
class UiPainter;

struct PlayerOptions {
    std::string title = "School missions";
    int width = 1280, height = 720;
    bool hidden = false;
    /// Writes a PNG of the window after `screenshotAfter` real seconds, then stops.
    std::string screenshotPath;
    double screenshotAfter = 1.0;
    /// Stops after this many real seconds (0: until the window closes or the game quits).
    double runSeconds = 0;
    bool showStats = false;
    /// Makes the inspector's free camera: an object with a camera and a component whose
    /// operations OnBtnForwDown, OnBtnBackDown, OnBtnLeftDown, OnBtnRightDown and BtnStop fly
    /// it. The game supplies it; without one the inspector offers no free camera.
    std::function<GameObject*(Runtime&)> makeFreeCamera;
};

/// Drawn over the game each frame (ad overlays, consent forms); may take pointer presses.
class Overlay {
  public:
    virtual ~Overlay() = default;
    virtual void draw(UiPainter& painter, int width, int height) = 0;
    /// A press at pixel (x, y), origin bottom-left; true when the overlay took it.
    virtual bool press(float x, float y) {
        (void)x, (void)y;
        return false;
    }
    /// While true the game below receives no pointer input.
    virtual bool modal() const { return false; }
};

/// Whether a window can be opened at all: on the desktop an X11 or Wayland display, or a video
/// driver chosen by hand (SDL_VIDEODRIVER); a browser page always has its canvas.
bool displayAvailable();

class Player {
  public:
    explicit Player(Runtime& rt);
    ~Player();
    /// Opens the window and runs until it closes, the game quits, or the options say stop.
    /// Returns the process exit code (0, or 1 when the window or a screenshot failed).
    int run(const PlayerOptions& options,
            const std::function<void(double realSeconds)>& everyFrame = {});

    /// The same run one frame at a time, for hosts that own the loop (a browser page):
    /// start, then step while it returns true, then finish for the exit code.
    bool start(const PlayerOptions& options,
               std::function<void(double realSeconds)> everyFrame = {});
    bool step();
    int finish();
    /// Opens the sound device now (start() opens it otherwise), so that sources a first
    /// scene starts on awake play on it from their first sample. finish() closes it.
    void openSound();
    /// Writes a PNG of the window once the frame under way is drawn, and runs on; a failed
    /// write makes run() (or finish()) return 1.
    void screenshot(std::string path) { shotRequest_ = std::move(path); }
    void addOverlay(Overlay* o) { overlays_.push_back(o); }
    void removeOverlay(Overlay* o);

  private:
    void closeSound();
    struct Impl;
    struct Sound;
    Runtime& rt_;
    std::unique_ptr<Sound> sound_;
    std::vector<Overlay*> overlays_;
    std::unique_ptr<Impl> impl_;
    std::string shotRequest_;
};

}  // namespace eng
