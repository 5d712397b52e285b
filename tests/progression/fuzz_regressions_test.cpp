// Replays the inputs kept in fuzz/regressions through the same load step the fuzzing targets
// drive: the inputs the fuzzers found failing once, and the hostile shapes written by hand
// (deep nesting, numbers past 32 bits, bad UTF-8, nulls, a byte-order mark).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "../../fuzz/load_step_fuzz.h"
#include "platform/log.h"
#include "progression/trophies_manager.h"
#include "support/headless.h"

namespace {

using testing_support::TempDir;

std::vector<std::filesystem::path> Inputs(const std::string& target) {
    std::vector<std::filesystem::path> files;
    const auto dir = std::filesystem::path(SARAVENTO_SOURCE_DIR) / "fuzz" / "regressions" / target;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzRegressions, TrophyFileInputsLoadToPlayableRecordSets) {
    TempDir data;
    rt::PersistentData::SetDirectory(data.Path());
    const auto inputs = Inputs("trophies_load_fuzz");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        rt::Log::Capture quiet;
        EXPECT_TRUE(fuzzing::LoadStep<TrophiesScriptableObject>(TrophiesManager::kResourcePath,
                                                                TrophiesManager::JSON_ENCRPYTED_KEY,
                                                                bytes.data(), bytes.size()))
            << input.filename();
    }
    rt::PersistentData::SetDirectory({});
}

}  // namespace
