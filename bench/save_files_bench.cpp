// What a trophy call costs the frame it lands in: the whole trophy record set written as
// compact JSON, enciphered and put on the disk (temporary file, sync, rename, folder sync),
// and the load step when the main scene starts.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/data_files.h"
#include "progression/save_files.h"
#include "progression/trophies_manager.h"

namespace {

struct Folder {
    Folder() : path(std::filesystem::temp_directory_path() / "saravento-save-bench") {
        std::filesystem::create_directories(path);
        rt::PersistentData::SetDirectory(path);
    }
    ~Folder() {
        rt::PersistentData::SetDirectory({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

TrophiesScriptableObject Authored() {
    TrophiesScriptableObject set;
    save_files::LoadAsset(TrophiesManager::kResourcePath, set);
    return set;
}

void BM_TrophyTextAndCipher(benchmark::State& state) {
    const TrophiesScriptableObject set = Authored();
    const Rijndael crypto;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crypto.Encrypt(save_files::Dump(ToJson(set)), TrophiesManager::JSON_ENCRPYTED_KEY));
}
BENCHMARK(BM_TrophyTextAndCipher)->Unit(benchmark::kMicrosecond);

void BM_TrophySave(benchmark::State& state) {
    Folder folder;
    const TrophiesScriptableObject set = Authored();
    const Rijndael crypto;
    std::vector<std::uint8_t> soup;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            save_files::Save(set, crypto, TrophiesManager::JSON_ENCRPYTED_KEY, soup));
}
BENCHMARK(BM_TrophySave)->Unit(benchmark::kMicrosecond);

void BM_TrophyLoad(benchmark::State& state) {
    Folder folder;
    const Rijndael crypto;
    std::vector<std::uint8_t> soup;
    save_files::Save(Authored(), crypto, TrophiesManager::JSON_ENCRPYTED_KEY, soup);
    for (auto _ : state)
        benchmark::DoNotOptimize(save_files::Load<TrophiesScriptableObject>(
            crypto, TrophiesManager::JSON_ENCRPYTED_KEY, TrophiesManager::kResourcePath,
            "Trophies Object"));
}
BENCHMARK(BM_TrophyLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
