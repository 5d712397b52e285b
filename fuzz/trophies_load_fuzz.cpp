// libFuzzer target: arbitrary bytes into the trophy record set's load step.
#include "fuzz_process.h"
#include "load_step_fuzz.h"
#include "progression/trophies_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A short authored list of the game's own trophies keeps each run quick.
    fuzzing::SetUpProcess(FUZZ_ASSET_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzing::LoadStep<TrophiesScriptableObject>(
            TrophiesManager::kResourcePath, TrophiesManager::JSON_ENCRPYTED_KEY, data, size))
        std::abort();
    return 0;
}
