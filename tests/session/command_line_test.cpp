// The program's options as a player types them: a number that cannot be honoured is refused
// with a short message that names the option, before anything runs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program_run.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

using session_tests::ProgramRun;
using session_tests::RunProgram;

std::string FirstLine(const std::string& text) {
    // Without a line break find returns npos and substr gives the whole text, so a message of one
    // unfinished line also works.
    return text.substr(0, text.find('\n'));
}

TEST(CommandLine, NumbersThatCannotBeHonouredAreRefusedByName) {
    // The upper ends are those of an unsigned 64-bit and a signed 32-bit integer. The cases below
    // include the number just past each, 18446744073709551616 and 2147483648.
    const std::string seedRange = "must be a whole number from 0 to 18446744073709551615";
    const std::string countRange = "must be a whole number from 1 to 2147483647";
    const std::string atRange = "must be from 0 to 3600 seconds";
    // Two kinds of refusal are told apart: text that does not count as a number, such as 0x10 or
    // one with a space beside it, and a number outside the range. 1e5 and 1.5 are numbers, but not
    // whole ones written as digits, so a seed gets the range message.
    const struct {
        const char* arguments;  // after the mode
        std::string message;
    } cases[] = {
        {"--seed -1", "--seed: " + seedRange},
        {"--seed 18446744073709551616", "--seed: " + seedRange},
        {"--seed 99999999999999999999999", "--seed: " + seedRange},
        {"--seed 1e5", "--seed: " + seedRange},
        {"--seed 1.5", "--seed: " + seedRange},
        {"--seed seven", "--seed: not a number"},
        {"--at nan", "--at: not a number"},
        {"--at inf", "--at: " + atRange},
        {"--at -1", "--at: " + atRange},
        {"--at 3600.5", "--at: " + atRange},
        {"--at soon", "--at: not a number"},
        {"audit-dice --throws 0", "--throws: " + countRange},
        {"audit-dice --throws -4", "--throws: " + countRange},
        {"audit-dice --throws abc", "--throws: not a number"},
        {"audit-dice --throws 2147483648", "--throws: " + countRange},
        {"audit-dice --seed -3", "--seed: " + seedRange},
        {"audit-wheel --spins 0", "--spins: " + countRange},
        {"audit-wheel --spins many", "--spins: not a number"},
        {"audit-wheel --seed 1e30", "--seed: " + seedRange},
        {"audit-dice --jobs 0x10", "--jobs: not a number"},
        {"audit-dice --jobs ' 5'", "--jobs: not a number"},
        {"audit-dice --jobs 65", "--jobs: must be a whole number from 1 to 64"},
        {"audit-wheel --jobs 0x10", "--jobs: not a number"},
        {"audit-wheel --jobs '5 '", "--jobs: not a number"},
        {"audit-dice --power nan", "--power: not a number"},
        {"audit-dice --power 0x1", "--power: not a number"},
        {"audit-dice --power 1.5", "--power: must be from 0.1 to 1"},
        {"audit-dice --frame-jitter nan", "--frame-jitter: not a number"},
        {"audit-dice --hiccups -nan", "--hiccups: not a number"},
    };
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string options = c.arguments;
        // True when the text begins with audit. Those cases name their own mode; the others are
        // put behind a screenshot command with its own data folder.
        const bool audit = options.rfind("audit", 0) == 0;
        // The screenshot mode would otherwise write a picture; the refusal comes first.
        const ProgramRun run = RunProgram(
            audit ? options
                  : "--screenshot '" + (dir.Path() / "shot.png").string() + "' --data-dir '" +
                        (dir.Path() / "data").string() + "' " + options,
            dir.Path());
        EXPECT_NE(run.code, 0);
        // Only the first line is compared, so the program may print more help after it.
        EXPECT_EQ(FirstLine(run.err), c.message) << run.err;
        EXPECT_EQ(run.out, "") << "nothing ran";
        EXPECT_FALSE(fs::exists(dir.Path() / "shot.png"));
    }
}

