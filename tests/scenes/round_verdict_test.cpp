// The round's verdict as the player reads it, from the published result alone, and on the
// real tables after real settlements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/round_result.h"
#include "flow/ui_manager.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "scenes/round_verdict.h"
#include "support/die_turns.h"
#include "support/main_scene_fixture.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"

using Quorvalen::MoneyManager;
using scenes::Verdict;
using scenes::VerdictOf;
using testing_support::MainSceneTest;
using testing_support::Showing;

namespace {

// Options by index: 0 green, 1 red, 2 blue, 3 yellow, 4 pink, 5 white.
struct Option {
    // The payout is the gross amount handed back, stake included. The count is how often the
    // option came up, and it can be above zero with no stake.
    int index, stake, count, payout;
};

// Builds a settled round by hand, so VerdictOf can be tested without a scene. Options not listed
// keep their default values, a repeated index overwrites the earlier entry, and the index is used
// unchecked, so it must be one the result has.
RoundResult Result(SelectGame table, GameMode mode, std::vector<Option> options) {
    RoundResult r;
    r.table = table;
    r.mode = mode;
    for (const Option& o : options) {
        OptionResult& slot = r.options[static_cast<std::size_t>(o.index)];
        slot.stake = o.stake;
        slot.count = o.count;
        slot.payout = o.payout;
    }
    return r;
}

// Flattens the chips to option and count pairs, so one comparison checks their number, order and
// contents.
std::vector<std::pair<int, int>> Chips(const Verdict& v) {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : v.chips) out.emplace_back(c.option, c.count);
    return out;
}

}  // namespace

TEST(RoundVerdict, SaysTheNetAmountAndTheKindOfRound) {
    UseNumberLocale("C");
    struct Case {
        const char* what;
        RoundResult result;
        const char* headline;
        Verdict::Tone tone;
        const char* kind;
    };
    const GameMode play = GameMode::Play;
    const SelectGame dice = SelectGame::ColorGame;
    // The first row pays 300 on red and 100 on blue, 400 in all on 150 staked, so the net is +250.
    // The second gets 100 back on 150: something was paid, but the net of -50 makes the tone Lost.
    // The last two rows both stake nothing, and the mode alone decides between NO STAKE and
    // PRACTICE.
    const Case cases[] = {
        {"a win beyond the stakes", Result(dice, play, {{1, 100, 2, 300}, {2, 50, 1, 100}}),
         "+P. 250", Verdict::Tone::Won, "You won P. 400 on P. 150 staked"},
        {"a payout below the stakes is a loss",
         Result(dice, play, {{1, 50, 1, 100}, {0, 100, 0, 0}, {2, 0, 2, 0}}), "-P. 50",
         Verdict::Tone::Lost, "P. 100 back of P. 150 staked"},
        {"every stake lost", Result(dice, play, {{0, 250, 0, 0}, {1, 0, 3, 0}}), "-P. 250",
         Verdict::Tone::Lost, "No win this time"},
        {"the payout equals the stakes", Result(dice, play, {{1, 100, 1, 200}, {0, 100, 0, 0}}),
         "P. 0", Verdict::Tone::Even, "Even: your stakes came back"},
        {"grouped thousands", Result(SelectGame::Roleta, play, {{4, 2500, 1, 12500}}), "+P. 10,000",
         Verdict::Tone::Won, "You won P. 12,500 on P. 2,500 staked"},
        {"nothing staked in Play", Result(dice, play, {{3, 0, 3, 0}}), "NO STAKE",
         Verdict::Tone::Neutral, "Nothing was staked this round"},
        {"practice stakes nothing", Result(SelectGame::Pasi, GameMode::Practice, {{5, 0, 1, 0}}),
         "PRACTICE", Verdict::Tone::Neutral, "No coins were at stake"},
    };
    for (const Case& c : cases) {
        const Verdict v = VerdictOf(c.result);
        EXPECT_EQ(v.headline, c.headline) << c.what;
        EXPECT_EQ(v.tone, c.tone) << c.what;
        EXPECT_EQ(v.kind, c.kind) << c.what;
    }
}

