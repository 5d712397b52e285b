// A store that cannot be kept must be seen: by the player who started the program from a
// terminal, by the runner's `log`, and by anyone reading the session.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "support/headless.h"
#include "support/script_session.h"

namespace {

namespace fs = std::filesystem;

using session_tests::ProgramRun;
using session_tests::RunProgram;

// The player's script: the log first, then a stake at a table.
const fs::path kScript =
    fs::path(SARAVENTO_SOURCE_DIR) / "tests" / "scripts" / "store-not-kept.txt";

nlohmann::json LastDump(const std::string& out) {
    nlohmann::json last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') last = nlohmann::json::parse(line);
    return last;
}

TEST(StoreProblem, TheProgramSaysOnceWhyProgressIsNotBeingSavedAndPlaysOn) {
    const struct {
        const char* name;
        // Makes the bad place inside `dir`; returns the data directory to give the program.
        fs::path (*prepare)(const fs::path& dir);
        const char* reason;  // what the line says after the file's name; %s is the test's folder
    } cases[] = {
        {"the data directory is a file",
         [](const fs::path& dir) {
             std::ofstream(dir / "data") << "a file";
             return dir / "data";
         },
         "%s/data is a file, not a folder"},
        {"the data directory is under a file",
         [](const fs::path& dir) {
             std::ofstream(dir / "data") << "a file";
             return dir / "data" / "saravento";
         },
         "%s/data is a file, not a folder"},
        {"a folder stands where the settings file goes",
         [](const fs::path& dir) {
             fs::create_directories(dir / "data" / "settings.db");
             return dir / "data";
         },
         "it exists but is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path data = c.prepare(dir.Path());
        std::string reason = c.reason;
        if (const auto at = reason.find("%s"); at != std::string::npos)
            reason.replace(at, 2, dir.Path().string());
        const std::string line = "saravento: progress is not being saved: cannot use " +
                                 (data / "settings.db").string() + " (" + reason + ")\n";

        const ProgramRun headless = RunProgram("--headless --seed 5 --data-dir '" + data.string() +
                                                   "' --script '" + kScript.string() + "'",
                                               dir.Path());
        EXPECT_EQ(headless.code, 0) << headless.err;
        EXPECT_EQ(headless.err, line) << "one line, and only that, on standard error";
        // The runner's first `log` shows the store's own warning from the start of the run.
        EXPECT_EQ(headless.out.rfind("[warning] Settings: cannot use " +
                                         (data / "settings.db").string() + " (" + reason + ")",
                                     0),
                  0u)
            << headless.out;
        const nlohmann::json dump = LastDump(headless.out);
        EXPECT_EQ(dump["gameMode"], "Play") << "the game plays on, in memory";
        EXPECT_EQ(dump["money"], 850) << "the stake of 150 was taken";

        const ProgramRun picture =
            RunProgram("--screenshot '" + (dir.Path() / "shot.png").string() +
                           "' --at 1 --data-dir '" + data.string() + "'",
                       dir.Path());
        EXPECT_EQ(picture.code, 0) << picture.err;
        EXPECT_EQ(picture.err, line) << "the picture mode says it too";
    }
}

TEST(StoreProblem, AStoreThatIsKeptSaysNothing) {
    testing_support::TempDir dir;
    const ProgramRun run =
        RunProgram("--headless --seed 5 --data-dir '" + (dir.Path() / "data").string() +
                       "' --script '" + kScript.string() + "'",
                   dir.Path());
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find("[warning]"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "data" / "settings.db"));
}

// A folder the player may not write in. The superuser writes anywhere, so the session is
// started in a child that first becomes the unprivileged user "nobody".
TEST(StoreProblem, AFolderThePlayerMayNotWriteInIsShownInTheSessionAndTheRunnersLog) {
    testing_support::TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    // Read and enter only, for the owner and everyone else alike.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    // Read while the test may still read anything.
    const std::string script = session_tests::ReadFile(kScript);
    ASSERT_FALSE(script.empty());
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child never returns into the test framework: it ends with _exit.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        {
            testing_support::ScriptSession game(testing_support::SessionIn(data, 5));
            app::GameSession& session = game.Session();
            EXPECT_NE(session.StoreProblem().find("cannot use " + (data / "settings.db").string()),
                      std::string::npos)
                << session.StoreProblem();
            EXPECT_FALSE(session.Store().IsPersistent());
            game.Runner().ShowFirstInLog(session.StartLog());
            EXPECT_EQ(game.RunText(script), 0) << game.Err();
            EXPECT_EQ(game.Out().rfind(
                          "[warning] Settings: cannot use " + (data / "settings.db").string(), 0),
                      0u)
                << game.Out();
            EXPECT_EQ(LastDump(game.Out())["money"], 850) << "the game plays on, in memory";
            // The start's lines are shown once: a second `log` has nothing new to show.
            const std::size_t shown = game.Out().size();
            EXPECT_TRUE(game.Runner().RunLine("log", 5));
            EXPECT_EQ(game.Out().substr(shown), "");
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "the child could not become the user nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
    fs::permissions(data, fs::perms::owner_all);
}

}  // namespace
