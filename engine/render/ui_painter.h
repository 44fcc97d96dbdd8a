#pragma once
// 2D drawing over the 3D frame, in pixels with the origin at the BOTTOM-LEFT. Shapes and text go
// to Dear ImGui's background draw list, so ImGui windows (an inspector) stay on top of them.
#include <string_view>

#include "engine/base/fill_method.h"
#include "engine/base/math.h"

struct ImDrawList;
struct ImFont;

namespace eng {

/// Alignment within a rectangle; Left/Top are the start, Right/Bottom the end of either axis.
enum class Align { Left, Center, Right, Top, Middle, Bottom };

class UiPainter {
  public:
    /// Filled rectangle; rounding is the corner radius in pixels.
    void rect(Rect r, Color c, float rounding = 0);
    void rectOutline(Rect r, Color c, float thickness);
    /// A plain image of colour `c` showing `fillAmount` (0..1): from the left (Horizontal), from
    /// the bottom (Vertical) or clockwise from the top (Radial360).
    void image(Rect r, Color c, float fillAmount = 1, FillMethod method = FillMethod::None);
    /// Text in DejaVu Sans, wrapped to the rect width and aligned within the rect. A
    /// strikethrough line crosses the middle of each line.
    void text(Rect r, std::string_view s, float sizePx, Color c, Align h = Align::Left,
              Align v = Align::Top, bool strikethrough = false);
    void circle(Vec2 center, float radius, Color c);
    void line(Vec2 a, Vec2 b, Color c, float thickness = 1);
    /// Size of the text in pixels; wrapped to wrapWidth when it is positive.
    Vec2 measureText(std::string_view s, float sizePx, float wrapWidth = 0) const;
    /// Frame time and rate in the top-left corner.
    void drawFrameStats(float msPerFrame);

    /// True between Renderer::beginFrame and endFrame; outside a frame drawing is ignored.
    bool active() const { return list_ != nullptr; }

  private:
    friend class Renderer;
    void begin(ImDrawList* background, ImDrawList* foreground, int height);
    void end();
    ImFont* fontFor(float sizePx) const;
    float flipY(float y) const { return static_cast<float>(height_) - y; }
    void textOn(ImDrawList* list, Rect r, std::string_view s, float sizePx, Color c, Align h,
                Align v, bool strikethrough);

    ImDrawList* list_ = nullptr;
    ImDrawList* overlay_ = nullptr;
    int height_ = 0;
    static constexpr int kFontCount = 6;
    ImFont* fonts_[kFontCount] = {};
};

}  // namespace eng
