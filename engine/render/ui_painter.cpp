/*
 * Turns rectangles, images, lines and wrapped text given in bottom-left pixels into Dear ImGui
 * draw-list commands, mirroring y through flipY on the way. begin supplies two borrowed draw lists
 * and the frame height, and end clears the lists; the drawing calls in between queue commands that
 * ImGui renders later. With no list set, drawing returns without effect, while measureText needs
 * just a font. Text goes through the same line splitter twice, once to measure the block and once
 * to place each line, so both passes must use the same font, size and wrap width.
 */
#include "engine/render/ui_painter.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace eng {
namespace {

// ImGui clamps each channel to 0..1 before packing it to 8 bits, so an over-bright colour
// saturates instead of wrapping round.
ImU32 toU32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Align serves both axes. Center and Middle fail both this test and isEnd, and textOn takes that
// as centred.
bool isStart(Align a) {
    return a == Align::Left || a == Align::Top;
}
bool isEnd(Align a) {
    return a == Align::Right || a == Align::Bottom;
}

// Calls fn(begin, end) for each line of `s` wrapped to `wrap` pixels (no wrapping when wrap <= 0),
// with the spaces at the wrap points dropped.
template <typename Fn>
void forEachLine(const ImFont* font, float scale, const char* s, const char* end, float wrap,
                 Fn fn) {
    for (;;) {
        const char* para = s;
        while (s < end && *s != '\n') ++s;
        const char* paraEnd = s;
        // An empty paragraph still yields one empty line, so blank lines take up height. A letter
        // followed by a newline gives two lines, and an empty string gives one.
        if (para == paraEnd) fn(para, para);
        while (para < paraEnd) {
            const char* cut =
                wrap > 0 ? font->CalcWordWrapPositionA(scale, para, paraEnd, wrap) : paraEnd;
            if (cut <= para) cut = para + 1;  // a word wider than the box still moves on
            // Trailing blanks go even when wrapping is off, so they never count towards a line's
            // width or shift right-aligned text.
            const char* lineEnd = cut;
            while (lineEnd > para && (lineEnd[-1] == ' ' || lineEnd[-1] == '\t')) --lineEnd;
            fn(para, lineEnd);
            para = cut;
            while (para < paraEnd && (*para == ' ' || *para == '\t')) ++para;
        }
        if (s >= end) break;
        ++s;  // past the newline
    }
}

}  // namespace

// The lists are borrowed for one frame. height must be that frame's height in pixels, since flipY
// measures every y from it.
void UiPainter::begin(ImDrawList* background, ImDrawList* foreground, int height) {
    list_ = background;
    overlay_ = foreground;
    height_ = height;
}

void UiPainter::end() {
    list_ = overlay_ = nullptr;
}

// The first match wins, so fonts_ must be in ascending size for it to be the smallest. A request
// above every baked size gets the last filled slot, enlarged. Null comes back when there is
// neither a baked font nor an ImGui context.
ImFont* UiPainter::fontFor(float sizePx) const {
    // The smallest baked size at or above the request, scaled down: text stays sharp.
    for (ImFont* f : fonts_)
        if (f && f->FontSize >= sizePx) return f;
    for (int i = kFontCount - 1; i >= 0; --i)
        if (fonts_[i]) return fonts_[i];
    return ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
}

void UiPainter::rect(Rect r, Color c, float rounding) {
    if (!list_ || c.a <= 0) return;
    // ImGui wants the upper-left corner first, and flipping swaps top and bottom. In a 600 pixel
    // high frame, y 10 with height 20 spans 570 to 590.
    list_->AddRectFilled(ImVec2(r.x, flipY(r.y + r.h)), ImVec2(r.x + r.w, flipY(r.y)), toU32(c),
                         rounding);
}

