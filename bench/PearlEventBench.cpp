// What a pearl's analytics event costs the frame: "GET_PERL" sent through the facade, its provider
// and the analytics service of a booted game, once the service is ready. The frame only queues it;
// the service's writer thread stores it. Counted: the C++ allocations of the main thread per event
// (goal 0). Run under callgrind with --separate-threads=yes (scripts/figures-frame), the main
// thread's dump "pearl-events" holds the instructions of kEvents events.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "AllocationCount.h"
#include "FAnalytics/FAnalytics.h"
#include "app/running/Game.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

namespace {

constexpr int kEvents = 50;  // fewer than the service's ring holds: a frame has one or two

void PearlEvent(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "pearlsea-pearl-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("no scratch folder");
    {
        app::Options options;
        options.headless = true;
        options.seed = 7;
        options.prefsPath = folder + "/p.db";
        options.analyticsPath = folder + "/a.db";
        app::Game game(options);
        std::string error;
        if (!game.boot(error)) throw std::runtime_error(error);
        game.engine().console().setEcho(false);
        // Frames until the facade forwards: the service's check answers from a thread of its own.
        for (int frame = 0; frame < 600 && !(FAnalytics::Instance && FAnalytics::Instance->isAnalyticInitialized);
             ++frame) {
            game.frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!FAnalytics::Instance || !FAnalytics::Instance->isAnalyticInitialized) {
            state.SkipWithError("the analytics facade never became ready");
            return;
        }
        FAnalytics& facade = *FAnalytics::Instance;
        facade.LogEvent("GET_PERL", "count", 1, false);  // the first event finds the service's slots
        int count = 1;
        long allocations = 0, events = 0;
        const bool trace = std::getenv("PEARLSEA_TRACE_ALLOCATIONS") != nullptr;
        for (auto _ : state) {
            const long before = gameAllocationCount();
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            traceAllocations(trace);
            for (int i = 0; i < kEvents; ++i) facade.LogEvent("GET_PERL", "count", ++count, false);
            traceAllocations(false);
            CALLGRIND_DUMP_STATS_AT("pearl-events");
            allocations += gameAllocationCount() - before;
            events += kEvents;
            // Stored before the next batch, so the ring stays as a frame's few events find it.
            game.analytics().storeQueued();
        }
        state.counters["events"] = static_cast<double>(events);
        state.counters["events_per_batch"] = kEvents;
        state.counters["game_allocs_per_event"] = events ? static_cast<double>(allocations) / events : 0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(PearlEvent)->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace
