/*
 * Runs the ad controller in the main scene against a scripted ad library, whose readiness flags
 * the tests set and whose endings they trigger. Requests go in through the controller or through
 * round restarts. Results are read from the library's shown counts, the stored request count, the
 * log and the recorded calls to the reward screens. Readiness changes and rewards reach the
 * screens only when a frame runs, so tests step frames between cause and check.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "services/ad_test_support.h"

using ad_testing::AdTest;
using ad_testing::RewardScreens;

namespace {

// Keeps the values raised by OnRewardAdReady in order. The handler captures this and is attached
// under the same pointer, so the recorder must stay at one address until its destructor detaches
// it; a handler left attached would write into a dead vector.
struct ReadyRecorder {
    std::vector<bool> raised;
    ReadyRecorder() {
        AdManager::OnRewardAdReady.Attach(this, [this](bool v) { raised.push_back(v); });
    }
    ~ReadyRecorder() { AdManager::OnRewardAdReady.Detach(this); }
};

}  // namespace

using AdManagerTest = AdTest;

TEST_F(AdManagerTest, TheControllerStartsTheLibraryOnceAndListensOnceAcrossReloads) {
    // The restarts rebuild the scene and its controller, while the library lives on. One
    // initialize call in total shows that a later controller finds the library already started.
    ASSERT_NE(AdManager::Instance, nullptr);
    EXPECT_TRUE(Ads().initialized);
    RestartRound();
    RestartRound();
    EXPECT_EQ(Ads().initializeCalls, 1);
    // The controllers of the earlier scenes stopped listening when they went.
    EXPECT_EQ(rt::Ads::RewardedCompleted.HandlerCount(), 1u);
    EXPECT_EQ(rt::Ads::RewardedSkipped.HandlerCount(), 1u);
    EXPECT_EQ(rt::Ads::InterstitialCompleted.HandlerCount(), 1u);
    // The matching lines are counted because a second listener left from an old scene would log
    // the same text twice, and a plain search for the text would still pass.
    rt::Log::Capture log;
    Ads().SkipRewarded();
    int lines = 0;
    for (const auto& l : log.Lines())
        lines += l.text == "Rewarded ad was skipped. The user should NOT be rewarded." ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(AdManagerTest, TheFourthFullScreenRequestIsTheInterstitialChanceThenCountingStartsAgain) {
    // StoredCount gives -1 for an absent key, which tells "never stored" from a stored 0, the
    // value after a finished cycle.
    ASSERT_EQ(StoredCount(), -1) << "a new player has no count stored";
    AdManager& ads = *AdManager::Instance;
    struct Cycle {
        const char* name;
        bool interstitialReady;
        // A running total over all cycles, since the library's record is not reset between them: 1
        // after the first, still 1 after the lost chance, 2 after the third.
        int shownAfter;  // interstitials shown once the cycle's fourth request is made
    };
    const Cycle cycles[] = {
        {"one ready at the fourth request is shown", true, 1},
        {"none ready at the fourth request: the chance is lost", false, 1},
        {"the next cycle's fourth request is a chance again", true, 2},
    };
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.name);
        // Readiness holds for the whole cycle, so in the first and third cycles the opening three
        // requests show that the count, not a lacking advertisement, keeps the interstitial back.
        Ads().interstitialReady = c.interstitialReady;
        const int before = Ads().ShownCount("interstitial");
        // Each request is checked in memory and in the store, because the count is written at once
        // and not saved up for the end of the cycle.
        for (int request = 1; request <= 3; ++request) {
            ads.ShowFullscreenAd();
            EXPECT_EQ(ads.adCountDown, request);
            EXPECT_EQ(StoredCount(), request);
            EXPECT_EQ(Ads().ShownCount("interstitial"), before) << "request " << request;
        }
        // The fourth request takes the count from 3 to 0 whether or not something is shown. In the
        // second cycle nothing is ready, yet the count still returns to 0, so the next chance is
        // four requests away.
        ads.ShowFullscreenAd();
        EXPECT_EQ(ads.adCountDown, 0);
        EXPECT_EQ(StoredCount(), 0);
        EXPECT_EQ(Ads().ShownCount("interstitial"), c.shownAfter);
        // Readiness is asked first, so the library is never asked for what it lacks.
        EXPECT_EQ(Ads().refusedShows, 0);
    }
}

TEST_F(AdManagerTest, TheCountSurvivesARestartOfTheProgram) {
    AdManager::Instance->ShowFullscreenAd();
    AdManager::Instance->ShowFullscreenAd();
    RestartProgram();
    Ads().interstitialReady = true;
    ASSERT_NE(AdManager::Instance, nullptr);
    // Two requests were made before the restart, so the new controller must start from the stored
    // 2. The next request makes 3 and shows nothing; the one after is the fourth.
    EXPECT_EQ(AdManager::Instance->adCountDown, 2);
    AdManager::Instance->ShowFullscreenAd();
    EXPECT_EQ(Ads().ShownCount("interstitial"), 0);
    AdManager::Instance->ShowFullscreenAd();
    EXPECT_EQ(Ads().ShownCount("interstitial"), 1);
    EXPECT_EQ(StoredCount(), 0);
}

TEST_F(AdManagerTest, EachRestartOfTheRoundIsARequestAndTheFourthShowsTheInterstitial) {
    Ads().interstitialReady = true;
    for (int restart = 1; restart <= 3; ++restart) {
        // The restart itself makes the request, so the test never calls ShowFullscreenAd. Instance
        // is read anew after every restart because the rebuilt scene has a new controller.
        RestartRound();
        EXPECT_EQ(StoredCount(), restart);
        EXPECT_EQ(AdManager::Instance->adCountDown, restart) << "read back by the new scene";
    }
    EXPECT_EQ(Ads().ShownCount("interstitial"), 0);
    RestartRound();
    EXPECT_EQ(Ads().ShownCount("interstitial"), 1);
    EXPECT_EQ(StoredCount(), 0);
}

TEST_F(AdManagerTest, ARequestWhileAStarOfferIsPendingLeavesTheCountAlone) {
    Ads().interstitialReady = true;
    AdManager& ads = *AdManager::Instance;
    // Brings the count to 3, so that the next counted request would show the interstitial. That
    // makes a request which wrongly counts visible at once.
    for (int i = 0; i < 3; ++i) ads.ShowFullscreenAd();
    // A nonzero fullscreenAd_ID marks an offer as pending. Both requests made under it must leave
    // 3 in memory and in the store.
    StarOffer().fullscreenAd_ID = 2;
    ads.ShowFullscreenAd();
    ads.ShowFullscreenAd();
    EXPECT_EQ(ads.adCountDown, 3);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(Ads().ShownCount("interstitial"), 0);
    // With the offer cleared, the kept count of 3 makes this very request the fourth, so the
    // chance was only put off and not lost.
    StarOffer().fullscreenAd_ID = 0;
    ads.ShowFullscreenAd();
    EXPECT_EQ(Ads().ShownCount("interstitial"), 1);
}

TEST_F(AdManagerTest, AReadinessChangeIsRaisedOnceAndReachesTheScreensThatArePresentGiftsFirst) {
    struct Row {
        const char* name;
        bool gifts, wheel;
        std::vector<std::string> onReady, onGone;
    };
    const Row rows[] = {
        {"both screens",
         true,
         true,
         {"gifts LoadRewardedAd true", "wheel PlayButton true"},
         {"gifts LoadRewardedAd false", "wheel PlayButton false"}},
        {"the gifts alone",
         true,
         false,
         {"gifts LoadRewardedAd true"},
         {"gifts LoadRewardedAd false"}},
        {"the wheel alone", false, true, {"wheel PlayButton true"}, {"wheel PlayButton false"}},
        {"neither", false, false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RewardScreens screens;
        // The hooks read these flags through the screens object when they are called, so they may
        // be set after its constructor has installed the hooks.
        screens.giftsPresent = row.gifts;
        screens.wheelPresent = row.wheel;
        ReadyRecorder ready;
        // Each row relies on the one before having ended with readiness gone; otherwise the first
        // frame would see no change and raise nothing.
        ASSERT_FALSE(AdManager::Instance->IsRewardAdReady());

        Ads().rewardedReady = true;
        // Setting the flag tells nobody. The controller compares readiness when it runs, so one
        // frame is needed before the event and the screens' calls appear.
        Frames(1);
        EXPECT_EQ(ready.raised, std::vector<bool>{true});
        EXPECT_EQ(screens.What(), row.onReady);
        Frames(30);
        EXPECT_EQ(ready.raised, std::vector<bool>{true}) << "staying ready raises nothing more";
        EXPECT_EQ(screens.What(), row.onReady);

        // Only the screens' calls are cleared. The recorder keeps its history, which is why it is
        // expected to hold true followed by false below.
        screens.calls.clear();
        Ads().rewardedReady = false;
        Frames(1);
        // The extra parentheses are needed: without them the comma inside the braces would split
        // the macro's arguments.
        EXPECT_EQ(ready.raised, (std::vector<bool>{true, false}));
        EXPECT_EQ(screens.What(), row.onGone);
        EXPECT_FALSE(AdManager::Instance->IsRewardAdReady());
    }
}

TEST_F(AdManagerTest, ARewardedRequestShowsOnlyAReadyAdvertisement) {
    // Nothing is ready yet. Zero refused shows means the controller asked for readiness first and
    // did not try a show that the library would turn down.
    AdManager::Instance->ShowRewardedAd();
    EXPECT_EQ(Ads().ShownCount("rewarded"), 0);
    EXPECT_EQ(Ads().refusedShows, 0);
    Ads().rewardedReady = true;
    AdManager::Instance->ShowRewardedAd();
    EXPECT_EQ(Ads().ShownCount("rewarded"), 1);
    EXPECT_EQ(Ads().ShownCount("interstitial"), 0);
    EXPECT_EQ(StoredCount(), -1) << "a rewarded request is no full-screen request";
}

TEST_F(AdManagerTest, ASkippedRewardedAdvertisementLogsItsLineAndPaysNothing) {
    RewardScreens screens;
    // Registers a pending gift, so that there is something a wrong payment could use up.
    Rewards().drc_ID = 3;
    Ads().rewardedReady = true;
    Frames(1);
    screens.calls.clear();
    const int coins = Quorvalen::MoneyManager::Instance->Money();
    const int stars = Stars();
    AdManager::Instance->ShowRewardedAd();
    rt::Log::Capture log;
    // The skip is raised on another thread, as a network library may do it. Joining before the
    // checks makes its log line and any calls visible here without a race.
    std::thread network([this] { Ads().SkipRewarded(); });
    network.join();
    // Rewards run on a later frame, so a reward queued by mistake needs some frames to show itself
    // before the empty list means anything.
    Frames(5);
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info,
                             "Rewarded ad was skipped. The user should NOT be rewarded."));
    EXPECT_FALSE(log.ContainsFragment("has completed"));
    EXPECT_TRUE(screens.Rewards().empty());
    EXPECT_EQ(Quorvalen::MoneyManager::Instance->Money(), coins);
    EXPECT_EQ(Stars(), stars);
    EXPECT_EQ(Rewards().drc_ID, 3) << "the gift's registration stays for the next try";
}

TEST_F(AdManagerTest, ACompletionFromAnotherThreadRunsTheRewardsOnTheMainThreadOnALaterFrame) {
    struct Row {
        const char* name;
        bool gifts, wheel;
        std::vector<std::string> runs;
    };
    const Row rows[] = {
        {"both present: the gifts first", true, true, {"gifts CallReward", "wheel CallReward"}},
        {"the wheel alone", false, true, {"wheel CallReward"}},
        {"neither: only logged", false, false, {}},
    };
    // Taken before any thread is started, to compare with the thread that each hook records.
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RewardScreens screens;
        screens.giftsPresent = row.gifts;
        screens.wheelPresent = row.wheel;
        Ads().rewardedReady = true;
        Frames(1);
        AdManager::Instance->ShowRewardedAd();
        Frames(1);
        // Drops the calls made by the readiness change, so that the emptiness check after the
        // completion sees only what the completion caused.
        screens.calls.clear();

        rt::Log::Capture log;
        // No frame runs while the other thread works, so the reward calls must carry exactly the
        // next number: raised in frame 40, they run in frame 41.
        const std::int64_t raisedIn = rt::Time::FrameCount();
        // The log line is expected right after the join, before any frame, while the rewards wait
        // for the main thread. The call list has no lock, so it is read only once the thread has
        // ended.
        std::thread network([this] { Ads().CompleteRewarded(); });
        network.join();
        EXPECT_TRUE(log.Contains(rt::LogLevel::Info,
                                 "Rewarded ad has completed. The user should be rewarded now."));
        EXPECT_TRUE(screens.calls.empty()) << "nothing runs on the library's thread";

        Frames(1);
        EXPECT_EQ(screens.What(), row.runs);
        for (const auto& call : screens.calls) {
            EXPECT_EQ(call.thread, mainThread) << call.what;
            EXPECT_EQ(call.frame, raisedIn + 1) << call.what;
        }
        Frames(3);
        EXPECT_EQ(screens.What(), row.runs) << "each runs once";
    }
}
