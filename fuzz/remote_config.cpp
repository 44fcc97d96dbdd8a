// A remote configuration file, read by the working analytics service when it has no collector.
#include "fuzz_input.h"
#include "sdk/analytics/desktop_analytics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScratchFile config(data, size, "config.json");
    eng::AnalyticsSettings s;
    s.queuePath = config.path() + ".queue";
    s.configFile = config.path();
    s.fullSync = false;
    eng::DesktopAnalytics service(s);
    service.initialize();
    bool received = false;
    service.requestRemoteConfig([&] { received = true; });
    service.update(0.016);
    (void)service.remoteConfigValue("bannerDisplay", "true");
    return 0;
}
