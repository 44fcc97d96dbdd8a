// A preference store file as the game finds it on disk: opened, read back, written once.
#include "engine/prefs/prefs.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScratchFile file(data, size, "prefs.sqlite");
    auto store = eng::PrefStore::open(file.path());
    for (const auto& e : store->entries()) (void)store->getFloat(e.key);
    store->setInt("Mission", 3);
    if (store->getInt("Mission") != 3) __builtin_trap();
    return 0;
}
