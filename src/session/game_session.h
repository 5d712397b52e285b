// One run of the game: the runtime, the settings store in the data directory, the seeded
// generator, the log file and the outside services, with the scenes registered and the
// first scene loaded. The program, the headless runner and the tests all start the game here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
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
    /// The game's own advertisements on the screen (the program); false leaves the scripted
    /// library with nothing ready, for tests and audits that must never meet one.
    bool localAds = true;
    /// A saved game's coin balance, put in the store before the first scene loads: the audits'
    /// player comes back with enough to stake every round from the wallet.
    std::optional<int> savedCoins;
    /// The save files written as the game writes them but without their syncs to the disk.
    /// For the audits only, which measure chance and not durability: the window, the runner
    /// and every test of a kill or a crash keep the syncs.
    bool auditUnsyncedSaves = false;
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
    /// Why the player's progress is not being kept (see SettingsDatabase::Problem); empty
    /// while it is, and for a session asked to keep its store in memory.
    std::string StoreProblem() const { return store_->Problem(); }
    /// The damaged store that was set aside at the start, and the copy it was kept as (see
    /// SettingsDatabase::Replaced); empty when there was none.
    std::string StoreReplaced() const { return store_->Replaced(); }
    /// The lines logged while the session started, before anyone could listen (the runner's
    /// `log` shows them first).
    const std::vector<rt::LogLine>& StartLog() const { return startLog_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<rt::SettingsDatabase> store_;
    std::unique_ptr<rt::Runtime> runtime_;
    std::uint64_t seed_ = 0;
    int firstScene_ = 0;
    std::vector<rt::LogLine> startLog_;
};

}  // namespace app
