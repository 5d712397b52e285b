#include "flow/game_wiring.h"

#include "flow/ui_manager.h"
#include "progression/daily_reward_items.h"
#include "progression/gift_hooks.h"
#include "progression/mission_manager.h"
#include "progression/trophies_manager.h"
#include "services/ad_hooks.h"
#include "tables/table_hooks.h"
#include "wheels/lucky_roleta_manager.h"

namespace game_wiring {

void Install() {
    table_hooks::showOrHideBetBoard = [] {
        if (UIManager::instance) UIManager::instance->ShowOrHideBetBoard();
    };

    // The desk shows each table's coin gift in Play only; the gift is the timed gifts' own.
    table_hooks::coinGiftGroup = [](SelectGame table) -> rt::SceneObject* {
        DailyRewardItems* items = DailyRewardItems::Instance;
        if (!items) return nullptr;
        DailyRewardController* gift = nullptr;
        switch (table) {
            case SelectGame::Roleta:
                gift = items->drc_watchAdsForCoinsRoleta;
                break;
            case SelectGame::ColorGame:
                gift = items->drc_watchAdsForCoinsColorGame;
                break;
            case SelectGame::Pasi:
                gift = items->drc_watchAdsForCoinsPasi;
                break;
            default:
                break;
        }
        return gift && gift->buttonGameObject ? gift->buttonGameObject->Parent() : nullptr;
    };

    // The advertising controller reaches the timed gifts.
    ad_hooks::dailyRewardItemsPresent = [] { return DailyRewardItems::Instance != nullptr; };
    ad_hooks::dailyRewardItemsLoadRewardedAd = [](bool isAdReady) {
        if (DailyRewardItems::Instance) DailyRewardItems::Instance->LoadRewardedAd(isAdReady);
    };
    ad_hooks::dailyRewardItemsCallReward = [] {
        if (DailyRewardItems* items = DailyRewardItems::Instance)
            items->StartRoutine(items->CallReward());
    };

    // The timed gifts open the flow controller's reward screen.
    gift_hooks::showRewardCanvases = [] {
        if (!UIManager::instance) return;
        for (rt::SceneObject* o :
             {UIManager::instance->CanvasReward, UIManager::instance->CanvasGift})
            if (o) o->SetActive(true);
    };

    // The prize wheel follows the rewarded advertisement: its readiness, and its end.
    ad_hooks::luckyRoletaManagerPresent = [] { return LuckyRoletaManager::Instance != nullptr; };
    ad_hooks::luckyRoletaManagerPlayButton = [](bool isAdReady) {
        if (LuckyRoletaManager::Instance) LuckyRoletaManager::Instance->PlayButton(isAdReady);
    };
    ad_hooks::luckyRoletaManagerCallReward = [] {
        if (LuckyRoletaManager* m = LuckyRoletaManager::Instance) m->StartRoutine(m->CallReward());
    };
    // Each subsystem's hooks follow, one block per subsystem, each call through the live
    // controller's instance reference (absent in a scene that has none).

    // Missions: every win of a table's payment step, before its trophies.
    table_hooks::colorMission = [](SelectGame sg, ColorNameWin colour, int multiplier) {
        if (MissionManager::Instance)
            MissionManager::Instance->ColorGameMission_FireMethod(sg, colour, multiplier);
    };
    table_hooks::pasiMission = [](SelectGame sg, NumberNameWin number, int multiplier) {
        if (MissionManager::Instance)
            MissionManager::Instance->Pasi_FireMethod(sg, number, multiplier);
    };

    // Trophies: every win of a table's payment step.
    table_hooks::colorTrophy = [](SelectGame sg, ColorNameWin colour, int multiplier) {
        if (TrophiesManager::Instance)
            TrophiesManager::Instance->SetProgressOfTheTrophiesColorGame(sg, colour, multiplier);
    };
    table_hooks::pasiTrophy = [](SelectGame sg, NumberNameWin number, int multiplier) {
        if (TrophiesManager::Instance)
            TrophiesManager::Instance->SetProgressOfTheTrophiesPasi(sg, number, multiplier);
    };
}

}  // namespace game_wiring
