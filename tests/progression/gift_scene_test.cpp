// The timed gifts in the real main scene, played as a player plays them: the gift buttons on
// the tables and the menu, the confirmation panel, the rewarded advertisement, the reward
// screen, and the count-down until the gift is due again.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "flow/ui_manager.h"
#include "platform/dialog.h"
#include "platform/local_clock.h"
#include "progression/daily_reward_items.h"
#include "progression/mission_object.h"
#include "progression/pending_rewards.h"
#include "progression/reward_ui_controller.h"
#include "scenes/control_paths.h"
#include "scenes/scenes.h"
#include "services/ad_manager.h"
#include "session/escape_key.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "support/headless.h"
#include "support/main_scene_fixture.h"
#include "support/script_session.h"

namespace {

namespace paths = control_paths;

// Pins local time to one morning in a fixed zone while it lives, so a count-down label can be
// compared to the second. Running frames does not move this clock, only LocalClock::Advance does,
// and the destructor hands time back to the system for whatever runs next in the process.
struct FixedClock {
    FixedClock() {
        rt::LocalClock::SetZoneOffset(8 * 3600);
        rt::LocalClock::SetFixed(rt::DateTime::FromCivil(2026, 12, 24, 9, 0, 0));
    }
    ~FixedClock() { rt::LocalClock::UseSystem(); }
};

// Drives the gifts through taps, frames and the test's own advertisements, and judges them by the
// wallets, the button labels and PendingRewards. The rhythm is the same in most tests: open a
// table, make an advertisement ready, tap, answer, complete the advertisement, run the show,
// compare the money.
class GiftScene : public testing_support::MainSceneTest {
protected:
    // The tests answer the question on the panel in the scene, under ConfirmationDialog/Card, so
    // no other backend may be left in place from elsewhere.
    GiftScene() { rt::ConfirmationDialog::SetBackend(nullptr); }

    int Money() const { return Quorvalen::MoneyManager::Instance->Money(); }
    int Stars() const { return Quorvalen::StarMoneyManager::Instance->StarMoney(); }
    std::string Label(const std::string& button) {
        return Get<rt::Text>(paths::GiftLabel(button))->text;
    }
    // Takes a pointer to member, so a test can name a gift without holding the instance.
    // DailyRewardItems::Instance and the slot are both dereferenced unchecked and must be set by
    // then.
    DailyRewardController& Gift(DailyRewardController* DailyRewardItems::*slot) {
        return *(DailyRewardItems::Instance->*slot);
    }
    // Each gift carries its own presentation, so all those found are asked, and one still
    // rewarding is enough.
    bool Showing() {
        for (RewardUIController* p : Runtime().FindAll<RewardUIController>())
            if (p->IsRewarding()) return true;
        return false;
    }
    // Steps one frame at a time until no show is left, at most limit seconds at 60 frames each:
    // the default 30 gives 1800 frames. It returns at once when no show has begun, which is why
    // callers run a couple of frames after an advertisement completes. Reaching the limit is no
    // failure here; the expectations that follow must notice it.
    void RunShows(float limit = 30) {
        for (int i = 0; i < static_cast<int>(limit * 60) && Showing(); ++i) Frames(1);
    }
    /// Answers the open question once the player has read it (its answers wait a moment).
    void Answer(const std::string& path) {
        Seconds(rt::kAnswerHoldSeconds);
        Tap(path);
    }
    /// The table's coin gift claimed and its video watched to the end.
    void ClaimCoinGiftWithItsVideo() {
        AdReady();
        Tap(paths::CoinGift(SelectGame::ColorGame));
        Seconds(0.4f);  // the question takes no answer at once
        // Once YES has been given the question is not asked again, so a later claim goes straight
        // to the advertisement and there is no panel to press.
        if (rt::PanelDialog::IsOpen()) Tap("ConfirmationDialog/Card/BtnYes");
        Ads().CompleteRewarded();
    }
    /// A rewarded advertisement ready, as the network makes one.
    void AdReady() {
        Ads().rewardedReady = true;
        // The buttons learn of the advertisement in a frame; until one has run, the label still
        // reads CHECKING WIFI and the tap is refused.
        Frames(1);
    }
    // The test framework builds a new fixture for each test, so hours advanced in one test are
    // gone in the next, which starts at nine o'clock again.
    FixedClock clock;
};

TEST_F(GiftScene, TheCoinGiftAsksOnceThenPaysAfterTheWatchedAdvertisement) {
    const std::string button = paths::CoinGift(SelectGame::ColorGame);
    OpenTable(SelectGame::ColorGame);
    EXPECT_EQ(Label(button), "CHECKING WIFI . . . . . .");
    EXPECT_FALSE(TryTap(button)) << "no advertisement, no claim";
    AdReady();
    EXPECT_EQ(Label(button), "MORE COINS!");

    Tap(button);
    ASSERT_TRUE(rt::PanelDialog::IsOpen());
    EXPECT_EQ(Get<rt::Text>("ConfirmationDialog/Card/Title")->text, "FREE COINS");
    EXPECT_FALSE(TryTap(button)) << "the dialog covers the table";
    Answer("ConfirmationDialog/Card/BtnNo");
    // NO requests nothing and is not remembered as an answer: the next tap on the gift has to ask
    // again.
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);

