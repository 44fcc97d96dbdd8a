#pragma once
// What the ad and consent stand-ins put on the desktop player's screen: test banners, a
// full-screen test ad with a countdown and a close button, and the consent form.
#include <chrono>
#include <functional>

#include "engine/player/player.h"
#include "sdk/common/ad_screen.h"
#include "sdk/consent/consent_standin.h"
#include "sdk/mobileads/mobile_ads_standin.h"

namespace sdk {

/// Test banners at their size (dp scaled to the window) and position. A press on a visible
/// banner is the user's tap on it; the game below does not get it.
class BannerOverlay final : public eng::Overlay {
  public:
    explicit BannerOverlay(MobileAdsStandIn& ads) : ads_(ads) {}
    void draw(eng::UiPainter& painter, int width, int height) override;
    bool press(float x, float y) override;

    /// Where banner `b` is drawn in a window of this size: pixels, origin bottom-left.
    static eng::Rect placement(const BannerState& b, int width, int height);

  private:
    MobileAdsStandIn& ads_;
    int width_ = 0, height_ = 0;  ///< of the last frame drawn
};

/// A labelled test ad over the whole window. A rewarded ad earns its reward only when its
/// countdown runs out; the close button is there from the start.
class AdOverlay final : public eng::Overlay, public FullScreenAdPresenter {
  public:
    void present(const PresentedAd& ad, FullScreenAdControl& control) override;
    void dismiss() override { control_ = nullptr; }
    void draw(eng::UiPainter& painter, int width, int height) override;
    bool press(float x, float y) override;
    bool modal() const override { return control_ != nullptr; }

    /// Where the last frame drew the buttons: window pixels, origin bottom-left.
    const eng::Rect& closeButton() const { return closeRect_; }
    const eng::Rect& visitButton() const { return visitRect_; }

  private:
    using Clock = std::chrono::steady_clock;
    eng::Rect closeRect_, visitRect_;
    FullScreenAdControl* control_ = nullptr;
    PresentedAd ad_;
    Clock::time_point shown_;
    bool ended_ = false;
};

/// The consent form: a modal with consent and refuse buttons.
class ConsentOverlay final : public eng::Overlay, public ConsentFormPresenter {
  public:
    void present(std::function<void(ConsentAnswer)> answer) override {
        answer_ = std::move(answer);
    }
    void dismiss() override { answer_ = nullptr; }
    void draw(eng::UiPainter& painter, int width, int height) override;
    bool press(float x, float y) override;
    bool modal() const override { return static_cast<bool>(answer_); }

    /// Where the last frame drew the buttons: window pixels, origin bottom-left.
    const eng::Rect& consentButton() const { return consentRect_; }
    const eng::Rect& refuseButton() const { return refuseRect_; }

  private:
    std::function<void(ConsentAnswer)> answer_;
    eng::Rect consentRect_, refuseRect_;
};

}  // namespace sdk
