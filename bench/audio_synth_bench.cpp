// Cost of making the game's sounds at start-up: the whole catalogue (the first main scene
// pays for it once), the theme alone, and one colour call. The budget is well under 200 ms
// for everything in an unoptimised build.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio_synth.h"

namespace {

void BM_WholeCatalogue(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : rt::SynthesizedClipNames())
            benchmark::DoNotOptimize(rt::SynthesizeClip(name));
}
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMillisecond);

void BM_Theme(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rt::SynthesizeClip("ColorGameTheme"));
}
BENCHMARK(BM_Theme)->Unit(benchmark::kMillisecond);

void BM_ColourCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rt::SynthesizeClip("Sound_Dilaw"));
}
BENCHMARK(BM_ColourCall)->Unit(benchmark::kMillisecond);

}  // namespace
