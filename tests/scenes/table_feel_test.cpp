// The tables as a player feels them: the bet board's slider and chips writing the amount as
// typing does, the notices, the bonus flying to the balance, the PRACTICE badge, the last ten
// results kept across runs, the first-round guide, and the keys routed as taps.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/money_manager.h"
#include "core/number_format.h"
#include "flow/ui_manager.h"
#include "platform/audio.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "scenes/bet_amount.h"
#include "scenes/results_strip.h"
#include "scenes/scene_keys.h"
#include "scenes/stake_stacks.h"
#include "scenes/table_notices.h"
#include "session/key_router.h"
#include "support/main_scene_fixture.h"
#include "tables/game_manager.h"

using Quorvalen::MoneyManager;
using scenes::BetAmountPicker;
using scenes::ResultsStrip;
using testing_support::MainSceneTest;

namespace {

constexpr const char* kBoard = "ColorGameCanvas/BetBoard";
constexpr const char* kField = "ColorGameCanvas/BetBoard/AmountField";
constexpr const char* kNotice = "ColorGameCanvas/Notices/Notice";

}  // namespace

// The amount is the slider's share of the balance rounded to a step, and at the top the exact
// balance. Half of 850 is 425 and gives 430; half of 123456 is 61728 and gives 62000; yet the top
// of 123457 is 123457, with no rounding. A slider value below 0 or an empty balance gives 0.
TEST(BetAmount, TheSliderStepsSuitTheBalanceAndItsTopIsTheWholeBalance) {
    struct Case {
        float t;
        int balance;
        int amount;
    };
    const Case cases[] = {
        {0.0f, 1000, 0},        {0.3f, 1000, 300}, {1.0f, 1000, 1000}, {0.5f, 850, 430},
        {0.999f, 850, 850},     {0.5f, 99, 50},    {0.37f, 99, 37},    {0.5f, 123456, 62000},
        {1.0f, 123457, 123457}, {0.5f, 0, 0},      {0.0001f, 1000, 0}, {-1.0f, 500, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BetAmountPicker::AmountAt(c.t, c.balance), c.amount)
            << "t " << c.t << " balance " << c.balance;
    // The step grows with the balance: each of these four splits the slider into between 99 and
    // 199 steps, such as 100 steps of 10 for a balance of 1000.
    EXPECT_EQ(BetAmountPicker::StepFor(99), 1);
    EXPECT_EQ(BetAmountPicker::StepFor(1000), 10);
    EXPECT_EQ(BetAmountPicker::StepFor(199), 1);
    EXPECT_EQ(BetAmountPicker::StepFor(123456), 1000);
}

TEST(ResultsStripRecord, KeepsTenWholeEntriesAndSkipsDamagedOnes) {
    // Colours by their numbers: 1 red, 2 blue, 3 green, ... as option indices 1, 2, 0.
    const auto decoded = ResultsStrip::Decode(SelectGame::ColorGame, "112 3x5 45 666 123");
    // Of the five entries, "3x5" holds a letter and "45" is one die short. Both are dropped
    // without disturbing the order of the rest, and encoding the result again leaves them out for
    // good.
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[0], (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(decoded[1], (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(decoded[2], (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(ResultsStrip::Encode(SelectGame::ColorGame, decoded), "112 666 123");
    // Pasi's numbers are their own digits; the wheel keeps one colour a round.
    EXPECT_EQ(ResultsStrip::Decode(SelectGame::Pasi, "164")[0], (std::vector<int>{0, 5, 3}));
    // Two digits are too many for a table that records one colour a round, so the entry counts as
    // damaged.
    EXPECT_TRUE(ResultsStrip::Decode(SelectGame::Roleta, "12").empty());
    std::string many;
    // Fourteen good entries, four more than the strip keeps.
    for (int i = 0; i < 14; ++i) many += "3 ";
    EXPECT_EQ(ResultsStrip::Decode(SelectGame::Roleta, many).size(), ResultsStrip::kKept);
}

// Short names for what these tests read and press. Each helper looks its object up again on every
// call, so it still works after the scene has been reloaded or the program restarted.
class TableFeelTest : public MainSceneTest {
protected:
    // Fixes how numbers are grouped, so that texts such as "1,250" do not depend on the locale of
    // the machine running the tests.
    TableFeelTest() { UseNumberLocale("C"); }
    GameManager& Desk() { return *GameManager::instance; }
    UIManager& Ui() { return *UIManager::instance; }
    int Money() { return MoneyManager::Instance->Money(); }
    std::string Text(const std::string& path) {
        auto* t = Get<rt::Text>(path);
        return t ? t->text : "<none>";
    }
    // False for a hidden object and also for a path that finds nothing. A test that expects false
    // is therefore stronger when the same path is seen shown elsewhere.
    bool Shown(const std::string& path) {
        rt::SceneObject* o = Runtime().Find(path);
        return o && o->ActiveInHierarchy();
    }
    // For the colour game only. The half second lets the board finish opening before anything on
    // it is tapped.
    void OpenBoard(const char* option) {
        Tap(std::string("ColorGameCanvas/") + option);
        Seconds(0.5f);
    }
    void Key(char k) { app::HandleKey(Runtime(), k); }
};

TEST_F(TableFeelTest, TheSliderWritesTheFieldAsTypingAndTheDeskStakesItByItsOwnRules) {
    OpenTable(SelectGame::ColorGame);
    OpenBoard("BtnRed");
    // The round starts with 1000 coins, so 0.3 of the slider is 300.
    Slide(std::string(kBoard) + "/BetSlider", 0.3f);
    EXPECT_EQ(Get<rt::InputField>(kField)->GetText(), "300");
    // The edit was ended as Enter ends it: the desk recorded the amount.
    EXPECT_EQ(Desk().colorGame_CurrentBetValue, 300);
    EXPECT_EQ(Text(std::string(kBoard) + "/AmountText"), " P. 300");
    Tap(std::string(kBoard) + "/BtnConfirm");
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 300);
    EXPECT_EQ(Money(), 700);
    // The slider goes back to the start with the emptied field.
    EXPECT_FLOAT_EQ(Get<rt::Slider>(std::string(kBoard) + "/BetSlider")->Value(), 0.0f);
}

TEST_F(TableFeelTest, ChipsAddUpEveryTapCountsMaxIsTheBalanceAndClearEmpties) {
    OpenTable(SelectGame::ColorGame);
    // Leaves 400 to spend, which puts the 500 chip out of reach from the start while the smaller
    // chips still work.
    Stake(SelectGame::ColorGame, "BtnGreen", "600");
    ASSERT_EQ(Money(), 400);
    OpenBoard("BtnRed");
    Frames(1);
    // Reads the field afresh at each call, since every chip rewrites it.
    auto field = [this] { return Get<rt::InputField>(kField)->GetText(); };
    EXPECT_FALSE(TryTap(std::string(kBoard) + "/Chip500")) << "500 is more than the balance";
    // Two taps in one frame both count.
    Tap(std::string(kBoard) + "/Chip100");
    Tap(std::string(kBoard) + "/Chip100");
    EXPECT_EQ(field(), "200");
    EXPECT_EQ(Desk().colorGame_CurrentBetValue, 200);
    EXPECT_EQ(Text(std::string(kBoard) + "/AmountText"), " P. 200");
    Frames(1);
    Tap(std::string(kBoard) + "/Chip50");
    Tap(std::string(kBoard) + "/Chip10");
    EXPECT_EQ(field(), "260");
    Frames(1);
    // The chip is judged by what the total would become, 760, and not by its own value.
    EXPECT_FALSE(TryTap(std::string(kBoard) + "/Chip500")) << "260 + 500 is more than 400";
    Tap(std::string(kBoard) + "/ChipCLEAR");
    EXPECT_EQ(field(), "");
    EXPECT_EQ(Text(std::string(kBoard) + "/AmountText"), " P. 0");
    Tap(std::string(kBoard) + "/Chip10");
    EXPECT_EQ(field(), "10") << "a chip after CLEAR starts from nothing";
    Tap(std::string(kBoard) + "/ChipMAX");
    // MAX replaces the 10 already in the field; adding to it would give 410.
    EXPECT_EQ(field(), "400");
    EXPECT_EQ(Desk().colorGame_CurrentBetValue, 400);
    // The slider follows the chips as well, so both show the whole balance.
    EXPECT_FLOAT_EQ(Get<rt::Slider>(std::string(kBoard) + "/BetSlider")->Value(), 1.0f);
    Tap(std::string(kBoard) + "/BtnConfirm");
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 400);
}

TEST_F(TableFeelTest, ConfirmingMoreThanTheBalanceSaysSoAndKeepsTheBoardAndTheStakes) {
    OpenTable(SelectGame::ColorGame);
    Stake(SelectGame::ColorGame, "BtnGreen", "150");
    ASSERT_EQ(Money(), 850);
    OpenBoard("BtnRed");
    // Installed after the first stake, so the recorder holds only the sounds made from here on.
    rt::SilentAudioBackend& audio = rt::SilentAudioBackend::InstallNew();
    const std::string message = std::string(kBoard) + "/Message";
    EXPECT_FALSE(Shown(message));
    Type(kField, "900");
    Tap(std::string(kBoard) + "/BtnConfirm");
    // One refusal gives exactly one error sound.
    EXPECT_EQ(audio.EventsFor("Error").size(), 1u);
    EXPECT_TRUE(Ui().isOpen) << "the board stays up";
    ASSERT_TRUE(Shown(message));
    // The figure is what is left to spend; the 150 already on green is not part of it.
    EXPECT_EQ(Text(message), "Not enough coins: you have P. 850");
    EXPECT_FALSE(Shown(std::string(kBoard) + "/SliderHint")) << "the message stands in its place";
    EXPECT_EQ(Money(), 850);
    EXPECT_EQ(Desk().colorGame_InventoryBetGreen, 150);
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 0);
    // The flag is checked as well as the amount, as a refused stake must not leave the option
    // marked as bet on.
    EXPECT_FALSE(Desk().colorGame_isRedBet);
    EXPECT_EQ(Get<rt::InputField>(kField)->GetText(), "900") << "the amount is kept to mend";
    // A new amount answers it, and that one stakes.
    Tap(std::string(kBoard) + "/ChipCLEAR");
    EXPECT_FALSE(Shown(message));
    EXPECT_TRUE(Shown(std::string(kBoard) + "/SliderHint"));
    Frames(1);
    // 500 is within the 850 left, so the same open board now takes it and 350 remains.
    Tap(std::string(kBoard) + "/Chip500");
    Tap(std::string(kBoard) + "/BtnConfirm");
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 500);
    EXPECT_EQ(Money(), 350);
    // Refused again, the message goes with the board.
    OpenBoard("BtnBlue");
    // One coin over the balance, the smallest amount that must be refused.
    Type(kField, "351");
    Tap(std::string(kBoard) + "/BtnConfirm");
    EXPECT_EQ(Text(message), "Not enough coins: you have P. 350");
    Tap(std::string(kBoard) + "/BtnClose");
    Frames(2);
    EXPECT_FALSE(Shown(message));
}

TEST_F(TableFeelTest, TheBoardsCloseControlLeavesItAsEscapeDoesWithNothingStaked) {
    // All three tables run in one program, so each pass has to leave things as the next one
    // expects them: 1000 coins before its stake of 250, and no board open.
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Roleta, SelectGame::Pasi}) {
        SCOPED_TRACE(CanvasOf(table));
        OpenTable(table);
        const std::string canvas = CanvasOf(table) + "/";
        const std::string option = table == SelectGame::Pasi ? "BtnDos" : "BtnRed";
        Stake(table, option, "250");
        ASSERT_EQ(Money(), 750);
        Tap(canvas + option);
        Seconds(0.5f);
        ASSERT_TRUE(Ui().isOpen);
        // Typed but never confirmed. If closing staked it, the balance or the option's label would
        // change from 750 and 250.
        Type(canvas + "BetBoard/AmountField", "40");
        Tap(canvas + "BetBoard/BtnClose");
        EXPECT_FALSE(Ui().isOpen);
        Seconds(0.5f);
        EXPECT_EQ(Money(), 750) << "closing neither stakes nor returns";
        EXPECT_EQ(Text(canvas + option + "BetText"), "250");
        // The option row takes taps again.
        EXPECT_TRUE(TryTap(canvas + option));
        Seconds(0.5f);
        EXPECT_TRUE(Ui().isOpen);
        // The reopened board is closed before going back, so that it is not left open when the
        // next table is entered.
        Tap(canvas + "BetBoard/BtnClose");
        Seconds(0.5f);
        Tap(canvas + "BtnBack");
        Frames(1);
    }
}

