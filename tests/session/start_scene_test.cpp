// The game opens on its splash: the runner begins a script at the main scene unless the
// script names the scene it expects with `scene`.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/quality_settings.h"
#include "platform/time.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "support/headless.h"
#include "support/script_session.h"

namespace {

struct ScriptRun {
    int code = 0;
    std::vector<nlohmann::json> dumps;
    std::string err;
    float realSeconds = 0;
};

// Runs `script` as the program does: a fresh start on an empty data directory.
ScriptRun RunScript(const std::string& script) {
    testing_support::TempDir dir;
    testing_support::ScriptSession game(testing_support::SessionIn(dir.Path(), 11));
    ScriptRun r;
    r.code = game.RunText(script);
    r.err = game.Err();
    r.realSeconds = rt::Time::RealTime();
    r.dumps = game.Dumps();
    return r;
}

TEST(StartScene, TheGameOpensOnTheSplashAndAScriptBeginsAtTheMainScene) {
    const ScriptRun r = RunScript("# a comment first\ndump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["scene"], 2);
    EXPECT_TRUE(r.dumps[0]["buttons"].contains("Canvas_Menu/TablePanel/BtnColorGame"));
    // Splash and loading screen took their time in frames, with no sleeping.
    EXPECT_GT(r.realSeconds, 8.0f);
    EXPECT_LT(r.realSeconds, 11.0f);
}

TEST(StartScene, AScriptThatStartsWithSceneZeroPlaysTheSplashAndTheLoadingScreen) {
    const ScriptRun r = RunScript(
        "scene 0\n"
        "dump\n"
        "scene 1\n"
        "wait 4\n"
        "dump\n"
        "scene 2\n"
        "dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["scene"], 0);
    EXPECT_EQ(r.dumps[0]["texts"]["SplashCanvas/MakerMark"], "QUORVALEN GAMES");
    EXPECT_FALSE(r.dumps[0]["texts"].contains("SplashCanvas/GameName")) << "not yet revealed";
    EXPECT_EQ(r.dumps[1]["scene"], 1);
    const std::string status = r.dumps[1]["texts"]["LoadingCanvas/LoadingText"];
    EXPECT_EQ(status.rfind("LOADING ..... ", 0), 0u) << status;
    EXPECT_EQ(r.dumps[2]["scene"], 2);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(StartScene, TheDocumentedSplashScriptShowsEachScreenInTurn) {
    std::ifstream file(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/splash.txt");
    ASSERT_TRUE(file);
    const std::string script{std::istreambuf_iterator<char>(file), {}};
    const ScriptRun r = RunScript(script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    ASSERT_EQ(r.dumps.size(), 5u);
    const std::vector<int> scenes{0, 0, 1, 1, 2};
    for (std::size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(r.dumps[i]["scene"], scenes[i]) << i;
    EXPECT_TRUE(r.dumps[1]["texts"].contains("SplashCanvas/GameName"));
    EXPECT_EQ(r.dumps[3]["texts"]["LoadingCanvas/LoadingText"], "INITIALIZING COLORS. . .");
}

// Two starts of the game on one data directory: the first plays the splash and the loading
// screen whole whatever is tapped or pressed; on the second a tap or a key skips both.
TEST(StartScene, AfterTheFirstStartATapOrAKeySkipsTheSplashAndTheLoadingScreen) {
    testing_support::TempDir dir;
    auto start = [&dir](const std::string& script) {
        testing_support::ScriptSession game(testing_support::SessionIn(dir.Path(), 11));
        ScriptRun r;
        r.code = game.RunText(script);
        r.err = game.Err();
        r.dumps = game.Dumps();
        return r;
    };
    const ScriptRun first = start(
        "scene 0\n"
        "wait 0.5\n"
        "tap SplashCanvas/Skip/BtnSkip\n"
        "key space\n"
        "key escape\n"
        "wait 0.5\n"
        "dump\n"
        "scene 1\n"
        "wait 0.5\n"
        "key r\n"
        "wait 0.5\n"
        "dump\n"
        "scene 2\n"
        "dump\n");
    ASSERT_EQ(first.dumps.size(), 3u) << first.err;
    EXPECT_NE(first.err.find("tap: SplashCanvas/Skip/BtnSkip is hidden"), std::string::npos)
        << first.err;
    EXPECT_EQ(first.dumps[0]["scene"], 0) << "the first start's splash plays on";
    EXPECT_FALSE(first.dumps[0]["texts"].contains("SplashCanvas/Skip/Hint"));
    EXPECT_EQ(first.dumps[1]["scene"], 1) << "and so does its loading screen";
    EXPECT_EQ(first.dumps[2]["scene"], 2);

    // A tap on the splash goes past the loading screen too, within a few frames.
    const ScriptRun tapped = start(
        "scene 0\n"
        "wait 0.5\n"
        "dump\n"
        "tap SplashCanvas/Skip/BtnSkip\n"
        "frames 3\n"
        "dump\n");
    ASSERT_EQ(tapped.code, 0) << tapped.err;
    ASSERT_EQ(tapped.dumps.size(), 2u);
    EXPECT_EQ(tapped.dumps[0]["texts"]["SplashCanvas/Skip/Hint"], "TAP TO SKIP");
    EXPECT_EQ(tapped.dumps[1]["scene"], 2);
    EXPECT_TRUE(tapped.dumps[1]["buttons"].contains("Canvas_Menu/TablePanel/BtnColorGame"));

    // A key on the loading screen ends it at once.
    const ScriptRun keyed = start(
        "scene 1\n"
        "wait 1\n"
        "dump\n"
        "key space\n"
        "frames 2\n"
        "dump\n");
    ASSERT_EQ(keyed.code, 0) << keyed.err;
    ASSERT_EQ(keyed.dumps.size(), 2u);
    EXPECT_EQ(keyed.dumps[0]["scene"], 1);
    EXPECT_EQ(keyed.dumps[1]["scene"], 2);

    // Untouched, a later start still plays both whole.
    const ScriptRun whole = start(
        "scene 0\n"
        "wait 1\n"
        "dump\n"
        "scene 1\n"
        "wait 1\n"
        "dump\n");
    ASSERT_EQ(whole.code, 0) << whole.err;
    ASSERT_EQ(whole.dumps.size(), 2u);
    EXPECT_EQ(whole.dumps[0]["scene"], 0);
    EXPECT_EQ(whole.dumps[1]["scene"], 1);
}

TEST(StartScene, TheDocumentedSkipScriptSkipsOnItsSecondRunOnly) {
    std::ifstream file(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/skip-start.txt");
    ASSERT_TRUE(file);
    const std::string script{std::istreambuf_iterator<char>(file), {}};
    testing_support::TempDir dir;
    std::vector<std::vector<nlohmann::json>> runs;
    for (int run = 0; run < 2; ++run) {
        testing_support::ScriptSession game(testing_support::SessionIn(dir.Path(), 11));
        EXPECT_EQ(game.RunText(script), 0) << game.Err();
        EXPECT_EQ(game.Err(), "");
        runs.push_back(game.Dumps());
        ASSERT_EQ(runs.back().size(), 3u) << run;
    }
    EXPECT_EQ(runs[0][0]["scene"], 0);
    EXPECT_FALSE(runs[0][0]["texts"].contains("SplashCanvas/Skip/Hint"));
    EXPECT_EQ(runs[0][1]["scene"], 0) << "the first start plays on";
    EXPECT_EQ(runs[1][0]["texts"]["SplashCanvas/Skip/Hint"], "TAP TO SKIP");
    EXPECT_EQ(runs[1][1]["scene"], 2) << "the second is at the menu at once";
    for (const auto& run : runs) EXPECT_EQ(run[2]["scene"], 2);
}

TEST(StartScene, ASceneThatNeverComesIsReportedAndTheRunGoesOn) {
    const ScriptRun r = RunScript("scene 3\ndump\nscene x\n");
    EXPECT_EQ(r.code, 1) << "the malformed line";
    EXPECT_NE(r.err.find("scene: scene 3 is not active after a minute (scene 2 is)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("line 3:"), std::string::npos) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
}

TEST(StartScene, ChooseOpensADropDownAndTapsAnOption) {
    const ScriptRun r = RunScript(
        "choose Canvas_Menu/GraphicsQuality 0\n"
        "choose Canvas_Menu/GraphicsQuality 5\n"
        "dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(rt::QualitySettings::Level(), 0);
    EXPECT_NE(r.err.find("choose: Canvas_Menu/GraphicsQuality has no option 5"), std::string::npos)
        << r.err;
    rt::QualitySettings::SetQualityLevel(2);
}

}  // namespace
