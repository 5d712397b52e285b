// libFuzzer target: arbitrary bytes into the load step of a table's mission record set, the
// input's length choosing the table.
#include <unistd.h>

#include "load_step_fuzz.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "progression/mission_manager.h"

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
    // The game's own mission lists, beside the short trophy list the other target reads.
    rt::Resources::SetAssetDirectory(FUZZ_ASSET_DIR);
    rt::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view kPaths[] = {
        MissionManager::kRoletaPath, MissionManager::kColorGamePath, MissionManager::kPasiPath};
    if (!fuzzing::LoadStep<MissionScriptableObject>(kPaths[size % 3],
                                                    MissionManager::JSON_ENCRPYTED_KEY, data, size))
        std::abort();
    return 0;
}
