// Pasi's idle watch: every `maxTime` seconds of play it forces the dice that lie flat
// but keep twitching to sleep, so that they can be read. A tilted die is left alone.
#pragma once

#include <array>
#include <vector>

#include "core/game_types.h"
#include "core/round_state.h"
#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "tables/dice_rules.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

class CheckIdlePasiGame : public rt::Component {
public:
    /// Pasi's watch in the loaded scene; the flow controller sets its timesUp.
    static inline CheckIdlePasiGame* Instance = nullptr;

    /// Set by the flow controller when Pasi's round completes; the watch stops for good.
    bool timesUp = false;
    /// The interval of the watch in seconds; 6 unless authored otherwise.
    float maxTime = 6;
    /// Game seconds counted so far; NumberGameManager clears it when it prepares a re-throw.
    float resetTimer = 0;

    void Awake() override {
        Instance = this;
        ClearOnDestroy(Instance);
    }
    void Start() override {
        numberDice = dice::WatchedDice(NumberGameManager::Instance, &NumberGameManager::numberDices,
                                       Object().GetRuntime());
    }
    void Update() override {
        dice::RefreshAndWatch(round_state::State(), NumberGameManager::Instance,
                              &NumberGameManager::idNumberNames,
                              {&dice1Complete, &dice2Complete, &dice3Complete},
                              {&numberNameWin_1, &numberNameWin_2, &numberNameWin_3}, resetTimer,
                              maxTime, timesUp, numberDice);
    }

private:
    std::vector<NumberDice*> numberDice;
    bool dice1Complete = false;
    bool dice2Complete = false;
    bool dice3Complete = false;
    NumberNameWin numberNameWin_1 = NumberNameWin::None;
    NumberNameWin numberNameWin_2 = NumberNameWin::None;
    NumberNameWin numberNameWin_3 = NumberNameWin::None;
};
