#pragma once
// One set of stand-ins on a shared pump, with a trace that tests read back in order.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "sdk/common/ad_screen.h"
#include "sdk/common/key_value_store.h"
#include "sdk/common/pump.h"
#include "sdk/common/settings.h"
#include "sdk/consent/consent_standin.h"
#include "sdk/mobileads/mobile_ads_standin.h"
#include "sdk/secondaryads/secondary_ads_standin.h"

namespace sdk_test {

struct Stage {
    Stage() {
        eng::log::addSink(logSink);
        screen.setApplicationPauseHook(
            [this](bool paused) { trace.push_back(paused ? "app paused" : "app resumed"); });
    }
    ~Stage() { eng::log::removeSink(logSink); }

    /// Pumps `seconds` of real time in frames of `frame` seconds.
    void run(double seconds, double frame = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += frame) pump.update(frame);
    }
    void frame() { pump.update(0.0); }

    std::shared_ptr<eng::MemoryLogSink> logSink = std::make_shared<eng::MemoryLogSink>();
    std::vector<std::string> trace;
    sdk::StandInSettings settings;
    sdk::SdkPump pump;
    sdk::AdScreen screen{pump, settings};
    sdk::MemoryKeyValueStore store;
    sdk::MobileAdsStandIn ads{pump, screen, settings};
    sdk::SecondaryAdsStandIn secondary{pump, screen, settings};
};

}  // namespace sdk_test
