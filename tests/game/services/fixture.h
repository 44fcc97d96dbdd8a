#pragma once
// A runtime with its own platform services (recording analytics, in-memory preferences) and
// the log captured, for every services test.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "sdk/analytics/recording_analytics.h"
#include "services/byte_brew_analytics.h"
#include "services/byte_brew_connection.h"
#include "services/mob_ads_network.h"
#include "services/platform_services.h"
#include "services/service_objects.h"

namespace services_test {

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::setPrefs(eng::PrefStore::inMemory());
        rt.setDevice(&device);
        previous = installPlatform(nullptr);
        newPlatform();
        eng::log::addSink(logSink);
    }
    /// Fresh services, as after a restart of the app (the consent decision on record is read
    /// again from the preferences).
    void newPlatform() {
        auto recorder = std::make_unique<eng::RecordingAnalytics>();
        recording = recorder.get();
        PlatformOptions options;
        options.analytics = std::move(recorder);
        installPlatform(std::make_unique<PlatformServices>(std::move(options)));
        platform().attach(rt);
    }
    void TearDown() override {
        eng::log::removeSink(logSink);
        if (HasFailure())
            for (auto& l : logSink->lines) std::printf("  log: %s\n", l.text.c_str());
        // Components hold SDK objects (forms, ads) that need the stand-ins: objects go first.
        platform().detach();
        runtime.reset();
        installPlatform(std::move(previous));
    }

    /// Frames of 1/60 s covering `seconds` of real time.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) rt.frame(1.0 / 60);
    }
    void frame() { rt.frame(1.0 / 60); }

    sdk::StandInSettings& settings() { return platform().settings(); }
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }

    /// The service objects, started, with the remote configuration delivered when `remote` is
    /// given (the switches then follow it).
    void buildServices(const ServiceObjectSettings& s = {}) {
        buildServiceObjects(rt, s);
        frame();
    }

    std::size_t logCount(const std::string& text) const { return logSink->count(text); }
    bool logged(const std::string& text) const { return logSink->contains(text); }
    /// Lines that begin with `prefix`.
    std::size_t countStarting(const std::string& prefix) const {
        std::size_t n = 0;
        for (auto& l : logSink->lines) n += l.text.rfind(prefix, 0) == 0;
        return n;
    }
    /// Lines that contain `part`, in order.
    std::vector<std::string> linesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (auto& l : logSink->lines)
            if (l.text.find(part) != std::string::npos) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> adEventProviders() const {
        std::vector<std::string> out;
        for (auto& c : recording->calls)
            if (c.kind == eng::RecordingAnalytics::Kind::Ad) out.push_back(c.provider);
        return out;
    }

    eng::RecordingDevice device;
    std::unique_ptr<eng::Runtime> runtime = std::make_unique<eng::Runtime>();
    eng::Runtime& rt = *runtime;
    eng::RecordingAnalytics* recording = nullptr;
    std::shared_ptr<eng::MemoryLogSink> logSink = std::make_shared<eng::MemoryLogSink>();
    std::unique_ptr<PlatformServices> previous;
};

}  // namespace services_test
