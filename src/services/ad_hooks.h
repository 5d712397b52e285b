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

// --- Timed gifts (DailyRewardItems, in progression) ---------------------------------------
/// Whether the loaded scene has the timed gifts (DailyRewardItems::Instance is live).
inline std::function<bool()> dailyRewardItemsPresent;
/// Rewarded readiness changed: the timed gifts refresh their advertisement gifts' labels and
/// buttons (DailyRewardItems::LoadRewardedAd on the live instance).
inline std::function<void(bool isAdReady)> dailyRewardItemsLoadRewardedAd;
/// A rewarded advertisement was watched to the end: the timed gifts start their reward
/// sequence (DailyRewardItems::CallReward), which pays the pending gift and finishes a pending
/// mission card.
inline std::function<void()> dailyRewardItemsCallReward;

// --- Prize wheel (LuckyRoletaManager, in wheels) -----------------------------------------
/// Whether the loaded scene has the prize wheel (LuckyRoletaManager::Instance is live).
inline std::function<bool()> luckyRoletaManagerPresent;
/// Rewarded readiness changed: the prize wheel's PLAY button follows it
/// (LuckyRoletaManager::PlayButton on the live instance).
inline std::function<void(bool isAdReady)> luckyRoletaManagerPlayButton;
/// A rewarded advertisement was watched to the end: the prize wheel starts its reward
/// sequence (LuckyRoletaManager::CallReward), which opens the wheel.
inline std::function<void()> luckyRoletaManagerCallReward;

/// True when `present` is set and answers true.
inline bool Present(const std::function<bool()>& present) {
    return present && present();
}

}  // namespace ad_hooks
