/*
 * Exercises three parts of the advertisement layer: the local library, the event that carries an
 * end across threads, and the scripted replacement used by other tests. In the local tests a show
 * call reaches the fixture's callback, which keeps the presentation; the test then calls its
 * finish, and the end event lands in the recorder. Loading runs on the fixture's clock, so a test
 * has to initialise the library and advance time before a show can succeed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads.h"
#include "platform/ads_local.h"
#include "platform/ads_scripted.h"
#include "platform/log.h"
#include "platform/time.h"
#include "support/headless.h"

using testing_support::HeadlessTest;

namespace {

// Records every end event with the thread it arrived on.
struct EndRecorder {
    struct Seen {
        std::string event, network, placement;
        std::thread::id thread;
    };
    std::vector<Seen> seen;
    // The recorder's own address is the key for all three events, so the destructor can take back
    // exactly these handlers.
    EndRecorder() {
        rt::Ads::InterstitialCompleted.Attach(this, Handler("interstitial closed"));
        rt::Ads::RewardedCompleted.Attach(this, Handler("rewarded completed"));
        rt::Ads::RewardedSkipped.Attach(this, Handler("rewarded skipped"));
    }
    // The events are static and outlive the recorder, while the handlers capture this. Without the
    // detach, an end raised later would write into a destroyed vector.
    ~EndRecorder() {
        rt::Ads::InterstitialCompleted.Detach(this);
        rt::Ads::RewardedCompleted.Detach(this);
        rt::Ads::RewardedSkipped.Detach(this);
    }
    rt::AdEndEvent::Handler Handler(std::string name) {
        // The name is captured by value because the handler outlives this call. It runs on the
        // raising thread and takes no lock, so the tests read seen after finish has returned.
        return [this, name](const std::string& network, const std::string& placement) {
            seen.push_back({name, network, placement, std::this_thread::get_id()});
        };
    }
};

class LocalAdsTest : public HeadlessTest {
protected:
    // The callback plays the screen: its return value tells the library whether the advertisement
    // went up. It records the presentation either way, so presented counts attempts, not
    // successes.
    LocalAdsTest()
        : ads([this](const rt::AdPresentation& p) {
              presented.push_back(p);
              return screenAvailable;
          }) {}

    std::vector<rt::AdPresentation> presented;
    bool screenAvailable = true;
    rt::LocalAds ads;
    // Declared after ads, so it is destroyed first and its handlers are detached before the
    // library goes.
    EndRecorder ends;
};

}  // namespace

TEST_F(LocalAdsTest, NothingIsReadyBeforeInitialiseAndBothLoadOnGameTimeAfter) {
    Seconds(10);
    EXPECT_FALSE(ads.IsRewardedReady());
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.Initialize();
    const double load = ads.GetTiming().firstLoadSeconds;
    // Stops a tenth of a second short, so the checks on both sides bracket the moment of loading.
    // The ten seconds before Initialize must not count towards it.
    Seconds(static_cast<float>(load) - 0.1f);
    EXPECT_FALSE(ads.IsRewardedReady()) << "ready before it had loaded";
    EXPECT_FALSE(ads.IsInterstitialReady());
    Seconds(0.1f);
    EXPECT_TRUE(ads.IsRewardedReady());
    EXPECT_TRUE(ads.IsInterstitialReady());
    // A second initialise does not start the loading over.
    ads.Initialize();
    EXPECT_TRUE(ads.IsRewardedReady());
}

TEST_F(LocalAdsTest, AShownAdvertisementEndsOnceFromAnotherThreadAndItsKindLoadsAgain) {
    struct Row {
        const char* name;
        bool rewarded;
        bool watched;
        const char* event;
        const char* placement;
    };
    const Row rows[] = {
        {"a rewarded one watched to the end", true, true, "rewarded completed", "rewarded"},
        {"a rewarded one closed early", true, false, "rewarded skipped", "rewarded"},
        {"an interstitial closed", false, true, "interstitial closed", "interstitial"},
    };
    ads.Initialize();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lets the first load finish in the first round. The rows share one library, and by the
        // end of a round both kinds are loaded again.
        Seconds(10);
        presented.clear();
        ends.seen.clear();
        if (row.rewarded)
            ads.ShowRewarded();
        else
            ads.ShowInterstitial();
        ASSERT_EQ(presented.size(), 1u);
        // This refers into presented, so it is good only until the clear in the next round.
        const rt::AdPresentation& p = presented[0];
        EXPECT_EQ(p.format, row.rewarded ? rt::AdFormat::Rewarded : rt::AdFormat::Interstitial);
        EXPECT_FLOAT_EQ(p.seconds, row.rewarded ? 15.0f : 5.0f);
        // While it is on the screen neither kind can be shown over it.
        EXPECT_TRUE(ads.IsShowing());
        EXPECT_FALSE(ads.IsRewardedReady());
        EXPECT_FALSE(ads.IsInterstitialReady());
        EXPECT_TRUE(ends.seen.empty());

        // The second call must be ignored. The count is checked straight afterwards, so finish may
        // return only once the end has been delivered.
        p.finish(row.watched);
        p.finish(row.watched);
        ASSERT_EQ(ends.seen.size(), 1u) << "an advertisement ends once";
        EXPECT_EQ(ends.seen[0].event, row.event);
        EXPECT_EQ(ends.seen[0].network, rt::LocalAds::kNetwork);
        EXPECT_EQ(ends.seen[0].placement, row.placement);
        EXPECT_NE(ends.seen[0].thread, std::this_thread::get_id())
            << "the end arrives on the library's thread, as a network's does";

        EXPECT_FALSE(ads.IsShowing());
        const bool otherKindReady =
            row.rewarded ? ads.IsInterstitialReady() : ads.IsRewardedReady();
        EXPECT_TRUE(otherKindReady) << "the kind not shown stays loaded";
        // A function rather than a value, because the answer has to be asked again after each step
        // of time.
        const auto shownKindReady = [&] {
            return row.rewarded ? ads.IsRewardedReady() : ads.IsInterstitialReady();
        };
        EXPECT_FALSE(shownKindReady());
        Seconds(static_cast<float>(ads.GetTiming().reloadSeconds) - 0.1f);
        EXPECT_FALSE(shownKindReady());
        Seconds(0.1f);
        EXPECT_TRUE(shownKindReady());
    }
}

TEST_F(LocalAdsTest, AShowThatIsNotReadyOrHasNoScreenPutsNothingUpAndRaisesNothing) {
    rt::Log::Capture log;
    ads.ShowRewarded();
    EXPECT_TRUE(presented.empty());
    EXPECT_TRUE(log.Contains(rt::LogLevel::Warning, "Ads: no rewarded advertisement is ready"));

    ads.Initialize();
    Seconds(5);
    // From here the callback answers false, so the next show reaches it and is recorded but does
    // not go up.
    screenAvailable = false;
    ads.ShowInterstitial();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_TRUE(ads.IsInterstitialReady()) << "an advertisement that never showed stays loaded";
    // Nothing was on the screen, so finishing this presentation must not raise an end.
    presented[0].finish(true);
    EXPECT_TRUE(ends.seen.empty());
}

TEST_F(LocalAdsTest, AFinishOfALibraryThatIsGoneDoesNothing) {
    std::vector<rt::AdPresentation> kept;
    auto shortLived = std::make_unique<rt::LocalAds>([&kept](const rt::AdPresentation& p) {
        kept.push_back(p);
        return true;
    });
    shortLived->Initialize();
    Seconds(5);
    shortLived->ShowRewarded();
    ASSERT_EQ(kept.size(), 1u);
    // The kept presentation now outlives its library, so its finish has to notice that the library
    // is gone instead of reaching into it.
    shortLived.reset();
    kept[0].finish(true);
    EXPECT_TRUE(ends.seen.empty());
}

TEST_F(LocalAdsTest, TheBannerIsShownOnceAtTheBottomOnly) {
    ads.ShowBanner(rt::BannerPosition::Bottom);
    EXPECT_TRUE(presented.empty()) << "no banner before the library starts";
    ads.Initialize();
    ads.ShowBanner(rt::BannerPosition::Top);
    EXPECT_TRUE(presented.empty());
    ads.ShowBanner(rt::BannerPosition::Bottom);
    // With a banner already up this call is dropped, which leaves one presentation after four
    // calls.
    ads.ShowBanner(rt::BannerPosition::Bottom);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].format, rt::AdFormat::Banner);
    // A banner has no end to report, so its finish is empty and must not be called.
    EXPECT_FALSE(presented[0].finish);
}

TEST(CrossThreadEvent, ADetachWaitsForAHandlerRunningOnAnotherThread) {
    rt::CrossThreadEvent<int> event;
    // The handler sets inHandler once it is running and then spins until release, which holds the
    // raise open for as long as the test needs.
    std::atomic<bool> inHandler{false}, release{false};
    std::atomic<bool> returnedWhileRunning{false}, detached{false}, calledAfterDetach{false};
    int owner = 0;
    event.Attach(&owner, [&](int) {
        if (detached) calledAfterDetach = true;
        inHandler = true;
        while (!release) std::this_thread::yield();
    });
    std::thread network([&] { event.Raise(1); });
    while (!inHandler) std::this_thread::yield();
    std::thread detacher([&] {
        event.Detach(&owner);
        // Release is read as soon as Detach comes back; if it is still false, the detach did not
        // wait for the handler.
        returnedWhileRunning = !release;
        detached = true;
    });
    // Time for a detach that does not wait to come back while the handler still runs.
    for (int i = 0; i < 10000 && !detached; ++i) std::this_thread::yield();
    // Has to come before the joins: the handler spins until this is set, and the detach waits for
    // the handler.
    release = true;
    network.join();
    detacher.join();
    EXPECT_FALSE(returnedWhileRunning) << "the owner could be gone while its handler ran";
    event.Raise(2);
    EXPECT_FALSE(calledAfterDetach);
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST(CrossThreadEvent, AHandlerMayDetachItselfAndAttachAnotherDuringARaise) {
    rt::CrossThreadEvent<int> event;
    std::vector<std::string> calls;
    int first = 0, second = 0, late = 0;
    event.Attach(&first, [&](int v) {
        calls.push_back("first " + std::to_string(v));
        // The second handler has not had its turn in this raise, so detaching it here must keep it
        // from running at all.
        event.Detach(&second);
        // A detach from inside the handler must not wait for that handler, or the raise would wait
        // for itself. The handler goes on using its captures afterwards, so it must stay alive
        // until it returns.
        event.Detach(&first);
        event.Attach(&late, [&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    event.Attach(&second, [&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Raise(1);
    event.Raise(2);
    // The handler attached during the first raise is not called until the second, so "late 1" must
    // not appear.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "late 2"}));
}

TEST(ScriptedAds, ShowingTakesTheReadyAdvertisementAndARefusedShowIsCounted) {
    rt::ScriptedAds ads;
    // Neither ready flag is set yet, so this show is refused: it is counted and leaves no entry in
    // shown.
    ads.ShowRewarded();
    EXPECT_EQ(ads.refusedShows, 1);
    ads.rewardedReady = true;
    ads.interstitialReady = true;
    ads.ShowRewarded();
    ads.ShowInterstitial();
    ads.ShowBanner(rt::BannerPosition::Bottom);
    EXPECT_EQ(ads.shown, (std::vector<std::string>{"rewarded", "interstitial", "banner-bottom"}));
    EXPECT_FALSE(ads.rewardedReady);
    EXPECT_FALSE(ads.interstitialReady);
    EXPECT_EQ(ads.refusedShows, 1);
}
