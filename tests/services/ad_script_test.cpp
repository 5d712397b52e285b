/*
 * Runs the documented advertising script through a whole game session and checks what it printed.
 * The output is split into JSON state dumps and the log lines about advertisements. The four dumps
 * are then read in script order: interstitial running, interstitial closed, prize wheel video
 * skipped, video watched. A change to the script's dumps or their order therefore needs a matching
 * change here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/game_session.h"
#include "session/script_runner.h"
#include "support/headless.h"
#include "support/script_session.h"

// The documented script plays the program's own advertisements as the README tells.
TEST(AdScript, TheDocumentedScriptWatchesClosesAndSkipsAsItSays) {
    std::ifstream script(testing_support::SourcePath("docs/scripts/ads.txt"));
    ASSERT_TRUE(script.good());
    testing_support::TempDir dir;
    // The seed the script's header gives.
    testing_support::ScriptSession game(testing_support::SessionIn(dir.Path(), 3));
    ASSERT_EQ(game.Run(script), 0) << game.Err();
    EXPECT_EQ(game.Err(), "") << "every tap of the script reached its control";

    std::vector<nlohmann::json> dumps;
    std::vector<std::string> logLines;
    std::istringstream lines(game.Out());
    // A line that starts with a brace is a dump. Of the others only those about an advertisement
    // or the star offer are kept, cut after the first "] " so that the log prefix does not enter
    // the comparison.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '{')
            dumps.push_back(nlohmann::json::parse(line));
        else if (line.find(" ad ") != std::string::npos ||
                 line.find("Star offer") != std::string::npos)
            logLines.push_back(line.substr(line.find("] ") + 2));
    }
    // Asserted, not merely expected, because the indexes 0 to 3 below depend on it.
    ASSERT_EQ(dumps.size(), 4u);
    const auto& watching = dumps[0];
    // Four seconds still to run, so the close button is there but cannot be used yet.
    EXPECT_EQ(watching["texts"]["AdOverlay/CountDown/Seconds"], "4");
    EXPECT_EQ(watching["buttons"]["AdOverlay/BtnClose"]["interactable"], false);
    // The later star counts are compared with this value, so the test does not depend on how many
    // stars the session starts with.
    const int starsBefore = watching["stars"];
    const auto& closed = dumps[1];
    EXPECT_FALSE(closed["texts"].contains("AdOverlay/Card/Title"));
    EXPECT_EQ(closed["stars"], starsBefore + 10);
    // The prize wheel's video: skipped, the wheel stays shut; watched, it opens.
    const auto& skipped = dumps[2];
    // BtnPlay present and BtnSpin absent together show that the wheel is still locked behind its
    // video.
    EXPECT_EQ(skipped["scene"], 3);
    EXPECT_EQ(skipped["adCountDown"], 1) << "PLAY AGAIN counted its request";
    EXPECT_TRUE(skipped["buttons"].contains("CanvasButtons/Card/BtnPlay"));
    EXPECT_FALSE(skipped["buttons"].contains("CanvasRoleta/BtnSpin"));
    const auto& watched = dumps[3];
    EXPECT_FALSE(watched["texts"].contains("AdOverlay/Card/Title"));
    EXPECT_TRUE(watched["buttons"].contains("CanvasRoleta/BtnSpin"));
    EXPECT_EQ(watched["stars"], starsBefore + 10) << "no video earned stars but the offer's";
    // The whole list is compared, so an extra, missing or reordered line fails. The closing line
    // comes before the star payment, as the offer is paid once the advertisement has gone.
    EXPECT_EQ(logLines, (std::vector<std::string>{
                            "Interstitial ad has been closed.",
                            "Star offer: 10 stars for the advertisement.",
                            "Rewarded ad was skipped. The user should NOT be rewarded.",
                            "Rewarded ad has completed. The user should be rewarded now.",
                        }));
}
