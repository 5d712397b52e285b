// libFuzzer target: arbitrary bytes into the trophy record set's load step.
#include <unistd.h>

#include "load_step_fuzz.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "progression/trophies_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One data folder per fuzzing process, in memory when the system has /dev/shm.
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    static const std::filesystem::path dir = base / ("saravento-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    rt::PersistentData::SetDirectory(dir);
    // A short authored list of the game's own trophies keeps each run quick.
    rt::Resources::SetAssetDirectory(FUZZ_ASSET_DIR);
    rt::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzing::LoadStep<TrophiesScriptableObject>(
            TrophiesManager::kResourcePath, TrophiesManager::JSON_ENCRPYTED_KEY, data, size))
        std::abort();
    return 0;
}
