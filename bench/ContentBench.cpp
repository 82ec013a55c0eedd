// Start-up cost of the procedural content: every mesh, every sound clip and music track.
#include <benchmark/benchmark.h>

#include "content/MeshLibrary.h"
#include "content/MusicTracks.h"
#include "content/SoundLibrary.h"

namespace {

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
        benchmark::DoNotOptimize(library.musicTrack(0));
    }
}
BENCHMARK(BuildSoundLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BuildOneMusicTrack(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::makeMusicTrack(0));
}
BENCHMARK(BuildOneMusicTrack)->Unit(benchmark::kMillisecond);

}  // namespace
