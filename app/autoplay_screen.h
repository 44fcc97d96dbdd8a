#pragma once
// Where the autoplay bot meets the ad and consent stand-ins: headless it takes their place as
// the user in front of the ad and the form; in the window it presses the overlays' buttons.
#include <functional>

#include "app/autoplay.h"
#include "sdk/common/ad_screen.h"
#include "sdk/consent/consent_standin.h"

/// The headless stand-in user: an ad's countdown runs on the frames the bot is given.
class HeadlessAutoplayScreen final : public AutoplayScreen {
  public:
    sdk::FullScreenAdPresenter& adPresenter() { return ad_; }
    sdk::ConsentFormPresenter& formPresenter() { return form_; }

    /// Runs the ad's countdown by a frame.
    void tick(double seconds) {
        if (!ad_.control || ad_.ended) return;
        ad_.watched += seconds;
        if (ad_.watched >= ad_.ad.lengthSeconds) {
            ad_.ended = true;
            ad_.control->watchedToEnd();
        }
    }

    bool adShowing() const override { return ad_.control != nullptr; }
    double adLength() const override { return ad_.ad.lengthSeconds; }
    void closeAd() override {
        if (sdk::FullScreenAdControl* c = ad_.control) {
            ad_.control = nullptr;
            c->close();
        }
    }
    bool consentShowing() const override { return static_cast<bool>(form_.answer); }
    void answerConsent() override {
        auto answer = std::move(form_.answer);
        form_.answer = nullptr;
        if (answer) answer(sdk::ConsentAnswer::Consent);
    }

  private:
    struct Ad final : sdk::FullScreenAdPresenter {
        void present(const sdk::PresentedAd& a, sdk::FullScreenAdControl& c) override {
            ad = a;
            control = &c;
            watched = 0;
            ended = false;
        }
        void dismiss() override { control = nullptr; }
        sdk::PresentedAd ad;
        sdk::FullScreenAdControl* control = nullptr;
        double watched = 0;
        bool ended = false;
    };
    struct Form final : sdk::ConsentFormPresenter {
        void present(std::function<void(sdk::ConsentAnswer)> a) override { answer = std::move(a); }
        void dismiss() override { answer = nullptr; }
        std::function<void(sdk::ConsentAnswer)> answer;
    };
    Ad ad_;
    Form form_;
};
