#pragma once
// What the game's component tests start from: in-memory preferences, fresh platform services
// with the analytics recorder, attached to the test's runtime, and the log captured (printed
// when the test failed).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "sdk/analytics/recording_analytics.h"
#include "services/platform_services.h"

namespace test_support {

class GameServices {
  public:
    void startServices(eng::Runtime& rt, eng::RecordingDevice& device) {
        eng::setPrefs(eng::PrefStore::inMemory());
        rt.setDevice(&device);
        previous_ = installPlatform(nullptr);
        newPlatform(rt);
        eng::log::addSink(logSink);
    }
    /// Fresh services, as after a restart of the app.
    void newPlatform(eng::Runtime& rt) {
        auto recorder = std::make_unique<eng::RecordingAnalytics>();
        recording = recorder.get();
        PlatformOptions options;
        options.analytics = std::move(recorder);
        installPlatform(std::make_unique<PlatformServices>(std::move(options)));
        platform().attach(rt);
    }
    void stopLogging() {
        eng::log::removeSink(logSink);
        if (::testing::Test::HasFailure())
            for (auto& l : logSink->lines) std::printf("  log: %s\n", l.text.c_str());
    }
    /// Puts back the services found at startServices; components holding SDK objects must be gone.
    void restorePlatform() { installPlatform(std::move(previous_)); }

    std::size_t logCount(const std::string& text) const { return logSink->count(text); }
    bool logged(const std::string& text) const { return logSink->contains(text); }

    eng::RecordingAnalytics* recording = nullptr;
    std::shared_ptr<eng::MemoryLogSink> logSink = std::make_shared<eng::MemoryLogSink>();

  private:
    std::unique_ptr<PlatformServices> previous_;
};

}  // namespace test_support