    Tap(button);
    Answer("ConfirmationDialog/Card/BtnYes");
    EXPECT_EQ(Ads().ShownCount("rewarded"), 1);
    // While the advertisement plays, the gift waits here under its id, 2 for this table's coins.
    // Zero means that no gift is waiting.
    EXPECT_EQ(PendingRewards::current->drc_ID, 2);
    const int before = Money();
    Ads().CompleteRewarded();
    // The gift is claimed in the frames after the advertisement ends, not inside CompleteRewarded,
    // so the registration is read only after they have run.
    Frames(2);
    EXPECT_EQ(PendingRewards::current->drc_ID, 0);
    EXPECT_TRUE(Get<rt::Canvas>("CanvasGift")->IsLive());
    RunShows();
    const int paid = Money() - before;
    EXPECT_GE(paid, 500);
    EXPECT_LE(paid, 800);
    // The amount is drawn in steps of five, so 635 could be paid but 637 could not.
    EXPECT_EQ(paid % 5, 0);
    EXPECT_FALSE(Runtime().Find("CanvasGift")->ActiveSelf()) << "the screen closed itself";
    EXPECT_EQ(Label(button), "06:00:00") << "the clock stands still in this test";

    // Six hours on the gift is due again, and the answer given once is remembered.
    rt::LocalClock::Advance(6 * 3600);
    // The label is refreshed by a frame, so the moved clock shows only after one has run.
    Frames(1);
    AdReady();
    EXPECT_EQ(Label(button), "MORE COINS!");
    Tap(button);
    EXPECT_FALSE(rt::PanelDialog::IsOpen());
    EXPECT_EQ(Ads().ShownCount("rewarded"), 2);
}

// A double-click on a gift: the first tap asks, and the second lands on the question, whose
// answers take no tap for a moment; no video is asked for until YES is pressed.
TEST_F(GiftScene, ADoubleClickOnAGiftAsksAndRequestsNoVideoUntilYesIsPressed) {
    const std::string button = paths::CoinGift(SelectGame::ColorGame);
    OpenTable(SelectGame::ColorGame);
    AdReady();
    // Taken before the question opens, since the second click of a double-click lands on the same
    // screen point whatever covers it by then.
    const rt::Vec2 spot = Get<rt::Button>(button)->ScreenRect().Center();
    Tap(button);
    ASSERT_TRUE(rt::PanelDialog::IsOpen());
    // Each pass tries both the old spot and an answer itself. Only two frames go by in all, so
    // both passes fall within the hold during which the answers take no tap.
    for (const char* answer : {"ConfirmationDialog/Card/BtnYes", "ConfirmationDialog/Card/BtnNo"}) {
        Frames(1);
        rt::UIInput::Tap(Runtime(), spot);
        EXPECT_FALSE(TryTap(answer));
    }
    EXPECT_TRUE(rt::PanelDialog::IsOpen());
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);
    Answer("ConfirmationDialog/Card/BtnYes");
    EXPECT_EQ(Ads().ShownCount("rewarded"), 1);
}