TEST_F(TableFeelTest, TheAmountLineFollowsTheTypingBeforeEnter) {
    OpenTable(SelectGame::ColorGame);
    OpenBoard("BtnBlue");
    // Focus and TypeText are used directly because they leave the edit open, which is the state
    // under test.
    rt::UIInput::Focus(Get<rt::InputField>(kField));
    rt::UIInput::TypeText("12");
    EXPECT_EQ(Text(std::string(kBoard) + "/AmountText"), " P. 12");
    // The new digits are added to the "12" already there. The line shows 1,250 although the
    // balance is only 1000, since it follows the typing and not what can be staked.
    rt::UIInput::TypeText("50");
    EXPECT_EQ(Text(std::string(kBoard) + "/AmountText"), " P. 1,250");
    EXPECT_EQ(Desk().colorGame_CurrentBetValue, 0) << "recorded only when the edit ends";
}

TEST_F(TableFeelTest, AnEmptyConfirmSaysWhyNothingWasStaked) {
    OpenTable(SelectGame::ColorGame);
    OpenBoard("BtnRed");
    Tap(std::string(kBoard) + "/BtnConfirm");
    // Unlike an amount over the balance, an empty one closes the board, so the reason is given in
    // the table's notice instead of on the board.
    EXPECT_FALSE(Ui().isOpen);
    EXPECT_EQ(Money(), 1000);
    ASSERT_TRUE(Shown(kNotice));
    EXPECT_EQ(Text(std::string(kNotice) + "/Text"), scenes::TableNotices::kNothingStaked);
    // The notice goes away by itself, with no tap.
    Seconds(3);
    EXPECT_FALSE(Shown(kNotice));
}

