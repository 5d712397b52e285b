// A write that fails is an error the player is told of, never a success: a picture on a full
// disk, and what the runner prints to a full standard output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using session_tests::ReadFile;

struct Shell {
    int code = -1;
    std::string err;
};

// Runs the program through the shell with `before` ahead of it and `after` behind it (where
// its standard output goes); standard error is kept.
Shell RunInShell(const std::string& before, const std::string& arguments, const std::string& after,
                 const fs::path& scratch) {
    Shell run;
    const char* bin = std::getenv("SARAVENTO_BIN");
    if (!bin) {
        ADD_FAILURE() << "SARAVENTO_BIN is not set (run the tests through ctest)";
        return run;
    }
    const fs::path err = scratch / "err.txt";
    const std::string cmd = before + " '" + bin + "' " + arguments + " " + after + " 2>'" +
                            err.string() + "' </dev/null";
    const int status = std::system(cmd.c_str());
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.err = ReadFile(err);
    return run;
}

TEST(FailedWrites, APictureThatDoesNotFitIsAnErrorAndTheOldOneStays) {
    testing_support::TempDir dir;
    const fs::path shot = dir.Path() / "shot.png";
    std::ofstream(shot) << "the last picture";
    const std::string data = " --data-dir '" + (dir.Path() / "data").string() + "'";
    // A disk with room for some 100 KB only: the size limit fails writes past it, as a full
    // disk does, for the superuser too.
    const Shell full = RunInShell("trap '' XFSZ; ulimit -f 200;",
                                  "--screenshot '" + shot.string() + "' --at 1" + data,
                                  ">/dev/null", dir.Path());
    EXPECT_EQ(full.code, 1) << full.err;
    EXPECT_NE(full.err.find("saravento: could not save the picture " + shot.string() + "\n"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(ReadFile(shot), "the last picture") << "no half of a new picture over it";
    EXPECT_FALSE(fs::exists(shot.string() + ".tmp"));

    const Shell device = RunInShell("", "--screenshot /dev/full" + data, ">/dev/null", dir.Path());
    EXPECT_EQ(device.code, 1);
    EXPECT_EQ(device.err, "saravento: could not save the picture /dev/full\n");

    const Shell room = RunInShell("", "--screenshot '" + shot.string() + "'" + data, ">/dev/null",
                                  dir.Path());
    EXPECT_EQ(room.code, 0) << room.err;
    EXPECT_EQ(ReadFile(shot).substr(1, 3), "PNG");
}

TEST(FailedWrites, AFullStandardOutputIsAnErrorInEveryMode) {
    testing_support::TempDir dir;
    const fs::path script = dir.Path() / "dump.txt";
    std::ofstream(script) << "dump\n";
    const std::string data = " --data-dir '" + (dir.Path() / "data").string() + "'";
    for (const std::string& arguments :
         {"--headless --script '" + script.string() + "'" + data,
          std::string("audit-wheel --spins 2"), std::string("audit-wheel --spins 2 --json")}) {
        SCOPED_TRACE(arguments);
        const Shell run = RunInShell("", arguments, ">/dev/full", dir.Path());
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "saravento: cannot write to standard output\n");
        const Shell fine = RunInShell("", arguments, ">/dev/null", dir.Path());
        EXPECT_EQ(fine.code, 0) << fine.err;
        EXPECT_EQ(fine.err, "");
    }
}

}  // namespace

TEST(FailedWrites, ASoundThatCannotBeWrittenIsAnErrorInBothModesAndTheOldOneStays) {
    testing_support::TempDir dir;
    const fs::path sound = dir.Path() / "round.wav";
    const fs::path script = dir.Path() / "wait.txt";
    std::ofstream(script) << "wait 1\n";
    const std::string data = " --data-dir '" + (dir.Path() / "data").string() + "'";
    struct Case {
        std::string mode;  // what the run is besides its sound
        std::string limit;
        std::string path;
    };
    const std::string headless = "--headless --script '" + script.string() + "'";
    // The picture goes where it always fits.
    const std::string picture = "--screenshot /dev/null --at 10";
    for (const Case& c : {
             // Ten seconds of sound is some 900 KB; the disk has room for 100 KB.
             Case{headless, "trap '' XFSZ; ulimit -f 200;", sound.string()},
             Case{picture, "trap '' XFSZ; ulimit -f 200;", sound.string()},
             Case{headless, "", "/dev/full"},
             Case{picture, "", "/dev/full"},
             Case{headless, "", (dir.Path() / "no-such-folder" / "round.wav").string()},
         }) {
        std::ofstream(sound) << "the last sound";
        const Shell run = RunInShell(c.limit, c.mode + " --audio-out '" + c.path + "'" + data,
                                     ">/dev/null", dir.Path());
        EXPECT_EQ(run.code, 1) << c.mode << " " << c.path;
        EXPECT_EQ(run.err, "saravento: could not save the sound " + c.path + "\n") << c.mode;
        EXPECT_EQ(ReadFile(sound), "the last sound") << "no half of a new sound over it";
        EXPECT_FALSE(fs::exists(sound.string() + ".tmp"));
    }
    const Shell room = RunInShell("", headless + " --audio-out '" + sound.string() + "'" + data,
                                  ">/dev/null", dir.Path());
    EXPECT_EQ(room.code, 0) << room.err;
    EXPECT_EQ(ReadFile(sound).substr(0, 4), "RIFF");
}
