#pragma once
// The one place a full-screen ad of either ad network is on screen. Like a real SDK's own
// activity it sends the application to the background while the ad is up and brings it back
// when the ad closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/common/pump.h"
#include "sdk/common/settings.h"

namespace sdk {

/// What a presenter is asked to put on screen.
struct PresentedAd {
    std::string network;       ///< "MobileAds" or "SecondaryAds"
    std::string format;        ///< "Interstitial", "Rewarded" or "App open"
    std::string adUnitId;      ///< ad unit id or placement id
    bool rewarded = false;     ///< earns its reward only when watched to the end
    double lengthSeconds = 5;  ///< countdown of the test ad
};

/// How a presenter reports what the user does. Calls are queued and take effect at the next
/// pump update, so a presenter may call them from anywhere on the main thread.
class FullScreenAdControl {
  public:
    virtual ~FullScreenAdControl() = default;
    virtual void click() = 0;
    /// The countdown ran out: a rewarded ad has earned its reward, a video counts as completed.
    virtual void watchedToEnd() = 0;
    virtual void close() = 0;
};

/// Draws a full-screen ad (the desktop player's overlay) or pretends to (the headless one).
class FullScreenAdPresenter {
  public:
    virtual ~FullScreenAdPresenter() = default;
    /// Puts `ad` on screen. `control` stays valid until close() is called or dismiss() arrives.
    virtual void present(const PresentedAd& ad, FullScreenAdControl& control) = 0;
    /// The SDK took the ad away itself (its object was destroyed): stop, call nothing more.
    virtual void dismiss() = 0;
};

/// Closes each ad after the user's watch time, doing what the user settings say.
class HeadlessAdPresenter final : public FullScreenAdPresenter {
  public:
    HeadlessAdPresenter(SdkPump& pump, const StandInSettings& settings);
    ~HeadlessAdPresenter() override;
    void present(const PresentedAd& ad, FullScreenAdControl& control) override;
    void dismiss() override;

  private:
    SdkPump& pump_;
    const StandInSettings& settings_;
};

/// The SDK side of an open ad: told what the user did.
class FullScreenSession {
  public:
    virtual ~FullScreenSession() = default;
    virtual void onClicked() = 0;
    virtual void onWatchedToEnd() = 0;
    virtual void onClosed() = 0;
};

/// What the game asked of both ad networks, oldest first: for tests and scenarios.
struct AdActivity {
    struct Request {
        std::string network;   ///< "MobileAds" or "SecondaryAds"
        std::string format;    ///< "Banner", "Interstitial", "Rewarded", "App open"
        std::string adUnitId;  ///< ad unit id or placement id
    };
    std::vector<Request> loads;      ///< every load request
    std::vector<PresentedAd> views;  ///< every full-screen ad that went up
    int secondaryInitializeCalls = 0;
    /// Entries of `list` of this network and format.
    template <class List>
    static int count(const List& list, std::string_view network, std::string_view format) {
        int n = 0;
        for (const auto& e : list) n += e.network == network && e.format == format ? 1 : 0;
        return n;
    }
};

class AdScreen final : private FullScreenAdControl {
  public:
    /// Uses a built-in HeadlessAdPresenter until setPresenter() names another.
    AdScreen(SdkPump& pump, StandInSettings& settings);
    ~AdScreen() override;
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    /// Not owned; must outlive its use here. nullptr restores the headless presenter.
    void setPresenter(FullScreenAdPresenter* presenter);
    /// Called with true when an ad covers the application and false when it is gone. The lead
    /// wires it to the engine's pause/resume notification.
    void setApplicationPauseHook(std::function<void(bool paused)> hook);

    /// Puts an ad up: pauses the application, then hands the ad to the presenter. False (and
    /// nothing happens) while another ad is open.
    bool open(const PresentedAd& ad, std::shared_ptr<FullScreenSession> session);
    /// Takes `session`'s ad down without a user close, e.g. its object was destroyed.
    void dismiss(const FullScreenSession* session);

    bool isOpen() const { return session_ != nullptr; }
    /// The ad on screen; meaningful only while isOpen().
    const PresentedAd& current() const { return current_; }
    bool applicationPaused() const { return paused_; }
    /// Kept here, as the one place both networks share.
    AdActivity& activity() { return activity_; }

  private:
    void click() override;
    void watchedToEnd() override;
    void close() override;
    void setPaused(bool paused);
    template <typename F>
    void later(F&& f);

    SdkPump& pump_;
    StandInSettings& settings_;
    HeadlessAdPresenter headless_;
    FullScreenAdPresenter* presenter_;
    std::function<void(bool)> pauseHook_;
    std::shared_ptr<FullScreenSession> session_;
    std::uint64_t generation_ = 0;  ///< tells a stale control call from one for the open ad
    PresentedAd current_;
    AdActivity activity_;
    bool paused_ = false;
};

}  // namespace sdk
