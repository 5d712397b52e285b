// Cost of the mixdown that --audio-out writes: ten seconds of a round's sound (the theme and
// a few effects ringing over it) mixed frame by frame, as a headless run mixes it.
#include <benchmark/benchmark.h>

#include "platform/audio_mix.h"
#include "platform/time.h"
#include "scenes/sound_recipes.h"

namespace {

void BM_MixdownTenSecondsOfARound(benchmark::State& state) {
    const rt::ClipRef theme = scenes::SoundClip("ColorGameTheme");
    const rt::ClipRef effects[] = {scenes::SoundClip("GiftShake"), scenes::SoundClip("Cash"),
                                   scenes::SoundClip("Notification"),
                                   scenes::SoundClip("TickReward")};
    // Made once, outside the measure, as the first play of each would make it.
    theme->Samples();
    for (const rt::ClipRef& e : effects) e->Samples();
    for (auto _ : state) {
        rt::Time::ResetForNewRun();
        rt::MixingAudioBackend mix;
        mix.Play(1, theme, 0.5f, 1, true, 1.0965f);
        for (int frame = 1; frame <= 600; ++frame) {
            rt::Time::BeginFrame(1.0f / 60.0f);
            // An effect starts every half second, on channels of its own.
            if (frame % 30 == 0)
                mix.Play(2 + frame / 30 % 4, effects[frame / 30 % 4], 0.4f, 1, false, 1.0965f);
            mix.CatchUp();
        }
        benchmark::DoNotOptimize(mix.Mixed().data());
    }
}
BENCHMARK(BM_MixdownTenSecondsOfARound)->Unit(benchmark::kMillisecond);

}  // namespace
