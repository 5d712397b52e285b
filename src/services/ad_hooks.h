// What the advertising controller makes happen in the two screens that offer rewarded
// advertisements, which stand above it and which it may not include: the timed gifts
// (DailyRewardItems) and the prize wheel (LuckyRoletaManager). The game's wiring
// (flow/game_wiring.cpp) sets these hooks; an unset hook counts as "not present", so the
// controller runs on its own in tests and in a scene that has neither screen.
//
// Each screen has one "present?" hook, asked on the main thread just before its calls; the
// calls are made only when it answers true. The order between the two is fixed by the
// controller: the timed gifts first, the prize wheel second.
#pragma once

#include <functional>

namespace ad_hooks {

// --- Timed gifts -------------------------------------------------------------------------
/// True when a DailyRewardItems is present in the loaded scene (its Instance is live).
inline std::function<bool()> dailyRewardItemsPresent;
/// DailyRewardItems.Instance.LoadRewardedAd(isAdReady): rewarded readiness changed.
inline std::function<void(bool isAdReady)> dailyRewardItemsLoadRewardedAd;
/// Starts DailyRewardItems.Instance's timed sequence CallReward: a rewarded advertisement was
/// watched to the end (pays the pending timed gift, finishes a pending mission card).
inline std::function<void()> dailyRewardItemsCallReward;

// --- Prize wheel -------------------------------------------------------------------------
/// True when a LuckyRoletaManager is present in the loaded scene (its Instance is live).
inline std::function<bool()> luckyRoletaManagerPresent;
/// LuckyRoletaManager.Instance.PlayButton(isAdReady): rewarded readiness changed.
inline std::function<void(bool isAdReady)> luckyRoletaManagerPlayButton;
/// Starts LuckyRoletaManager.Instance's timed sequence CallReward: a rewarded advertisement was
/// watched to the end (opens the wheel).
inline std::function<void()> luckyRoletaManagerCallReward;

/// True when `present` is set and answers true.
inline bool Present(const std::function<bool()>& present) {
    return present && present();
}

}  // namespace ad_hooks
