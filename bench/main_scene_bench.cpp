// Start-up of the main scene headless (from the load request to the first frame after Start)
// and the cost of an idle frame of it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "session/game_session.h"
#include "scenes/scenes.h"

namespace {

app::SessionOptions BenchOptions() {
    app::SessionOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "saravento-bench";
    o.seed = 1;
    o.inMemoryStore = true;
    o.logToFile = false;
    o.loadFirstScene = false;
    return o;
}

void BM_MainSceneStartUp(benchmark::State& state) {
    app::GameSession session(BenchOptions());
    for (auto _ : state) {
        session.Runtime().LoadScene(scenes::kMainScene);
        session.Runtime().Step(1.0f / 60.0f);  // builds the scene and runs Start
        session.Runtime().Step(1.0f / 60.0f);  // the first frame after Start
    }
    state.counters["roots"] = static_cast<double>(session.Runtime().Roots().size());
}
BENCHMARK(BM_MainSceneStartUp)->Unit(benchmark::kMillisecond);

void BM_MainSceneIdleFrame(benchmark::State& state) {
    app::GameSession session(BenchOptions());
    session.Runtime().LoadSceneNow(scenes::kMainScene);
    session.Runtime().Step(1.0f / 60.0f);
    for (auto _ : state) session.Runtime().Step(1.0f / 60.0f);
    state.counters["roots"] = static_cast<double>(session.Runtime().Roots().size());
}
BENCHMARK(BM_MainSceneIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