TEST_F(TableFeelTest, AThrowWithNoStakeInPlayHintsAndThrowsAnyway) {
    OpenTable(SelectGame::ColorGame);
    Tap("ColorGameCanvas/BtnSpin");
    EXPECT_EQ(Text(std::string(kNotice) + "/Text"), scenes::TableNotices::kNoStakeThrow);
    EXPECT_TRUE(Shown(kNotice));
    // The hint does not hold the throw up: by now the round has moved on from waiting.
    Seconds(4.5f);
    EXPECT_NE(Ui().GetGameState(), GameState::Waiting) << "the dice were thrown";
}

TEST_F(TableFeelTest, AThrowWithAStakeGivesNoHint) {
    OpenTable(SelectGame::ColorGame);
    Stake(SelectGame::ColorGame, "BtnRed", "10");
    Tap("ColorGameCanvas/BtnSpin");
    EXPECT_FALSE(Shown(kNotice));
}

TEST_F(TableFeelTest, TheBonusFliesFromTheCountdownToTheBalanceAndLandsWithASound) {
    OpenTable(SelectGame::ColorGame);
    rt::SilentAudioBackend& audio = rt::SilentAudioBackend::InstallNew();
    const std::string bonus = "ColorGameCanvas/Notices/Bonus";
    // Brings the countdown almost to its end, so that the five frames below are enough to reach
    // the bonus.
    GameManager::timeLeft = 0.05f;
    Frames(5);
    // The coins are paid as soon as the countdown ends, before the flight is over; the animation
    // only shows what has already happened.
    EXPECT_EQ(Money(), 1100);
    ASSERT_TRUE(Shown(bonus));
    EXPECT_EQ(Text(bonus + "/Word"), "+100 BONUS");
    const float startX = Get<rt::Image>(bonus)->rect.x;
    // Counted after the bonus has started, so only the sound of its landing can add to it.
    const std::size_t coinsBefore = audio.EventsFor("Coin").size();
    Seconds(0.6f);
    // The balance lies to the left of the countdown, so x must fall, here by more than 200 partway
    // through.
    EXPECT_LT(Get<rt::Image>(bonus)->rect.x, startX - 200) << "on its way to the balance";
    Seconds(0.7f);
    EXPECT_FALSE(Shown(bonus));
    EXPECT_EQ(audio.EventsFor("Coin").size(), coinsBefore + 1);
}

