#include "sdk/desktop/overlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/ui_painter.h"

namespace sdk {

using eng::Align;
using eng::Color;
using eng::Rect;

namespace {
// Density-independent pixels to window pixels: a phone in landscape is about 400 dp high.
float dpScale(int height) {
    return static_cast<float>(height) / 400.0f;
}

void button(eng::UiPainter& p, Rect r, const char* label, Color c, float scale) {
    p.rect(r, c, 10 * scale);
    p.text(r, label, 20 * scale, Color::white(), Align::Center, Align::Middle);
}
}  // namespace

void BannerOverlay::draw(eng::UiPainter& p, int width, int height) {
    const float s = dpScale(height);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (const BannerState& b : ads_.banners()) {
        if (!b.visible) continue;
        float w = b.size.fullWidth() ? W : static_cast<float>(b.size.width) * s;
        float h = static_cast<float>(b.size.height) * s;
        float x = (W - w) / 2, y = H - h;  // top centre
        switch (b.position) {
            case AdPosition::Top:
                break;
            case AdPosition::Bottom:
                y = 0;
                break;
            case AdPosition::TopLeft:
                x = 0;
                break;
            case AdPosition::TopRight:
                x = W - w;
                break;
            case AdPosition::BottomLeft:
                x = 0, y = 0;
                break;
            case AdPosition::BottomRight:
                x = W - w, y = 0;
                break;
            case AdPosition::Center:
                y = (H - h) / 2;
                break;
        }
        Rect r{x, y, w, h};
        p.rect(r, Color{0.98f, 0.96f, 0.86f, 1});
        p.rectOutline(r, Color{0.6f, 0.55f, 0.3f, 1}, 2);
        p.text(r, "Test banner  " + b.adUnitId, 12 * s, Color{0.3f, 0.28f, 0.2f, 1}, Align::Center,
               Align::Middle);
    }
}

void AdOverlay::present(const PresentedAd& ad, FullScreenAdControl& control) {
    ad_ = ad;
    control_ = &control;
    shown_ = Clock::now();
    ended_ = false;
}

void AdOverlay::draw(eng::UiPainter& p, int width, int height) {
    if (!control_) return;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float s = H / 720.0f;
    double elapsed = std::chrono::duration<double>(Clock::now() - shown_).count();
    double left = std::max(0.0, ad_.lengthSeconds - elapsed);
    if (!ended_ && left <= 0) {
        ended_ = true;
        control_->watchedToEnd();
    }
    p.rect({0, 0, W, H}, Color{0.08f, 0.09f, 0.14f, 0.97f});
    p.text({0, H * 0.55f, W, 80 * s}, "Test ad", 56 * s, Color::white(), Align::Center,
           Align::Middle);
    p.text({0, H * 0.45f, W, 40 * s}, ad_.network + "  " + ad_.format + "  " + ad_.adUnitId, 22 * s,
           Color{0.8f, 0.82f, 0.9f, 1}, Align::Center, Align::Middle);
    std::string status = left > 0 ? (ad_.rewarded ? "Reward in " : "Ends in ") +
                                        std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                  : (ad_.rewarded ? "Reward earned" : "Finished");
    p.text({0, H * 0.35f, W, 40 * s}, status, 26 * s, Color{0.95f, 0.8f, 0.3f, 1}, Align::Center,
           Align::Middle);
    // Progress of the countdown along the bottom.
    float k =
        ad_.lengthSeconds > 0 ? static_cast<float>(std::min(1.0, elapsed / ad_.lengthSeconds)) : 1;
    p.rect({0, 0, W * k, 8 * s}, Color{0.95f, 0.8f, 0.3f, 1});
    closeRect_ = {W - 70 * s, H - 70 * s, 50 * s, 50 * s};
    p.circle({closeRect_.x + 25 * s, closeRect_.y + 25 * s}, 22 * s, Color{1, 1, 1, 0.9f});
    p.text(closeRect_, "X", 26 * s, Color{0.1f, 0.1f, 0.15f, 1}, Align::Center, Align::Middle);
    visitRect_ = {W / 2 - 130 * s, H * 0.18f, 260 * s, 60 * s};
    button(p, visitRect_, "Visit advertiser", Color{0.25f, 0.55f, 0.95f, 1}, s);
}

bool AdOverlay::press(float x, float y) {
    if (!control_) return false;
    if (closeRect_.contains({x, y})) {
        FullScreenAdControl* c = control_;
        control_ = nullptr;
        c->close();
    } else if (visitRect_.contains({x, y})) {
        control_->click();
    }
    return true;  // nothing under a full-screen ad can be pressed
}

void ConsentOverlay::draw(eng::UiPainter& p, int width, int height) {
    if (!answer_) return;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float s = H / 720.0f;
    p.rect({0, 0, W, H}, Color{0, 0, 0, 0.6f});
    Rect box{W / 2 - 320 * s, H / 2 - 180 * s, 640 * s, 360 * s};
    p.rect(box, Color{0.97f, 0.97f, 0.98f, 1}, 16 * s);
    p.text({box.x + 30 * s, box.y + box.h - 90 * s, box.w - 60 * s, 60 * s}, "Your privacy", 34 * s,
           Color{0.1f, 0.1f, 0.15f, 1}, Align::Left, Align::Middle);
    p.text({box.x + 30 * s, box.y + 110 * s, box.w - 60 * s, 140 * s},
           "This test consent form stands in for the consent dialog. Choose whether ads may use "
           "your data to be personalised.",
           20 * s, Color{0.25f, 0.25f, 0.3f, 1}, Align::Left, Align::Top);
    consentRect_ = {box.x + box.w - 230 * s, box.y + 30 * s, 200 * s, 60 * s};
    refuseRect_ = {box.x + 30 * s, box.y + 30 * s, 200 * s, 60 * s};
    button(p, consentRect_, "Consent", Color{0.2f, 0.6f, 0.35f, 1}, s);
    button(p, refuseRect_, "Do not consent", Color{0.55f, 0.55f, 0.6f, 1}, s);
}

bool ConsentOverlay::press(float x, float y) {
    if (!answer_) return false;
    auto answer = answer_;
    if (consentRect_.contains({x, y})) {
        answer_ = nullptr;
        answer(ConsentAnswer::Consent);
    } else if (refuseRect_.contains({x, y})) {
        answer_ = nullptr;
        answer(ConsentAnswer::Refuse);
    }
    return true;
}

}  // namespace sdk
