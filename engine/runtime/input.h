#pragma once
// Input state for the current frame: touches, named axes and keys. The desktop player and the
// scenario runner feed it; game code reads it.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  ///< pixels, origin bottom-left
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : std::uint8_t {
    None,
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Space,
    Enter,
    Escape,
    Tab,
    F1,
    F2,
    F11,
    E,
    Q,
    Count
};

struct PointerEvent;

/// Sees what is fed to the input, as it is fed (a recording of the session). Not owned.
class InputListener {
  public:
    virtual ~InputListener() = default;
    virtual void keyChanged(KeyCode, bool /*down*/) {}
    virtual void axisSet(std::string_view /*name*/, float) {}
    virtual void mouseMoved(Vec2) {}
    virtual void mouseDelta(Vec2) {}
    virtual void touched(TouchPhase, int /*finger*/, Vec2) {}
    virtual void pointer(const PointerEvent&) {}
    virtual void screenSized(int /*width*/, int /*height*/) {}
};

class Input {
  public:
    static constexpr int kMaxTouches = 10;
    /// The finger id of the desktop mouse, which the player feeds as a touch while the left
    /// button is held (the first touch, when no finger is down).
    static constexpr int kMouseFinger = -1;

    // Reading, as game code does.
    int touchCount() const { return touchCount_; }
    const Touch& getTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    bool multiTouchEnabled = true;
    /// "Horizontal", "Vertical", "Mouse X", "Mouse Y"; unknown names read 0.
    float getAxis(std::string_view name) const;
    bool getKey(KeyCode k) const { return held_[static_cast<std::size_t>(k)]; }
    bool getKeyDown(KeyCode k) const { return pressed_[static_cast<std::size_t>(k)]; }
    bool getKeyUp(KeyCode k) const { return released_[static_cast<std::size_t>(k)]; }
    /// The platform's back key (Escape on the desktop).
    bool backPressed() const { return getKeyDown(KeyCode::Escape); }
    Vec2 mousePosition() const { return mouse_; }

    // Feeding, as the player or a scenario does; changes show from the next frame.
    void setKey(KeyCode k, bool down);
    /// Sets an axis value that stays until changed (the on-screen joystick, a scenario hold).
    void setAxis(std::string_view name, float value);
    /// Adds to "Mouse X"/"Mouse Y" for the next frame only.
    void addMouseDelta(Vec2 d) {
        mouseDeltaNext_ = mouseDeltaNext_ + d;
        if (listener_) listener_->mouseDelta(d);
    }
    /// Drops this frame's mouse motion from "Mouse X"/"Mouse Y" (a drag the UI holds).
    void discardMouseDelta() { mouseDelta_ = {}; }
    void setMousePosition(Vec2 p) {
        mouse_ = p;
        if (listener_) listener_->mouseMoved(p);
    }
    void setListener(InputListener* l) { listener_ = l; }
    InputListener* listener() const { return listener_; }
    /// Starts, moves or ends a touch for the next frame.
    void touchBegin(int finger, Vec2 pos);
    void touchMove(int finger, Vec2 pos);
    void touchEnd(int finger, Vec2 pos, bool canceled = false);
    /// Holds a touch still at `pos` for the next frame (an untouched touch is stationary too).
    void touchStationary(int finger, Vec2 pos);

    /// Called by the runtime at the start of each frame: applies what was fed since.
    void beginFrame();
    /// Called by the runtime in a frame while the game is covered: taps, touches and mouse
    /// motion fed since went to what covers it. Keys held stay held.
    void discardFed();

  private:
    InputListener* listener_ = nullptr;
    enum AxisId { Horizontal, Vertical, MouseX, MouseY, AxisCount };
    static int axisId(std::string_view name);
    float keyAxis(KeyCode neg, KeyCode pos, KeyCode neg2, KeyCode pos2) const;

    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    struct Feed {
        int finger;
        Vec2 pos;
        TouchPhase phase;
    };
    std::array<Feed, 32> feed_{};
    int feedCount_ = 0;
    std::array<Feed, kMaxTouches> later_{};  ///< ends of touches that began in the same frame
    int laterCount_ = 0;
    std::array<float, AxisCount> axes_{};  ///< values set by setAxis
    Vec2 mouseDelta_, mouseDeltaNext_, mouse_;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    std::bitset<kKeys> held_, pressed_, released_, heldNext_;
    std::bitset<kKeys> wentDown_;  ///< keys that went down since the last frame
};

}  // namespace eng