TEST_F(TableFeelTest, PracticeWearsItsBadgeAndPlayDoesNot) {
    const std::string badge = "ColorGameCanvas/Notices/PracticeBadge";
    // The second argument false opens the table for practice, where the balance is hidden as well.
    OpenTable(SelectGame::ColorGame, false);
    Frames(1);
    EXPECT_TRUE(Shown(badge));
    EXPECT_FALSE(Shown("ColorGameCanvas/CoinText"));
    // Goes back and in again through the menu, so the badge is checked after a change of mode in
    // the same run.
    Tap("ColorGameCanvas/BtnBack");
    Tap("Canvas_Menu/TablePanel/BtnColorGame");
    Tap("Canvas_Menu/ModeColorGame/BtnPlay");
    Frames(2);
    EXPECT_FALSE(Shown(badge));
}

TEST_F(TableFeelTest, TheLastResultsAreKeptAcrossRunsOfTheGame) {
    OpenTable(SelectGame::Roleta);
    Tap("RoletaCanvas/BtnSpin");
    Seconds(9);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    auto* strip = Get<ResultsStrip>("RoletaCanvas/ResultsStrip");
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->Results().size(), 1u);
    // Which colour comes up is left to chance, so the test remembers the one it got and compares
    // with that.
    const int colour = strip->Results()[0][0];
    // The strip stores option indices, so the index is turned into a colour name before it is held
    // against the round's own result.
    EXPECT_EQ(GameManager::ColorOfOption(colour), RoundState::current->colorName);
    EXPECT_TRUE(Shown("RoletaCanvas/ResultsStrip/Column1/Cell1_1"));
    EXPECT_FALSE(Shown("RoletaCanvas/ResultsStrip/Column2/Cell2_1"));
    RestartProgram();
    OpenTable(SelectGame::Roleta);
    // Looked up again because the earlier pointer belongs to the scene from before the restart.
    strip = Get<ResultsStrip>("RoletaCanvas/ResultsStrip");
    ASSERT_EQ(strip->Results().size(), 1u);
    EXPECT_EQ(strip->Results()[0][0], colour);
    EXPECT_TRUE(Shown("RoletaCanvas/ResultsStrip/Column1/Cell1_1"));
    // The other tables keep their own.
    EXPECT_TRUE(Get<ResultsStrip>("ColorGameCanvas/ResultsStrip")->Results().empty());
}

