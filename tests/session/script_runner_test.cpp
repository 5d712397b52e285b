/*
 * Feeds the script runner lines of text and checks what comes back: the return code, the JSON
 * dumps, the error text, and how far the clocks moved. Tests of taps and dumps run on a whole game
 * session, tests of clock and frame limits on a bare runtime with the runner writing to string
 * streams, and one test starts the built program. Frame count, game time and local clock are read
 * through static calls and outlive a single runner, so tests compare frame counts before and after
 * a command and put the system clock back when they end.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/local_clock.h"
#include "platform/time.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "support/headless.h"
#include "support/script_session.h"

namespace {

struct RunResult {
    int code;
    std::vector<nlohmann::json> dumps;
    std::string out;
    std::string err;
};

// The result holds its own dumps and strings, because the session and its temporary directory are
// both destroyed on return, the session first.
RunResult RunScript(const std::string& script) {
    testing_support::TempDir dir;
    testing_support::ScriptSession game(testing_support::SessionIn(dir.Path(), 7));
    const int code = game.RunText(script);
    return RunResult{code, game.Dumps(), game.Out(), game.Err()};
}

}  // namespace

TEST(ScriptRunner, PicksATablePlaysGoesBackAndPicksAnother) {
    const RunResult r = RunScript(
        "# choose the colour dice and play\n"
        "tap Canvas_Menu/TablePanel/BtnColorGame\n"
        "tap Canvas_Menu/ModeColorGame/BtnPlay\n"
        "frames 2\n"
        "tap ColorGameInfoCanvas/Card/BtnClose\n"
        "dump\n"
        "tap ColorGameCanvas/BtnBack\n"
        "tap Canvas_Menu/TablePanel/BtnPasiGame\n"
        "dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // An assertion that ends the test here, since the lines below index both dumps.
    ASSERT_EQ(r.dumps.size(), 2u);
    const auto& atTable = r.dumps[0];
    EXPECT_EQ(atTable["scene"], 2);
    EXPECT_EQ(atTable["selectGame"], "ColorGame");
    EXPECT_EQ(atTable["gameMode"], "Play");
    EXPECT_EQ(atTable["money"], 1000);
    EXPECT_EQ(atTable["texts"]["ColorGameCanvas/CoinText"], " P. 1,000");
    EXPECT_EQ(atTable["buttons"]["ColorGameCanvas/BtnRed"]["interactable"], true);
    // A dump lists the texts and buttons that are showing, so a missing key is how these checks
    // recognise something hidden.
    EXPECT_FALSE(atTable["texts"].contains("Canvas_Menu/Title"))
        << "the menu is hidden at the table";
    const auto& backInMenu = r.dumps[1];
    EXPECT_EQ(backInMenu["selectGame"], "Pasi");
    EXPECT_TRUE(backInMenu["texts"].contains("Canvas_Menu/ModePasi/Title"));
    EXPECT_FALSE(backInMenu["buttons"].contains("ColorGameCanvas/BtnRed"));
}

TEST(ScriptRunner, ReportsMalformedLinesByNumberAndFailsAtTheEnd) {
    const RunResult r = RunScript(
        "dump\n"
        "wait soon\n"
        "jump Canvas_Menu\n"
        "dump\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("line 2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 3:"), std::string::npos) << r.err;
    EXPECT_EQ(r.dumps.size(), 2u) << "the run goes on after a malformed line";
}

TEST(ScriptRunner, TapsOnHiddenUnknownOrDisabledControlsAreReportedAndDoNothing) {
    const RunResult r = RunScript(
        "tap Canvas_Menu/ModePasi/BtnPlay\n"
        "tap Canvas_Menu/NoSuchButton\n"
        "tap Canvas_Menu/Title\n"
        "dump\n");
    EXPECT_EQ(r.code, 0) << "a tap that cannot land is not a malformed line";
    // Three separate reasons for refusing a tap: the button exists but is hidden, the path leads
    // to nothing, and the path leads to a text that cannot be tapped.
    EXPECT_NE(r.err.find("Canvas_Menu/ModePasi/BtnPlay is hidden"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no object at Canvas_Menu/NoSuchButton"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Canvas_Menu/Title is not that kind of control"), std::string::npos)
        << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    // The first tap aimed at a Play button, so an unchanged mode shows that it did not reach the
    // hidden control.
    EXPECT_EQ(r.dumps[0]["gameMode"], "None");
}

TEST(ScriptRunner, LogPrintsTheLinesSinceTheLastLog) {
    testing_support::TempDir dir;
    testing_support::ScriptSession game(testing_support::SessionIn(dir.Path()),
                                        /*firstFrame=*/false);
    rt::Log::Warning("the first line");
    ASSERT_TRUE(game.Runner().RunLine("log", 1));
    rt::Log::Info("the second line");
    ASSERT_TRUE(game.Runner().RunLine("log", 2));
    ASSERT_TRUE(game.Runner().RunLine("log", 3));
    EXPECT_EQ(game.Out(), "[warning] the first line\n[info] the second line\n");
}

