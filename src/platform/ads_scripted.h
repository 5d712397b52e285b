// The scripted advertising library, for tests: the test decides what is ready and how each
// shown advertisement ends, and reads back what the game asked for.
//
// Showing an advertisement takes it: its kind is not ready again until the test says so.
// Nothing ends by itself; the test calls one of the end operations, on whatever thread it
// likes (a completion from another thread is what a real network does).
#pragma once

#include <string>
#include <vector>

#include "platform/ads.h"

namespace rt {

class ScriptedAds : public Ads {
public:
    bool initialized = false;
    bool rewardedReady = false;
    bool interstitialReady = false;

    /// How often Initialize was called.
    int initializeCalls = 0;
    /// What the game showed, in order: "banner-bottom", "banner-top", "interstitial", "rewarded".
    std::vector<std::string> shown;
    /// Shows asked for while nothing of that kind was ready.
    int refusedShows = 0;

    bool IsInitialized() const override { return initialized; }
    void Initialize() override;
    bool IsRewardedReady() const override { return rewardedReady; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowBanner(BannerPosition position) override;
    void ShowInterstitial() override;
    void ShowRewarded() override;

    /// How many times `what` was shown.
    int ShownCount(const std::string& what) const;

    // Ends of the advertisement on show, raised on the calling thread.
    void CloseInterstitial();
    void CompleteRewarded();
    void SkipRewarded();

    static constexpr const char* kNetwork = "scripted";
};

}  // namespace rt
