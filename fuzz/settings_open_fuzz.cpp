// libFuzzer target: arbitrary bytes as the settings store's file (and its write-ahead log)
// when the game opens it. With FUZZ_SEED_DIR set, sound stores made by the game are written
// there first, as the corpus to start from.
#include <cstdio>
#include <cstdlib>

#include "fuzz_process.h"
#include "settings_open_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::SetUpProcess();
    if (const char* seeds = std::getenv("FUZZ_SEED_DIR"))
        fuzzing::MakeStoreSeeds(fuzzing::DataDirectory(), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::StoreResult result = fuzzing::OpenStep(fuzzing::DataDirectory(), data, size);
    if (result.outcome == fuzzing::StoreOutcome::Failed) {
        std::fprintf(stderr, "settings store: %s\n", result.reason.c_str());
        std::abort();
    }
    return 0;
}
