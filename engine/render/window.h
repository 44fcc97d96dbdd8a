#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// The window: an SDL2 window with an OpenGL context (3.3 core on the desktop, ES 3.0 in a
// browser), and its input as events.
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace eng {

enum class Key {
    W,
    A,
    S,
    D,
    E,
    Q,
    F,
    R,
    Up,
    Down,
    Left,
    Right,
    Escape,
    Space,
    Enter,
    Tab,
    Backspace,
    Shift,
    Ctrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F11,
    F12,
    Other
};

/// Short English name of a key ("W", "Escape"), for logs and settings.
const char* keyName(Key key);

/// One input event. Positions are in drawable pixels with the origin at the BOTTOM-LEFT, as the
/// UI lays itself out: pixel (0, 0) is the bottom-left pixel.
struct InputEvent {
    enum Type {
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        FingerDown,
        FingerMove,
        FingerUp,
        KeyDown,
        KeyUp,
        Resize,
        Quit
    } type = MouseMove;
    float x = 0, y = 0;       ///< pointer position; for Resize the new width and height
    float dx = 0, dy = 0;     ///< motion in pixels (y up) or wheel steps (y away from the user)
    int button = 0;           ///< 0 left, 1 right, 2 middle
    std::int64_t finger = 0;  ///< touch finger id, stable from FingerDown to FingerUp
    Key key = Key::Other;
    bool repeat = false;  ///< key auto-repeat
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens a resizable window with an OpenGL context (engine/render/gl_profile.h) and vsync.
    /// False, with a log line saying why, when there is no display or no suitable OpenGL.
    bool open(const char* title, int w, int h, bool hidden = false);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    /// Replaces `out` with the events since the last call. False once quit is requested.
    /// Mouse events that SDL synthesises from touches are dropped: touches arrive as Finger*.
    bool pollEvents(std::vector<InputEvent>& out);

    /// Drawable size in pixels; follows resizes.
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int w, int h);
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void setTitle(const char* title);
    /// Presents the frame drawn since the last swap.
    void swap();

    /// The SDL window, for code that needs SDL directly; null while closed.
    SDL_Window* sdlWindow() const { return window_; }

  private:
    void refreshSize();

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool ownsImGuiContext_ = false;
    bool quit_ = false;
    bool fullscreen_ = false;
    int width_ = 0, height_ = 0;
    float pixelsPerPoint_ = 1;  ///< mouse positions come in points, drawing is in pixels
};

}  // namespace eng
