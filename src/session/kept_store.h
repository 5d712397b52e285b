// The settings store of a data folder, opened for a report that reads what a player kept.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>

namespace rt {
class SettingsDatabase;
}

namespace app {

/// Opens the store of `dataDir` (the player's own folder when empty) and installs it as the
/// game's store until the returned holder goes. Null, with the store's problem named on `err`,
/// when the folder holds no store the game could keep.
class KeptStore {
public:
    static std::unique_ptr<KeptStore> Open(const std::filesystem::path& dataDir, std::ostream& err);
    ~KeptStore();
    KeptStore(const KeptStore&) = delete;
    KeptStore& operator=(const KeptStore&) = delete;

    rt::SettingsDatabase& Store() { return *store_; }

private:
    explicit KeptStore(std::unique_ptr<rt::SettingsDatabase> store);
    std::unique_ptr<rt::SettingsDatabase> store_;
};

}  // namespace app