TEST_F(GiftScene, ASkippedAdvertisementPaysNothingAndTheNextWatchedOnePaysTheGift) {
    OpenTable(SelectGame::Roleta);
    AdReady();
    Tap(paths::CoinGift(SelectGame::Roleta));
    Answer("ConfirmationDialog/Card/BtnYes");
    const int before = Money();
    Ads().SkipRewarded();
    // Five seconds at 60 frames each, time enough for a wrongly started show to credit something.
    Frames(300);
    EXPECT_EQ(Money(), before);
    EXPECT_EQ(PendingRewards::current->drc_ID, 1) << "the registration stays";

    // Any later rewarded advertisement watched to the end pays the pending gift.
    AdReady();
    // Asked for directly rather than through the gift's button, to show that the kept registration
    // decides who is paid, not the way the advertisement was started.
    AdManager::Instance->ShowRewardedAd();
    Ads().CompleteRewarded();
    Frames(2);
    RunShows();
    EXPECT_GT(Money(), before);
}

TEST_F(GiftScene, TheStarGiftIsTakenWithATapAndItsCountDownStartsAtOnce) {
    const std::string button = paths::StarGift(SelectGame::Pasi);
    OpenTable(SelectGame::Pasi);
    // Both wallets are noted before the tap, as a star gift must raise one and leave the other
    // alone. No advertisement is made ready in this test, so the gift cannot depend on one.
    const int stars = Stars(), coins = Money();
    Tap(button);
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);
    RunShows();
    EXPECT_GE(Stars() - stars, 20);
    EXPECT_LE(Stars() - stars, 50);
    EXPECT_EQ(Money(), coins);
    EXPECT_EQ(Label(button), "08:00:00");
    Tap(button);
    // Well over six seconds of frames, so a show started by the second tap would have been given
    // time to appear.
    Frames(400);
    EXPECT_FALSE(Showing()) << "a second tap while waiting pays nothing";
}

TEST_F(GiftScene, TheRandomGiftOnTheMenuSaysMoreGifts) {
    EXPECT_EQ(Label(paths::kRandomGift), "CHECKING WIFI . . . . . .");
    AdReady();
    EXPECT_EQ(Label(paths::kRandomGift), "MORE GIFTS!");
    Tap(paths::kRandomGift);
    EXPECT_EQ(Get<rt::Text>("ConfirmationDialog/Card/Title")->text, "MYSTERY GIFT");
    Answer("ConfirmationDialog/Card/BtnYes");
    const int coins = Money(), stars = Stars();
    Ads().CompleteRewarded();
    Frames(2);
    RunShows();
    const DailyRewardController& g = Gift(&DailyRewardItems::drc_watchAdsForRandom);
    // The draw may fall either way, so the test follows the index: 1 means coins moved and stars
    // did not, 2 means the reverse. Each comparison fails both when the drawn wallet stays still
    // and when the other one moves.
    EXPECT_EQ(Money() != coins, g.Get_RandomReward_Index() == 1);
    EXPECT_EQ(Stars() != stars, g.Get_RandomReward_Index() == 2);
}

