// The ad, consent and analytics stand-ins' settings file (--ads-settings).
#include "fuzz_input.h"
#include "sdk/common/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sdk::StandInSettings settings;
    auto problems = sdk::applySettingsJson(settings, fuzz::text(data, size), "fuzz.json");
    for (const auto& p : problems)
        if (p.size() > 1000) __builtin_trap();  // a message that quotes the input at length
    (void)sdk::settingsJson(settings);
    return 0;
}
