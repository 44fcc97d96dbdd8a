// An analytics queue file as the game finds it: opened (and repaired when it must be), read,
// appended to.
#include "fuzz_input.h"
#include "sdk/analytics/event_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScratchFile file(data, size, "analytics.sqlite");
    std::string error, repaired;
    auto queue = eng::EventQueue::open(file.path(), false, error, &repaired);
    if (!queue) return 0;
    std::vector<eng::QueuedEvent> batch;
    if (queue->readOldest(50, batch, error) && !batch.empty())
        (void)queue->quarantine(batch.front().seq, "fuzz", error);
    (void)queue->append({0, "00000000000000000000000000000000", "fuzz", "{}", 1}, error);
    (void)queue->count();
    return 0;
}
