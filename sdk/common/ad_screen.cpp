/*
 * Keeps at most one full-screen ad open, pausing the application around it. A presenter shows the
 * ad, and its reports travel through the pump before they reach the session. Opening, dismissing
 * and closing each advance generation_, which drops reports queued for an earlier ad. The headless
 * presenter plays the user with one delayed pump action.
 */
#include "sdk/common/ad_screen.h"

#include <utility>

namespace sdk {

HeadlessAdPresenter::HeadlessAdPresenter(SdkPump& pump, const StandInSettings& settings)
    : pump_(pump), settings_(settings) {}

HeadlessAdPresenter::~HeadlessAdPresenter() {
    pump_.cancel(this);
}

void HeadlessAdPresenter::present(const PresentedAd&, FullScreenAdControl& control) {
    // The user's mind is made up when the ad appears; later setting changes affect the next ad.
    const UserBehaviour user = settings_.user;
    FullScreenAdControl* c = &control;
    // The three calls only queue reports, so click, watched and closed reach the session in this
    // order at the update after this action.
    pump_.postAfter(this, user.watchSeconds, [c, user] {
        if (user.clicks) c->click();
        if (user.watchToEnd) c->watchedToEnd();
        c->close();
    });
}

void HeadlessAdPresenter::dismiss() {
    pump_.cancel(this);
}

AdScreen::AdScreen(SdkPump& pump, StandInSettings& settings)
    : pump_(pump), settings_(settings), headless_(pump, settings), presenter_(&headless_) {}

AdScreen::~AdScreen() {
    if (session_) presenter_->dismiss();
    pump_.cancel(this);
}

void AdScreen::setPresenter(FullScreenAdPresenter* presenter) {
    presenter_ = presenter ? presenter : &headless_;
}

void AdScreen::setApplicationPauseHook(std::function<void(bool paused)> hook) {
    pauseHook_ = std::move(hook);
}

void AdScreen::setPaused(bool paused) {
    // The hook hears changes only, not repeats.
    if (paused_ == paused) return;
    paused_ = paused;
    if (pauseHook_) pauseHook_(paused);
}

bool AdScreen::open(const PresentedAd& ad, std::shared_ptr<FullScreenSession> session) {
    if (session_ || !session) return false;
    session_ = std::move(session);
    ++generation_;
    current_ = ad;
    activity_.views.push_back(ad);
    // Session and ad are stored first, so the hook and the presenter already find isOpen() true.
    setPaused(true);
    presenter_->present(current_, *this);
    return true;
}

void AdScreen::dismiss(const FullScreenSession* session) {
    // A session that is not the one on screen must not take down another's ad.
    if (!session_ || session_.get() != session) return;
    session_.reset();
    ++generation_;
    presenter_->dismiss();
    setPaused(false);
}

template <typename F>
void AdScreen::later(F&& f) {
    // The generation is captured when the report is made and compared when it is delivered: a
    // click queued under 1 is dropped if a dismissal has moved it to 2.
    pump_.post(this, [this, gen = generation_, f = std::forward<F>(f)] {
        if (session_ && gen == generation_) f();
    });
}

void AdScreen::click() {
    later([this] { session_->onClicked(); });
}

void AdScreen::watchedToEnd() {
    later([this] { session_->onWatchedToEnd(); });
}

void AdScreen::close() {
    later([this] {
        // The local pointer keeps the session alive through onClosed(), while isOpen() is already
        // false.
        std::shared_ptr<FullScreenSession> closing = std::move(session_);
        session_.reset();
        ++generation_;
        // Which comes first differs between devices; the game has to cope with both orders.
        if (settings_.resumeBeforeClosed) {
            setPaused(false);
            closing->onClosed();
        } else {
            closing->onClosed();
            setPaused(false);
        }
    });
}

}  // namespace sdk