TEST_F(TableFeelTest, TheFirstRoundGuideShowsOnceAndGoesWhenDismissed) {
    const std::string guide = "ColorGameCanvasGuide";
    // Opened for practice first, to show that a visit without stakes neither shows the guide nor
    // uses it up.
    OpenTable(SelectGame::ColorGame, false);
    Frames(2);
    EXPECT_FALSE(Shown(guide)) << "nothing to stake in practice";
    Tap("ColorGameCanvas/BtnBack");
    EXPECT_FALSE(Shown(guide));
    Tap("Canvas_Menu/TablePanel/BtnColorGame");
    Tap("Canvas_Menu/ModeColorGame/BtnPlay");
    Frames(2);
    ASSERT_TRUE(Shown(guide));
    // Leaving the table takes it along; it comes back with the table.
    Tap("ColorGameCanvas/BtnBack");
    EXPECT_FALSE(Shown(guide));
    Tap("Canvas_Menu/TablePanel/BtnColorGame");
    Tap("Canvas_Menu/ModeColorGame/BtnPlay");
    Frames(2);
    ASSERT_TRUE(Shown(guide));
    Tap(guide + "/Card/BtnGotIt");
    EXPECT_FALSE(Shown(guide));
    // Dismissing it writes the setting, and that is what keeps it away after the restart below.
    // Leaving the table, as above, does not count as having seen it.
    EXPECT_TRUE(rt::SettingsStore::GetBool(keys::GuideSeenColorGame));
    RestartProgram();
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    EXPECT_FALSE(Shown(guide));
    // Each table has a guide of its own.
    Tap("ColorGameCanvas/BtnBack");
    OpenTable(SelectGame::Pasi);
    Frames(2);
    EXPECT_TRUE(Shown("PasiCanvasGuide"));
}

TEST_F(TableFeelTest, TheFirstOpeningShowsTheHelpAloneAndTheGuideOnceItIsClosed) {
    // The third argument false leaves the help card of a first opening on screen. The guide waits
    // for it, then appears a frame after it is closed.
    OpenTable(SelectGame::Pasi, true, false);
    Frames(5);
    ASSERT_TRUE(Shown("PasiInfoCanvas"));
    EXPECT_FALSE(Shown("PasiCanvasGuide")) << "two cards stacked on each other";
    Tap("PasiInfoCanvas/Card/BtnClose");
    Frames(1);
    EXPECT_TRUE(Shown("PasiCanvasGuide"));
}

