// The runner scripts in docs/scripts that show the verdicts, the bet board's chips and slider,
// the bonus and Practice play through without a refused line and end as they say.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/number_format.h"
#include "scenes/coin_flight.h"
#include "session/script_runner.h"
#include "support/main_scene_fixture.h"

using testing_support::MainSceneTest;

// Every test plays one runner script to its end and checks the JSON dumps it printed. Play runs
// the script over the fixture's runtime, requires a zero result and a silent error stream, and
// returns the dumps in printing order, so a test's indexes follow the script's own dump steps.
// Text reads one label out of a dump. The two Expect helpers work back from the dumped money, so a
// dice round needs no fixed outcome, only its total stake and a wallet that began at 1,000 coins.
class FeelScriptsTest : public MainSceneTest {
protected:
    // Set before a script runs, so amounts are grouped the same way whatever the machine's own
    // locale.
    FeelScriptsTest() { UseNumberLocale("C"); }
    // Plays docs/scripts/NAME.txt; the dumps it printed, in order.
    std::vector<nlohmann::json> Play(const std::string& name) {
        std::ifstream script(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/" + name + ".txt");
        // Play returns a value, so gtest's fatal ASSERT macros cannot be used in it and a failure
        // here does not stop the test. That is why callers assert the number of dumps before they
        // index them.
        EXPECT_TRUE(script.good()) << name;
        std::ostringstream out, err;
        app::ScriptRunner runner(Runtime(), out, err);
        EXPECT_EQ(runner.Run(script), 0) << err.str();
        EXPECT_EQ(err.str(), "") << name;
        std::vector<nlohmann::json> dumps;
        std::istringstream lines(out.str());
        // Only lines that open with a brace are taken as dumps, so a dump has to stay on one line;
        // other output is skipped.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
        return dumps;
    }
    // A path missing from "texts" gives "<hidden>", which keeps it apart from a label that is
    // shown but empty. The contains check must come first, as operator[] on a const json may not
    // be given a missing key.
    static std::string Text(const nlohmann::json& dump, const std::string& path) {
        return dump["texts"].contains(path) ? dump["texts"][path].get<std::string>() : "<hidden>";
    }
    // The verdict of a dice round whose stakes came to `staked` from 1,000 coins.
    static void ExpectVerdictIsTheNet(const nlohmann::json& dump, int staked) {
        // With 250 staked and nothing paid the dump holds 750, so net is -250; with 500 paid it
        // holds 1,250, so net is +250.
        const int net = dump["money"].get<int>() - 1000;
        const std::string headline =
            net > 0 ? "+P. " + FormatGrouped(net)
                    : (net < 0 ? "-P. " + FormatGrouped(-net) : std::string("P. 0"));
        EXPECT_EQ(Text(dump, "ColorGameCanvas/Verdict/VerdictPanel/Headline"), headline);
        // Money already has the stakes taken out, so adding them back gives the gross payout: -250
        // + 250 is 0, and 250 + 250 is 500.
        const int paid = net + staked;
        const std::string kind = Text(dump, "ColorGameCanvas/Verdict/VerdictPanel/Kind");
        if (paid == 0)
            EXPECT_EQ(kind, "No win this time");
        else
            EXPECT_NE(kind.find(FormatGrouped(paid)), std::string::npos) << kind;
    }
    // "Your winnings are on the options below" stands only over a round that paid something;
    // a round that paid nothing leaves no stake on the buttons either.
    static void ExpectWinningsHintOnlyWhenPaid(const nlohmann::json& dump, int staked) {
        const int paid = dump["money"].get<int>() - 1000 + staked;
        const std::string hint = Text(dump, "ColorGameCanvas/RewardPanel/Hint");
        // Paid is the gross payout, so a losing round can still show the hint: 100 back on 150
        // staked is a net of -50, yet paid is 100.
        if (paid > 0) {
            EXPECT_EQ(hint, "Your winnings are on the options below");
            return;
        }
        EXPECT_EQ(hint, "<hidden>");
        for (const char* option : {"Green", "Red", "Blue", "Yellow", "Pink", "White"})
            EXPECT_EQ(Text(dump, std::string("ColorGameCanvas/Btn") + option + "BetText"), "");
    }
};

TEST_F(FeelScriptsTest, TheNetLossScriptEndsWithItsVerdict) {
    const auto loss = Play("net-loss");
    ASSERT_EQ(loss.size(), 1u);
    EXPECT_EQ(loss[0]["gameState"], "Complete");
    ExpectVerdictIsTheNet(loss[0], 250);
    ExpectWinningsHintOnlyWhenPaid(loss[0], 250);
}

TEST_F(FeelScriptsTest, TheTotalLossScriptPlaysWithTheKeysAndEndsWithItsVerdict) {
    const auto total = Play("total-loss");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0]["gameState"], "Complete");
    // The keys staked 250 on DILAW and threw.
    ExpectVerdictIsTheNet(total[0], 250);
    ExpectWinningsHintOnlyWhenPaid(total[0], 250);
}