TEST_F(GiftScene, PracticeHidesTheCoinGiftAndPlayShowsIt) {
    OpenTable(SelectGame::ColorGame, /*play=*/false);
    // Only the coin gift depends on the mode; the star gift stays in practice, so the table's
    // canvas itself is on.
    EXPECT_FALSE(Runtime().Find("ColorGameCanvas/CoinGift")->ActiveInHierarchy());
    EXPECT_TRUE(Runtime().Find("ColorGameCanvas/StarGift")->ActiveInHierarchy());
    Tap(paths::Control(SelectGame::ColorGame, paths::kBack));
    OpenTable(SelectGame::ColorGame, /*play=*/true, /*closeHelp=*/false);
    EXPECT_TRUE(Runtime().Find("ColorGameCanvas/CoinGift")->ActiveInHierarchy());
}

TEST_F(GiftScene, LeavingTheTableDuringTheShowStillCreditsTheGift) {
    OpenTable(SelectGame::ColorGame);
    // Noted before the tap, so the credit counts whether it comes before or after the table is
    // left.
    const int stars = Stars();
    Tap(paths::StarGift(SelectGame::ColorGame));
    Frames(30);
    EXPECT_TRUE(app::HandleEscape(Runtime())) << "back to the menu";
    RunShows();
    EXPECT_GT(Stars(), stars);
}

TEST_F(GiftScene, AReloadOrAQuitDuringTheCountUpCreditsTheGiftAtOnce) {
    // Both ways of ending the show run in one test on the same saved data, so the second round
    // starts from what the first one left.
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "the program quits" : "the main scene reloads");
        OpenTable(SelectGame::ColorGame);
        AdReady();
        Tap(paths::CoinGift(SelectGame::ColorGame));
        if (rt::PanelDialog::IsOpen()) Answer("ConfirmationDialog/Card/BtnYes");
        const int before = Money();
        Ads().CompleteRewarded();
        Seconds(3);  // into the count-up, nothing credited yet
        ASSERT_TRUE(Showing());
        // Without this check the later comparison could pass on a gift credited in the ordinary
        // way, before the interruption.
        ASSERT_EQ(Money(), before);
        if (quit) {
            RestartProgram();
        } else {
            Runtime().LoadScene(scenes::kMainScene);  // what a restart ends with
            Frames(2);
        }
        EXPECT_GT(Money(), before) << "the next time already moved on, so the gift is paid";
        // A further restart reads the wallet back from the store; money held only in memory would
        // be gone here.
        RestartProgram();
        EXPECT_GT(Money(), before) << "and stored";
        // The next round of the loop claims the gift again, six hours on.
        rt::LocalClock::Advance(6 * 3600);
    }
}

// Plays the documented script through the script runner instead of the fixture, so it pins the
// clock and clears the dialog backend itself. A change to the steps or dumps in gift.txt has to be
// matched by the indexes used below.
TEST(GiftRunnerScript, ClaimsACoinGiftAndSixHoursLaterItIsDueAgain) {
    FixedClock clock;
    rt::ConfirmationDialog::SetBackend(nullptr);
    // Declared before the session, so it is destroyed after it and the folder outlives the game
    // that writes there.
    testing_support::TempDir dir;
    // The program's own house advertisements.
    testing_support::ScriptSession game(testing_support::SessionIn(dir.Path(), 4));
    std::ifstream script(testing_support::SourcePath("docs/scripts/gift.txt"));
    ASSERT_TRUE(script.good());
    ASSERT_EQ(game.Run(script), 0) << game.Err();
    EXPECT_EQ(game.Err(), "");
    const std::vector<nlohmann::json> dumps = game.Dumps();
    // The dumps follow the gift's life: 0 due, 1 asking, 3 counting up, 4 paid, 5 waiting, 6 due
    // again.
    ASSERT_EQ(dumps.size(), 7u) << game.Out();
    const std::string label = paths::GiftLabel(paths::CoinGift(SelectGame::ColorGame));
    EXPECT_EQ(dumps[0]["texts"][label], "MORE COINS!");
    EXPECT_EQ(dumps[1]["texts"]["ConfirmationDialog/Card/Title"], "FREE COINS");
    EXPECT_EQ(dumps[3]["money"], 1000) << "counting up, not credited yet";
    EXPECT_EQ(dumps[3]["texts"][paths::kGiftRewardText].get<std::string>().substr(0, 3), "P. ");
    // The purse starts at 1000, so 1650 in this dump means 650 paid, and the congratulation must
    // name that same 650.
    const int paid = dumps[4]["money"].get<int>() - 1000;
    EXPECT_EQ(dumps[4]["texts"][paths::kGiftCongrats],
              "CONGRATS!\nYOU HAVE EARNED\n" + std::to_string(paid) + " COINS!");
    EXPECT_EQ(dumps[5]["texts"][label], "06:00:00");
    EXPECT_EQ(dumps[6]["texts"][label], "MORE COINS!");
    // Being due again pays nothing by itself; the money is still that of the first claim.
    EXPECT_EQ(dumps[6]["money"], 1000 + paid);
}

}  // namespace

