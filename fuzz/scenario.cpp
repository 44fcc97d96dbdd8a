// Scenario scripts: parsed first, so a bad line is an error with its number, never a crash.
#include "engine/runtime/runtime.h"
#include "engine/scenario/scenario.h"
#include "fuzz_input.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Runtime rt;
    std::ostringstream out;
    eng::ScenarioRunner runner(rt, out);
    (void)runner.load(fuzz::text(data, size), "fuzz");
    return 0;
}
