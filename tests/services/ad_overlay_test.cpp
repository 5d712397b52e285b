/*
 * Plays the program's own advertisements, drawn by the local library as an overlay, instead of
 * scripted ones. The fixture swaps that library in and runs game time through its first load; the
 * tests then watch, close or wait out the overlay. Its endings return through the controller as
 * log lines and, a frame later, as reward calls. Times are game seconds, so the limits can be
 * tested to a tenth of a second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flow/ui_manager.h"
#include "platform/ads_local.h"
#include "platform/log.h"
#include "platform/time.h"
#include "scenes/ad_overlay.h"
#include "services/ad_test_support.h"
#include "session/escape_key.h"

namespace {

// The path starts at the overlay's own root object, which stands apart from the scene's canvases.
constexpr const char* kClose = "AdOverlay/BtnClose";
constexpr const char* kCompleted = "Rewarded ad has completed. The user should be rewarded now.";
constexpr const char* kSkipped = "Rewarded ad was skipped. The user should NOT be rewarded.";

// The program's own advertising: the local library drawing the overlay, on game time.
class AdOverlayTest : public ad_testing::AdTest {
protected:
    AdOverlayTest() {
        // The plain pointer is taken before ownership moves to rt::Ads, since the unique_ptr is
        // empty afterwards. The tests need it for the timing values.
        auto local = std::make_unique<rt::LocalAds>(scenes::PresentAd);
        local_ = local.get();
        rt::Ads::Install(std::move(local));
        local_->Initialize();
        // Runs the game for the library's first loading time, so that each test starts with
        // advertisements ready to show.
        Seconds(static_cast<float>(local_->GetTiming().firstLoadSeconds));
    }

    bool OverlayShown() { return scenes::ShownAdOverlay(Runtime()) != nullptr; }
    // A missing text reads as an empty string, so a comparison fails with a message instead of
    // following a null pointer.
    std::string Text(const std::string& path) {
        rt::Text* t = Get<rt::Text>(path);
        return t ? t->text : "";
    }
    rt::LocalAds* local_ = nullptr;
};

}  // namespace

TEST_F(AdOverlayTest, ARewardedAdvertisementWatchedToTheEndCompletesAtFifteenSecondsNotBefore) {
    ad_testing::RewardScreens screens;
    Rewards().drc_ID = 4;
    // The controller notices readiness in its frame step; this frame also gets the screens'
    // readiness calls over with before they are cleared.
    Frames(1);
    ASSERT_TRUE(AdManager::Instance->IsRewardAdReady());
    screens.calls.clear();
    rt::Log::Capture log;
    AdManager::Instance->ShowRewardedAd();
    ASSERT_TRUE(OverlayShown());
    EXPECT_EQ(Text("AdOverlay/CountDown/Seconds"), "15");
    EXPECT_EQ(Text("AdOverlay/Card/Earns"), "Watch to the end to claim your gift: 15 s");
    // The whole screen is the advertisement's: the table's controls cannot be reached.
    EXPECT_FALSE(TryTap("Canvas_Menu/TablePanel/BtnColorGame"));

    // With 0.1 s left the counter still reads 1, so it rounds up and does not reach 0 while the
    // overlay is open.
    Seconds(14.9f);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(Text("AdOverlay/CountDown/Seconds"), "1");
    EXPECT_FALSE(log.ContainsFragment("Rewarded ad"));
    // 14.9 + 0.1 makes the full 15 seconds, at which the overlay closes by itself and the
    // completion is logged.
    Seconds(0.1f);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, kCompleted));
    // The completion only queues the rewards; the next frame runs them, the gifts before the
    // wheel.
    Frames(1);
    EXPECT_EQ(screens.Rewards(),
              (std::vector<std::string>{"gifts CallReward", "wheel CallReward"}));
    EXPECT_TRUE(TryTap("Canvas_Menu/TablePanel/BtnColorGame")) << "the game is back";
}

TEST_F(AdOverlayTest, ClosingARewardedAdvertisementEarlySkipsItAndTheNextOneLoads) {
    ad_testing::RewardScreens screens;
    AdManager::Instance->ShowRewardedAd();
    ASSERT_TRUE(OverlayShown());
    rt::Log::Capture log;
    // Five of the fifteen seconds, so closing now must count as a skip.
    Seconds(5);
    Tap(kClose);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, kSkipped));
    // Long enough for a wrongly queued reward to run, yet shorter than the reload, so readiness
    // can still be seen false below.
    Frames(20);
    EXPECT_FALSE(log.Contains(rt::LogLevel::Info, kCompleted));
    EXPECT_TRUE(screens.Rewards().empty());
    // The skip let the readiness go false and a fresh one comes back after loading.
    EXPECT_FALSE(AdManager::Instance->IsRewardAdReady());
    Seconds(static_cast<float>(local_->GetTiming().reloadSeconds));
    EXPECT_TRUE(AdManager::Instance->IsRewardAdReady());
}

TEST_F(AdOverlayTest, TheRestartsInterstitialStaysOverTheNewSceneAndClosesAfterFiveSeconds) {
    // Brings the request count to 3, which makes the following restart the one that shows the
    // interstitial.
    for (int i = 0; i < 3; ++i) RestartRound();
    // The steps of RestartRound are written out here because the test has to look at the overlay
    // between the restart and the new scene.
    MarkScene();
    UIManager::instance->Restart();
    ASSERT_TRUE(OverlayShown()) << "the fourth restart's interstitial comes first";
    const double shownAt = rt::Time::NowPrecise();
    Frames(10);
    ASSERT_NE(Runtime().Find("FadeCanvas"), nullptr);
    // The last entry of the draw order is drawn on top of all others, so its root must be the
    // overlay.
    EXPECT_EQ(rt::UIInput::DrawOrder(Runtime()).back()->Object().Root().Name(), "AdOverlay")
        << "the fade out runs under the advertisement";
    WaitForNewScene();
    ASSERT_TRUE(OverlayShown()) << "the interstitial stays up over the new scene";
    const auto order = rt::UIInput::DrawOrder(Runtime());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back()->Object().Root().Name(), "AdOverlay")
        << "drawn above every screen, the fade included";
    rt::Log::Capture log;
    // The fade and the rebuild have used part of the five seconds. If they took 1.2 s, 3.7 s are
    // left to reach 4.9; the assertion keeps that remainder above zero.
    const double waited = rt::Time::NowPrecise() - shownAt;
    ASSERT_LT(waited, 4.9);
    Seconds(static_cast<float>(4.9 - waited));
    EXPECT_FALSE(TryTap(kClose)) << "closable only after five seconds";
    // Escape goes to the advertisement, not to the table under it.
    EXPECT_TRUE(app::HandleEscape(Runtime()));
    EXPECT_TRUE(OverlayShown());
    Seconds(0.1f);
    // Now at 5.0 seconds the same key closes the overlay. HandleEscape returns true in both cases
    // because the overlay took the key, even when it stayed open.
    EXPECT_TRUE(app::HandleEscape(Runtime()));
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, "Interstitial ad has been closed."));
    EXPECT_FALSE(app::HandleEscape(Runtime()))
        << "with the advertisement gone Escape is the game's";
}

TEST_F(AdOverlayTest, TheBannerIsOneStripAtTheBottomThatStaysThroughReloads) {
    AdManager::Instance->ShowBannerAd();
    // The second request must reuse the first strip, so the roots named AdBanner are counted
    // instead of looking one up.
    AdManager::Instance->ShowBannerAd();
    int banners = 0;
    for (auto& root : Runtime().Roots()) banners += root->Name() == "AdBanner" ? 1 : 0;
    EXPECT_EQ(banners, 1);
    auto* strip = Get<rt::Image>("AdBanner/Strip");
    ASSERT_NE(strip, nullptr);
    const rt::Rect r = strip->ScreenRect();
    // Screen y grows downwards, so a bottom edge equal to the reference height means the strip
    // touches the lower border.
    EXPECT_FLOAT_EQ(r.y + r.h, rt::kReferenceHeight);
    EXPECT_FLOAT_EQ(r.w, rt::kReferenceWidth);
    RestartRound();
    // Looked up again after the restart instead of reusing the old pointer, which is only valid if
    // the strip was not rebuilt.
    ASSERT_NE(Get<rt::Image>("AdBanner/Strip"), nullptr);
    EXPECT_TRUE(Get<rt::Image>("AdBanner/Strip")->IsLive());
}
