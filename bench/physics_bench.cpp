// Cost of one physics step of a dice table: three dice tumbling in a walled tray, thrown again
// whenever they have all come to rest, so every step measured is a step of a live throw.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/physics.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace {

using rt::BoxCollider;
using rt::PhysicMaterial;
using rt::PhysicsWorld;
using rt::Quat;
using rt::Rigidbody;
using rt::SceneObject;
using rt::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// The object gets a collider but no Rigidbody, so it stays where it is placed and the dice bounce
// off it.
SceneObject& StaticBox(rt::Runtime& runtime, const char* name, Vec3 position, Vec3 size) {
    SceneObject& box = runtime.Create(name);
    box.SetLocalPosition(position);
    box.AddComponent<BoxCollider>(size);
    return box;
}

// Dice 0, 1 and 2 start at x -3, -1.5 and 0, close to the south wall, and fly towards the north
// one. The turn, velocity and spin come from the shared random stream, so an extra draw anywhere
// changes the throws that follow.
void Throw(Rigidbody& die, int index) {
    const float x = -3.0f + 1.5f * static_cast<float>(index);
    die.SetPositionAndRotation(
        {x, 2.0f, -3.0f},
        Quat::Euler(rt::Random::Range(0.0f, 360.0f), rt::Random::Range(0.0f, 360.0f), 0.0f));
    die.SetVelocity({rt::Random::Range(-2.0f, 2.0f), 2.0f, rt::Random::Range(4.0f, 7.0f)});
    die.SetAngularVelocity({rt::Random::Range(-8.0f, 8.0f), rt::Random::Range(-8.0f, 8.0f),
                            rt::Random::Range(-8.0f, 8.0f)});
}

void BM_PhysicsStepThreeDice(benchmark::State& state) {
    rt::Runtime runtime;
    // Seeded before the first throw, so each run of the benchmark draws the same series of throws.
    rt::Random::Seed(7);
    PhysicsWorld& world = PhysicsWorld::Of(runtime);
    world.SetGravity({0, -14.15f, 0});
    // The board's top lies at y 0 (centre -0.5, height 1). The walls stand on it up to y 3, with
    // their inner faces 5.75 from the centre.
    StaticBox(runtime, "Board", {0, -0.5f, 0}, {12, 1, 12});
    StaticBox(runtime, "WallNorth", {0, 1.5f, 6}, {12, 3, 0.5f});
    StaticBox(runtime, "WallSouth", {0, 1.5f, -6}, {12, 3, 0.5f});
    StaticBox(runtime, "WallEast", {6, 1.5f, 0}, {0.5f, 3, 12});
    StaticBox(runtime, "WallWest", {-6, 1.5f, 0}, {0.5f, 3, 12});

    auto material = PhysicMaterial::Make(0.32f);
    std::array<Rigidbody*, 3> dice{};
    for (int i = 0; i < 3; ++i) {
        SceneObject& die = runtime.Create("Die" + std::to_string(i + 1));
        die.SetLayer(8 + i);
        die.AddComponent<BoxCollider>().material = material;
        dice[static_cast<std::size_t>(i)] = &die.AddComponent<Rigidbody>();
        Throw(*dice[static_cast<std::size_t>(i)], i);
    }

    // Starts at one because the loop above has already thrown the dice, which also keeps the
    // division below from dividing by zero.
    std::int64_t throws = 1;
    for (auto _ : state) {
        // Steps the physics world directly, so no other frame work of the runtime is timed.
        world.FixedStep(kStep);
        bool allAsleep = true;
        for (Rigidbody* die : dice) allAsleep = allAsleep && die->IsSleeping();
        if (allAsleep) {
            for (int i = 0; i < 3; ++i) Throw(*dice[static_cast<std::size_t>(i)], i);
            ++throws;
        }
    }
    state.counters["throws"] = static_cast<double>(throws);
    // An average: 900 steps over 5 throws give 180. The last throw counts in full even if the run
    // ends before it settles.
    state.counters["steps_per_throw"] =
        static_cast<double>(state.iterations()) / static_cast<double>(throws);
}
BENCHMARK(BM_PhysicsStepThreeDice)->Unit(benchmark::kMicrosecond);

}  // namespace
