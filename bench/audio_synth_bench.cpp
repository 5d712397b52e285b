// Cost of making the game's sounds: the whole catalogue (a sound device pays for each clip
// the first time it plays it), the theme alone, one colour call, and the sound list a scene
// is built with, whose clips are deferred and so cost next to nothing where nothing is heard.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio.h"
#include "scenes/sound_list.h"
#include "scenes/sound_recipes.h"

namespace {

void BM_WholeCatalogue(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : scenes::SoundClipNames())
            benchmark::DoNotOptimize(scenes::MakeSoundClip(name));
}
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMillisecond);

void BM_Theme(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scenes::MakeSoundClip("ColorGameTheme"));
}
BENCHMARK(BM_Theme)->Unit(benchmark::kMillisecond);

void BM_ColourCall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scenes::MakeSoundClip("Sound_Dilaw"));
}
BENCHMARK(BM_ColourCall)->Unit(benchmark::kMillisecond);

// The longest one-shot effect, the most a first play of an effect can stall a frame.
void BM_WheelSound(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scenes::MakeSoundClip("WheelSound"));
}
BENCHMARK(BM_WheelSound)->Unit(benchmark::kMillisecond);

void BM_SoundListWithDeferredClips(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Sound> sounds = scenes::AuthoredSounds();
        benchmark::DoNotOptimize(sounds.data());
    }
}
BENCHMARK(BM_SoundListWithDeferredClips)->Unit(benchmark::kMicrosecond);

}  // namespace
