// Cost of the tweening library in a frame: many endless pulses stepped at once, and pausing
// and resuming one target's tweens among them (what a gift does when it becomes due).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace {

std::vector<rt::SceneObject*> Pulsing(rt::Runtime& runtime, int count) {
    std::vector<rt::SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
        rt::SceneObject& o = runtime.Create("Button" + std::to_string(i));
        rt::Tweens::ScaleTo(o, {1.1f, 1.1f, 1.1f}, 0.5f)
            .SetEase(rt::Ease::InOutSine)
            .SetLoops(-1, rt::LoopType::Yoyo);
        objects.push_back(&o);
    }
    return objects;
}

void BM_TweenStep(benchmark::State& state) {
    rt::Runtime runtime;
    Pulsing(runtime, static_cast<int>(state.range(0)));
    for (auto _ : state) rt::Tweens::Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenStep)->Arg(10)->Arg(100)->Arg(1000);

void BM_TweenPauseAndPlayOneTarget(benchmark::State& state) {
    rt::Runtime runtime;
    const auto objects = Pulsing(runtime, static_cast<int>(state.range(0)));
    rt::SceneObject& target = *objects[objects.size() / 2];
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt::Tweens::Pause(target));
        benchmark::DoNotOptimize(rt::Tweens::Play(target));
    }
}
BENCHMARK(BM_TweenPauseAndPlayOneTarget)->Arg(10)->Arg(1000);

}  // namespace
