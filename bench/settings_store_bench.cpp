// Cost of the settings store on a real file: the game sets a protected value on every coin
// change, and commits once after storing a timed gift's next time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for one benchmark run, removed at the end.
class BenchDir {
public:
    explicit BenchDir(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("saravento-settings-bench-" + name + "-" + std::to_string(::getpid()))) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void BM_ProtectedSetThenGet(benchmark::State& state) {
    BenchDir dir("set-get");
    auto db = rt::SettingsDatabase::Open(dir.Path(), rt::SettingsStore::kDefaultSecret);
    if (!db->IsPersistent()) {
        state.SkipWithError("the settings file could not be opened");
        return;
    }
    std::int32_t money = 1000;
    for ([[maybe_unused]] auto _ : state) {
        db->SetInt("MONEY", ++money);
        benchmark::DoNotOptimize(db->GetInt("MONEY", 1000));
    }
}
BENCHMARK(BM_ProtectedSetThenGet)->Unit(benchmark::kMicrosecond);

void BM_Commit(benchmark::State& state) {
    BenchDir dir("commit");
    auto db = rt::SettingsDatabase::Open(dir.Path(), rt::SettingsStore::kDefaultSecret);
    if (!db->IsPersistent()) {
        state.SkipWithError("the settings file could not be opened");
        return;
    }
    std::int32_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        db->SetInt("NextGiftTime", ++next);
        db->Commit();
    }
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMicrosecond);

}  // namespace

// Opening the store at a start: the first start stretches the secret, later ones read the
// key kept beside the store.
void BM_OpenWithKeptKey(benchmark::State& state) {
    BenchDir dir("open-kept");
    {
        auto db = rt::SettingsDatabase::Open(dir.Path(), rt::SettingsStore::kDefaultSecret);
        if (!db->IsPersistent()) {
            state.SkipWithError("the settings file could not be opened");
            return;
        }
        db->SetInt("MONEY", 1000);
    }
    for ([[maybe_unused]] auto _ : state) {
        auto db = rt::SettingsDatabase::Open(dir.Path(), rt::SettingsStore::kDefaultSecret);
        benchmark::DoNotOptimize(db->GetInt("MONEY", 0));
    }
}
BENCHMARK(BM_OpenWithKeptKey)->Unit(benchmark::kMicrosecond);

void BM_OpenStretchingTheSecret(benchmark::State& state) {
    BenchDir dir("open-stretch");
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(dir.Path() / "settings.key", ec);
        state.ResumeTiming();
        auto db = rt::SettingsDatabase::Open(dir.Path(), rt::SettingsStore::kDefaultSecret);
        benchmark::DoNotOptimize(db->GetInt("MONEY", 0));
    }
}
BENCHMARK(BM_OpenStretchingTheSecret)->Unit(benchmark::kMillisecond);

// A start on a store the game has played on for long: a full ledger and a shop's worth of
// entries, every one checked before the game relies on the file.
void BM_OpenWithFullLedger(benchmark::State& state) {
    BenchDir dir("open-full");
    {
        auto db = rt::SettingsDatabase::Open(dir.Path(), rt::SettingsStore::kDefaultSecret);
        if (!db->IsPersistent()) {
            state.SkipWithError("the settings file could not be opened");
            return;
        }
        for (int i = 0; i < 200; ++i) db->SetInt("Item." + std::to_string(i), i);
        db->BeginGroup();
        for (std::int64_t i = 0; i < rt::SettingsDatabase::kLedgerLimit; ++i)
            db->AppendLedger(rt::LedgerRow{0, "2026-06-01T12:00:00Z", "coins", -10, 1000 - i,
                                           "stake", "ColorGame"},
                             1000 - i + 10);
        db->EndGroup();
        db->Commit();
    }
    for ([[maybe_unused]] auto _ : state) {
        auto db = rt::SettingsDatabase::Open(dir.Path(), rt::SettingsStore::kDefaultSecret);
        benchmark::DoNotOptimize(db->LedgerCount());
    }
}
BENCHMARK(BM_OpenWithFullLedger)->Unit(benchmark::kMillisecond);