namespace {

TEST_F(GiftScene, EscapeDeclinesTheQuestionAndClaimsNothing) {
    OpenTable(SelectGame::Pasi);
    AdReady();
    Tap(paths::CoinGift(SelectGame::Pasi));
    ASSERT_TRUE(rt::PanelDialog::IsOpen());
    // One Escape closes only the topmost thing, here the question. With no question open, the same
    // call leaves the table for the menu.
    EXPECT_TRUE(app::HandleEscape(Runtime()));
    EXPECT_FALSE(rt::PanelDialog::IsOpen());
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);
    EXPECT_EQ(PendingRewards::current->drc_ID, 0);
    EXPECT_TRUE(Runtime().Find("PasiCanvas")->ActiveInHierarchy()) << "still at the table";
}

}  // namespace

namespace {

TEST_F(GiftScene, SevenGiftsWithTheirOwnIdsKeysAndPresentations) {
    DailyRewardItems* items = DailyRewardItems::Instance;
    ASSERT_NE(items, nullptr);
    struct Row {
        DailyRewardController* DailyRewardItems::*slot;
        int id;
        RewardType type;
    };
    const Row rows[] = {
        {&DailyRewardItems::drc_watchAdsForCoinsRoleta, 1, RewardType::CoinReward},
        {&DailyRewardItems::drc_watchAdsForCoinsColorGame, 2, RewardType::CoinReward},
        {&DailyRewardItems::drc_watchAdsForCoinsPasi, 3, RewardType::CoinReward},
        {&DailyRewardItems::drc_watchAdsForRandom, 4, RewardType::RandomReward},
        {&DailyRewardItems::drc_watchAdsForStarsRoleta, 5, RewardType::StarsReward},
        {&DailyRewardItems::drc_watchAdsForStarsColorGame, 6, RewardType::StarsReward},
        {&DailyRewardItems::drc_watchAdsForStarsPasi, 7, RewardType::StarsReward},
    };
    // Equal keys collapse in a set, so seven entries at the end prove that no two gifts share one.
    std::set<std::string> keys;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        DailyRewardController* g = items->*r.slot;
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->drc_ID, r.id);
        EXPECT_EQ(g->rewardType, r.type);
        // The presentation sits on the gift's own object and has a kind of its own, which has to
        // agree with the gift's or the wrong reward would be shown.
        auto* show = g->Object().GetComponent<RewardUIController>();
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->rewardType, r.type) << "the presentation's kind is the gift's";
        EXPECT_NE(g->buttonGameObject, nullptr);
        EXPECT_NE(g->dailyRewardText, nullptr);
        keys.insert(g->NextRewardTimePPK);
        // Paid amounts reach the count-up for coins; star ranges stay small.
        if (r.type != RewardType::StarsReward) {
            // The random gift is checked too, since it may draw coins and needs a coin range of
            // its own.
            EXPECT_GE(g->minCoinRewardValue, 500);
        }
    }
    EXPECT_EQ(keys.size(), 7u) << "each gift keeps its own next time";
    // These names are taken by other stored values; a gift using one would mix its next time with
    // that value.
    for (const char* taken : {"MONEY", "STARMONEY", "SelectGame", "AdCountDown", "RateGame"})
        EXPECT_EQ(keys.count(taken), 0u) << taken;
}

}  // namespace

