// Replays the inputs kept in fuzz/regressions through the same load step the fuzzing targets
// drive: the inputs the fuzzers found failing once, and the hostile shapes written by hand
// (deep nesting, numbers past 32 bits, bad UTF-8, nulls, a byte-order mark).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "../../fuzz/load_step_fuzz.h"
#include "platform/log.h"
#include "progression/mission_manager.h"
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

// Every kept input of `target` through the load step of `T` at `resourcePath`.
template <class T>
void Replay(const std::string& target, std::string_view resourcePath, std::string_view key) {
    TempDir data;
    rt::PersistentData::SetDirectory(data.Path());
    const auto inputs = Inputs(target);
    ASSERT_FALSE(inputs.empty()) << target;
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        rt::Log::Capture quiet;
        EXPECT_TRUE(fuzzing::LoadStep<T>(resourcePath, key, bytes.data(), bytes.size()))
            << target << ": " << input.filename();
    }
    rt::PersistentData::SetDirectory({});
}

TEST(FuzzRegressions, TrophyFileInputsLoadToPlayableRecordSets) {
    Replay<TrophiesScriptableObject>("trophies_load_fuzz", TrophiesManager::kResourcePath,
                                     TrophiesManager::JSON_ENCRPYTED_KEY);
}

TEST(FuzzRegressions, MissionFileInputsLoadToPlayableRecordSets) {
    for (const std::string_view path :
         {MissionManager::kRoletaPath, MissionManager::kColorGamePath, MissionManager::kPasiPath})
        Replay<MissionScriptableObject>("missions_load_fuzz", path,
                                        MissionManager::JSON_ENCRPYTED_KEY);
}

}  // namespace