TEST(RoundVerdict, ChipsAreWhatCameUpInOptionOrderWithTheirDice) {
    const Verdict dice =
        VerdictOf(Result(SelectGame::ColorGame, GameMode::Play, {{2, 0, 1, 0}, {1, 40, 2, 120}}));
    EXPECT_EQ(Chips(dice), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}));
    EXPECT_EQ(dice.caption, "WINNING COLOURS");
    const Verdict practice =
        VerdictOf(Result(SelectGame::Pasi, GameMode::Practice, {{5, 0, 3, 0}}));
    EXPECT_EQ(Chips(practice), (std::vector<std::pair<int, int>>{{5, 3}}));
    EXPECT_EQ(practice.caption, "CAME UP");
    // The same index has a different word at each kind of table, so OptionWord needs the table as
    // well.
    EXPECT_EQ(scenes::OptionWord(SelectGame::Pasi, 5), "SAIS");
    EXPECT_EQ(scenes::OptionWord(SelectGame::Roleta, 1), "PULA");
}

// ---------------------------------------------------------------------------------------------
// On the real tables

class VerdictOnTheTableTest : public MainSceneTest {
protected:
    // The expected headlines are literal strings, so the number format must not depend on the
    // machine.
    VerdictOnTheTableTest() { UseNumberLocale("C"); }

    // Throws and lays the three dice on the mat showing `faces`, then lets the round settle.
    void ThrowShowing(std::array<ColorNameWin, 3> faces) {
        // The throw goes through the real controls, so the round reaches Playing by its normal
        // path before the dice are laid by hand.
        Slide("ColorGameCanvas/PowerSlider", 0.8f);
        Frames(1);
        Tap("ColorGameCanvas/BtnSpin");
        // Waits at most 600 frames, so a throw that never gets going fails at the assertion below
        // and does not hang. A failed ASSERT leaves only this helper; the calling test goes on.
        for (int i = 0; i < 600 && UIManager::instance->GetGameState() != GameState::Playing; ++i)
            Frames(1);
        ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Playing);
        for (int i = 0; i < 3; ++i) {
            ColorDice& die = *ColorGameManager::Instance->colorDices[static_cast<std::size_t>(i)];
            // Clears the turn the throw left on the die itself, so that the rotation given to the
            // body alone decides the face.
            die.Object().SetLocalRotation(rt::Quat::Identity());
            // The dice lie at x = -3, 0 and 3, far enough apart not to touch.
            die.Body()->SetPositionAndRotation({-3.0f + 3.0f * static_cast<float>(i), 0.5f, -2.0f},
                                               Showing(faces[static_cast<std::size_t>(i)]));
            // A sleeping body counts as at rest, which lets the round settle in the single frame
            // that follows.
            die.Body()->Sleep();
        }
        Frames(1);
        ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Complete);
    }
    std::string Text(const std::string& path) {
        auto* t = Get<rt::Text>(path);
        // A label under a hidden parent is reported as hidden too, since the whole chain of
        // parents must be active.
        return t && t->Object().ActiveInHierarchy() ? t->text : "<hidden>";
    }
    bool Shown(const std::string& path) {
        rt::SceneObject* o = Runtime().Find(path);
        // A path that finds no object counts as not shown.
        return o && o->ActiveInHierarchy();
    }
    static constexpr const char* kPanel = "ColorGameCanvas/Verdict/VerdictPanel";
};

TEST_F(VerdictOnTheTableTest, ANetLossThatPaidSomethingIsShownAsALoss) {
    OpenTable(SelectGame::ColorGame);
    EXPECT_FALSE(Shown(kPanel)) << "no verdict before the round is settled";
    Stake(SelectGame::ColorGame, "BtnRed", "50");
    Stake(SelectGame::ColorGame, "BtnGreen", "100");
    // Both stakes have already left the wallet, so adding 150 gives the money held before betting.
    const int before = MoneyManager::Instance->Money() + 150;
    ThrowShowing({ColorNameWin::Red_Win, ColorNameWin::Yellow_Win, ColorNameWin::White_Win});
    // Red came up once and returned 100 for its 50, while the 100 on green was lost: 100 - 150 is
    // -50.
    EXPECT_EQ(MoneyManager::Instance->Money() - before, -50);
    EXPECT_EQ(Text(std::string(kPanel) + "/Headline"), "-P. 50");
    EXPECT_EQ(Text(std::string(kPanel) + "/Kind"), "P. 100 back of P. 150 staked");
    EXPECT_EQ(Text(std::string(kPanel) + "/Chip1/Word"), "PULA");
    EXPECT_EQ(Text(std::string(kPanel) + "/Chip2/Word"), "DILAW");
    EXPECT_EQ(Text(std::string(kPanel) + "/Chip3/Word"), "PUTI");
    // The table's own reward panel stays, without a word of winning.
    EXPECT_TRUE(Shown("ColorGameCanvas/RewardPanel"));
}

