// The runner scripts in docs/scripts that show the verdicts, the bet board's chips and slider,
// the bonus and Practice play through without a refused line and end as they say.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/number_format.h"
#include "session/script_runner.h"
#include "support/main_scene_fixture.h"

using testing_support::MainSceneTest;

class FeelScriptsTest : public MainSceneTest {
protected:
    FeelScriptsTest() { UseNumberLocale("C"); }
    // Plays docs/scripts/NAME.txt; the dumps it printed, in order.
    std::vector<nlohmann::json> Play(const std::string& name) {
        std::ifstream script(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/" + name + ".txt");
        EXPECT_TRUE(script.good()) << name;
        std::ostringstream out, err;
        app::ScriptRunner runner(Runtime(), out, err);
        EXPECT_EQ(runner.Run(script), 0) << err.str();
        EXPECT_EQ(err.str(), "") << name;
        std::vector<nlohmann::json> dumps;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
        return dumps;
    }
    static std::string Text(const nlohmann::json& dump, const std::string& path) {
        return dump["texts"].contains(path) ? dump["texts"][path].get<std::string>() : "<hidden>";
    }
    // The verdict of a dice round whose stakes came to `staked` from 1,000 coins.
    static void ExpectVerdictIsTheNet(const nlohmann::json& dump, int staked) {
        const int net = dump["money"].get<int>() - 1000;
        const std::string headline =
            net > 0 ? "+P. " + FormatGrouped(net)
                    : (net < 0 ? "-P. " + FormatGrouped(-net) : std::string("P. 0"));
        EXPECT_EQ(Text(dump, "ColorGameCanvas/Verdict/VerdictPanel/Headline"), headline);
        const int paid = net + staked;
        const std::string kind = Text(dump, "ColorGameCanvas/Verdict/VerdictPanel/Kind");
        if (paid == 0)
            EXPECT_EQ(kind, "No win this time");
        else
            EXPECT_NE(kind.find(FormatGrouped(paid)), std::string::npos) << kind;
    }
};

TEST_F(FeelScriptsTest, TheNetLossScriptEndsWithItsVerdict) {
    const auto loss = Play("net-loss");
    ASSERT_EQ(loss.size(), 1u);
    EXPECT_EQ(loss[0]["gameState"], "Complete");
    ExpectVerdictIsTheNet(loss[0], 250);
}

TEST_F(FeelScriptsTest, TheTotalLossScriptPlaysWithTheKeysAndEndsWithItsVerdict) {
    const auto total = Play("total-loss");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0]["gameState"], "Complete");
    // The keys staked 250 on DILAW and threw.
    ExpectVerdictIsTheNet(total[0], 250);
}

TEST_F(FeelScriptsTest, TheBetBoardScriptStakesWithTheSliderAndAChipAndExplainsAnEmptyConfirm) {
    const auto dumps = Play("bet-board");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(Text(dumps[0], "ColorGameCanvas/BetBoard/AmountField/Text"), "330");
    EXPECT_EQ(Text(dumps[1], "ColorGameCanvas/BtnRedBetText"), "330");
    EXPECT_EQ(Text(dumps[1], "ColorGameCanvas/BtnBlueBetText"), "100");
    EXPECT_EQ(dumps[1]["money"], 570);
    EXPECT_EQ(Text(dumps[1], "ColorGameCanvas/Notices/Notice/Text"),
              "Nothing staked: type an amount first");
}

TEST_F(FeelScriptsTest, TheBonusScriptShowsThePopup) {
    const auto bonus = Play("bonus");
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0]["money"], 1100);
    EXPECT_EQ(Text(bonus[0], "PasiCanvas/Notices/Bonus/Word"), "+100 BONUS");
}

TEST_F(FeelScriptsTest, ThePracticeScriptWearsTheBadge) {
    const auto practice = Play("practice");
    ASSERT_EQ(practice.size(), 2u);
    for (const auto& dump : practice)
        EXPECT_EQ(Text(dump, "RoletaCanvas/Notices/PracticeBadge/Word"), "PRACTICE");
    EXPECT_EQ(practice[1]["gameState"], "Complete");
    EXPECT_EQ(practice[1]["money"], 1000);
    EXPECT_EQ(Text(practice[1], "RoletaCanvas/Verdict/VerdictPanel/Headline"), "PRACTICE");
}
