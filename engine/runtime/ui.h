#pragma once
// UI models: canvases, rectangles laid out by anchors, images, labels, buttons, sliders and an
// on-screen joystick. Screen space is in pixels with the origin bottom-left. The desktop player
// draws them; pointer events reach them in the frame's input phase.
#include <string>
#include <vector>

#include "engine/base/fill_method.h"
#include "engine/runtime/event.h"
#include "engine/runtime/media.h"
#include "engine/runtime/object.h"
#include "engine/runtime/runtime.h"

namespace eng {

/// Root of a UI tree; scales its children from a reference height (phone layouts at 720 px).
class Canvas : public Behaviour<Canvas> {
  public:
    int sortOrder = 0;
    float referenceHeight = 720;
    float scaleFactor() const;
    void onEnable() override { all().add(this, liveSlot_); }
    void onDisable() override { all().remove(liveSlot_); }
    static LiveList<Canvas>& all();

  private:
    friend class LiveList<Canvas>;
    LiveSlot liveSlot_;
};

/// Anchored rectangle (a canvas child's placement), as UI layouts in common engines work:
/// anchors are fractions of the parent rectangle, offsets are reference pixels.
class UiRect : public Behaviour<UiRect> {
  public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    /// Fills the parent (anchors 0..1, no offsets).
    void stretch() {
        anchorMin = {0, 0}, anchorMax = {1, 1}, sizeDelta = {0, 0}, anchoredPosition = {};
    }
    /// Pixels on screen, origin bottom-left.
    Rect screenRect() const;
    static void reflect(Reflect<UiRect>& r);
};

/// Anything drawn on a canvas; raycast targets catch pointer events (and block what is under).
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
    Rect screenRect() const;
};

class Image : public Behaviour<Image, Graphic> {
  public:
    std::string sprite;  ///< name of a drawable the player knows ("" for a plain rectangle)
    FillMethod fillMethod = FillMethod::None;
    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = clamp01(f); }
    static void reflect(Reflect<Image>& r);

  private:
    float fill_ = 1;
};

enum class TextAlign { Left, Center, Right };

class Text : public Behaviour<Text, Graphic> {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 28;
    TextAlign align = TextAlign::Center;
    static void reflect(Reflect<Text>& r);
};

enum class FontStyle { Normal, Strikethrough };

/// A label with styles (normal or struck through).
class StyledText : public Behaviour<StyledText, Graphic> {
  public:
    StyledText() { raycastTarget = false; }
    std::string text;
    float fontSize = 28;
    TextAlign align = TextAlign::Left;
    FontStyle fontStyle = FontStyle::Normal;
    static void reflect(Reflect<StyledText>& r);
};

class Button : public Behaviour<Button> {
  public:
    bool interactable = true;
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;
    /// Held down by a pointer (drawn pressed); set by the pointer dispatch.
    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }
    void onDisable() override { pressed_ = false; }
    static void reflect(Reflect<Button>& r);

  private:
    bool pressed_ = false;
};

class Slider : public Behaviour<Slider> {
  public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;
    float value() const { return value_; }
    /// Clamps to the range (and rounds for whole numbers); notifies when it changed.
    void setValue(float v);
    /// Sets without notifying (restoring a stored setting).
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    static void reflect(Reflect<Slider>& r);

  private:
    float clampValue(float v) const;
    float value_ = 0;
};

/// On-screen stick: while held, drives the "Horizontal" and "Vertical" axes.
class Joystick : public Behaviour<Joystick> {
  public:
    float radius = 80;  ///< reference pixels of travel
    Vec2 direction() const { return dir_; }
    /// Moves the stick to a screen point (pointer held) and sets the axes.
    void drag(Vec2 screenPoint);
    void release();
    void onDisable() override { release(); }

  private:
    Vec2 dir_;
};

namespace ui {

/// The frame's pointer phase: delivers the queued events in order, with those queued meanwhile. A
/// Down goes to the topmost raycast target under it, which finds its button, slider or joystick (on
/// itself or its parents) and captures that pointer id until its Up; Moves and the Up go to the
/// capture. A Down on any raycast target (a panel, a shade) captures the pointer for the UI too,
/// with nothing to move.
void dispatchPointers(const std::vector<PointerEvent>& events);
/// Whether pointer `pointerId` belonged to the UI at some moment of the last pointer phase: its
/// drag started on a raycast target and is the UI's, not the view's.
bool heldByUi(int pointerId);
/// A full click on a button (pointer down, up, click), as a scenario sends it; false (and
/// nothing sent) when the button is inactive or not interactable.
bool click(Button& b);
/// Every active graphic, in drawing order (canvases by sort order, then depth first). `out` is
/// cleared first; reuse it across frames and this allocates nothing once it has grown.
void collectGraphics(std::vector<Graphic*>& out);

}  // namespace ui

}  // namespace eng