TEST_F(TableFeelTest, TheFirstThrowPlaysTheGuideThrough) {
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    ASSERT_TRUE(Shown("ColorGameCanvasGuide"));
    // The throw marks the guide as seen although its own button was never tapped.
    Tap("ColorGameCanvas/BtnSpin");
    Frames(2);
    EXPECT_FALSE(Shown("ColorGameCanvasGuide"));
    EXPECT_TRUE(rt::SettingsStore::GetBool(keys::GuideSeenColorGame));
}

TEST_F(TableFeelTest, KeysPickTypeConfirmAndThrowAsTheMatchingTaps) {
    OpenTable(SelectGame::ColorGame);
    // Number keys follow the order of the options, where red is second; its word on the board is
    // PULA.
    Key('2');
    Seconds(0.5f);
    ASSERT_TRUE(Ui().isOpen);
    EXPECT_EQ(Text(std::string(kBoard) + "/WordText"), "PULA");
    // With the board open the same digits go into the amount field, so '1' and '5' no longer pick
    // an option.
    for (char k : std::string("150")) Key(k);
    EXPECT_EQ(Get<rt::InputField>(kField)->GetText(), "150");
    Key(' ');
    EXPECT_EQ(Ui().GetGameState(), GameState::Waiting) << "no throw while the board is up";
    Key('\n');
    EXPECT_FALSE(Ui().isOpen);
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 150);
    EXPECT_EQ(Money(), 850);
    Seconds(0.5f);
    Key('r');
    EXPECT_FALSE(UIManager::IsRestart) << "no restart before the round is over";
    Key(' ');
    // The throw shows at once in the spin button being switched off, before the round's state
    // needs to change.
    EXPECT_FALSE(Get<rt::Button>("ColorGameCanvas/BtnSpin")->interactable) << "thrown";
    Key('3');
    EXPECT_FALSE(Ui().isOpen) << "no stake after the throw";
    // Runs frame by frame until the round is over, but for at most 1200 frames, so a round that
    // never ends fails the check below instead of hanging the test.
    for (int i = 0; i < 60 * 20 && Ui().GetGameState() != GameState::Complete; ++i) Frames(1);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    Key('r');
    EXPECT_TRUE(UIManager::IsRestart);
}

TEST_F(TableFeelTest, KeysDoNothingWhereTheirControlIsCovered) {
    OpenTable(SelectGame::ColorGame, true, false);
    ASSERT_TRUE(Shown("ColorGameInfoCanvas"));
    Key('1');
    Key(' ');
    EXPECT_FALSE(Ui().isOpen);
    EXPECT_EQ(Ui().GetGameState(), GameState::Waiting);
    // The spin button is still active in the scene, so what stopped the keys was the card over it
    // and not a hidden control.
    EXPECT_TRUE(Shown("ColorGameCanvas/BtnSpin"));
}

TEST_F(TableFeelTest, AfterASpinTheWinningRoletaOptionShowsItsPayoutAndLostStakesAreCleared) {
    OpenTable(SelectGame::Roleta);
    // In the order of GameManager::kColorWords, because the loop below uses the same k for the
    // word, the button and the stake.
    const std::array<const char*, 6> options{"BtnGreen",  "BtnRed",  "BtnBlue",
                                             "BtnYellow", "BtnPink", "BtnWhite"};
    // All different, so a payout shown on the wrong option would be noticed. They add up to 210,
    // leaving 790 of the 1000.
    const std::array<int, 6> stakes{10, 20, 30, 40, 50, 60};
    for (std::size_t k = 0; k < 6; ++k)
        Stake(SelectGame::Roleta, options[k], std::to_string(stakes[k]));
    ASSERT_EQ(Money(), 790);
    ASSERT_EQ(Text("RoletaCanvas/BtnPinkBetText"), "50");
    Tap("RoletaCanvas/BtnSpin");
    Seconds(9);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    // The winner is read from the reward panel, since the wheel's colour is not fixed by the test.
    const std::string won = Text("RoletaCanvas/RewardPanel/ColorName");
    int winners = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string label = Text(std::string("RoletaCanvas/") + options[k] + "BetText");
        if (GameManager::kColorWords[k] == won) {
            ++winners;
            // The winning option pays five times its stake: if blue wins, its 30 turns into a
            // label of 150 and a balance of 940.
            EXPECT_EQ(label, FormatGrouped(5 * stakes[k])) << won;
            EXPECT_EQ(Money(), 790 + 5 * stakes[k]);
        } else {
            EXPECT_EQ(label, "") << options[k] << " lost its stake";
        }
    }
    // Makes sure that the word on the panel matched exactly one option; with no match, only the
    // losing branch would have been checked.
    EXPECT_EQ(winners, 1) << won;
}

