#pragma once
// A runtime with its own platform services (recording analytics, in-memory preferences) and
// the log captured, for every services test; newPlatform() restarts the app's services.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "game/support/game_services.h"
#include "sdk/analytics/recording_analytics.h"
#include "services/byte_brew_analytics.h"
#include "services/byte_brew_connection.h"
#include "services/mob_ads_network.h"
#include "services/platform_services.h"
#include "services/service_objects.h"

namespace services_test {

class ServicesTest : public ::testing::Test, protected test_support::GameServices {
  protected:
    void SetUp() override { startServices(rt, device); }
    void newPlatform() { GameServices::newPlatform(rt); }
    void TearDown() override {
        stopLogging();
        // Components hold SDK objects (forms, ads) that need the stand-ins: objects go first.
        platform().detach();
        runtime.reset();
        restorePlatform();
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
};

}  // namespace services_test
