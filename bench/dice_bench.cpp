// The cost of a frame of the main scene while a dice table plays with its three dice tumbling:
// the physics step and every component's frame work (the round controller's evaluation, the
// dice reading, the idle watch, the arm, the desk and the flow controller).
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>

#include "flow/ui_manager.h"
#include "session/game_session.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A throw's dice settle in about two seconds; they are thrown again well before they sleep.
constexpr int kFramesPerLaunch = 75;

app::SessionOptions BenchOptions() {
    app::SessionOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "saravento-dice-bench";
    o.seed = 3;
    o.inMemoryStore = true;
    o.logToFile = false;
    // The benchmarks play at the table; the game's own start passes the splash first.
    o.startScene = scenes::kMainScene;
    return o;
}

void Press(rt::Runtime& rt, const std::string& path) {
    if (rt::SceneObject* o = rt.Find(path))
        if (auto* b = o->GetComponent<rt::Button>()) b->Click();
}

// Opens the table, throws, and runs until the dice are read (the round plays).
bool StartPlaying(rt::Runtime& rt, const std::string& table, const std::string& card) {
    rt.Step(kFrame);
    Press(rt, "Canvas_Menu/TablePanel/" + card);
    Press(rt, "Canvas_Menu/Mode" + table + "/BtnPlay");
    rt.Step(kFrame);
    Press(rt, table + "InfoCanvas/Card/BtnClose");
    rt.Step(kFrame);
    Press(rt, table + "Canvas/BtnSpin");
    for (int i = 0; i < 600 && UIManager::instance->GetGameState() != GameState::Playing; ++i)
        rt.Step(kFrame);
    return UIManager::instance->GetGameState() == GameState::Playing;
}

// Throws the three bodies down the chute again, each with its own spin.
void Launch(const std::array<rt::Rigidbody*, 3>& bodies, rt::Vec3 origin, int round) {
    for (std::size_t i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i) - 1.0f;
        bodies[i]->SetPositionAndRotation(
            origin + rt::Vec3{k * 1.6f, 3.4f, 3.5f},
            rt::Quat::AngleAxis(static_cast<float>(round * 37 % 90), {1, 1, 0}));
        bodies[i]->SetVelocity({k * 0.8f, 0.5f, -3.0f});
        bodies[i]->SetAngularVelocity({3.0f + k, 2.0f * k, 1.5f});
    }
}

template <class Manager, class Die>
void FrameWithDiceTumbling(benchmark::State& state, const std::string& table,
                           const std::string& card, rt::Vec3 origin,
                           std::array<Die*, 3> Manager::*dice) {
    app::GameSession session(BenchOptions());
    rt::Runtime& rt = session.Runtime();
    if (!StartPlaying(rt, table, card) || !Manager::Instance) {
        state.SkipWithError("the table did not start playing");
        return;
    }
    std::array<rt::Rigidbody*, 3> bodies{};
    for (std::size_t i = 0; i < 3; ++i) bodies[i] = (Manager::Instance->*dice)[i]->Body();
    int frame = 0;
    int round = 0;
    Launch(bodies, origin, round);
    for (auto _ : state) {
        if (++frame % kFramesPerLaunch == 0) {
            state.PauseTiming();
            Launch(bodies, origin, ++round);
            state.ResumeTiming();
        }
        rt.Step(kFrame);
    }
    state.counters["playing"] = UIManager::instance->GetGameState() == GameState::Playing ? 1 : 0;
}

void BM_RivodOzozFrameThreeDiceTumbling(benchmark::State& state) {
    FrameWithDiceTumbling(state, "ColorGame", "BtnColorGame", {0, 0, 0},
                          &ColorGameManager::colorDices);
}
BENCHMARK(BM_RivodOzozFrameThreeDiceTumbling)->Unit(benchmark::kMicrosecond);

void BM_PasiFrameThreeDiceTumbling(benchmark::State& state) {
    FrameWithDiceTumbling(state, "Pasi", "BtnPasiGame", {100, 0, 0},
                          &NumberGameManager::numberDices);
}
BENCHMARK(BM_PasiFrameThreeDiceTumbling)->Unit(benchmark::kMicrosecond);

}  // namespace
