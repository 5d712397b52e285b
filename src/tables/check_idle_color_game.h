// The Rivod Ozoz's idle watch: every `maxTime` seconds of play it forces the dice that lie flat
// but keep twitching to sleep, so that they can be read. A tilted die is left alone.
#pragma once

#include <array>
#include <vector>

#include "core/game_types.h"
#include "core/round_state.h"
#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/dice_rules.h"

class CheckIdleColorGame : public rt::Component {
public:
    /// The live idle watch of the loaded scene.
    static inline CheckIdleColorGame* Instance = nullptr;

    /// Set when the round is complete; stops the watch for the rest of the scene.
    bool timesUp = false;
    /// Seconds between forced sleeps; 6.
    float maxTime = 6;
    /// Game seconds counted towards maxTime; cleared by the controller before a re-throw.
    float resetTimer = 0;

    void Awake() override {
        Instance = this;
        ClearOnDestroy(Instance);
    }
    void Start() override {
        colorDice = dice::WatchedDice(ColorGameManager::Instance, &ColorGameManager::colorDices,
                                      Object().GetRuntime());
    }
    void Update() override {
        dice::RefreshAndWatch(round_state::State(), ColorGameManager::Instance,
                              &ColorGameManager::idColorNames,
                              {&dice1Complete, &dice2Complete, &dice3Complete},
                              {&colorNameWin_1, &colorNameWin_2, &colorNameWin_3}, resetTimer,
                              maxTime, timesUp, colorDice);
    }

private:
    std::vector<ColorDice*> colorDice;
    bool dice1Complete = false;
    bool dice2Complete = false;
    bool dice3Complete = false;
    ColorNameWin colorNameWin_1 = ColorNameWin::None;
    ColorNameWin colorNameWin_2 = ColorNameWin::None;
    ColorNameWin colorNameWin_3 = ColorNameWin::None;
};
