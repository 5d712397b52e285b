/*
 * Plays a round on the colour table until the star offer comes up, then drives a test ad service
 * by hand to see when the offer pays. A tap marks the offer as pending in fullscreenAd_ID and
 * shows the advertisement, closing it leaves a credit, and a later frame adds that credit to the
 * stars. The tests therefore set interstitialReady before the tap and run at least one frame, or
 * wait for a new scene, between the close and the check for paid stars.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "flow/ui_manager.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "services/ad_test_support.h"
#include "services/full_screen_ad_star_reward.h"

namespace {

constexpr const char* kOffer = "ColorGameCanvas/RewardPanel/BtnWatchStarAd";
constexpr const char* kOfferCaption = "ColorGameCanvas/RewardPanel/BtnWatchStarAd/Label";

class StarRewardTest : public ad_testing::AdTest {
protected:
    // A stake on each of the six colours: some colour always shows, so the round pays and
    // the offer comes up.
    void WinARivodRound() {
        OpenTable(SelectGame::ColorGame);
        for (const char* option :
             {"BtnGreen", "BtnRed", "BtnBlue", "BtnYellow", "BtnPink", "BtnWhite"})
            Stake(SelectGame::ColorGame, option, "10");
        Slide("ColorGameCanvas/PowerSlider", 0.8f);
        Frames(1);
        Tap("ColorGameCanvas/BtnSpin");
        // Stops at the first frame that shows the offer and gives up after 1200 frames, so a round
        // that never pays fails instead of hanging.
        for (int i = 0; i < 60 * 20 && !OfferShown(); ++i) Frames(1);
        // A fatal assertion needs a void function and leaves only this helper, so the calling test
        // carries on after a failure here.
        ASSERT_TRUE(OfferShown()) << "the round did not end with the offer";
    }
    bool OfferShown() {
        rt::SceneObject* o = Runtime().Find(kOffer);
        // The object can exist while it or a parent is switched off, so a missing offer and a
        // hidden one both count as not shown.
        return o && o->ActiveInHierarchy();
    }
    std::string Caption() {
        rt::Text* t = Get<rt::Text>(kOfferCaption);
        return t ? t->text : "";
    }
};

}  // namespace

TEST_F(StarRewardTest, TheOfferShowsAnInterstitialAtOnceAndPaysItsStarsWhenItCloses) {
    WinARivodRound();
    EXPECT_EQ(Caption(), "WATCH AD: +10 STARS");
    Ads().interstitialReady = true;
    // Read after the round has ended, so whatever the round itself changed is already in the
    // baseline.
    const int stars = Stars();
    rt::Log::Capture log;
    Tap(kOffer);
    EXPECT_EQ(Ads().ShownCount("interstitial"), 1) << "no fourth request needed";
    // The stored count still reads -1 here and becomes 1 only with the restart at the end of the
    // test.
    EXPECT_EQ(StoredCount(), -1) << "the offer is not counted toward the every-fourth rule";
    EXPECT_EQ(StarOffer().fullscreenAd_ID, 1);
    EXPECT_FALSE(OfferShown());
    Frames(60);
    EXPECT_EQ(Stars(), stars) << "nothing is paid before the advertisement closes";

    std::thread network([this] { Ads().CloseInterstitial(); });
    // Joining first means the close has fully happened, so an unchanged balance shows that the
    // credit waits for a frame and not that the thread was late.
    network.join();
    EXPECT_EQ(Stars(), stars) << "the credit waits for the main thread";
    Frames(1);
    EXPECT_EQ(Stars(), stars + 10);
    EXPECT_EQ(StarOffer().fullscreenAd_ID, 0);
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, "Interstitial ad has been closed."));
    // The close pays once, and the next full-screen request is counted again.
    Ads().CloseInterstitial();
    // No offer is pending at this second close; two frames give a stray credit time to show.
    Frames(2);
    EXPECT_EQ(Stars(), stars + 10);
    RestartRound();
    EXPECT_EQ(StoredCount(), 1);
}

TEST_F(StarRewardTest, WithNoVideoReadyTheOfferSaysSoForAMomentAndStays) {
    WinARivodRound();
    const int stars = Stars();
    Tap(kOffer);
    EXPECT_EQ(StarOffer().fullscreenAd_ID, 0) << "cleared at once, so later requests count";
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(Caption(), "NO VIDEO READY YET");
    EXPECT_EQ(Ads().shown.size(), 0u);
    Seconds(1.9f);
    EXPECT_EQ(Caption(), "NO VIDEO READY YET");
    // 1.9 and then 0.2 seconds bracket the moment the caption changes back: after 1.9 seconds and
    // by 2.1.
    Seconds(0.2f);
    EXPECT_EQ(Caption(), "WATCH AD: +10 STARS");

    // Pressed again once a video has loaded, it shows it.
    Ads().interstitialReady = true;
    Tap(kOffer);
    EXPECT_EQ(Ads().ShownCount("interstitial"), 1);
    Ads().CloseInterstitial();
    Frames(1);
    EXPECT_EQ(Stars(), stars + 10);
}

TEST_F(StarRewardTest, OnlyOneOfferIsPendingAtATime) {
    WinARivodRound();
    Ads().interstitialReady = true;
    // Any value but 0 marks a request as pending; setting 2 by hand puts the offer in that state
    // without an advertisement on screen.
    StarOffer().fullscreenAd_ID = 2;
    Tap(kOffer);
    EXPECT_EQ(Ads().shown.size(), 0u);
    EXPECT_EQ(StarOffer().fullscreenAd_ID, 2);
    EXPECT_TRUE(OfferShown());
}

TEST_F(StarRewardTest, TheRestartsInterstitialPaysNoStars) {
    Ads().interstitialReady = true;
    const int stars = Stars();
    // Counted requests show an advertisement at every fourth one, so four restarts give exactly
    // one.
    for (int i = 0; i < 4; ++i) RestartRound();
    ASSERT_EQ(Ads().ShownCount("interstitial"), 1);
    Ads().CloseInterstitial();
    Frames(2);
    EXPECT_EQ(Stars(), stars);
}

TEST_F(StarRewardTest, AnOfferClosedJustBeforeARestartIsStillPaid) {
    WinARivodRound();
    Ads().interstitialReady = true;
    const int stars = Stars();
    Tap(kOffer);
    Ads().CloseInterstitial();
    // The restart comes before the frame that would pay.
    MarkScene();
    UIManager::instance->Restart();
    WaitForNewScene();
    EXPECT_EQ(Stars(), stars + 10);
    // The credit is a static member and does not belong to a scene's object; 0 here shows it was
    // used up and cannot pay again.
    EXPECT_EQ(AdManager::starRewardDue, 0);
}
