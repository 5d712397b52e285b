// Cost of the runtime's frame: a scene of the main scene's size (a few thousand objects, a
// few hundred components that update every frame), stepped one frame per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The smallest useful Update: one counter, so the frame cost is the runtime's own.
class Ticker : public rt::Component {
public:
    void Update() override { ++ticks; }
    std::uint64_t ticks = 0;
};

// `roots` x `children` objects; every `every`-th object carries a ticker.
std::vector<Ticker*> BuildTree(rt::Runtime& runtime, int roots, int children, int every) {
    std::vector<Ticker*> tickers;
    int n = 0;
    for (int r = 0; r < roots; ++r) {
        rt::SceneObject& root = runtime.Create("Root" + std::to_string(r));
        if (n++ % every == 0) tickers.push_back(&root.AddComponent<Ticker>());
        for (int c = 1; c < children; ++c) {
            rt::SceneObject& child = runtime.Create("Child" + std::to_string(c), &root);
            if (n++ % every == 0) tickers.push_back(&child.AddComponent<Ticker>());
        }
    }
    return tickers;
}

void BM_FrameWithManyObjects(benchmark::State& state) {
    rt::Runtime runtime;
    const std::vector<Ticker*> tickers =
        BuildTree(runtime, 40, 50, 4);  // 2,000 objects, 500 tickers
    runtime.Step(kFrame);               // past Start
    for (auto _ : state) runtime.Step(kFrame);
    benchmark::DoNotOptimize(tickers.front()->ticks);
    state.counters["objects"] = 2000;
    state.counters["components"] = static_cast<double>(tickers.size());
}
BENCHMARK(BM_FrameWithManyObjects)->Unit(benchmark::kMicrosecond);

rt::Routine Pulse(double seconds, std::uint64_t& pulses) {
    for (;;) {
        co_await rt::WaitForSeconds{seconds};
        ++pulses;
    }
}

// The same scene with a timed sequence on every ticker, most of them waiting.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    rt::Runtime runtime;
    const std::vector<Ticker*> tickers = BuildTree(runtime, 40, 50, 4);
    std::uint64_t pulses = 0;
    for (std::size_t i = 0; i < tickers.size(); ++i)
        tickers[i]->StartRoutine(Pulse(0.5 + 0.01 * static_cast<double>(i % 50), pulses));
    runtime.Step(kFrame);
    for (auto _ : state) runtime.Step(kFrame);
    benchmark::DoNotOptimize(pulses);
    state.counters["routines"] = static_cast<double>(runtime.RunningRoutineCount());
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Unit(benchmark::kMicrosecond);

// Hiding and showing a panel of 50 objects with a few components, as a screen change does.
void BM_HideAndShowSubtree(benchmark::State& state) {
    rt::Runtime runtime;
    BuildTree(runtime, 40, 50, 4);
    rt::SceneObject& panel = *runtime.Roots().front();
    runtime.Step(kFrame);
    for (auto _ : state) {
        panel.SetActive(false);
        panel.SetActive(true);
    }
}
BENCHMARK(BM_HideAndShowSubtree)->Unit(benchmark::kMicrosecond);

}  // namespace
