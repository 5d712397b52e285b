/*
 * Plays the betting board of one open table by taps and typed amounts, then checks the coins, the
 * recorded stakes and the labels they should leave. Tests that place stakes first open the table,
 * which must be in Waiting, and the sums expected afterwards start from a balance of 1000 coins
 * unless a test sets another. A stake reaches the desk through the amount field and the confirm
 * step, and the desk moves the coins through the wallet, whose events both refresh the labels and
 * feed the recorder used here. The later tests cover the timed bonus, the scrambled coin label and
 * the number formatting those labels depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/star_money_manager.h"
#include "flow/ui_manager.h"
#include "platform/log.h"
#include "support/main_scene_fixture.h"
#include "tables/game_manager.h"

using Quorvalen::MoneyManager;
using testing_support::MainSceneTest;

namespace {

constexpr const char* kRed = "BtnRed";
constexpr const char* kBlue = "BtnBlue";

std::string OnTable(const char* control) {
    return std::string("ColorGameCanvas/") + control;
}
constexpr const char* kField = "ColorGameCanvas/BetBoard/AmountField";
constexpr const char* kConfirm = "ColorGameCanvas/BetBoard/BtnConfirm";

// Every wallet call, in order: + for credits, - for debits.
struct WalletCalls {
    // Holds the balance each event reports, not the amount moved: with 950 coins left, a credit of
    // 50 and a debit of 80 are stored as 1000 and 920.
    std::vector<int> balances;
    WalletCalls() {
        MoneyManager::MoneyUpdated.Attach(this, [this](int m) { balances.push_back(m); });
    }
    // The handler captures this object, so it must be detached under the same key before the
    // vector goes; a later wallet event would otherwise write into a destroyed recorder.
    ~WalletCalls() { MoneyManager::MoneyUpdated.Detach(this); }
};

}  // namespace

class BettingDeskTest : public MainSceneTest {
protected:
    // Fixes the thousands separator to a comma, so that expected texts such as "1,500" do not
    // depend on the locale of the machine running the tests.
    BettingDeskTest() { UseNumberLocale("C"); }

    void OpenRivodOzozInPlay() {
        OpenTable(SelectGame::ColorGame);
        // The table's controller holds the round in Waiting while stakes are placed.
        ASSERT_EQ(Ui().GetGameState(), GameState::Waiting);
    }
    // Reaches the wanted balance by adding the difference, which is negative when lowering it: 150
    // from 1000 adds -850. This is a wallet call like any other, so make it before creating a
    // WalletCalls that should see only the stake.
    void SetBalance(int coins) {
        MoneyManager::Instance->AddMoney(coins - MoneyManager::Instance->Money());
    }
    void Stake(const char* option, const std::string& amount) {
        // The base class must be named here: this two-argument Stake hides the inherited one, and
        // an unqualified call with three arguments would not compile.
        MainSceneTest::Stake(SelectGame::ColorGame, option, amount);
    }
    GameManager& Desk() { return *GameManager::instance; }
    UIManager& Ui() { return *UIManager::instance; }
};

TEST_F(BettingDeskTest, ANewStakeTakesTheCoinsAndClosesTheBoard) {
    OpenRivodOzozInPlay();
    SetBalance(2000);
    Stake(kRed, "1500");
    EXPECT_EQ(MoneyManager::Instance->Money(), 500);
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 1500);
    EXPECT_TRUE(Desk().colorGame_isRedBet);
    EXPECT_EQ(Desk().colorGame_redBetText->text, "1,500");
    // A new stake empties the field and the current amount, unlike a changed stake, which keeps
    // both for the next option.
    EXPECT_EQ(Desk().colorGame_betInputField->GetText(), "");
    EXPECT_EQ(Desk().colorGame_CurrentBetValue, 0);
    EXPECT_FALSE(Ui().isOpen);
    EXPECT_TRUE(Desk().colorGame_btnRed->interactable);
    EXPECT_EQ(Desk().colorGame_currentMoneyText->text, " P. 500");
}

TEST_F(BettingDeskTest, ConfirmingZeroCancelsTheStakeAndReturnsItsCoins) {
    OpenRivodOzozInPlay();
    Stake(kRed, "250");
    ASSERT_EQ(MoneyManager::Instance->Money(), 750);
    // Zero on an option that holds 250 gives the 250 back, so 750 becomes 1000 again and the
    // option is free.
    Stake(kRed, "0");
    EXPECT_EQ(MoneyManager::Instance->Money(), 1000);
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 0);
    EXPECT_FALSE(Desk().colorGame_isRedBet);
    EXPECT_EQ(Desk().colorGame_redBetText->text, "");
}

TEST_F(BettingDeskTest, ConfirmingZeroOnAnEmptyOptionStillAnnouncesTheBalance) {
    OpenRivodOzozInPlay();
    WalletCalls calls;
    Stake(kBlue, "0");
    // Nothing is refunded or taken, yet one event still goes out with the unchanged 1000.
    EXPECT_EQ(calls.balances, std::vector<int>{1000});
}

TEST_F(BettingDeskTest, ChangingAStakeCreditsTheOldThenDebitsTheNew) {
    OpenRivodOzozInPlay();
    Stake(kRed, "50");
    WalletCalls calls;
    Stake(kRed, "80");
    // The old stake comes back first, 950 + 50 = 1000, and the new one is then taken, 1000 - 80 =
    // 920, as two separate events.
    EXPECT_EQ(calls.balances, (std::vector<int>{1000, 920}));
    EXPECT_EQ(Desk().colorGame_redBetText->text, "80");
    // A changed stake keeps its amount in the field, ready for the next option.
    EXPECT_EQ(Desk().colorGame_betInputField->GetText(), "80");
    EXPECT_EQ(Desk().colorGame_CurrentBetValue, 80);
    // The empty amount leaves the 80 already in the field, so confirming on blue stakes that: 920
    // - 80 = 840.
    Stake(kBlue, "");
    EXPECT_EQ(Desk().colorGame_InventoryBetBlue, 80);
    EXPECT_EQ(MoneyManager::Instance->Money(), 840);
}

TEST_F(BettingDeskTest, AChangeAboveTheBalanceIsRefusedEvenWhenTheRefundWouldCoverIt) {
    OpenRivodOzozInPlay();
    SetBalance(150);
    Stake(kRed, "50");
    ASSERT_EQ(MoneyManager::Instance->Money(), 100);
    WalletCalls calls;
    // The new amount is compared with the 100 coins in hand, before any refund, so 120 is refused
    // although 100 + 50 would cover it. The empty event list shows that the old stake was not
    // returned on the way.
    Stake(kRed, "120");
    EXPECT_TRUE(calls.balances.empty());
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 50);
    EXPECT_TRUE(Ui().isOpen) << "the board stays open after a refusal";
    EXPECT_EQ(Desk().colorGame_inputBetValue, 120);
}

TEST_F(BettingDeskTest, TheAmountLineShowsTheStakePlainThenTheTypedAmountGrouped) {
    OpenRivodOzozInPlay();
    SetBalance(5000);
    Stake(kRed, "1500");
    Tap(OnTable(kRed));
    Frames(20);
    EXPECT_EQ(Desk().colorGame_betValueText->text, " P. 1500");
    EXPECT_EQ(Desk().colorGame_betColorText->text, "PULA");
    EXPECT_EQ(Desk().colorGame_betColorText->color, Desk().colorGame_betColors[1]);
    Type(kField, "2500");
    Submit(kField);
    EXPECT_EQ(Desk().colorGame_betValueText->text, " P. 2,500");
}

TEST_F(BettingDeskTest, StakesOnSeveralOptionsAreIndependent) {
    OpenRivodOzozInPlay();
    Stake(kRed, "100");
    Stake(kBlue, "50");
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 100);
    EXPECT_EQ(Desk().colorGame_InventoryBetBlue, 50);
    EXPECT_EQ(MoneyManager::Instance->Money(), 850);
}

TEST_F(BettingDeskTest, EmptyFieldClosesTheBoardAndStakesNothing) {
    OpenRivodOzozInPlay();
    WalletCalls calls;
    Stake(kRed, "");
    EXPECT_TRUE(calls.balances.empty());
    EXPECT_FALSE(Ui().isOpen);
}

TEST_F(BettingDeskTest, TextThatIsNotAWholeNumberStakesNothingAndWarns) {
    OpenRivodOzozInPlay();
    Tap(OnTable(kRed));
    Frames(20);
    // A trailing letter, a number too large for a 32-bit int, and a fraction.
    const char* bad[] = {"12a", "99999999999", "1.5"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The field takes digits only; a stored or scripted value can still carry such text.
        Desk().colorGame_betInputField->SetText(text);
        // Log and wallet recorders are made anew for each text, so a warning from an earlier one
        // cannot satisfy the check. The board stays open after a refusal, which lets the next text
        // be tried without another tap.
        rt::Log::Capture log;
        WalletCalls calls;
        Desk().SetBet();
        EXPECT_TRUE(calls.balances.empty());
        EXPECT_TRUE(Ui().isOpen);
        EXPECT_TRUE(log.ContainsFragment("not a whole number"));
    }
}

TEST_F(BettingDeskTest, ANegativeAmountIsRefusedLikeOneAboveTheBalance) {
    OpenRivodOzozInPlay();
    Tap(OnTable(kRed));
    Frames(20);
    Desk().colorGame_betInputField->SetText("-500");
    // Takes the text in as the typed amount before it is confirmed. Were -500 accepted, debiting
    // it would raise the balance to 1500.
    Desk().DoneBetInput();
    WalletCalls calls;
    Desk().SetBet();
    EXPECT_TRUE(calls.balances.empty());
    EXPECT_EQ(Desk().colorGame_InventoryBetRed, 0);
    EXPECT_FALSE(Desk().colorGame_isRedBet);
    EXPECT_EQ(MoneyManager::Instance->Money(), 1000);
}

TEST_F(BettingDeskTest, TheFieldTakesDigitsOnlyAndAtMostNine) {
    OpenRivodOzozInPlay();
    Tap(OnTable(kRed));
    Frames(20);
    // The minus sign and letters are dropped, leaving the ten digits 1234567890, of which the
    // first nine stay. Nine digits always fit in a 32-bit int.
    Type(kField, "-12ab34567890");
    EXPECT_EQ(Desk().colorGame_betInputField->GetText(), "123456789");
}

TEST_F(BettingDeskTest, TheBonusPaysAHundredCoinsEverySixtySecondsOfPlay) {
    OpenRivodOzozInPlay();
    // The countdown is static and runs on with the frames, so it is set after the table has opened
    // to give a known start.
    GameManager::timeLeft = 60;
    Frames(1);
    EXPECT_EQ(Desk().colorGame_CountdownText->text, " BONUS COIN AT : 60");
    Seconds(59.5f);
    EXPECT_EQ(MoneyManager::Instance->Money(), 1000) << "not before sixty seconds";
    Seconds(1.0f);
    EXPECT_EQ(MoneyManager::Instance->Money(), 1100);
    // The bonus never scrambles the label, whatever the round state.
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
    EXPECT_EQ(Desk().colorGame_currentMoneyText->text, " P. 1,100");
}

TEST_F(BettingDeskTest, TheBonusWaitsWhileThePlayerPractises) {
    Tap("Canvas_Menu/TablePanel/BtnColorGame");
    Tap("Canvas_Menu/ModeColorGame/BtnPractice");
    GameManager::timeLeft = 60;
    Seconds(61);
    EXPECT_EQ(MoneyManager::Instance->Money(), 1000);
    // The countdown itself stands still in practice; it does not run out with the payment merely
    // withheld.
    EXPECT_FLOAT_EQ(GameManager::timeLeft, 60);
}

TEST_F(BettingDeskTest, CountdownRoundsHalvesToTheEvenNeighbour) {
    OpenRivodOzozInPlay();
    // 58.5 and 59.5 lie halfway: the first goes down to 58 and the second up to 60, where rounding
    // halves up would show 59 for the first.
    const std::pair<float, const char*> cases[] = {{58.5f, "58"}, {59.5f, "60"}, {0.4f, "0"}};
    for (auto [left, shown] : cases) {
        GameManager::timeLeft = left;
        Desk().SetTimer(Desk().colorGame_CountdownText);
        EXPECT_EQ(Desk().colorGame_CountdownText->text, std::string(" BONUS COIN AT : ") + shown);
    }
}

TEST_F(BettingDeskTest, ACreditDuringARoundScramblesTheCoinLabelThirtyTimes) {
    OpenRivodOzozInPlay();
    Ui().SetGameState(GameState::Playing);
    rt::Text& label = *Desk().colorGame_currentMoneyText;
    MoneyManager::Instance->AddMoney(234);  // 1,234
    EXPECT_FLOAT_EQ(label.Object().LocalScale().x, 1.2f);
    std::vector<std::string> shown;
    // The enlarged label marks a running scramble; its return to scale 1 ends the loop, and 120
    // frames bound it if that never happens. Each text is taken before the frame that may replace
    // it.
    for (int i = 0; i < 120 && label.Object().LocalScale().x != 1.0f; ++i) {
        shown.push_back(label.text);
        Frames(1);
    }
    EXPECT_EQ(label.text, " P. 1,234");
    EXPECT_FLOAT_EQ(label.Object().LocalScale().x, 1.0f);
    ASSERT_FALSE(shown.empty());
    for (const std::string& s : shown) {
        // "P. " and a reordering of "1,234".
        ASSERT_EQ(s.substr(0, 3), "P. ");
        std::string chars = s.substr(3);
        std::sort(chars.begin(), chars.end());
        // The comma sorts before the digits, so any order of "1,234" becomes ",1234".
        EXPECT_EQ(chars, ",1234");
    }
}

TEST_F(BettingDeskTest, CreditsWhileWaitingNeverAnimate) {
    OpenRivodOzozInPlay();
    Ui().SetGameState(GameState::Waiting);
    MoneyManager::Instance->AddMoney(10);
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
    EXPECT_EQ(Desk().colorGame_currentMoneyText->text, " P. 1,010");
}

TEST_F(BettingDeskTest, ScrambleIsAPermutationOfTheGroupedBalance) {
    std::string scrambled = GameManager::ScrambleGrouped(1234567);
    std::string grouped = FormatGrouped(1234567);
    // Sorting both sides compares the characters alone, since a shuffle may leave them in any
    // order, even the original one.
    std::sort(scrambled.begin(), scrambled.end());
    std::sort(grouped.begin(), grouped.end());
    EXPECT_EQ(scrambled, grouped);
}

TEST_F(BettingDeskTest, EveryTableShowsBothBalancesFromTheStart) {
    for (rt::Text* t : {Desk().roleta_currentMoneyText, Desk().colorGame_currentMoneyText,
                        Desk().pasi_currentMoneyText})
        EXPECT_EQ(t->text, " P. 1,000");
    for (rt::Text* t : {Desk().roleta_currentStarText, Desk().colorGame_currentStarText,
                        Desk().pasi_currentStarText})
        EXPECT_EQ(t->text, "1000");
}

TEST_F(BettingDeskTest, WalletEventsRefreshEveryTablesLabels) {
    UIManager& ui = Ui();
    MoneyManager::Instance->AddMoney(11000);
    for (rt::Text* t : {Desk().roleta_currentMoneyText, Desk().colorGame_currentMoneyText,
                        Desk().pasi_currentMoneyText})
        EXPECT_EQ(t->text, " P. 12,000");
    // The shop's label is checked only if the scene supplies one; its text has no leading space,
    // unlike the tables' labels.
    if (ui.itemShopMoneyText) {
        EXPECT_EQ(ui.itemShopMoneyText->text, "P. 12,000");
    }
    Quorvalen::StarMoneyManager::Instance->AddStarMoney(234);
    for (rt::Text* t : {Desk().roleta_currentStarText, Desk().colorGame_currentStarText,
                        Desk().pasi_currentStarText})
        EXPECT_EQ(t->text, "1234");
}

TEST(NumberFormat, GroupsThousandsWithTheLocaleSeparatorOrAComma) {
    EXPECT_EQ(UseNumberLocale("C"), ",");
    // An unknown locale name falls back to the comma, which the grouped cases below then rely on.
    // They include both ends of the 32-bit int range, and negative values whose sign must not
    // count as a digit.
    EXPECT_EQ(UseNumberLocale("no_SUCH.locale"), ",");
    const std::pair<long long, const char*> cases[] = {{0, "0"},
                                                       {999, "999"},
                                                       {1000, "1,000"},
                                                       {12500, "12,500"},
                                                       {-1000, "-1,000"},
                                                       {2147483647, "2,147,483,647"},
                                                       {-2147483648LL, "-2,147,483,648"}};
    for (auto [value, text] : cases) EXPECT_EQ(FormatGrouped(value), text);
    EXPECT_EQ(FormatPlain(12500), "12500");
}

TEST_F(BettingDeskTest, AThrowClosesAnOpenBoardSoNothingIsStakedDuringTheRound) {
    OpenRivodOzozInPlay();
    Tap(OnTable(kRed));
    Frames(20);
    Type(kField, "100");
    Tap("ColorGameCanvas/BtnSpin");
    EXPECT_FALSE(Ui().isOpen);
    // The board counts as closed from the tap itself; these frames give it time to slide out of
    // reach. The typed 100 was never confirmed, so the balance stays at 1000.
    Frames(20);
    EXPECT_FALSE(TryTap(kConfirm)) << "the board has slid away; a finger cannot reach it";
    EXPECT_EQ(MoneyManager::Instance->Money(), 1000);
    EXPECT_FALSE(Desk().colorGame_isRedBet);
    EXPECT_FALSE(Desk().colorGame_btnRed->interactable) << "the throw locks the options";
}
