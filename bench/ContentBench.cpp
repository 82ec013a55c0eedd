// Start-up cost of the procedural content: every mesh, every sound clip and music track.
#include <benchmark/benchmark.h>

#include "content/MeshLibrary.h"
#include "content/MusicTracks.h"
#include "content/SoundLibrary.h"

namespace {

// Both building and destroying the library fall inside the timed loop. DoNotOptimize keeps the
// compiler from dropping work whose result is not used.
void BuildMeshLibrary(benchmark::State& state) {
    for (auto _ : state) {
        content::MeshLibrary library;
        benchmark::DoNotOptimize(library.fish());
    }
}
BENCHMARK(BuildMeshLibrary)->Unit(benchmark::kMillisecond);

void BuildSoundLibrary(benchmark::State& state) {
    for (auto _ : state) {
        content::SoundLibrary library;
        // Asking every clip and track for its samples means that work put off until first use
        // would be timed too.
        for (const auto& clip : library.clips()) benchmark::DoNotOptimize(clip->samples().data());
        for (const auto& track : library.music()) benchmark::DoNotOptimize(track->samples().data());
    }
}
BENCHMARK(BuildSoundLibrary)->Unit(benchmark::kMillisecond);

void BuildOneMusicTrack(benchmark::State& state) {
    // The returned track is a temporary that lives until the end of the statement, so it is freed
    // within the iteration.
    for (auto _ : state) benchmark::DoNotOptimize(content::makeMusicTrack(0)->samples().data());
}
BENCHMARK(BuildOneMusicTrack)->Unit(benchmark::kMillisecond);

}  // namespace
