/*
 * Opens a data folder's settings store for a report and installs it as the game's store while the
 * returned holder lives. Open checks the folder first, then the opened store, and hands it on to
 * the private constructor, which installs it.
 */
#include "session/kept_store.h"

#include "platform/app_config.h"
#include "platform/settings_store.h"

namespace app {

std::unique_ptr<KeptStore> KeptStore::Open(const std::filesystem::path& dataDir,
                                           std::ostream& err) {
    const std::filesystem::path dir =
        dataDir.empty() ? rt::SettingsStore::DefaultDataDirectory() : dataDir;
    // A report reads what was kept; it never makes a data folder of its own.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "saravento: there is no data folder at " << dir.string() << '\n';
        return nullptr;
    }
    const std::string secret =
        rt::AppConfig::Get("StoreSecret", std::string(rt::SettingsStore::kDefaultSecret));
    std::unique_ptr<rt::SettingsDatabase> store = rt::SettingsDatabase::Open(dir, secret);
    // Open's result is an object even when nothing can be kept, so persistence is asked for
    // separately.
    if (!store->IsPersistent()) {
        err << "saravento: " << store->Problem() << '\n';
        return nullptr;
    }
    return std::unique_ptr<KeptStore>(new KeptStore(std::move(store)));
}

KeptStore::KeptStore(std::unique_ptr<rt::SettingsDatabase> store) : store_(std::move(store)) {
    rt::SettingsStore::Install(store_.get());
}

// Uninstalls before store_ is destroyed, so the installed pointer never dangles.
KeptStore::~KeptStore() { rt::SettingsStore::Install(nullptr); }

}  // namespace app
