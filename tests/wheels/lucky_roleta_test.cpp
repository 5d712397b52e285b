/*
 * Drives the prize wheel scene from the menu to the claim, and checks the weighted table that
 * picks its sector. The tests press the scene's own controls, play the advertisement's part
 * through Ads(), and then read the controller's public fields, the labels on screen and the two
 * money managers. A spin needs its steps in order: open the scene, have an advertisement watched
 * so that the wheel screen shows, set the power, let a frame read it, and press spin. Tests that
 * need a known prize turn isCheat off and leave one angle in _sectorsAngles; tests of the weighted
 * draw put a table of their own in force.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/money_manager.h"
#include "core/owed_credit.h"
#include "core/number_format.h"
#include "core/star_money_manager.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "scenes/prize_wheel_scene.h"
#include "session/escape_key.h"
#include "support/main_scene_fixture.h"
#include "wheels/lucky_roleta_manager.h"
#include "wheels/lucky_roleta_prize_manager.h"
#include "wheels/money_chance_table.h"
#include "wheels/wheels_keys.h"

using Quorvalen::MoneyManager;
using Quorvalen::StarMoneyManager;
using testing_support::MainSceneTest;
using State = LuckyRoletaManager::ThisGameState;

namespace {

namespace paths = control_paths;
constexpr const char* kEntry = paths::kPrizeEntry;
constexpr const char* kPlay = paths::kPrizePlay;
constexpr const char* kWheelScreen = paths::kPrizeWheelScreen;
constexpr const char* kPower = paths::kPrizePower;
constexpr const char* kSpin = paths::kPrizeSpin;
constexpr const char* kMove = paths::kPrizeMove;
constexpr const char* kClaim = paths::kPrizeClaim;
constexpr const char* kRewardText = paths::kPrizeRewardText;
constexpr const char* kBack = paths::kPrizeBack;
constexpr const char* kCoinText = paths::kPrizeCoinText;
constexpr const char* kStarText = paths::kPrizeStarText;
constexpr const char* kPrizeRows = paths::kPrizeList;

// Rows are written as sector angle, name and weight, so {90, "hundred", 50} is the sector at 90
// degrees with a weight of 50.
MoneyChanceTable Table(std::vector<MoneyChance> rows) {
    MoneyChanceTable t;
    t.tableName = "test";
    t.moneyChance = std::move(rows);
    return t;
}

// A seed whose first draw of 0 to 99 satisfies `wanted`.
template <class Wanted>
std::uint64_t SeedWhoseDraw(Wanted wanted) {
    // The search has no upper limit, so a condition that no value from 0 to 99 meets would hang
    // the test. The accepted draw has already been taken from the generator on return, so callers
    // seed again with the result before the draw they want to steer.
    for (std::uint64_t seed = 1;; ++seed) {
        rt::Random::Seed(seed);
        if (wanted(rt::Random::Range(0, 100))) return seed;
    }
}

}  // namespace

// Shared steps for the wheel's tests. An ASSERT that fails inside a helper ends that helper and
// marks the test failed, but the body of the test that called it still runs on.
class LuckyRoletaTest : public MainSceneTest {
protected:
    // From the menu, as the player goes: the prize wheel's button, then the scene's first frame.
    void OpenPrizeWheel() {
        Tap(paths::kMenuPrizeWheel);
        Frames(1);
        // Index 3 is the prize wheel's scene; tests that leave it expect index 2, the menu.
        ASSERT_EQ(Runtime().ActiveSceneIndex(), 3);
        ASSERT_NE(LuckyRoletaManager::Instance, nullptr);
    }
    // Reads Instance at the time of the call, because a claim reloads the scene and puts another
    // controller there. After the scene is left Instance is null, so this must not be called then.
    LuckyRoletaManager& Wheel() { return *LuckyRoletaManager::Instance; }
    bool Shown(const char* path) {
        // A path that finds no object counts as hidden, so a false result does not tell a hidden
        // object from an absent one.
        rt::SceneObject* o = Runtime().Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string TextAt(const char* path) {
        // An absent label gives a text of its own, so a check for an empty label fails when the
        // label is gone.
        rt::Text* t = Get<rt::Text>(path);
        return t ? t->text : "<missing>";
    }
    // An advertisement becomes ready; the controller sees it on the next frame.
    void AdvertisementReady(bool ready = true) {
        Ads().rewardedReady = ready;
        Frames(1);
    }
    // The player presses play (the notice already accepted) and watches to the end.
    void WatchedAnAdvertisement() {
        // The acceptance is stored first so that play goes straight to the advertisement instead
        // of opening the notice.
        rt::SettingsStore::SetPlainBool(keys::ShowConfirmationAdsroleta, true);
        AdvertisementReady();
        Tap(kPlay);
        // The count has to be exactly 1, so a test that goes through this helper several times in
        // one run clears Ads().shown in between.
        ASSERT_EQ(Ads().ShownCount("rewarded"), 1);
        Ads().CompleteRewarded();
        // Completion only queues the change of screen; this frame runs the queue, and without it
        // the wheel screen would still be hidden.
        Frames(1);
        ASSERT_TRUE(Shown(kWheelScreen));
    }
    // Power, one frame to read it, the spin, and frames until the result is up.
    void SpinAndWaitForResult(float power = 0.5f) {
        // The controller takes the power from the slider during a frame, so spin pressed straight
        // after the slide would use the older value.
        Slide(kPower, power);
        Frames(1);
        Tap(kSpin);
        // Seven seconds cover the turn and the 1.3 second wait before the result panel opens and
        // the prize is paid.
        Seconds(7);
    }
    int Coins() { return MoneyManager::Instance->Money(); }
    int Stars() { return StarMoneyManager::Instance->StarMoney(); }
};

// ---------------------------------------------------------------------------------------------
// The chance table

TEST(MoneyChanceTable, EvenHalvesGiveTheFirstRowOneDrawMore) {
    const MoneyChanceTable t = Table({{90, "hundred", 50}, {30, "ten", 50}});
    // A row wins when the draw is at most the running sum of weights. With 50 and 50 the first row
    // takes 0 to 50, which is 51 draws, and the second takes 51 to 99, which is 49.
    for (int r = 0; r < 100; ++r) EXPECT_EQ(t.SectorFor(r), r <= 50 ? 90 : 30) << "r = " << r;
}

TEST(MoneyChanceTable, EachDrawLogsTheRowNameTheDrawAndTheRunningSum) {
    const MoneyChanceTable t = Table({{90, "hundred", 50}, {30, "ten", 50}});
    // Every r from 0 to 99, each reached through the generator as the game draws it.
    std::set<int> seen;
    // Tries seeds until all 100 draws have turned up. The bound on the seed ends the loop if some
    // draw is not reached, and the count after the loop then reports it.
    for (std::uint64_t seed = 1; seen.size() < 100 && seed < 100000; ++seed) {
        rt::Random::Seed(seed);
        const int r = rt::Random::Range(0, 100);
        if (!seen.insert(r).second) continue;
        // The draw above used up the first value, so the same seed is set again to make
        // CalculateMoneyChance draw the same r.
        rt::Random::Seed(seed);
        rt::Log::Capture log;
        const int angle = t.CalculateMoneyChance();
        ASSERT_EQ(angle, r <= 50 ? 90 : 30) << "r = " << r;
        // Just the winning row is logged, not the rows passed on the way. A draw of 70 gives
        // "ten", "70" and "100", the last being the running sum once the second weight is added.
        ASSERT_EQ(log.Lines().size(), 3u);
        EXPECT_EQ(log.Lines()[0].text, r <= 50 ? "hundred" : "ten");
        EXPECT_EQ(log.Lines()[1].text, std::to_string(r));
        EXPECT_EQ(log.Lines()[2].text, r <= 50 ? "50" : "100");
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(MoneyChanceTable, WeightsShortOfTheDrawReturnNothingAndLogNothing) {
    const MoneyChanceTable t = Table({{90, "a", 40}, {30, "b", 20}});
    // The running sums are 40 and 60, so 0 to 40 gives 90, 41 to 60 gives 30, and 61 to 99 passes
    // both rows and gives 0.
    for (int r = 0; r < 100; ++r) EXPECT_EQ(t.SectorFor(r), r <= 40 ? 90 : (r <= 60 ? 30 : 0));
    rt::Random::Seed(SeedWhoseDraw([](int r) { return r > 60; }));
    rt::Log::Capture log;
    EXPECT_EQ(t.CalculateMoneyChance(), 0);
    EXPECT_TRUE(log.Lines().empty());
    // With no rows there is no sum to compare with, so even the lowest draw gives 0.
    EXPECT_EQ(Table({}).SectorFor(0), 0);
}

TEST(MoneyChanceTable, ReadsItsRowsAndRefusesMalformedOnes) {
    MoneyChanceTable t;
    ASSERT_TRUE(MoneyChanceTable::FromJson(nlohmann::json::parse(R"({"tableName":"T","moneyChance":[
            {"thisSectorValue":150,"name":"500 Coins","moneyChanceValue":7},
            {"thisSectorValue":60,"name":"5 Stars","moneyChanceValue":93}]})"),
                                           t));
    ASSERT_EQ(t.moneyChance.size(), 2u);
    EXPECT_EQ(t.tableName, "T");
    EXPECT_EQ(t.moneyChance[1].thisSectorValue, 60);
    EXPECT_EQ(t.moneyChance[1].name, "5 Stars");
    EXPECT_EQ(t.moneyChance[0].moneyChanceValue, 7);

    // All four texts are valid JSON, so the refusal has to come from FromJson; the parser would
    // throw on broken syntax. They cover text in place of a number, a row without its weight, an
    // object without the moneyChance key, and a list at the top level.
    for (const char* bad :
         {R"({"moneyChance":[{"thisSectorValue":"x","moneyChanceValue":1}]})",
          R"({"moneyChance":[{"thisSectorValue":30}]})", R"({"rows":[]})", R"([1,2])"}) {
        // Every attempt starts from a fresh copy with two rows, so a size other than 2 means the
        // refused read had already cleared or filled the table.
        MoneyChanceTable kept = t;
        EXPECT_FALSE(MoneyChanceTable::FromJson(nlohmann::json::parse(bad), kept)) << bad;
        EXPECT_EQ(kept.moneyChance.size(), 2u) << "a refused table leaves the old one: " << bad;
    }
}

// The authored tables are found wherever the test runs from, and never send the wheel to the
// first grand prize (a 0 turns into 150 on the wheel).
TEST(MoneyChanceTable, AuthoredTablesLoadAndSumToAFullDraw) {
    for (const char* path :
         {"LuckyRoleta/Money Chance Table - Modest", "LuckyRoleta/Money Chance Table - Lively"}) {
        MoneyChanceTable t;
        ASSERT_TRUE(MoneyChanceTable::Load(path, t)) << path;
        int sum = 0;
        for (const MoneyChance& c : t.moneyChance) {
            sum += c.moneyChanceValue;
            // An angle that is not a multiple of 30 would rest between sectors and pay nothing;
            // 180, ruled out below, is a sector that pays nothing.
            EXPECT_EQ(c.thisSectorValue % 30, 0) << path;
            EXPECT_NE(c.thisSectorValue, 180) << path;
        }
        // The highest draw is 99 and a row wins at draw <= sum, so a total of 100 leaves no draw
        // without a row. A total of 95, say, would lose the draws 96 to 99.
        EXPECT_EQ(sum, 100) << path;
    }
}

// ---------------------------------------------------------------------------------------------
// Entering, the advertisement's readiness and the notice

TEST_F(LuckyRoletaTest, MenuOpensTheEntryScreenWithTheBalancesAndBackReturns) {
    // The player starts with 1,000, and the sum is large enough to show the thousands separator in
    // the label.
    MoneyManager::Instance->AddMoney(11500);  // 12,500
    OpenPrizeWheel();
    EXPECT_TRUE(Shown(kEntry));
    EXPECT_FALSE(Shown(kWheelScreen));
    EXPECT_EQ(Wheel().thisGameState, State::Waiting);
    EXPECT_EQ(TextAt(kCoinText), "P. 12,500");
    EXPECT_EQ(TextAt(kStarText), " " + std::to_string(Stars()));
    // The wheel first rests on one of the steps 30 to 330, never on 0.
    EXPECT_GE(Wheel().newRandomNummer, 1);
    EXPECT_LE(Wheel().newRandomNummer, 11);
    EXPECT_EQ(Wheel().startAngle, 30.0f * static_cast<float>(Wheel().newRandomNummer));

    Tap(kBack);
    Frames(1);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 2);
    // Leaving clears the pointer as well, so code that runs in the menu can't reach a controller
    // from the closed scene.
    EXPECT_EQ(LuckyRoletaManager::Instance, nullptr);
}

TEST_F(LuckyRoletaTest, PlayButtonFollowsTheAdvertisementsReadiness) {
    OpenPrizeWheel();
    const std::string waiting = TextAt(paths::kPrizePleaseWait);
    EXPECT_FALSE(waiting.empty());
    EXPECT_FALSE(TryTap(kPlay)) << "no advertisement is ready when the scene opens";

    AdvertisementReady();
    EXPECT_EQ(TextAt(paths::kPrizePleaseWait), "");
    EXPECT_TRUE(Get<rt::Button>(kPlay)->interactable);

    AdvertisementReady(false);
    EXPECT_FALSE(Get<rt::Button>(kPlay)->interactable);
    EXPECT_EQ(TextAt(paths::kPrizePleaseWait), "") << "the line is only ever cleared";

    // Told directly, as the advertising controller tells it.
    Wheel().PlayButton(true);
    // No frame runs between the call and the check, so this sees the call's own effect and not the
    // readiness in Ads(), which is still false.
    EXPECT_TRUE(Get<rt::Button>(kPlay)->interactable);
    Wheel().PlayButton(false);
    EXPECT_FALSE(Get<rt::Button>(kPlay)->interactable);
}

TEST_F(LuckyRoletaTest, FirstPlayAsksOnceAndAcceptingIsRemembered) {
    // While this object lives the notice is recorded and answered by the test through Accept or
    // Decline. Without it the notice opens as a panel with buttons, as in the double-click test
    // further down.
    rt::ScriptedDialog dialog;
    OpenPrizeWheel();
    AdvertisementReady();
    const auto key = keys::ShowConfirmationAdsroleta;
    // The flag is stored as a bool and read here as a number: 0 before the player has accepted, 1
    // afterwards.
    ASSERT_EQ(rt::SettingsStore::GetPlainInt(key), 0);

    Tap(kPlay);
    ASSERT_EQ(dialog.Shown().size(), 1u);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.Shown()[0].title, "Dader Edived");
    EXPECT_EQ(dialog.Shown()[0].message, "You must watch ads to play Dader Edived");
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0) << "nothing is asked before the answer";
    EXPECT_EQ(rt::SettingsStore::GetPlainInt(key), 0);

    dialog.Accept();
    // No frame runs after Accept, so both the request and the stored flag must come from the
    // answer itself.
    EXPECT_EQ(Ads().ShownCount("rewarded"), 1);
    EXPECT_EQ(rt::SettingsStore::GetPlainInt(key), 1);

    // The advertisement was closed early: the entry screen stays, and the next play goes
    // straight to the advertisement.
    Ads().SkipRewarded();
    Frames(2);
    EXPECT_TRUE(Shown(kEntry));
    EXPECT_FALSE(Shown(kWheelScreen));
    AdvertisementReady();
    Tap(kPlay);
    EXPECT_EQ(dialog.Shown().size(), 1u) << "the notice is not shown again";
    EXPECT_EQ(Ads().ShownCount("rewarded"), 2);
    EXPECT_EQ(rt::SettingsStore::GetPlainInt(key), 1);

    // It stays accepted in a later run of the program.
    RestartProgram();
    rt::ScriptedDialog later;
    OpenPrizeWheel();
    AdvertisementReady();
    Tap(kPlay);
    EXPECT_TRUE(later.Shown().empty());
    // The count starts afresh with the new run, so 1 is this run's first request and not a
    // leftover of the two above.
    EXPECT_EQ(Ads().ShownCount("rewarded"), 1);
}

TEST_F(LuckyRoletaTest, DecliningTheNoticeAsksForNothingStoresNothingAndAsksAgain) {
    rt::ScriptedDialog dialog;
    OpenPrizeWheel();
    AdvertisementReady();
    Tap(kPlay);
    dialog.Decline();
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);
    EXPECT_EQ(rt::SettingsStore::GetPlainInt(keys::ShowConfirmationAdsroleta), 0);
    EXPECT_TRUE(Shown(kEntry));
    Frames(1);
    Tap(kPlay);
    // Declining left the flag at 0, so the second press has to ask again; the count includes the
    // first notice.
    EXPECT_EQ(dialog.Shown().size(), 2u);
}

TEST_F(LuckyRoletaTest, WatchedAdvertisementOpensTheWheelAtTheEndOfTheFrame) {
    OpenPrizeWheel();
    // Starts the reward routine directly, with no advertisement, to look at the scene between its
    // start and the end of the frame.
    Wheel().StartRoutine(Wheel().CallReward());
    EXPECT_TRUE(Shown(kEntry)) << "not before the end of the frame";
    EXPECT_FALSE(Shown(kWheelScreen));
    Frames(1);
    EXPECT_FALSE(Shown(kEntry));
    EXPECT_TRUE(Shown(kWheelScreen));
    EXPECT_EQ(Wheel().thisGameState, State::Waiting);
}

TEST_F(LuckyRoletaTest, CompletionFromAnotherThreadOpensTheWheelOnTheMainThread) {
    rt::SettingsStore::SetPlainBool(keys::ShowConfirmationAdsroleta, true);
    OpenPrizeWheel();
    AdvertisementReady();
    Tap(kPlay);
    std::thread network([this] { Ads().CompleteRewarded(); });
    // Joining first makes sure the completion has already been called, so an unchanged screen
    // shows that the call only queued its work.
    network.join();
    EXPECT_TRUE(Shown(kEntry)) << "nothing changes until the main thread runs the queue";
    Frames(1);
    EXPECT_FALSE(Shown(kEntry));
    EXPECT_TRUE(Shown(kWheelScreen));
}

// ---------------------------------------------------------------------------------------------
// The spin and the prizes

struct PrizeCase {
    // Also becomes the test's name once its spaces are replaced, so no two rows may share one.
    const char* name;
    // Put alone into _sectorsAngles, in degrees; the wheel comes to rest at its negative.
    float sector;
    // Coins and stars are the change expected from the spin, not the balance after it.
    int coins;
    int stars;
    const char* text;  // nullptr: the panel keeps its authored words
};

// googletest finds this overload by the argument's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PrizeCase& c, std::ostream* os) {
    *os << c.name;
}

class LuckyRoletaPrizeTest : public LuckyRoletaTest,
                             public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(LuckyRoletaPrizeTest, RestAngleNamesThePrizeAndPaysIt) {
    const PrizeCase& c = GetParam();
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    // With isCheat off the spin draws from _sectorsAngles instead of a chance table, and a list of
    // one angle leaves the draw a single outcome.
    Wheel().isCheat = false;
    Wheel()._sectorsAngles = {c.sector};
    // Read before the spin, because a sector without a prize must leave this text as it was.
    const std::string authored = TextAt(kRewardText);
    const int coins = Coins();
    const int stars = Stars();
    const std::string coinLabel = TextAt(kCoinText);

    SpinAndWaitForResult(0.9f);
    ASSERT_EQ(Wheel().thisGameState, State::Complete);
    // The rest angle is the final angle without its whole turns. Power 0.9 gives 20 turns, so
    // sector 150 ends at -(150 + 7200) = -7350 and rests at -150.
    EXPECT_EQ(Wheel().startAngle, -c.sector);
    EXPECT_TRUE(Shown(paths::kPrizeRewardPanel));
    EXPECT_TRUE(Shown(kClaim)) << "the claim button comes with every result";
    EXPECT_FALSE(Shown(kSpin));
    EXPECT_FALSE(Shown(kMove));
    EXPECT_EQ(Coins() - coins, c.coins);
    EXPECT_EQ(Stars() - stars, c.stars);
    EXPECT_EQ(TextAt(kRewardText), c.text ? c.text : authored);
    EXPECT_EQ(TextAt(kCoinText), coinLabel) << "the labels wait for the claim";
}

// The twelve multiples of 30 below 360, plus 45 for an angle that matches no sector. The sectors
// at 0 and 180 pay nothing and leave the panel's text alone.
INSTANTIATE_TEST_SUITE_P(
    EveryRestAngle, LuckyRoletaPrizeTest,
    ::testing::Values(PrizeCase{"grand prize one pays nothing", 0, 0, 0, nullptr},
                      PrizeCase{"ten peso coins", 30, 10, 0, "10 PESO COINS"},
                      PrizeCase{"five stars", 60, 0, 5, "5 STARS"},
                      PrizeCase{"hundred coins", 90, 100, 0, "100 COINS"},
                      PrizeCase{"fifteen stars", 120, 0, 15, "15 STARS"},
                      PrizeCase{"five hundred coins", 150, 500, 0, "500 COINS"},
                      PrizeCase{"grand prize two pays nothing", 180, 0, 0, nullptr},
                      PrizeCase{"four hundred coins", 210, 400, 0, "400 COINS"},
                      PrizeCase{"twenty five stars", 240, 0, 25, "25 STARS"},
                      PrizeCase{"three hundred coins", 270, 300, 0, "300 COINS"},
                      PrizeCase{"twenty stars", 300, 0, 20, "20 STARS"},
                      PrizeCase{"two hundred coins", 330, 200, 0, "200 COINS"},
                      PrizeCase{"an angle between sectors pays nothing", 45, 0, 0, nullptr}),
    [](const auto& row) {
        // googletest refuses spaces in a test name, so they become underscores.
        std::string n = row.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(LuckyRoletaTest, SpinLocksItsButtonsAndShowsTheResultAfterThePause) {
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    Wheel().isCheat = false;
    Wheel()._sectorsAngles = {90};
    Slide(kPower, 0.5f);
    Frames(1);
    Tap(kSpin);
    EXPECT_EQ(Wheel().thisGameState, State::Playing);
    EXPECT_EQ(Wheel().fullCircles, 10);
    // Power 0.5 gives 10 turns, 3600 degrees, and the wheel turns towards negative angles, so the
    // target is -3690.
    EXPECT_EQ(Wheel().finalAngle, -(90.0f + 3600.0f));
    EXPECT_FALSE(Shown(kPower));
    EXPECT_FALSE(TryTap(kSpin)) << "a second press during the spin does nothing";
    EXPECT_FALSE(TryTap(kMove));

    const int coins = Coins();
    Seconds(Wheel().maxLerpRotationTime + 0.1f);
    EXPECT_EQ(Wheel().thisGameState, State::Complete);
    // WheelAngle reports the turn as a positive angle: -3690 plus eleven turns, 3960, is 270.
    EXPECT_NEAR(Wheel().WheelAngle(), 270.0f, 0.01f);
    // Brings the time since the stop to about 1.1 seconds, short of the 1.3 second wait; the half
    // second further down takes it to about 1.6, past the wait.
    Seconds(1.0f);
    EXPECT_FALSE(Shown(paths::kPrizeRewardPanel)) << "the result waits 1.3 seconds";
    EXPECT_EQ(Coins(), coins);
    Seconds(0.5f);
    EXPECT_TRUE(Shown(paths::kPrizeRewardPanel));
    EXPECT_EQ(Coins(), coins + 100);
}

TEST_F(LuckyRoletaTest, CheatTablesTargetTheirRowsAndAZeroLandsOnFiveHundredCoins) {
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    // Weights summing to 60: a draw above 60 reaches no row.
    const MoneyChanceTable shortTable = Table({{90, "hundred", 30}, {60, "stars", 30}});
    Wheel().isCheat = true;
    // The controller is handed the table's address, so the table has to outlive the draw.
    Wheel().moneyChanceTable = &shortTable;
    const int coins = Coins();
    // Seeded right before the spin so that the spin's draw is the first one taken. Another draw in
    // between would shift the value and could reach a row.
    rt::Random::Seed(SeedWhoseDraw([](int r) { return r > 60; }));
    SpinAndWaitForResult();
    // The table gave 0 for "no row", and the wheel turns that into 150, the sector of 500 coins.
    EXPECT_EQ(Wheel().randomFinalAngle, 150);
    EXPECT_EQ(Coins() - coins, 500);
    EXPECT_EQ(TextAt(kRewardText), "500 COINS");
}

TEST_F(LuckyRoletaTest, ChanceTableRowAtZeroNeverTargetsTheGrandPrize) {
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    // A weight of 100 covers all draws from 0 to 99, so no seed is needed. The 0 comes from a row
    // this time, and the wheel replaces it just the same.
    const MoneyChanceTable zeroRow = Table({{0, "grand", 100}});
    Wheel().isCheat = true;
    Wheel().moneyChanceTable = &zeroRow;
    SpinAndWaitForResult();
    EXPECT_EQ(Wheel().randomFinalAngle, 150);
    EXPECT_EQ(Wheel().startAngle, -150);
}

TEST_F(LuckyRoletaTest, CheatWithoutATableTargetsTheFirstGrandPrizeAndPaysNothing) {
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    Wheel().isCheat = true;
    Wheel().moneyChanceTable = nullptr;
    const std::string authored = TextAt(kRewardText);
    const int coins = Coins();
    const int stars = Stars();
    SpinAndWaitForResult();
    // The change from 0 to 150 applies to a table's answer; with no table the target stays at 0.
    EXPECT_EQ(Wheel().randomFinalAngle, 0);
    EXPECT_EQ(Wheel().startAngle, 0);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Stars(), stars);
    EXPECT_EQ(TextAt(kRewardText), authored);
    EXPECT_TRUE(Shown(kClaim));
}

TEST_F(LuckyRoletaTest, SceneStartsWithOneOfTheAuthoredChanceTables) {
    OpenPrizeWheel();
    ASSERT_FALSE(Wheel().moneyChanceTablesList.empty());
    EXPECT_TRUE(Wheel().isCheat);
    const MoneyChanceTable* inForce = Wheel().moneyChanceTable;
    bool fromTheList = false;
    // Compares addresses, not contents: the table in force must be an element of the list itself,
    // so a copy with equal rows would not pass.
    for (const MoneyChanceTable& t : Wheel().moneyChanceTablesList) fromTheList |= &t == inForce;
    EXPECT_TRUE(fromTheList);
}

TEST_F(LuckyRoletaTest, ClaimReloadsTheSceneWithTheNewBalancesAndTheEntryScreen) {
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    Wheel().isCheat = false;
    Wheel()._sectorsAngles = {150};
    const int coins = Coins();
    SpinAndWaitForResult();
    ASSERT_EQ(Coins(), coins + 500);
    // Kept just to be compared. The claim replaces this controller, so the pointer must not be
    // followed afterwards.
    const LuckyRoletaManager* before = LuckyRoletaManager::Instance;

    Tap(kClaim);
    Frames(1);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 3);
    EXPECT_NE(LuckyRoletaManager::Instance, before);
    EXPECT_EQ(Coins(), coins + 500) << "the claim pays nothing more";
    EXPECT_EQ(TextAt(kCoinText), "P. " + FormatGrouped(coins + 500));
    EXPECT_TRUE(Shown(kEntry));
    EXPECT_FALSE(Shown(kWheelScreen));
    EXPECT_EQ(Wheel().thisGameState, State::Waiting);
    // The reload resets the controller's numbers. The power band test relies on this, since a low
    // power keeps whatever count of turns is there.
    EXPECT_EQ(Wheel().randomFinalAngle, 0);
    EXPECT_EQ(Wheel().fullCircles, 0);
}

// The prize is drawn at SPIN and paid for by the video: leaving before it lands (BACK or
// Escape, while it turns or during the wait before the payout) credits it once, at once.
struct LeaveCase {
    const char* name;
    // Counted from the press of spin, not from the moment the scene opens.
    float secondsBeforeLeaving;
    bool escape;
};

class LuckyRoletaLeave : public LuckyRoletaTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LuckyRoletaLeave, LeavingBeforeThePrizeLandsCreditsItOnce) {
    const LeaveCase& c = GetParam();
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    Wheel().isCheat = false;
    Wheel()._sectorsAngles = {150};  // the 500-coin sector
    const int coins = Coins();
    Slide(kPower, 0.9f);
    Frames(1);
    Tap(kSpin);
    Seconds(c.secondsBeforeLeaving);
    ASSERT_EQ(Coins(), coins) << "not paid before it lands";
    if (c.escape)
        EXPECT_TRUE(app::HandleEscape(Runtime()));
    else
        Tap(kBack);
    // Runs on past the time the prize would have landed, 8 seconds after spin for the two second
    // cases, so a second credit would show in the balance.
    Seconds(6);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 2);
    EXPECT_EQ(Coins(), coins + 500);
    EXPECT_FALSE(owed_credit::Owed("prize wheel coins")) << "the debt is cleared";
}

// At 2 seconds the wheel is still turning; at 5.6 it has stopped but the prize is not yet paid.
// The names have no spaces, so they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Leaving, LuckyRoletaLeave,
                         ::testing::Values(LeaveCase{"BackMidSpin", 2.0f, false},
                                           LeaveCase{"BackInTheWait", 5.6f, false},
                                           LeaveCase{"EscapeMidSpin", 2.0f, true}),
                         [](const auto& leave) { return std::string(leave.param.name); });

TEST_F(LuckyRoletaTest, APrizeThatLandsIsPaidOnceEvenWhenTheWheelIsLeftAfter) {
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    Wheel().isCheat = false;
    Wheel()._sectorsAngles = {150};
    const int coins = Coins();
    Slide(kPower, 0.9f);
    Frames(1);
    Tap(kSpin);
    // Eight seconds are past the payout, so BACK finds the prize already credited and must not add
    // it again.
    Seconds(8);
    EXPECT_EQ(Coins(), coins + 500);
    Tap(kBack);
    Seconds(2);
    EXPECT_EQ(Coins(), coins + 500);
}

TEST_F(LuckyRoletaTest, MoveStepsTheRestingWheelAndWrapsToZero) {
    OpenPrizeWheel();
    WatchedAnAdvertisement();
    const int first = Wheel().newRandomNummer;
    // Twelve presses go once round and end where they began. From step 5, the seventh press gives
    // (5 + 7) % 12 = 0, the resting step that the opening draw leaves out.
    for (int i = 1; i <= 12; ++i) {
        Tap(kMove);
        const int step = (first + i) % 12;
        ASSERT_EQ(Wheel().newRandomNummer, step);
        ASSERT_EQ(Wheel().startAngle, 30.0f * static_cast<float>(step));
        ASSERT_NEAR(Wheel().WheelAngle(), 30.0f * static_cast<float>(step), 0.01f);
    }
}

// ---------------------------------------------------------------------------------------------
// The prize list

TEST_F(LuckyRoletaTest, PrizeListShowsTheAuthoredPrizesInOrderOnEveryLoad) {
    OpenPrizeWheel();
    rt::SceneObject* list = Runtime().Find(kPrizeRows);
    ASSERT_NE(list, nullptr);
    const auto& prizes = Runtime().FindFirst<LuckyRoletaPrizeManager>()->luckyRoletaPrizeObject;
    ASSERT_EQ(prizes.PrizeObjectsList.size(), 12u);
    ASSERT_EQ(list->ChildCount(), 12u);
    // The text at child index 1 of a row is the prize's name, and the rows must keep the list's
    // order.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(list->Child(i)->Child(1)->GetComponent<rt::Text>()->text,
                  prizes.PrizeObjectsList[i].itemName);

    WatchedAnAdvertisement();
    SpinAndWaitForResult();
    Tap(kClaim);
    Frames(1);
    EXPECT_EQ(Runtime().Find(kPrizeRows)->ChildCount(), 12u) << "one set of rows per load";
}

// A double-click on PLAY: the first tap asks; the second, a frame or two later, reaches an
// answer that is not yet taking taps. YES a moment later asks for the video.
TEST_F(LuckyRoletaTest, ADoubleClickOnPlayAsksAndRequestsNoVideoUntilYesIsPressed) {
    OpenPrizeWheel();
    AdvertisementReady();
    // The later taps aim at a place on the screen, as a real second click would, so the button's
    // centre is taken before the notice covers it.
    const rt::Vec2 play = Get<rt::Button>(kPlay)->ScreenRect().Center();
    Tap(kPlay);
    ASSERT_TRUE(rt::PanelDialog::IsOpen());
    // Tries one answer per frame right after the notice opens. The tap on play's place and the tap
    // on the answer must both go unheard, or a double-click could accept the notice or dismiss it.
    for (const char* answer : {"ConfirmationDialog/Card/BtnYes", "ConfirmationDialog/Card/BtnNo"}) {
        Frames(1);
        rt::UIInput::Tap(Runtime(), play);
        EXPECT_FALSE(TryTap(answer));
    }
    EXPECT_TRUE(rt::PanelDialog::IsOpen());
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);
    EXPECT_EQ(rt::SettingsStore::GetPlainInt(keys::ShowConfirmationAdsroleta), 0);
    // Once the hold has run out the same YES button reacts, so it was the delay that blocked it
    // and not the button.
    Seconds(rt::kAnswerHoldSeconds);
    Tap("ConfirmationDialog/Card/BtnYes");
    EXPECT_EQ(Ads().ShownCount("rewarded"), 1);
}

TEST_F(LuckyRoletaTest, EscapeAnswersTheNoticeNoThenLeavesForTheMenu) {
    OpenPrizeWheel();
    AdvertisementReady();
    Tap(kPlay);
    ASSERT_TRUE(rt::PanelDialog::IsOpen());
    // Escape goes to the open notice first and counts as NO, so nothing is stored; with no notice
    // left, the second press leaves the scene.
    EXPECT_TRUE(app::HandleEscape(Runtime()));
    Frames(1);
    EXPECT_FALSE(rt::PanelDialog::IsOpen());
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);
    EXPECT_EQ(rt::SettingsStore::GetPlainInt(keys::ShowConfirmationAdsroleta), 0);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 3) << "the first press only closes the question";

    EXPECT_TRUE(app::HandleEscape(Runtime()));
    Frames(1);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 2);
}

// The same seed plays the same spins: the table picked at each load, the rest angle and the
// prize. A change in the order or number of draws shows here first.
TEST_F(LuckyRoletaTest, SeededSpinsRepeatExactly) {
    std::string played;
    OpenPrizeWheel();
    for (int i = 0; i < 4; ++i) {
        WatchedAnAdvertisement();
        Ads().shown.clear();
        // Read before the claim, because the reload picks a table again.
        const std::string table = Wheel().moneyChanceTable->tableName;
        // The power runs through 0.3, 0.5, 0.7 and 0.9. It changes the number of turns but not the
        // recorded angle, as startAngle holds no whole turns.
        SpinAndWaitForResult(0.3f + 0.2f * static_cast<float>(i));
        played += table + " " + std::to_string(static_cast<int>(Wheel().startAngle)) + " " +
                  TextAt(kRewardText) + "; ";
        Tap(kClaim);
        Frames(1);
    }
    EXPECT_EQ(played,
              "Modest -90 100 COINS; Lively -120 15 STARS; Modest -90 100 COINS; "
              "Lively -90 100 COINS; ")
        << "actual: " << played;
}

TEST_F(LuckyRoletaTest, PowerBandsPickTheFullTurnsAndLowPowerKeepsTheLast) {
    // The samples sit at the edges of the bands: 0.3 to 0.4 gives 5 turns, above that to 0.6 gives
    // 10, to 0.8 gives 15, and higher gives 20. 0.2 is below them all and leaves the count alone.
    struct Band {
        float power;
        int fullCircles;
    };
    // Each spin in a fresh load of the scene, where the count starts at 0.
    const Band bands[] = {{0.2f, 0},   {0.3f, 5},  {0.4f, 5},   {0.41f, 10}, {0.6f, 10},
                          {0.61f, 15}, {0.8f, 15}, {0.81f, 20}, {1.0f, 20}};
    OpenPrizeWheel();
    for (const Band& b : bands) {
        WatchedAnAdvertisement();
        Ads().shown.clear();
        Slide(kPower, b.power);
        Frames(1);
        Tap(kSpin);
        EXPECT_EQ(Wheel().fullCircles, b.fullCircles) << "power " << b.power;
        // The sector comes from the scene's own chance table here, so the target is worked out
        // from what was drawn: sector 90 with 5 turns gives -(90 + 1800) = -1890.
        EXPECT_EQ(Wheel().finalAngle, -(Wheel().randomFinalAngle + 360.0f * b.fullCircles));
        Seconds(7);
        // The claim reloads the scene, so the next band does not inherit this count of turns.
        Tap(kClaim);
        Frames(1);
    }
}