// The limits are 10, 20, 40, 80, 160, 320 and 640, one chip more past each. So 100 lies between 80
// and 160 and gives 5 chips, 640 still gives 7, and 641 or anything above gives 8. Zero and
// negative amounts give none.
TEST(StakeStacksChips, OneChipUpToTenAndOneMoreForEachDoublingToEight) {
    const std::pair<std::int64_t, int> cases[] = {{0, 0},   {-5, 0},  {1, 1},   {10, 1},
                                                  {11, 2},  {20, 2},  {21, 3},  {100, 5},
                                                  {500, 7}, {640, 7}, {641, 8}, {1'000'000, 8}};
    for (const auto& [coins, chips] : cases)
        EXPECT_EQ(scenes::StakeStacks::ChipsFor(coins), chips) << coins;
}

TEST_F(TableFeelTest, AStakeStandsOnItsSquareAsAStackThatGoesWithTheStakeAndKeepsOnlyWins) {
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Pasi}) {
        SCOPED_TRACE(CanvasOf(table));
        OpenTable(table);
        scenes::StakeStacks* stacks = nullptr;
        // More than one table has its stacks in the scene, so the right one is picked by its table
        // field.
        for (scenes::StakeStacks* s : Runtime().FindAll<scenes::StakeStacks>())
            if (s->table == table) stacks = s;
        ASSERT_NE(stacks, nullptr);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(stacks->Shown(k), 0) << "nothing staked yet";
        const bool pasi = table == SelectGame::Pasi;
        // Listed by option index, so options[k] and stacks->Shown(k) speak of the same square.
        const std::array<const char*, 6> options =
            pasi ? std::array<const char*, 6>{"BtnUno",    "BtnDos",    "BtnTres",
                                              "BtnKwatro", "BtnSingko", "BtnSais"}
                 : std::array<const char*, 6>{"BtnGreen",  "BtnRed",  "BtnBlue",
                                              "BtnYellow", "BtnPink", "BtnWhite"};
        Stake(table, options[1], "10");
        Stake(table, options[2], "100");
        Stake(table, options[5], "500");
        Frames(1);
        EXPECT_EQ(stacks->Shown(0), 0);
        EXPECT_EQ(stacks->Shown(1), 1);
        EXPECT_EQ(stacks->Shown(2), 5);
        EXPECT_EQ(stacks->Shown(5), 7);
        // Taken back, its stack goes; changed, it follows.
        Stake(table, options[1], "0");
        // Staking again on the same option replaces its 500 with 20 rather than adding to it, so
        // the stack shrinks from 7 chips to 2.
        Stake(table, options[5], "20");
        Frames(1);
        EXPECT_EQ(stacks->Shown(1), 0);
        EXPECT_EQ(stacks->Shown(5), 2);
        // Settled: only what won stands, as tall as it paid.
        Tap(CanvasOf(table) + "/BtnSpin");
        for (int i = 0; i < 60 * 20 && Ui().GetGameState() != GameState::Complete; ++i) Frames(1);
        ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
        Frames(1);
        // Only these two still carry a stake. Either may win or lose, so the label decides: empty
        // means nothing was paid and no chips, otherwise the stack matches the amount paid.
        for (int k : {2, 5}) {
            const std::string label =
                Text(CanvasOf(table) + "/" + options[static_cast<std::size_t>(k)] + "BetText");
            const int paid = label.empty() ? 0 : std::stoi(label);
            EXPECT_EQ(stacks->Shown(k), scenes::StakeStacks::ChipsFor(paid)) << k << " " << label;
        }
        Tap(CanvasOf(table) + "/BtnRestart");
        // The restart reloads the scene, and the back button must be looked for in the new one.
        // The stacks pointer is of no use after this; the next pass finds its own.
        ASSERT_TRUE(UntilReloaded());
        Tap(CanvasOf(table) + "/BtnBack");
        Frames(1);
    }
}
