#pragma once
// Device services the game asks the platform for. The desktop player uses DesktopDevice; tests
// use RecordingDevice, which only remembers what it was asked.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class DeviceServices {
  public:
    virtual ~DeviceServices() = default;
    /// Opens a link in the user's browser or store; false when refused.
    virtual bool openUrl(std::string_view url) = 0;
    /// Asks the application to end (the player loop stops at the end of the frame).
    virtual void quit() = 0;
    virtual bool internetReachable() const = 0;
    virtual void vibrate() = 0;
    /// Screen sleep time-out; negative means never sleep.
    virtual void setSleepTimeout(int seconds) = 0;
    /// A short platform toast. Where there is no host activity the request is dropped.
    virtual void showToast(std::string_view message) = 0;
};

/// Only http, https and market links are opened; others are refused, so a link from content
/// cannot run something else.
bool isOpenableUrl(std::string_view url);

class DesktopDevice : public DeviceServices {
  public:
    bool openUrl(std::string_view url) override;
    void quit() override { quitRequested = true; }
    bool internetReachable() const override { return reachable; }
    void vibrate() override { ++vibrations; }
    void setSleepTimeout(int seconds) override { sleepTimeout = seconds; }
    void showToast(std::string_view) override {}  // no host activity on the desktop

    bool reachable = true;
    bool quitRequested = false;
    int sleepTimeout = 0;
    int vibrations = 0;
    /// Opened links are started with this program (argv, never a shell).
    std::string opener = "xdg-open";
};

class RecordingDevice : public DeviceServices {
  public:
    bool openUrl(std::string_view url) override {
        if (!isOpenableUrl(url)) return false;
        opened.emplace_back(url);
        return true;
    }
    void quit() override { ++quits; }
    bool internetReachable() const override { return reachable; }
    void vibrate() override { ++vibrations; }
    void setSleepTimeout(int seconds) override { sleepTimeout = seconds; }
    // Headless there is no host activity to show it; the request is kept for scenarios.
    void showToast(std::string_view message) override { toasts.emplace_back(message); }

    bool reachable = true;
    std::vector<std::string> opened;
    std::vector<std::string> toasts;
    int quits = 0;
    int vibrations = 0;
    int sleepTimeout = 0;
};

}  // namespace eng