void UiPainter::rectOutline(Rect r, Color c, float thickness) {
    if (!list_ || c.a <= 0) return;
    // ImGui strokes centred on the path; inset so the outline stays inside the rect.
    const float h = thickness * 0.5f;
    list_->AddRect(ImVec2(r.x + h, flipY(r.y + r.h) + h), ImVec2(r.x + r.w - h, flipY(r.y) - h),
                   toU32(c), 0, 0, thickness);
}

void UiPainter::image(Rect r, Color c, float fillAmount, FillMethod method) {
    if (!list_ || c.a <= 0) return;
    const float f = clamp01(fillAmount);
    // A full image takes the plain path whatever the method, so the pie code below sees fractions
    // strictly between 0 and 1.
    if (method == FillMethod::None || f >= 1.0f) return rect(r, c);
    if (f <= 0.0f) return;
    switch (method) {
        case FillMethod::Horizontal:
            return rect({r.x, r.y, r.w * f, r.h}, c);
        case FillMethod::Vertical:
            return rect({r.x, r.y, r.w, r.h * f}, c);
        case FillMethod::Radial360: {
            // A pie clockwise from 12 o'clock, cut by the rect: the edge between two
            // consecutive corners is straight, so one triangle per stretch is exact.
            const ImU32 col = toU32(c);
            const ImVec2 centre(r.x + r.w * 0.5f, flipY(r.y + r.h * 0.5f));
            const float hx = r.w * 0.5f, hy = r.h * 0.5f;
            auto boundary = [&](float a) {
                const float sx = std::sin(a), sy = -std::cos(a);  // screen y grows downwards
                // Distance along the ray to the nearer pair of edges. A ray nearly parallel to a
                // pair gets a huge distance instead of a division by zero, so the other pair
                // decides.
                const float t = std::min(std::fabs(sx) > 1e-6f ? hx / std::fabs(sx) : 1e30f,
                                         std::fabs(sy) > 1e-6f ? hy / std::fabs(sy) : 1e30f);
                return ImVec2(centre.x + sx * t, centre.y + sy * t);
            };
            // Angle from 12 o'clock to the top-right corner, 45 degrees for a square; the other
            // corners follow by symmetry in clockwise order, which the loop below relies on.
            const float cornerAngle = std::atan2(hx, hy);
            const float corners[4] = {cornerAngle, kPi - cornerAngle, kPi + cornerAngle,
                                      2 * kPi - cornerAngle};
            const float endAngle = f * 2 * kPi;
            // ImGui feathers every filled shape's edges, which would leave seams between the
            // triangles; the outer edges are axis-aligned and need no smoothing anyway.
            const ImDrawListFlags savedFlags = list_->Flags;
            list_->Flags &= ~ImDrawListFlags_AntiAliasedFill;
            ImVec2 prev = boundary(0);
            // A quarter fill of a square ends at 90 degrees: one triangle runs from top centre to
            // the 45 degree corner, and the closing one from there to the middle of the right
            // edge.
            for (float corner : corners) {
                if (corner >= endAngle) break;
                const ImVec2 next = boundary(corner);
                list_->AddTriangleFilled(centre, prev, next, col);
                prev = next;
            }
            list_->AddTriangleFilled(centre, prev, boundary(endAngle), col);
            list_->Flags = savedFlags;
            return;
        }
        case FillMethod::None:
            break;
    }
}

void UiPainter::circle(Vec2 center, float radius, Color c) {
    if (!list_ || c.a <= 0 || radius <= 0) return;
    list_->AddCircleFilled(ImVec2(center.x, flipY(center.y)), radius, toU32(c));
}

void UiPainter::line(Vec2 a, Vec2 b, Color c, float thickness) {
    if (!list_ || c.a <= 0) return;
    list_->AddLine(ImVec2(a.x, flipY(a.y)), ImVec2(b.x, flipY(b.y)), toU32(c), thickness);
}

