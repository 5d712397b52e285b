// libFuzzer target: arbitrary bytes as a headless runner script.
#include <cstdio>
#include <cstdlib>

#include "fuzz_process.h"
#include "script_reader_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's own assets: the script plays the real scenes.
    fuzzing::SetUpProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = fuzzing::ReadScript(fuzzing::DataDirectory(), data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "runner script: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