namespace {

TEST_F(GiftScene, AWatchedAdvertisementFinishesTheMissionCardThatAskedForIt) {
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    MissionObject* card = nullptr;
    // Takes the first watch card that is really displayed; cards of sets not yet reached are
    // inactive and are passed over.
    for (MissionObject* m : Runtime().FindAll<MissionObject>())
        if (!card && m->missionType == MissionType::WatchAds && m->Object().ActiveInHierarchy())
            card = m;
    ASSERT_NE(card, nullptr);
    AdReady();
    const int coins = Money();
    card->WatchVideoAd();
    // A mission card registers here, apart from a gift's drc_ID, so the end of an advertisement
    // can finish a card without paying a gift.
    ASSERT_EQ(PendingRewards::current->rewardAd_ID, 1);
    Ads().CompleteRewarded();
    Frames(2);
    EXPECT_TRUE(card->IsFinish());
    EXPECT_EQ(PendingRewards::current->rewardAd_ID, 0);
    EXPECT_EQ(PendingRewards::current->missionObject, nullptr);
    RunShows();
    EXPECT_EQ(Money(), coins) << "no gift was registered, so none is paid";
}

}  // namespace

// A phone ends the app during the show: the gift's next time and its amount were stored in
// one step at the claim, so the next start pays the amount, once.
TEST_F(GiftScene, AKillDuringTheShowPaysTheGiftAtTheNextStartOnce) {
    const int before = Money();
    // An ASSERT that fails inside the lambda returns from the lambda only, so the steps after the
    // kill still run.
    PlayThenKill([this, before] {
        OpenTable(SelectGame::ColorGame);
        ClaimCoinGiftWithItsVideo();
        Seconds(1.5f);
        ASSERT_TRUE(Showing());
        ASSERT_EQ(Money(), before) << "nothing credited yet";
    });
    // Opened before the restart, because the owed gift is paid and logged while the program
    // starts.
    rt::Log::Capture log;
    RestartProgram();
    const int paid = Money() - before;
    EXPECT_GE(paid, 500);
    EXPECT_LE(paid, 800);
    EXPECT_TRUE(log.ContainsFragment("owed by gift 2 when the game last ended"));
    OpenTable(SelectGame::ColorGame);
    EXPECT_EQ(Label(paths::CoinGift(SelectGame::ColorGame)), "06:00:00") << "and it counts down";
    RestartProgram();
    // The first start must also clear the debt, or this second one would pay the same amount
    // again.
    EXPECT_EQ(Money() - before, paid) << "paid once";
}

// Two gifts one after the other: DONE closes the first show, the second is claimed at once;
// the first show's own close must not hide the second mid-way.
TEST_F(GiftScene, ASecondGiftsShowIsNotClosedByTheFirstShowsTimer) {
    OpenTable(SelectGame::ColorGame);
    ClaimCoinGiftWithItsVideo();
    // Waits for DONE to appear, at most 900 frames or fifteen seconds. If it never does, the tap
    // that follows has nothing to press.
    for (int i = 0; i < 60 * 15 && !Runtime().Find("CanvasGift/RewardPanel/BtnDone")->ActiveInHierarchy(); ++i)
        Frames(1);
    Tap("CanvasGift/RewardPanel/BtnDone");
    // Noted after the coin show and before the second claim, so the rise at the end can only come
    // from the star gift.
    const int stars = Stars();
    Tap(paths::StarGift(SelectGame::ColorGame));
    // The first show's three seconds end while the second is still shaking or counting.
    Seconds(3.2f);
    EXPECT_TRUE(Runtime().Find("CanvasGift")->ActiveSelf()) << "the second show is on screen";
    RunShows();
    EXPECT_GT(Stars(), stars);
}
