// The game's own start headless: the splash and the loading screen played frame by frame
// until the main scene has started. Their waits run on the frame clock, so this is the whole
// cost a headless run pays for them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/log.h"
#include "scenes/scenes.h"
#include "session/game_session.h"

namespace {

void BM_SplashAndLoadingToTheMainScene(benchmark::State& state) {
    rt::Log::SetEchoToStderr(false);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::SessionOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / "saravento-start-bench";
        o.seed = 1;
        o.inMemoryStore = true;
        o.logToFile = false;
        o.loadFirstScene = false;
        auto session = std::make_unique<app::GameSession>(o);
        state.ResumeTiming();
        rt::Runtime& runtime = session->Runtime();
        runtime.LoadSceneNow(scenes::kSplashScene);
        frames = 0;
        while (runtime.ActiveSceneIndex() != scenes::kMainScene && frames < 3600) {
            runtime.Step(1.0f / 60.0f);
            ++frames;
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SplashAndLoadingToTheMainScene)->Unit(benchmark::kMillisecond);

}  // namespace
