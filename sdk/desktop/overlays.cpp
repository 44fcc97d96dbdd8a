#include "sdk/desktop/overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/ui_painter.h"

namespace sdk {

using eng::Align;
using eng::Color;
using eng::Rect;
using eng::Vec2;

namespace {
// Density-independent pixels to window pixels: a phone in landscape is about 400 dp high.
float dpScale(int height) {
    return static_cast<float>(height) / 400.0f;
}

// Full-screen layouts are drawn for 1280 x 720 and shrink to fit a smaller window either way.
float layoutScale(float w, float h) {
    return std::min(w / 1280.0f, h / 720.0f);
}

const Color kInk{0.12f, 0.13f, 0.18f, 1};
const Color kBadge{0.98f, 0.78f, 0.22f, 1};

void button(eng::UiPainter& p, Rect r, const char* label, Color fill, Color ink, float scale) {
    p.rect(r, fill, 10 * scale);
    p.text(r, label, 21 * scale, ink, Align::Center, Align::Middle);
}

// The yellow "Test Ad" tag real SDKs put on their test creatives.
void badge(eng::UiPainter& p, Rect r) {
    p.rect(r, kBadge, r.h * 0.25f);
    p.text(r, "Test Ad", r.h * 0.62f, kInk, Align::Center, Align::Middle);
}
}  // namespace

Rect BannerOverlay::placement(const BannerState& b, int width, int height) {
    return bannerArea(b.size, b.position, width, height);
}

void BannerOverlay::draw(eng::UiPainter& p, int width, int height) {
    width_ = width, height_ = height;
    const float s = dpScale(height);
    for (const BannerState& b : ads_.banners()) {
        if (!b.visible) continue;
        const Rect r = placement(b, width, height);
        const float x = r.x, y = r.y, w = r.w, h = r.h;
        p.rect(r, Color::white());
        p.rectOutline(r, Color{0.72f, 0.74f, 0.8f, 1}, std::max(1.0f, s));
        badge(p, {x + 4 * s, y + h - 18 * s, 44 * s, 14 * s});
        // A fixed buffer: banners are drawn every frame and must not allocate.
        char title[48];
        if (b.size.fullWidth())
            std::snprintf(title, sizeof title, "Full-width test banner");
        else
            std::snprintf(title, sizeof title, "%d\xC3\x97%d test banner", b.size.width,
                          b.size.height);
        const float titleSize = 13 * s, idSize = 9 * s;
        const float mid = y + h * 0.5f;
        p.text({x, mid - 2 * s, w, titleSize * 1.3f}, title, titleSize, kInk, Align::Center,
               Align::Middle);
        p.text({x, mid - 2 * s - idSize * 1.5f, w, idSize * 1.3f}, b.adUnitId, idSize,
               Color{0.42f, 0.44f, 0.5f, 1}, Align::Center, Align::Middle);
    }
}

bool BannerOverlay::press(float x, float y) {
    const auto& banners = ads_.banners();
    // The newest is drawn last, so it is on top where banners overlap.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
        if (!it->visible || !placement(*it, width_, height_).contains({x, y})) continue;
        ads_.clickBanner(it->id);
        return true;
    }
    return false;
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
    const float s = layoutScale(W, H);
    const double elapsed = std::chrono::duration<double>(Clock::now() - shown_).count();
    const double left = std::max(0.0, ad_.lengthSeconds - elapsed);
    if (!ended_ && left <= 0) {
        ended_ = true;
        control_->watchedToEnd();
    }
    // Opaque, like the SDK's own activity: nothing of the game or its banners shows through.
    p.rect({0, 0, W, H}, Color{0.07f, 0.08f, 0.12f, 1});
    badge(p, {24 * s, H - 60 * s, 110 * s, 36 * s});

    const Rect card{W / 2 - 380 * s, H / 2 - 190 * s, 760 * s, 380 * s};
    p.rect(card, Color{0.14f, 0.16f, 0.24f, 1}, 20 * s);
    const float top = card.y + card.h;
    p.text({card.x, top - 96 * s, card.w, 60 * s}, ad_.format, 48 * s, Color::white(),
           Align::Center, Align::Middle);
    p.text({card.x, top - 136 * s, card.w, 30 * s}, ad_.network, 22 * s,
           Color{0.72f, 0.76f, 0.88f, 1}, Align::Center, Align::Middle);
    p.text({card.x, top - 166 * s, card.w, 28 * s}, ad_.adUnitId, 18 * s,
           Color{0.56f, 0.6f, 0.72f, 1}, Align::Center, Align::Middle);

