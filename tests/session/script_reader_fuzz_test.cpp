// The runner's script reader as the fuzzing target drives it: the scripts kept in
// fuzz/regressions (hostile shapes written by hand, and any input a fuzzer found failing) and
// the tests' own runner scripts each end soundly on a game of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "../../fuzz/script_reader_fuzz.h"
#include "platform/log.h"
#include "platform/time.h"
#include "scenes/scenes.h"
#include "support/headless.h"
#include "support/script_session.h"

namespace {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ScriptReaderFuzz, KeptAndPlayedScriptsEndSoundly) {
    auto inputs = FilesIn(testing_support::SourcePath("fuzz/regressions/script_reader_fuzz"));
    ASSERT_GE(inputs.size(), 10u);
    for (const auto& script : FilesIn(testing_support::SourcePath("tests/scripts")))
        inputs.push_back(script);
    testing_support::TempDir data;
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        rt::Log::Capture quiet;
        EXPECT_EQ(fuzzing::ReadScript(data.Path(),
                                      reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()),
                  "")
            << input.filename();
    }
}

TEST(ScriptReaderFuzz, AFrameBudgetBoundsEveryCommandTogether) {
    testing_support::TempDir data;
    app::SessionOptions options = testing_support::SessionIn(data.Path(), 7);
    options.startScene = scenes::kMainScene;
    testing_support::ScriptSession game(options);
    game.Runner().frameBudget = 100;
    const std::int64_t before = rt::Time::FrameCount();
    // 60 + 30 frames, then the rest of the budget where 600 were asked for.
    EXPECT_EQ(game.RunText("frames 60\nwait 0.5\nframes 600\nwait 10\ndump\n"), 0) << game.Err();
    EXPECT_EQ(rt::Time::FrameCount() - before, 100);
    EXPECT_EQ(game.Dumps().size(), 1u) << "a spent budget stops frames, not the script";
    EXPECT_EQ(*game.Runner().frameBudget, 0);
}

}  // namespace
