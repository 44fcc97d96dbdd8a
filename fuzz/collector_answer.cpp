// What a collector answers to a configuration request.
#include "fuzz_input.h"
#include "sdk/analytics/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::RemoteValues values;
    const std::string problem = eng::parseRemoteValues(fuzz::text(data, size), values);
    if (!problem.empty() && !values.empty()) __builtin_trap();  // a refused answer left values
    return 0;
}
