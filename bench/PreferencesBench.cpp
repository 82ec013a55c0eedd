// Writes and reads per second on the SQLite preferences store (WAL, synchronous=FULL, one
// transaction per write), next to the memory store for scale. Figures only; nothing is asserted.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/MemoryPreferences.h"
#include "platform/core/SqlitePreferences.h"

namespace {

// A store in a fresh temporary directory, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pearlsea-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        store_ = platform::SqlitePreferences::open((dir_ / "prefs.db").string(), nullptr);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    platform::Preferences& store() { return *store_; }
    explicit operator bool() const { return store_ != nullptr; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<platform::SqlitePreferences> store_;
};

void SqliteSetInt(benchmark::State& state) {
    BenchStore bench;
    if (!bench) return state.SkipWithError("no store");
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().setInt("USER_ADS_INTERSTITIAL_SHOW", ++value));
    state.SetItemsProcessed(state.iterations());
}
// Writes wait on the disk: rates in wall-clock time.
BENCHMARK(SqliteSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SqliteSetString(benchmark::State& state) {
    BenchStore bench;
    if (!bench) return state.SkipWithError("no store");
    // A new value each time: SQLite skips rewriting a row that would not change.
    int won = 0;
    for (auto _ : state) {
        const std::string text = "{\"levels\":[20," + std::to_string(++won % 1000) + ",0,0,0]}";
        benchmark::DoNotOptimize(bench.store().setString("AvailLevel", text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SqliteSetString)->Unit(benchmark::kMicrosecond)->UseRealTime();

void SqliteGetInt(benchmark::State& state) {
    BenchStore bench;
    if (!bench) return state.SkipWithError("no store");
    bench.store().setInt("LEVEL_CURRENT", 7);
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().getInt("LEVEL_CURRENT"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SqliteGetInt);

void SqliteGetString(benchmark::State& state) {
    BenchStore bench;
    if (!bench) return state.SkipWithError("no store");
    bench.store().setString("AvailLevel", "{\"levels\":[20,13,0,0,0]}");
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().getString("AvailLevel"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SqliteGetString);

// A game frame's reads: the frame hook, then the reads one frame makes (the trace reads two, a
// pickup one more); another process's change is looked for at the first of them.
void SqliteFrameOfThreeReads(benchmark::State& state) {
    BenchStore bench;
    if (!bench) return state.SkipWithError("no store");
    bench.store().setInt("LEVEL_CURRENT", 7);
    bench.store().setInt("CHAPTER_CURRENT", 2);
    for (auto _ : state) {
        bench.store().writeHeldWhenDue();
        benchmark::DoNotOptimize(bench.store().getInt("CHAPTER_CURRENT"));
        benchmark::DoNotOptimize(bench.store().getInt("LEVEL_CURRENT"));
        benchmark::DoNotOptimize(bench.store().getInt("SFX"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SqliteFrameOfThreeReads);

void MemorySetInt(benchmark::State& state) {
    platform::MemoryPreferences store;
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.setInt("USER_ADS_INTERSTITIAL_SHOW", ++value));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MemorySetInt);

}  // namespace
