#pragma once
// The ad and consent overlays in a real window (under Xvfb in CI): a small classroom scene, the
// platform services with the desktop presenters, screenshots and real mouse clicks.
#include <gtest/gtest.h>
#include "support/real_click.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/player/player.h"
#include "engine/prefs/prefs.h"
#include "engine/render/png.h"
#include "engine/runtime/device.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "sdk/analytics/recording_analytics.h"
#include "sdk/desktop/overlays.h"
#include "services/mob_ads_network.h"
#include "services/platform_services.h"
#include "services/service_objects.h"

namespace overlays_test {

inline constexpr int kWidth = 1280, kHeight = 720;

/// An image read back from a screenshot.
struct Pixels {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    /// Mean colour of a box in window pixels, origin bottom-left.
    eng::Color mean(eng::Rect r) const {
        double c[3] = {0, 0, 0};
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const std::uint8_t* p = &rgba[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
                for (int i = 0; i < 3; ++i) c[i] += p[i];
                ++n;
            }
        if (n == 0) return {0, 0, 0};
        return {static_cast<float>(c[0] / n / 255), static_cast<float>(c[1] / n / 255),
                static_cast<float>(c[2] / n / 255)};
    }
};

/// Sum of the channel differences.
inline float distance(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

/// A classroom with desks, a blackboard and two pupils, seen from the door.
void buildClassroom(eng::Runtime& rt, eng::Scene& scene);

class OverlayWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        eng::setPrefs(eng::PrefStore::inMemory());
        rt.setDevice(&device);
        previous = installPlatform(nullptr);
        PlatformOptions options;
        options.analytics = std::make_unique<eng::RecordingAnalytics>();
        installPlatform(std::make_unique<PlatformServices>(std::move(options)));
        installed = true;
        platform().attach(rt);
        banners = std::make_unique<sdk::BannerOverlay>(platform().mobileAdsStandIn());
        platform().adScreen().setPresenter(&ad);
        platform().consentStandIn().setPresenter(&consentForm);
        player = std::make_unique<eng::Player>(rt);
        player->addOverlay(banners.get());
        player->addOverlay(&ad);
        player->addOverlay(&consentForm);
        world->navCacheDir.clear();
        rt.addScene(0, "Classroom", buildClassroom);
        rt.loadSceneNow(0);
        eng::log::addSink(logSink);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Unique, so xdotool finds this window and no other.
        title = std::string("overlays ") + info->test_suite_name() + " " + info->name();
        for (char& c : title)
            if (c == '/') c = ' ';
    }

    void TearDown() override {
        if (!installed) return;
        eng::log::removeSink(logSink);
        if (HasFailure())
            for (auto& l : logSink->lines) std::printf("  log: %s\n", l.text.c_str());
        player.reset();
        platform().adScreen().setPresenter(nullptr);
        platform().consentStandIn().setPresenter(nullptr);
        // Components hold SDK objects (forms, ads) that need the stand-ins: objects go first.
        platform().detach();
        world.reset();
        runtime.reset();
        installPlatform(std::move(previous));
    }

    /// Frames of 1/60 s without drawing, covering `seconds`: start-up and loads in no real time.
    void headless(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) rt.frame(1.0 / 60);
    }

    /// The scene alone, to compare with.
    Pixels gameScreenshot() { return screenshot("game", 0.3, {}, false); }

    /// Shows the window for `after` real seconds and reads back what it showed. `everyFrame`
    /// sees the real seconds since the window opened. With SCHOOLGAME_OVERLAY_SHOTS set to a
    /// folder the picture is also kept there as `name`.png, unless `keep` is false.
    Pixels screenshot(const std::string& name, double after,
                      const std::function<void(double)>& everyFrame = {}, bool keep = true) {
        std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("schoolgame_overlays_" + name + ".png");
        eng::PlayerOptions opt;
        opt.title = title;
        opt.screenshotPath = file.string();
        opt.screenshotAfter = after;
        opt.runSeconds = after + 5;  // bound, should the screenshot never come
        double t = 0;
        Pixels px;
        if (player->run(opt, [&](double dt) {
                t += dt;
                if (everyFrame) everyFrame(t);
            }) != 0) {
            ADD_FAILURE() << "the window or its screenshot failed";
            return px;
        }
        std::string error;
        if (!eng::readPng(file.string(), px.rgba, px.w, px.h, &error)) {
            ADD_FAILURE() << error;
            return px;
        }
        EXPECT_EQ(px.w, kWidth);
        EXPECT_EQ(px.h, kHeight);
        const char* dir = std::getenv("SCHOOLGAME_OVERLAY_SHOTS");
        if (keep && dir) {
            std::error_code ec;
            std::filesystem::copy_file(file, std::filesystem::path(dir) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            EXPECT_FALSE(ec) << "could not keep the screenshot in " << dir << ": " << ec.message();
        }
        return px;
    }

    /// Runs the window until `step` (given the real seconds since it opened) returns true, or
    /// `limit` real seconds pass; true when `step` ended it. It ends by quitting the runtime,
    /// so this is a test's last window.
    bool interact(double limit, const std::function<bool(double)>& step) {
        eng::PlayerOptions opt;
        opt.title = title;
        opt.runSeconds = limit;
        double t = 0;
        bool done = false;
        int code = player->run(opt, [&](double dt) {
            t += dt;
            if (!done && step(t)) {
                done = true;
                rt.quit();
            }
        });
        EXPECT_EQ(code, 0);
        return done;
    }

    /// A real left click at the middle of `r` (window pixels, origin bottom-left).
    bool click(eng::Rect r) {
        return testsupport::clickWindow(title, static_cast<int>(r.x + r.w / 2),
                                        static_cast<int>(r.y + r.h / 2), kHeight);
    }

    bool logged(const std::string& text) const { return logSink->contains(text); }
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }

    bool installed = false;
    eng::RecordingDevice device;
    std::unique_ptr<eng::Runtime> runtime = std::make_unique<eng::Runtime>();
    eng::Runtime& rt = *runtime;
    std::unique_ptr<eng::World> world = std::make_unique<eng::World>(rt);
    std::unique_ptr<PlatformServices> previous;
    std::unique_ptr<sdk::BannerOverlay> banners;
    sdk::AdOverlay ad;
    sdk::ConsentOverlay consentForm;
    std::unique_ptr<eng::Player> player;
    std::string title;
    std::shared_ptr<eng::MemoryLogSink> logSink = std::make_shared<eng::MemoryLogSink>();
};

}  // namespace overlays_test
