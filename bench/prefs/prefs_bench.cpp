// Durable writes per second and the cost of the per-frame cached reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/prefs/prefs.h"

namespace {

// A store in a fresh folder under $TMPDIR (or /tmp), removed afterwards. Set TMPDIR to measure
// the disk the game will really use.
class ScratchStore {
  public:
    ScratchStore() {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp replaces the six X characters in place, so it needs this writable string; dir_
        // is set only if the folder was made. An empty TMPDIR counts as unset.
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/prefs_bench_XXXXXX";
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
        store = eng::PrefStore::open(dir_ / "prefs.sqlite");
    }
    ~ScratchStore() {
        // The store is closed before its folder is deleted. The error_code overload below reports
        // failure without throwing, as a destructor must not let an exception out.
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
    std::unique_ptr<eng::PrefStore> store;
};

// Roughly the game's own key set.
std::vector<std::string> gameKeys() {
    std::vector<std::string> keys = {"Mission",     "startingpopup", "IsFirst", "Day",
                                     "IsFirstTime", "Music",         "Volume",  "Vibration",
                                     "Levels",      "Pebbles",       "Ballon",  "Sound"};
    for (int n = 0; n < 20; ++n) keys.push_back("MainButton" + std::to_string(n));
    return keys;
}

// Numbers the 32 keys from 1 in the order of gameKeys, so "Mission" holds 1 and "MainButton19"
// holds 32.
void fill(eng::PrefStore& store) {
    int n = 0;
    for (const auto& key : gameKeys()) store.setInt(key, ++n);
}

void BM_DurableWrite(benchmark::State& state) {
    ScratchStore s;
    // A store that is not on file would never wait for the disk, and its timings would mean
    // nothing here.
    if (!s.store->persistent()) {
        state.SkipWithError("store did not open on file");
        return;
    }
    fill(*s.store);
    const auto keys = gameKeys();
    int value = 0;
    std::size_t k = 0;
    for (auto _ : state) {
        s.store->setInt(keys[k], ++value);
        k = (k + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time: the cost is the wait for the disk, not CPU.
BENCHMARK(BM_DurableWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Keeps the disk busy: 4 MiB written and synced, over and over, beside the store.
class BusyDisk {
  public:
    explicit BusyDisk(const std::filesystem::path& dir) : file_(dir / "busy.bin") {
        // Started in the constructor body, when stop_ and file_ are already initialised, because
        // the thread uses both at once.
        thread_ = std::thread([this] {
            std::vector<char> block(4 << 20, 'x');
            while (!stop_) {
                // O_TRUNC restarts the file each round, so it never grows past 4 MiB however long
                // the run lasts.
                int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0) return;
                if (::write(fd, block.data(), block.size()) < 0) stop_ = true;
                ::fdatasync(fd);
                ::close(fd);
            }
        });
    }
    ~BusyDisk() {
        // The flag must be set before the join, or the loop would not end. The join can still wait
        // for the write and sync in progress.
        stop_ = true;
        thread_.join();
    }

  private:
    std::filesystem::path file_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a write costs the calling thread, as percentiles over single writes; range 0 on a quiet
// disk, 1 beside another writer that keeps it busy.
void BM_WriteLatency(benchmark::State& state) {
    ScratchStore s;
    if (!s.store->persistent()) {
        state.SkipWithError("store did not open on file");
        return;
    }
    fill(*s.store);
    // Declared after s and so destroyed first: the writer has stopped before ScratchStore removes
    // the folder it writes into.
    std::unique_ptr<BusyDisk> busy;
    if (state.range(0)) busy = std::make_unique<BusyDisk>(s.dir_);
    const auto keys = gameKeys();
    std::vector<double> us;
    // Room for 1048576 samples, so the vector does not regrow during the loop until that many
    // writes have been made.
    us.reserve(1 << 20);
    int value = 0;
    std::size_t k = 0;
    for (auto _ : state) {
        // The two clock reads enclose setInt alone; storing the sample falls outside it, though
        // inside the benchmark's own time.
        auto t0 = std::chrono::steady_clock::now();
        s.store->setInt(keys[k], ++value);
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        k = (k + 1) % keys.size();
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) {
        // Needs sorted, non-empty samples, and truncates to an index without interpolating. With
        // 1000 samples, 0.99 * 999 = 989.01 picks element 989.
        return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}
BENCHMARK(BM_WriteLatency)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(2);

void BM_UnchangedWrite(benchmark::State& state) {
    ScratchStore s;
    fill(*s.store);
    // fill already gave "Mission" the value 1 because it is the first key, so each iteration
    // stores what is there. Reordering gameKeys would make the first one a real change.
    for (auto _ : state) s.store->setInt("Mission", 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnchangedWrite);

void BM_CachedRead(benchmark::State& state) {
    ScratchStore s;
    fill(*s.store);
    // Replaces the integer from fill with a float, so one read in four below asks for an int from
    // a key last written as a float.
    s.store->setFloat("Music", 0.5f);
    const std::string_view keys[] = {"Mission", "Music", "Vibration", "MainButton7"};
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store->getInt(keys[k]));
        // The mask wraps the index only because there are four keys; a count that is not a power
        // of two needs a modulo.
        k = (k + 1) & 3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedRead);

void BM_CachedReadAbsent(benchmark::State& state) {
    ScratchStore s;
    fill(*s.store);
    for (auto _ : state) benchmark::DoNotOptimize(s.store->getFloat("NeverWritten"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedReadAbsent);

void BM_OpenExisting(benchmark::State& state) {
    ScratchStore s;
    fill(*s.store);
    // Copied out while the store is still open, since the next line destroys it. Each store opened
    // in the loop is destroyed within its iteration, so closing is timed as well.
    const std::string path = s.store->path();
    s.store.reset();
    for (auto _ : state) benchmark::DoNotOptimize(eng::PrefStore::open(path));
}
BENCHMARK(BM_OpenExisting)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
