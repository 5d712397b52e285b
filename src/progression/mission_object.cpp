/*
 * Turns a card's progress into a saved mission record. A changed count or finish flag goes through
 * its setter, which raises an event, and the handlers attached in OnEnable update the record, the
 * texts and the file. A count that reaches the goal becomes a finish, and Buy enters at the same
 * finish setter, so both ways end in Finish_Method.
 */
#include "progression/mission_object.h"

#include <string>

#include "core/ledger.h"
#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "platform/settings_store.h"
#include "progression/pending_rewards.h"
#include "services/ad_manager.h"

// The flag changes at once even when the event is held back, so IsFinish() can be true while the
// record still says unfinished; finishPending marks that state. Setting the same value again
// raises nothing, so the finish steps do not run twice.
void MissionObject::SetIsFinish(bool value) {
    if (value == isFinish) return;
    isFinish = value;
    // Until the manager has filled the card in (its goal above all), a finish waits for it.
    if (!filled && MissionFinish.HandlerCount() > 0) {
        finishPending = true;
        return;
    }
    MissionFinish.Raise(value, value);
}

// An equal value raises nothing: a record with count 0 leaves a fresh card as it is, without a
// save.
void MissionObject::SetMissionCurrentNum(int value) {
    if (value == missionCurrentNum) return;
    missionCurrentNum = value;
    MissionCurrentGoalFinish.Raise(value);
}

void MissionObject::OnEnable() {
    MissionFinish.Attach(this, &MissionObject::Method_MissionFinish);
    MissionCurrentGoalFinish.Attach(this, &MissionObject::Method_MissionCurrentGoalFinish);
}

void MissionObject::OnDisable() {
    MissionFinish.Detach(this);
    MissionCurrentGoalFinish.Detach(this);
}

// The result points into the set's vector, so use it at once; a resized list would leave a kept
// pointer dangling.
MissionScriptableObject::Mission* MissionObject::Record() const {
    MissionScriptableObject* set = recordSet;
    if (!set || id < 0 || static_cast<std::size_t>(id) >= set->missions.size()) return nullptr;
    return &set->missions[static_cast<std::size_t>(id)];
}

void MissionObject::Start() {
    if (selectGame == SelectGame::None) return;
    if (const MissionScriptableObject::Mission* record = Record())
        SetMissionCurrentNum(record->missionCurrentNum);
}

// With a goal of 5, a count of 4 is recorded, shown and saved. A count of 7 takes the finish path,
// where Finish_Method records 5, so the overshoot is not kept.
void MissionObject::Method_MissionCurrentGoalFinish(int currentNum) {
    if (currentNum < missionGoalNum) {
        MissionScriptableObject::Mission* record = Record();
        if (!record) return;
        record->missionCurrentNum = MissionCurrentNum();
        if (missionGoalText) missionGoalText->text = std::to_string(record->missionCurrentNum);
        if (saveData) saveData();
    } else {
        SetIsFinish(true);
    }
}

void MissionObject::Method_MissionFinish(bool, bool) {
    Finish_Method();
}

void MissionObject::Finish_Method() {
    MissionScriptableObject::Mission* record = Record();
    if (!record) return;
    record->isFinishMission = IsFinish();
    record->missionCurrentNum = missionGoalNum;
    if (headerBodyText) headerBodyText->text = "COMPLETED";
    if (missionGoalText) missionGoalText->text = std::to_string(missionGoalNum);
    FinishActivate_Method();
    // The card, a finished set's stars and the next set number are saved in one step.
    rt::SettingsStore::Group group;
    // Comes before the save, so that what it changes in the record set before returning is in the
    // file written next.
    if (proceedToNextPanelSet) proceedToNextPanelSet();
    if (saveData) saveData();
}

void MissionObject::FinishActivate_Method() {
    for (rt::SceneObject* o : {btnWatchVideoAd, btnBuy, coinPesoImage})
        if (o) o->SetActive(false);
    if (priceText) priceText->Object().SetActive(false);
    for (rt::SceneObject* o : {smallCheckMark, bigCheckMark})
        if (o) o->SetActive(true);
}

void MissionObject::Buy() {
    Quorvalen::MoneyManager* wallet = Quorvalen::MoneyManager::Instance;
    // 4999 coins are refused, 5000 are enough.
    if (!wallet || wallet->Money() <= kPrice - 1) {
        AudioManager::Play("Error");
        return;
    }
    AudioManager::Play("Cash");
    // The coins and the finished card (with its set's bonus, if it ends one) are one step.
    rt::SettingsStore::Group group;
    ledger::Cause cause("mission card", ToString(selectGame));
    wallet->RemoveMoney(kPrice);
    SetIsFinish(true);
}

// The card registers before the advertisement is shown, so that the reward step can find which
// card to finish.
void MissionObject::WatchVideoAd() {
    if (PendingRewards* round = PendingRewards::current) {
        round->missionObject = this;
        round->rewardAd_ID = 1;
    }
    if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
    if (btnWatchVideoAd) btnWatchVideoAd->SetActive(false);
}
