#include "session/game_session.h"

#include <chrono>

#include "core/round_record.h"
#include "core/round_seed.h"
#include "core/settings_keys.h"
#include "platform/ads_local.h"
#include "platform/app_config.h"
#include "platform/local_notifications.h"
#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sharing.h"
#include "platform/ui.h"
#include "scenes/ad_overlay.h"
#include "scenes/scenes.h"
#include "session/round_finisher.h"

namespace app {

GameSession::GameSession(const SessionOptions& options)
    : dataDir_(options.dataDir.empty() ? rt::SettingsStore::DefaultDataDirectory()
                                       : options.dataDir) {
    // A store that cannot be opened says so in the log before the log file, the runner or
    // the window exist; these lines are kept for them.
    rt::Log::Capture starting;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (options.logToFile && !ec) {
        // One earlier log is kept beside the current one, so the file never grows without end.
        const auto log = dataDir_ / "saravento.log";
        constexpr std::uintmax_t kLogLimit = 1 << 20;
        std::error_code sizeError;
        if (std::filesystem::file_size(log, sizeError) > kLogLimit && !sizeError)
            std::filesystem::rename(log, dataDir_ / "saravento.log.1", sizeError);
        rt::Log::SetFile(log);
    }

    // The key of the protected entries is a setting; the built-in one is only the default.
    const std::string secret =
        rt::AppConfig::Get("StoreSecret", std::string(rt::SettingsStore::kDefaultSecret));
    store_ = options.inMemoryStore ? rt::SettingsDatabase::InMemory(secret)
                                   : rt::SettingsDatabase::Open(dataDir_, secret);
    rt::SettingsStore::Install(store_.get());
    if (options.savedCoins) rt::SettingsStore::SetInt(std::string(keys::Money), *options.savedCoins);
    rt::Sharing::SetDirectory(dataDir_);
    rt::LocalNotifications::SetDirectory(dataDir_);
    // The save files of missions and trophies lie beside the store.
    rt::PersistentData::SetDirectory(dataDir_);
    rt::PersistentData::SetSyncs(!options.auditUnsyncedSaves);

    // The rounds' seeds: derived from the run's seed when it was given, else secure ones.
    round_seed::StartRun(options.seed);

    // A round the game ended in the middle of is finished before the player sees anything.
    if (options.loadFirstScene && !options.inMemoryStore)
        round_record::FinishedNotice() = FinishRoundInTheAir();

    runtime_ = std::make_unique<rt::Runtime>();
    rt::UIInput::Reset();
    seed_ = options.seed ? *options.seed
                         : static_cast<std::uint64_t>(
                               std::chrono::steady_clock::now().time_since_epoch().count());
    rt::Random::Seed(seed_);
    if (options.localAds)
        rt::Ads::Install(std::make_unique<rt::LocalAds>(scenes::PresentAd));
    else
        rt::Ads::Install(nullptr);
    firstScene_ = scenes::RegisterAll(*runtime_);
    if (options.loadFirstScene) runtime_->LoadSceneNow(options.startScene.value_or(firstScene_));
    startLog_ = starting.Lines();
}

GameSession::~GameSession() {
    runtime_.reset();
    rt::Ads::Install(nullptr);
    // The game is quitting: what it kept is made safe from a power loss too.
    if (store_) store_->Commit();
    rt::UIInput::Reset();
    rt::SettingsStore::Install(nullptr);
    rt::PersistentData::SetDirectory({});
    rt::PersistentData::SetSyncs(true);
    store_.reset();
    rt::Log::SetFile({});
}

}  // namespace app
