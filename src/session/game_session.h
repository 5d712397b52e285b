// One run of the game: the runtime, the settings store in the data directory, the seeded
// generator, the log file and the outside services, with the scenes registered and the
// first scene loaded. The program, the headless runner and the tests all start the game here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/runtime.h"
#include "platform/settings_store.h"

namespace app {

struct SessionOptions {
    /// Where the store and the log live; the player's data directory when empty.
    std::filesystem::path dataDir;
    /// Seed of the run's generator; a fresh one from the clock when absent.
    std::optional<std::uint64_t> seed;
    /// Keep the store in memory only (nothing written to disk).
    bool inMemoryStore = false;
    /// Write the log to the data directory.
    bool logToFile = true;
    /// Load the first scene right away.
    bool loadFirstScene = true;
    /// Start in this scene instead of the game's first (tests that begin at the main scene).
    std::optional<int> startScene;
};

class GameSession {
public:
    explicit GameSession(const SessionOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    rt::Runtime& Runtime() { return *runtime_; }
    rt::SettingsDatabase& Store() { return *store_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    std::uint64_t Seed() const { return seed_; }
    int FirstScene() const { return firstScene_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<rt::SettingsDatabase> store_;
    std::unique_ptr<rt::Runtime> runtime_;
    std::uint64_t seed_ = 0;
    int firstScene_ = 0;
};

}  // namespace app