TEST(CommandLine, AnEmptyFolderOrAnUnknownChanceTableIsRefusedOnStandardError) {
    testing_support::TempDir dir;
    // The quoted empty text reaches the program as an empty argument, which must be refused and
    // not treated as if the option had been left out.
    const ProgramRun empty = RunProgram("--headless --data-dir '' --script -", dir.Path());
    EXPECT_NE(empty.code, 0);
    EXPECT_EQ(FirstLine(empty.err), "--data-dir: must name a folder") << empty.err;
    EXPECT_EQ(empty.out, "");

    const ProgramRun cheat = RunProgram("audit-wheel --wheel prize --cheat Nope --spins 1", dir.Path());
    EXPECT_EQ(cheat.code, 2);
    // The refusal goes to standard error alone, so a reader of the report never finds a message in
    // it.
    EXPECT_EQ(cheat.out, "");
    // Only the beginning is compared, so the list of authored tables can grow without touching
    // this test.
    EXPECT_EQ(FirstLine(cheat.err).rfind("audit-wheel: no chance table named Nope (authored: ", 0),
              0u)
        << cheat.err;
    // Without --wheel prize the option itself is refused, so the message speaks of the wheel and
    // not of the table's name.
    const ProgramRun roleta = RunProgram("audit-wheel --cheat Lively --spins 1", dir.Path());
    EXPECT_EQ(roleta.code, 2);
    EXPECT_EQ(roleta.out, "");
    EXPECT_EQ(roleta.err, "saravento: --cheat is for --wheel prize\n");
}

TEST(CommandLine, TheLargestSeedAndTheLongestWaitAreStillTaken) {
    testing_support::TempDir dir;
    const ProgramRun audit =
        RunProgram("audit-wheel --spins 3 --seed 18446744073709551615 --json", dir.Path());
    EXPECT_EQ(audit.code, 0) << audit.err;
    // All twenty digits must come back. A seed passed through a double would turn into
    // 18446744073709551616 and not be found.
    EXPECT_NE(audit.out.find("18446744073709551615"), std::string::npos) << audit.out;
    // The other end of the range: 0 is an ordinary seed, not a sign that none was given.
    const ProgramRun dice = RunProgram("audit-dice --throws 1 --seed 0 --json", dir.Path());
    EXPECT_EQ(dice.code, 0) << dice.err;
}

TEST(CommandLine, AFolderGivenAsTheScriptIsRefusedLikeAMissingFile) {
    testing_support::TempDir dir;
    // On Linux a folder can be opened for reading and fails only at the first read, so a check of
    // the opening alone would take it for an empty script.
    const fs::path folder = dir.Path() / "scripts";
    fs::create_directories(folder);
    const fs::path missing = dir.Path() / "no-such-script.txt";
    const std::string data = " --data-dir '" + (dir.Path() / "data").string() + "'";
    // Both modes read scripts, and both must refuse one in the same words.
    for (const std::string& mode :
         {std::string("--headless"), "--screenshot '" + (dir.Path() / "shot.png").string() + "'"}) {
        SCOPED_TRACE(mode);
        const ProgramRun absent =
            RunProgram(mode + data + " --script '" + missing.string() + "'", dir.Path());
        const ProgramRun directory =
            RunProgram(mode + data + " --script '" + folder.string() + "'", dir.Path());
        EXPECT_EQ(absent.code, 2);
        EXPECT_EQ(absent.err, "saravento: cannot read the script " + missing.string() + "\n");
        // The folder gets the same code and the same sentence as the missing file, with only the
        // path changed.
        EXPECT_EQ(directory.code, 2);
        EXPECT_EQ(directory.err, "saravento: cannot read the script " + folder.string() + "\n");
        // The script is refused before the screenshot is taken, so no picture is left behind.
        EXPECT_FALSE(fs::exists(dir.Path() / "shot.png"));
    }
}

}  // namespace