TEST(GameSession, AnOverlongLogIsSetAsideAtTheStart) {
    testing_support::TempDir dir;
    const auto log = dir.Path() / "saravento.log";
    std::ofstream(log) << std::string(2 << 20, 'x');
    {
        // File logging is left at its default here, because the file is what the test examines.
        // The inner block ends the session before the sizes are read.
        app::SessionOptions options;
        options.dataDir = dir.Path();
        app::GameSession session(options);
        rt::Log::Info("a new run");
    }
    // The old log is kept whole, all 2,097,152 bytes, while the new one holds just what this short
    // run wrote.
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "saravento.log.1"), 2u << 20);
    EXPECT_LT(std::filesystem::file_size(log), 4096u);
}

TEST(ScriptRunner, TheProgramRunsAScriptFromStandardInputAndExitsWithItsCode) {
    const char* bin = std::getenv("SARAVENTO_BIN");
    if (!bin) GTEST_SKIP() << "SARAVENTO_BIN is not set (run through ctest)";
    testing_support::TempDir dir;
    const std::string script = (dir.Path() / "bad.txt").string();
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the program opens it.
    std::ofstream(script) << "dump\nfrobnicate\n";
    const std::string cmd = std::string(bin) + " --headless --seed 3 --data-dir " +
                            dir.Path().string() + " --script " + script + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // The value from system is a wait status; its exit code has meaning only when the process
    // ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Compared word for word with the runner's message, so the two must change together. The limit is
// 100 years of 365.25 days: 36,525 × 86,400 seconds.
const std::string kClockRange =
    "clock takes SECONDS from 0 to 3155760000 (a hundred years), and the date stays before "
    "the year 10000";

TEST(ScriptRunner, ClockMovesTheDateOnButNotGameTime) {
    // The fixed clock is shared by the whole process; a destructor puts the system clock back on
    // every way out of the test.
    struct Restore {
        ~Restore() { rt::LocalClock::UseSystem(); }
    } restore;
    rt::LocalClock::SetFixedUtc(rt::DateTime::FromCivil(2026, 12, 24, 1, 0, 0));
    rt::Runtime runtime;
    std::ostringstream out, err;
    app::ScriptRunner runner(runtime, out, err);
    const std::int64_t frames = rt::Time::FrameCount();
    const double gameTime = rt::Time::NowPrecise();
    const struct {
        const char* line;
        bool taken;
    } cases[] = {{"clock 21600", true},  {"clock 0.5", true},  {"clock -5", false},
                 {"clock later", false}, {"clock 1 2", false}, {"clock", false}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied for each case, so the exact comparison sees one message alone.
        err.str("");
        EXPECT_EQ(runner.RunLine(c.line, ++number), c.taken);
        if (!c.taken) {
            EXPECT_EQ(err.str(), "line " + std::to_string(number) + ": " + kClockRange + ": " +
                                     c.line + "\n");
        }
    }
    // 21,600 seconds are six hours, taking 01:00 to 07:00, and the half second is kept. The four
    // refused lines add nothing.
    EXPECT_EQ(rt::LocalClock::UtcNow(),
              rt::DateTime::FromCivil(2026, 12, 24, 7, 0, 0).AddSeconds(0.5));
    EXPECT_EQ(rt::Time::FrameCount(), frames) << "no frame ran";
    EXPECT_EQ(rt::Time::NowPrecise(), gameTime);
}

TEST(ScriptRunner, ClockBeyondAHundredYearsOrTheCalendarIsRefusedByLine) {
    struct Restore {
        ~Restore() { rt::LocalClock::UseSystem(); }
    } restore;
    const rt::DateTime start = rt::DateTime::FromCivil(2026, 12, 24, 1, 0, 0);
    rt::LocalClock::SetFixedUtc(start);
    rt::Runtime runtime;
    std::ostringstream out, err;
    app::ScriptRunner runner(runtime, out, err);
    int number = 0;
    // One value is a single second over the limit; the others are far beyond it, up to 1e300,
    // which no 64-bit integer can hold.
    for (const char* line : {"clock 1e15", "clock 1e300", "clock 3155760001", "clock 9e18"}) {
        SCOPED_TRACE(line);
        err.str("");
        EXPECT_FALSE(runner.RunLine(line, ++number));
        EXPECT_EQ(err.str(), "line " + std::to_string(number) + ": " + kClockRange + ": " + line +
                                 "\n");
        EXPECT_EQ(rt::LocalClock::UtcNow(), start) << "the date did not move";
    }
    // A hundred years at a time, the date goes on until the calendar's last year and no further.
    int taken = 0;
    while (runner.RunLine("clock 3155760000", ++number) && taken < 1000) ++taken;
    EXPECT_EQ(taken, 79) << "from 2026, 79 centuries stay before the year 10000";
    EXPECT_EQ(rt::LocalClock::UtcNow(), start.AddSeconds(79 * 3155760000.0));
    // The steps are 79 × 36,525 days, about 59 days longer than 7,900 calendar years, so 24
    // December 2026 lands early in 9927 and not in 9926. An eightieth step would pass 9999.
    EXPECT_EQ(rt::LocalClock::UtcNow().Year(), 9927);
}

TEST(ScriptRunner, AnOverlongLineOrScriptIsRefusedAndTheRunEndsWithOne) {
    testing_support::TempDir dir;
    app::SessionOptions options;
    options.dataDir = dir.Path();
    options.logToFile = false;
    app::GameSession session(options);
    const struct {
        const char* name;
        std::string script;
        std::string err;  // what the runner says
        int dumps;        // the dumps that still ran
    } cases[] = {
        {"a line of 4,096 bytes is taken", "# " + std::string(4094, 'x') + "\ndump\n", "", 1},
        {"a line of 4,097 bytes is skipped",
         "dump " + std::string(4092, ' ') + "\ndump\n",
         "line 1: longer than 4096 bytes; it is skipped\n", 1},
        {"an endless line with no newline", std::string(3u << 20, '\0'),
         "line 1: longer than 4096 bytes; it is skipped\nline 1: the script is larger than "
         "1048576 bytes; the rest is not read\n",
         0},
        {"a script past a megabyte",
         [] {
             // The filler stops at 1,048,577 bytes (5 + 116,508 × 9), so the last dump lies wholly
             // past the limit and only the first one runs.
             std::string s = "dump\n";
             while (s.size() < (1u << 20)) s += "# filler\n";
             return s + "dump\n";
         }(),
         "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out, err;
        app::ScriptRunner runner(session.Runtime(), out, err);
        std::istringstream in(c.script);
        const int code = runner.Run(in);
        int dumps = 0;
        std::istringstream lines(out.str());
        // Counts the output lines that open with a brace, one for each dump; the comparison adds 0
        // or 1.
        for (std::string line; std::getline(lines, line);) dumps += !line.empty() && line[0] == '{';
        EXPECT_EQ(dumps, c.dumps);
        if (std::string(c.name) == "a script past a megabyte") {
            EXPECT_EQ(code, 1);
            // Matched from the colon on, since the line number depends on how many filler lines
            // fit.
            EXPECT_NE(err.str().find(": the script is larger than 1048576 bytes; the rest is not "
                                     "read\n"),
                      std::string::npos)
                << err.str();
        } else {
            EXPECT_EQ(err.str(), c.err);
            EXPECT_EQ(code, c.err.empty() ? 0 : 1);
        }
    }
}

// At 60 frames a second, 3,600 seconds make 216,000 frames, so both commands share one limit. The
// cases include values just over it, 2^32, which would become 0 if cut to 32 bits, and 1e3, a form
// that wait takes but frames does not.
TEST(ScriptRunner, WaitsAndFrameCountsBeyondAnHourAreRefusedByLine) {
    // An empty runtime steps quickly, so even the longest wait is cheap here.
    rt::Runtime runtime;
    std::ostringstream out, err;
    app::ScriptRunner runner(runtime, out, err);
    const struct {
        const char* line;
        bool taken;
        std::int64_t frames;  // frames it runs when taken
    } cases[] = {
        {"wait 4e7", false, 0},   {"wait 2e7", false, 0},      {"wait 3600.01", false, 0},
        {"wait inf", false, 0},   {"frames 216001", false, 0}, {"frames 4294967296", false, 0},
        {"frames 1e3", false, 0}, {"wait 3600", true, 216000}, {"frames 216000", true, 216000},
        {"wait 0.5", true, 30},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        err.str("");
        const std::int64_t before = rt::Time::FrameCount();
        EXPECT_EQ(runner.RunLine(c.line, ++number), c.taken);
        // A refused line must run no frames at all, rather than a shortened wait.
        EXPECT_EQ(rt::Time::FrameCount() - before, c.frames);
        if (!c.taken) {
            // The first word of the line picks which limit the message should name.
            const std::string command =
                std::string(c.line).substr(0, std::string(c.line).find(' '));
            const std::string limit =
                command == "wait" ? "SECONDS from 0 to 3600" : "N from 0 to 216000";
            EXPECT_EQ(err.str(), "line " + std::to_string(number) + ": " + command + " takes " +
                                     limit + ": " + c.line + "\n");
        }
    }
}
