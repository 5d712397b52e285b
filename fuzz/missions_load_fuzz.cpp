// libFuzzer target: arbitrary bytes into the load step of a table's mission record set, the
// input's length choosing the table.
#include "fuzz_process.h"
#include "load_step_fuzz.h"
#include "progression/mission_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's own mission lists, beside the short trophy list the other target reads.
    fuzzing::SetUpProcess(FUZZ_ASSET_DIR);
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