    // The status in a fixed buffer: drawn every frame, it must not allocate.
    char status[48];
    if (left > 0)
        std::snprintf(status, sizeof status, "%s in %d s", ad_.rewarded ? "Reward" : "Ends",
                      static_cast<int>(std::ceil(left)));
    else
        std::snprintf(status, sizeof status, "%s", ad_.rewarded ? "Reward earned" : "Finished");
    const Color gold{0.98f, 0.8f, 0.3f, 1};
    p.text({card.x, top - 226 * s, card.w, 40 * s}, status, 30 * s, gold, Align::Center,
           Align::Middle);
    if (ad_.rewarded && left > 0)
        p.text({card.x, top - 262 * s, card.w, 28 * s}, "Close now and the reward is lost", 18 * s,
               Color{0.72f, 0.76f, 0.88f, 1}, Align::Center, Align::Middle);

    visitRect_ = {W / 2 - 140 * s, card.y + 28 * s, 280 * s, 60 * s};
    button(p, visitRect_, "Visit advertiser", Color{0.26f, 0.56f, 0.96f, 1}, Color::white(), s);

    // Close button in the top-right corner, there from the start.
    closeRect_ = {W - 76 * s, H - 76 * s, 56 * s, 56 * s};
    const Vec2 c{closeRect_.x + closeRect_.w / 2, closeRect_.y + closeRect_.h / 2};
    p.circle(c, 26 * s, Color{0.94f, 0.95f, 0.97f, 1});
    const float arm = 9 * s;
    p.line(c + Vec2{-arm, -arm}, c + Vec2{arm, arm}, kInk, 3.5f * s);
    p.line(c + Vec2{-arm, arm}, c + Vec2{arm, -arm}, kInk, 3.5f * s);

    // Progress of the countdown along the bottom edge.
    const float k =
        ad_.lengthSeconds > 0 ? static_cast<float>(std::min(1.0, elapsed / ad_.lengthSeconds)) : 1;
    p.rect({0, 0, W, 8 * s}, Color{0.2f, 0.22f, 0.3f, 1});
    p.rect({0, 0, W * k, 8 * s}, gold);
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
    const float s = layoutScale(W, H);
    p.rect({0, 0, W, H}, Color{0, 0, 0, 0.62f});
    const Rect box{W / 2 - 330 * s, H / 2 - 150 * s, 660 * s, 300 * s};
    p.rect(box, Color{0.98f, 0.98f, 0.99f, 1}, 18 * s);
    const float pad = 36 * s, top = box.y + box.h;
    p.text({box.x + pad, top - 86 * s, box.w - 2 * pad, 50 * s}, "Your privacy", 34 * s, kInk,
           Align::Left, Align::Middle);
    p.text({box.x + pad, top - 200 * s, box.w - 2 * pad, 100 * s},
           "This test consent form stands in for the consent dialog. Choose whether ads may use "
           "your data to be personalised.",
           21 * s, Color{0.3f, 0.31f, 0.37f, 1}, Align::Left, Align::Top);
    const float bw = (box.w - 2 * pad - 24 * s) / 2;
    refuseRect_ = {box.x + pad, box.y + pad, bw, 60 * s};
    consentRect_ = {box.x + box.w - pad - bw, box.y + pad, bw, 60 * s};
    button(p, refuseRect_, "Do not consent", Color{0.88f, 0.89f, 0.92f, 1}, kInk, s);
    button(p, consentRect_, "Consent", Color{0.2f, 0.5f, 0.92f, 1}, Color::white(), s);
}

bool ConsentOverlay::press(float x, float y) {
    if (!answer_) return false;
    ConsentAnswer chosen;
    if (consentRect_.contains({x, y}))
        chosen = ConsentAnswer::Consent;
    else if (refuseRect_.contains({x, y}))
        chosen = ConsentAnswer::Refuse;
    else
        return true;  // a modal: the game gets nothing
    // Cleared before the call, so a form presented again from inside it is kept.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    answer(chosen);
    return true;
}

}  // namespace sdk