TEST_F(FeelScriptsTest, TheBetBoardScriptStakesWithTheSliderAndChipsAndExplainsEachRefusal) {
    const auto dumps = Play("bet-board");
    ASSERT_EQ(dumps.size(), 5u);
    const std::string board = "ColorGameCanvas/BetBoard/";
    EXPECT_EQ(Text(dumps[0], board + "AmountField/Text"), "330");
    // 100, 50, CLEAR, 100, 100.
    EXPECT_EQ(Text(dumps[1], board + "AmountField/Text"), "200");
    EXPECT_EQ(Text(dumps[1], board + "AmountText"), " P. 200");
    EXPECT_EQ(Text(dumps[2], "ColorGameCanvas/BtnRedBetText"), "330");
    EXPECT_EQ(Text(dumps[2], "ColorGameCanvas/BtnBlueBetText"), "200");
    // 1,000 less the 330 on red and the 200 on blue; the refused empty stake took nothing.
    EXPECT_EQ(dumps[2]["money"], 470);
    EXPECT_EQ(Text(dumps[2], "ColorGameCanvas/Notices/Notice/Text"),
              "Nothing staked: type an amount first");
    // More than the balance: the board stays up and says why.
    EXPECT_EQ(Text(dumps[3], board + "Message"), "Not enough coins: you have P. 470");
    // The refusal replaces the slider's hint, so the two are not shown together.
    EXPECT_EQ(Text(dumps[3], board + "SliderHint"), "<hidden>");
    EXPECT_EQ(Text(dumps[3], board + "WordText"), "ROSAS");
    EXPECT_EQ(dumps[3]["money"], 470);
    EXPECT_EQ(Text(dumps[3], "ColorGameCanvas/BtnPinkBetText"), "");
    // The X closed it with nothing staked.
    EXPECT_EQ(dumps[4]["money"], 470);
    EXPECT_EQ(Text(dumps[4], "ColorGameCanvas/BtnPinkBetText"), "");
    EXPECT_EQ(Text(dumps[4], board + "Message"), "<hidden>");
    // The refusal and the X leave the option open to another tap.
    EXPECT_EQ(dumps[4]["buttons"]["ColorGameCanvas/BtnPink"]["interactable"], true);
}

TEST_F(FeelScriptsTest, TheBonusScriptShowsThePopup) {
    const auto bonus = Play("bonus");
    ASSERT_EQ(bonus.size(), 1u);
    // The starting 1,000 plus the bonus of 100.
    EXPECT_EQ(bonus[0]["money"], 1100);
    EXPECT_EQ(Text(bonus[0], "PasiCanvas/Notices/Bonus/Word"), "+100 BONUS");
}

TEST_F(FeelScriptsTest, ThePracticeScriptWearsTheBadge) {
    const auto practice = Play("practice");
    ASSERT_EQ(practice.size(), 2u);
    for (const auto& dump : practice)
        EXPECT_EQ(Text(dump, "RoletaCanvas/Notices/PracticeBadge/Word"), "PRACTICE");
    EXPECT_EQ(practice[1]["gameState"], "Complete");
    // The round is complete and the wallet still holds its starting 1,000, as Practice neither
    // takes nor pays coins.
    EXPECT_EQ(practice[1]["money"], 1000);
    EXPECT_EQ(Text(practice[1], "RoletaCanvas/Verdict/VerdictPanel/Headline"), "PRACTICE");
}

TEST_F(FeelScriptsTest, TheMissionsScriptLeavesTheMissionsScreenWithEscape) {
    const auto dumps = Play("missions");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(Text(dumps[1], "Canvas_Missions/Screen/Title"), "MISSIONS");
    // A covered button is left out of "buttons" altogether, so the test counts the key and does
    // not read its flag.
    EXPECT_EQ(dumps[1]["buttons"].count("Canvas_Menu/BtnMissions"), 0u) << "the screen covers it";
    EXPECT_EQ(Text(dumps[2], "Canvas_Missions/Screen/Title"), "<hidden>");
    EXPECT_EQ(dumps[2]["buttons"]["Canvas_Menu/BtnMissions"]["interactable"], true);
    EXPECT_EQ(dumps[2]["stars"], dumps[1]["stars"]) << "leaving pays nothing";
}

TEST_F(FeelScriptsTest, TheCoinsScriptEndsWithAWinsCoinsInTheAir) {
    const auto dumps = Play("coins");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["gameState"], "Complete");
    // Some number came up, and its stake was paid.
    int paid = 0;
    for (const char* option : {"Uno", "Dos", "Tres", "Kwatro", "Singko", "Sais"}) {
        const std::string label =
            Text(dumps[0], std::string("PasiCanvas/Btn") + option + "BetText");
        // An empty label means the number paid nothing, and std::stoi would throw on it.
        if (!label.empty()) paid += std::stoi(label);
    }
    EXPECT_GE(paid, 100);
    // The stakes came to 300, so a payout of 200, for example, would leave 900.
    EXPECT_EQ(dumps[0]["money"], 1000 - 300 + paid);
    int flying = 0;
    // The coins are counted on the live runtime, which has not advanced since the script ended.
    // Flights of other tables are left out.
    for (scenes::CoinFlight* f : Runtime().FindAll<scenes::CoinFlight>())
        if (f->table == SelectGame::Pasi) flying += f->CoinsInFlight();
    EXPECT_GT(flying, 0) << "the picture is taken while the coins fly";
}
