// The seven timed gifts of the main scene in one place: it refreshes the advertisement gifts'
// labels and buttons when rewarded readiness changes or one of them comes back, and after a
// watched advertisement pays the gift that registered for it and finishes a registered
// mission card.
#pragma once

#include "platform/component.h"
#include "platform/routine.h"
#include "progression/daily_reward_controller.h"

class DailyRewardItems : public rt::Component {
public:
    /// The live one of the loaded main scene.
    static inline DailyRewardItems* Instance = nullptr;

    DailyRewardController* drc_watchAdsForCoinsRoleta = nullptr;
    DailyRewardController* drc_watchAdsForCoinsColorGame = nullptr;
    DailyRewardController* drc_watchAdsForCoinsPasi = nullptr;
    DailyRewardController* drc_watchAdsForStarsRoleta = nullptr;
    DailyRewardController* drc_watchAdsForStarsColorGame = nullptr;
    DailyRewardController* drc_watchAdsForStarsPasi = nullptr;
    DailyRewardController* drc_watchAdsForRandom = nullptr;

    /// The labels and buttons of the available advertisement gifts (the three coin gifts and
    /// the random one) follow rewarded readiness.
    void LoadRewardedAd(bool isAdReady);
    /// After a watched advertisement, at the end of the frame: pays the registered gift (ids
    /// 1 to 4), finishes a registered mission card, and clears the registry.
    rt::Routine CallReward();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
