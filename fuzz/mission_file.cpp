// The mission file: every text must come back as a book with its faults, never a crash.
#include "fuzz_input.h"
#include "missions/mission_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MissionBookData book = parseMissionBook(fuzz::text(data, size), "fuzz.json");
    for (const auto& m : book.missions)
        if (m.playable && m.steps.empty()) __builtin_trap();  // a mission without steps plays
    return 0;
}
