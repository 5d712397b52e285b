/*
 * Ties rewarded advertisements to the gifts and mission cards that wait on them. Controllers
 * announce a returning gift through a shared static event, and LoadRewardedAd answers it by
 * setting the labels and buttons of the available advertisement gifts. CallReward reads what
 * PendingRewards holds, pays or finishes it, and empties the registry for the next advertisement.
 */
#include "progression/daily_reward_items.h"

#include "progression/mission_object.h"
#include "progression/pending_rewards.h"

namespace {

constexpr rt::Color kReady{1, 1, 1, 1};
constexpr rt::Color kWaitingForAd{1, 1, 1, 100.0f / 255.0f};

}  // namespace

void DailyRewardItems::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
}

void DailyRewardItems::OnEnable() {
    DailyRewardController::AdvertisementGiftAvailable.Attach(this,
                                                             &DailyRewardItems::LoadRewardedAd);
}

void DailyRewardItems::OnDisable() {
    // The event is static and outlives this component, so a handler left attached could be called
    // on a destroyed object.
    DailyRewardController::AdvertisementGiftAvailable.Detach(this);
}

void DailyRewardItems::LoadRewardedAd(bool isAdReady) {
    for (DailyRewardController* g : {drc_watchAdsForCoinsRoleta, drc_watchAdsForCoinsColorGame,
                                     drc_watchAdsForCoinsPasi, drc_watchAdsForRandom}) {
        // A waiting gift is skipped because its controller may be writing the count-down into the
        // same label.
        if (!g || !g->CanRewardNow()) continue;
        if (g->dailyRewardText) {
            g->dailyRewardText->text =
                !isAdReady
                    ? "CHECKING WIFI . . . . . ."
                    : (g->rewardType == RewardType::RandomReward ? "MORE GIFTS!" : "MORE COINS!");
            g->dailyRewardText->color = isAdReady ? kReady : kWaitingForAd;
        }
        if (g->buttonGameObject)
            if (auto* b = g->buttonGameObject->GetComponent<rt::Button>())
                b->interactable = isAdReady;
    }
}

rt::Routine DailyRewardItems::CallReward() {
    co_await rt::EndOfFrame{};
    PendingRewards* state = PendingRewards::current;
    if (!state) co_return;
    DailyRewardController* gift = nullptr;
    switch (state->drc_ID) {
        case 1:
            gift = drc_watchAdsForCoinsRoleta;
            break;
        case 2:
            gift = drc_watchAdsForCoinsColorGame;
            break;
        case 3:
            gift = drc_watchAdsForCoinsPasi;
            break;
        case 4:
            gift = drc_watchAdsForRandom;
            break;
        default:
            break;
    }
    // GrabDailyReward checks the stored time itself, so a registered gift that is not due pays
    // nothing.
    if (gift) gift->GrabDailyReward();
    if (state->rewardAd_ID == 1 && state->missionObject) {
        MissionObject& card = *state->missionObject;
        // Only a card of one of the three tables has a mission to finish.
        if (card.selectGame == SelectGame::ColorGame || card.selectGame == SelectGame::Roleta ||
            card.selectGame == SelectGame::Pasi)
            card.SetIsFinish(true);
    }
    // Cleared even when nothing was paid, so a later advertisement cannot act on an old
    // registration.
    state->drc_ID = 0;
    state->rewardAd_ID = 0;
    state->missionObject = nullptr;
}
