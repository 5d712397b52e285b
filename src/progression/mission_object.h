// A mission card: the on-screen form of one mission record. It takes the record's count when it
// is first displayed, finishes the mission when the goal is reached (the record finished, its
// count at the goal, "COMPLETED", the check marks, the set-completion check, a save), and offers
// the two other ways to finish: 5000 coins for a Mission, a rewarded advertisement for WatchAds.
#pragma once

#include <functional>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "progression/mission_scriptable_object.h"

class MissionObject : public rt::Component {
public:
    /// The price of finishing a Mission without reaching its goal, in coins.
    static constexpr int kPrice = 5000;

    /// Raised when IsFinish changes; both flags carry the new value.
    rt::Event<bool, bool> MissionFinish;
    /// Raised when MissionCurrentNum changes, with the new value.
    rt::Event<int> MissionCurrentGoalFinish;

    /// Index of the mission in its table's record list.
    int id = 0;
    SelectGame selectGame = SelectGame::None;
    MissionType missionType = MissionType::None;
    ColorNameWin colorNameWin = ColorNameWin::None;
    NumberNameWin numberNameWin = NumberNameWin::None;
    int missionGoalNum = 0;
    rt::Text* headerText = nullptr;
    rt::Text* headerBodyText = nullptr;
    /// The progress count in decimal.
    rt::Text* missionGoalText = nullptr;
    rt::SceneObject* btnWatchVideoAd = nullptr;
    rt::SceneObject* btnBuy = nullptr;
    rt::Text* priceText = nullptr;
    rt::SceneObject* coinPesoImage = nullptr;
    rt::SceneObject* smallCheckMark = nullptr;
    rt::SceneObject* bigCheckMark = nullptr;

    bool IsFinish() const { return isFinish; }
    void SetIsFinish(bool value);
    int MissionCurrentNum() const { return missionCurrentNum; }
    void SetMissionCurrentNum(int value);

    /// Bound to btnBuy: 5000 coins finish the mission.
    void Buy();
    /// Bound to btnWatchVideoAd: the card waits for the next rewarded advertisement.
    void WatchVideoAd();
    void Method_MissionFinish(bool isFinish_True, bool isNotFinish_False);
    void Method_MissionCurrentGoalFinish(int currentNum);

    /// The card's record in its table's live set; nullptr when there is none.
    MissionScriptableObject::Mission* Record() const;

    // Handed over by the manager when it fills the card in: the live record set the card's
    // record is in, and what the manager does for the card (a card does not look up its
    // manager).
    /// The live record set of the card's table; null until the card is filled in.
    MissionScriptableObject* recordSet = nullptr;
    /// Writes the card's record set to its file.
    std::function<void()> saveData;
    /// Starts the completion sequence of the card's set, once the card is finished.
    std::function<void()> proceedToNextPanelSet;

    void OnEnable() override;
    void OnDisable() override;
    /// First display: takes the record's count.
    void Start() override;

private:
    void Finish_Method();
    void FinishActivate_Method();

    bool isFinish = false;
    int missionCurrentNum = 0;
    /// The card's fields are filled in; until then a finish waits (see SetIsFinish).
    bool filled = false;
    bool finishPending = false;
    friend class MissionManager;
};
