// The local advertising library of the program: no network, the game's own "house"
// advertisements, on game time, the same in the window and headless.
//
// After Initialize each kind "loads" for a few seconds of game time and is then ready. Showing
// one hands an AdPresentation to the presenter (the program's full-screen overlay), which
// counts it down and calls `finish` once when it goes away; the kind then loads again. While
// an interstitial or rewarded advertisement is on the screen neither kind is ready.
//
// The end events are raised on a thread of the library's own, as a real network's callbacks
// arrive; the library waits for that thread before `finish` returns, so a run replays the
// same frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ads.h"

namespace rt {

enum class AdFormat { Banner, Interstitial, Rewarded };

/// What the local library asks the program to put on the screen.
struct AdPresentation {
    AdFormat format = AdFormat::Banner;
    /// Rewarded: game seconds to watch to earn the reward (15). Interstitial: game seconds
    /// before it may be closed (5). Banner: 0.
    float seconds = 0;
    /// Call once when the advertisement leaves the screen: true when a rewarded one was watched
    /// to the end, or an interstitial was closed; false when a rewarded one was closed early.
    /// Empty for banners. Calling it again, or after the library is gone, does nothing.
    std::function<void(bool watchedToEnd)> finish;
};

/// Puts an advertisement on the screen; false when there is nothing to show it on.
using AdPresenter = std::function<bool(const AdPresentation&)>;

class LocalAds : public Ads {
public:
    struct Timing {
        /// Game seconds from Initialize until each kind is first ready.
        double firstLoadSeconds = 3;
        /// Game seconds a kind takes to load again after one was shown.
        double reloadSeconds = 4;
        /// Length of a rewarded advertisement.
        float rewardedSeconds = 15;
        /// How long an interstitial stays before it can be closed.
        float interstitialLockSeconds = 5;
    };

    explicit LocalAds(AdPresenter presenter);
    LocalAds(AdPresenter presenter, Timing timing);
    ~LocalAds() override;

    bool IsInitialized() const override;
    void Initialize() override;
    bool IsRewardedReady() const override;
    bool IsInterstitialReady() const override;
    void ShowBanner(BannerPosition position) override;
    void ShowInterstitial() override;
    void ShowRewarded() override;

    /// Whether an interstitial or rewarded advertisement is on the screen now.
    bool IsShowing() const;
    const Timing& GetTiming() const;

    static constexpr const char* kNetwork = "house";

private:
    struct State;
    bool Show(AdFormat format);
    std::shared_ptr<State> state_;
};

}  // namespace rt