TEST_F(VerdictOnTheTableTest, ATotalLossSaysNoWinAndShowsWhatCameUp) {
    OpenTable(SelectGame::ColorGame);
    Stake(SelectGame::ColorGame, "BtnGreen", "250");
    ThrowShowing({ColorNameWin::Red_Win, ColorNameWin::Red_Win, ColorNameWin::Blue_Win});
    EXPECT_EQ(Text(std::string(kPanel) + "/Headline"), "-P. 250");
    EXPECT_EQ(Text(std::string(kPanel) + "/Kind"), "No win this time");
    // Three dice make two chips here, because the two reds share one with a count; that leaves the
    // third chip hidden.
    EXPECT_EQ(Text(std::string(kPanel) + "/Chip1/Word"), "PULA x2");
    EXPECT_EQ(Text(std::string(kPanel) + "/Chip2/Word"), "ASUL");
    EXPECT_FALSE(Shown(std::string(kPanel) + "/Chip3"));
    // Nothing was paid, so the reward panel stays away, unlike in the net loss above, where 100
    // came back.
    EXPECT_FALSE(Shown("ColorGameCanvas/RewardPanel"));
}

TEST_F(VerdictOnTheTableTest, PracticeShowsWhatCameUp) {
    OpenTable(SelectGame::ColorGame, false);
    // The two pinks are not neighbours in the throw, yet they still share one chip, and pink comes
    // before white by option index.
    ThrowShowing({ColorNameWin::Pink_Win, ColorNameWin::White_Win, ColorNameWin::Pink_Win});
    EXPECT_EQ(Text(std::string(kPanel) + "/Headline"), "PRACTICE");
    EXPECT_EQ(Text(std::string(kPanel) + "/Caption"), "CAME UP");
    EXPECT_EQ(Text(std::string(kPanel) + "/Chip1/Word"), "ROSAS x2");
    EXPECT_EQ(Text(std::string(kPanel) + "/Chip2/Word"), "PUTI");
}

TEST_F(VerdictOnTheTableTest, TheRoletaVerdictIsWhatTheWalletMovedAndFramesTheWinner) {
    OpenTable(SelectGame::Roleta);
    Stake(SelectGame::Roleta, "BtnRed", "100");
    Stake(SelectGame::Roleta, "BtnBlue", "50");
    const int before = MoneyManager::Instance->Money() + 150;
    Tap("RoletaCanvas/BtnSpin");
    // Long enough for the spin to end and the round to settle; the assertion below stops the test
    // if no verdict is up by then.
    Seconds(9);
    ASSERT_TRUE(Shown("RoletaCanvas/Verdict/VerdictPanel"));
    // The winning colour is not fixed, so the expected headline is built from what the wallet
    // really did. If neither red nor blue comes up, for example, the net is -150 and the headline
    // must read "-P. 150".
    const int net = MoneyManager::Instance->Money() - before;
    const std::string expected =
        net > 0 ? "+P. " + FormatGrouped(net) : "-P. " + FormatGrouped(-net);
    EXPECT_EQ(Text("RoletaCanvas/Verdict/VerdictPanel/Headline"), expected);
    // All six buttons are searched, so a frame left on a losing colour would fail the test as
    // surely as a missing one.
    int framed = 0;
    for (const char* b : {"BtnGreen", "BtnRed", "BtnBlue", "BtnYellow", "BtnPink", "BtnWhite"})
        if (Shown(std::string("RoletaCanvas/") + b + "/WinEffect")) ++framed;
    EXPECT_EQ(framed, 1) << "the wheel's one colour is framed";
}