Vec2 UiPainter::measureText(std::string_view s, float sizePx, float wrapWidth) const {
    const ImFont* font = fontFor(sizePx);
    if (!font || sizePx <= 0) return {};
    // CalcWordWrapPositionA takes a scale relative to the baked size, whereas CalcTextSizeA takes
    // the pixel size itself.
    const float scale = sizePx / font->FontSize;
    float widest = 0;
    int lines = 0;
    forEachLine(font, scale, s.data(), s.data() + s.size(), wrapWidth,
                [&](const char* b, const char* e) {
                    widest = std::max(widest, font->CalcTextSizeA(sizePx, 1e30f, 0, b, e).x);
                    ++lines;
                });
    // Each line is exactly sizePx high, the same step textOn uses to move down.
    return {widest, static_cast<float>(lines) * sizePx};
}

void UiPainter::text(Rect r, std::string_view s, float sizePx, Color c, Align h, Align v,
                     bool strikethrough) {
    textOn(list_, r, s, sizePx, c, h, v, strikethrough);
}

void UiPainter::textOn(ImDrawList* list, Rect r, std::string_view s, float sizePx, Color c, Align h,
                       Align v, bool strikethrough) {
    if (!list || c.a <= 0 || sizePx <= 0 || s.empty()) return;
    ImFont* font = fontFor(sizePx);
    if (!font) return;
    const float scale = sizePx / font->FontSize;
    const float wrap = r.w > 0 ? r.w : 0;
    const Vec2 block = measureText(s, sizePx, wrap);
    // Top of the text block in ImGui's top-down pixels.
    const float rectTop = flipY(r.y + r.h);
    // A block taller than the rect is not clipped: centred text spills equally over both edges.
    // Two 16 pixel lines in a 40 pixel rect start 4 pixels below its top.
    float y = isStart(v) ? rectTop
              : isEnd(v) ? rectTop + r.h - block.y
                         : rectTop + (r.h - block.y) * 0.5f;
    const ImU32 col = toU32(c);
    const float strikeThickness = std::max(1.0f, sizePx * 0.07f);
    forEachLine(
        font, scale, s.data(), s.data() + s.size(), wrap, [&](const char* b, const char* e) {
            const float w = font->CalcTextSizeA(sizePx, 1e30f, 0, b, e).x;
            const float x = isStart(h) ? r.x : isEnd(h) ? r.x + r.w - w : r.x + (r.w - w) * 0.5f;
            // Glyphs start on whole pixels to stay crisp, but y itself keeps its fraction so that
            // rounding does not build up from line to line.
            if (b != e)
                list->AddText(font, sizePx, ImVec2(std::round(x), std::round(y)), col, b, e);
            if (strikethrough && w > 0) {
                // Through the middle of the lower-case letters, not of the line box.
                const float midY = y + sizePx * 0.58f;
                list->AddLine(ImVec2(x, midY), ImVec2(x + w, midY), col, strikeThickness);
            }
            y += sizePx;
        });
}

void UiPainter::drawFrameStats(float msPerFrame) {
    if (!overlay_) return;
    char buf[48];
    // Times too near zero show 0 fps instead of dividing by them; 16.7 ms shows 60 fps.
    const float fps = msPerFrame > 0.001f ? 1000.0f / msPerFrame : 0.0f;
    std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps", static_cast<double>(msPerFrame),
                  static_cast<double>(fps));
    const float size = 16;
    const Vec2 extent = measureText(buf, size);
    // The box is 16 pixels wider than the text, so textOn's wrapping keeps it on one line. y is
    // the bottom edge: with a height of 600 and 16 pixel text it is 568, leaving 8 pixels above
    // the box.
    const Rect box{8, static_cast<float>(height_) - 8 - (extent.y + 8), extent.x + 16,
                   extent.y + 8};
    overlay_->AddRectFilled(ImVec2(box.x, flipY(box.y + box.h)),
                            ImVec2(box.x + box.w, flipY(box.y)), toU32({0, 0, 0, 0.55f}), 4);
    textOn(overlay_, box, buf, size, Color{0.9f, 1.0f, 0.9f}, Align::Center, Align::Middle, false);
}

}  // namespace eng
